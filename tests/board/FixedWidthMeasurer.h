#pragma once
// A measuring surface with round numbers: every character (space and line
// feed too) is charWidth x size pixels wide, every line lineHeight x size
// pixels high. Records each font size it is given, in order.
#include "core/rules/TextFit.h"

#include <QList>
#include <QString>

class FixedWidthMeasurer : public pryx::TextMeasurer {
public:
    explicit FixedWidthMeasurer(double charWidth = 1.0, double lineHeight = 1.0)
        : charWidth_(charWidth), lineHeight_(lineHeight)
    {
    }

    QList<double> sizes; // every setFontSize, in order
    int badRanges = 0;   // calls with a range outside the text

    void setFontSize(double points) override
    {
        size_ = points;
        sizes.append(points);
    }
    void setText(const QString &text) override { length_ = text.size(); }

    qsizetype fitCount(qsizetype from, qsizetype to, double maxWidth) override
    {
        checkRange(from, to);
        qsizetype count = 0;
        while (count < to - from && (count + 1) * advance() <= maxWidth)
            ++count;
        return count;
    }
    double lineWidth(qsizetype from, qsizetype to) override
    {
        checkRange(from, to);
        return double(to - from) * advance();
    }
    double textHeight(int lineCount) override { return lineCount * lineHeight_ * size_; }

private:
    void checkRange(qsizetype from, qsizetype to)
    {
        if (from < 0 || from > to || to > length_)
            ++badRanges;
    }
    double advance() const { return charWidth_ * size_; }

    double charWidth_;
    double lineHeight_;
    double size_ = 1.0;
    qsizetype length_ = 0;
};
