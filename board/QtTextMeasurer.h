#pragma once
// The board's measuring surface: measures with the same font engine that
// draws the captions, so what fits here fits on the panel.
#include "core/rules/TextFit.h"

#include <QFont>
#include <QString>
#include <QVector>

#include <map>

class QPaintDevice;

namespace pryx {

class QtTextMeasurer : public TextMeasurer {
public:
    // font gives face, weight and italic (its size is replaced by
    // setFontSize); device, when given, supplies the resolution the text is
    // drawn at (the panel itself), else the primary screen's is used.
    explicit QtTextMeasurer(const QFont &font, const QPaintDevice *device = nullptr);

    // Takes another panel's face, weight and italic, keeping the size.
    void setFont(const QFont &font);
    QFont font() const { return font_; }
    double fontSize() const { return font_.pointSizeF(); }

    void setFontSize(double points) override;
    void setText(const QString &text) override;
    qsizetype fitCount(qsizetype from, qsizetype to, double maxWidth) override;
    double lineWidth(qsizetype from, qsizetype to) override;
    double textHeight(int lineCount) override;

private:
    // Advances of the current text at one font size, taken from one pass
    // over the whole text so that a wrap never measures a prefix again.
    struct Advances {
        QVector<double> start;    // x of each character, whole text on one line
        QVector<double> ownWidth; // each character's advance without kerning to the next
        QVector<double> overhang; // ink right of the advance, counted at a line's end
        QVector<double> heights;  // textHeight by line count - 1, filled on demand
    };

    const Advances &advances();
    Advances measureText() const;
    double pieceWidth(const Advances &a, qsizetype from, qsizetype count) const;

    QFont font_;
    const QPaintDevice *device_;
    QString text_;
    std::map<double, Advances> bySize_; // for text_, cleared when it changes
    Advances *current_ = nullptr;
};

} // namespace pryx
