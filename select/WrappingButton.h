#pragma once
// A push button whose caption wraps at word breaks to fit its width, and
// whose type gets smaller when even the wrapped caption would not fit (the
// window at its smallest).
#include <QFont>
#include <QPushButton>

class WrappingButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    // The font the caption has wherever it fits; set instead of setFont.
    void setDesignFont(const QFont &font);

    // True when the wrapped caption fits the button in `font`.
    bool captionFits(const QFont &font) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect captionArea() const;
    void fitCaption();

    QFont designFont_;
    bool designFontSet_ = false;
};
