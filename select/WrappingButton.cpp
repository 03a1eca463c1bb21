/*
 * Fits a wrapped caption to a push button by lowering the font size, and paints it itself. The fit
 * runs from setDesignFont and on each resize, so a caption changed in between is fitted at the
 * next of these.
 */
#include "select/WrappingButton.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// Shared by measuring and painting, so the caption wraps in captionFits just as it is drawn.
constexpr int kFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
constexpr double kSmallestPoints = 6.0;

} // namespace

void WrappingButton::setDesignFont(const QFont &font)
{
    designFont_ = font;
    designFontSet_ = true;
    fitCaption();
}

QRect WrappingButton::captionArea() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(2, 0, -2, 0);
}

bool WrappingButton::captionFits(const QFont &font) const
{
    const QRect area = captionArea();
    // The result can be larger than the area, for instance when a single word is too wide to wrap.
    const QRect needed = QFontMetrics(font).boundingRect(area, kFlags, text());
    return needed.width() <= area.width() && needed.height() <= area.height();
}

// The design size where it fits, else the largest smaller size that does.
void WrappingButton::fitCaption()
{
    if (!designFontSet_)
        return;
    QFont font = designFont_;
    // Starts from the design size every time, so the type grows back with the button. A design
    // size of 8 tries 8, 7.5, 7 and 6.5; if none fits, 6.5 stays.
    for (double points = designFont_.pointSizeF(); points > kSmallestPoints; points -= 0.5) {
        font.setPointSizeF(points);
        if (captionFits(font))
            break;
    }
    if (font != this->font())
        setFont(font);
}

void WrappingButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    fitCaption();
}

void WrappingButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    QRect area = captionArea();
    // Moves the caption along with the style's pressed look.
    if (isDown())
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(area, kFlags, caption);
}
