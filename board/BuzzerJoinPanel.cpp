/*
 * Paints a rounded, translucent panel with a scannable code and four lines of text, all sized from
 * the widget's current size. setJoin only stores the values and requests a repaint; paintEvent
 * then works out the whole layout afresh, so a resize needs no extra handling. The code's place is
 * settled first, and the words get what remains.
 */
#include "board/BuzzerJoinPanel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <array>

namespace pryx {

BuzzerJoinPanel::BuzzerJoinPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlBuzzerJoin"));
    // Clicks fall through to the widget beneath, so the panel never takes one meant for the board.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void BuzzerJoinPanel::setJoin(const QString &address, const QImage &code, const QString &pin, int phones)
{
    address_ = address;
    code_ = code;
    pin_ = pin;
    phones_ = phones;
    // The words are painted, not held in labels, so a screen reader has only this name to read;
    // the phone count is not in it.
    setAccessibleName(QStringLiteral("Buzz with your phone: ") + address + QStringLiteral(", PIN ") + pin);
    update();
}

void BuzzerJoinPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 2-pixel pen straddles its path, so without this inset its outer half would be clipped.
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = qMin(width(), height()) * 0.06;
    painter.setPen(QPen(QColor(255, 255, 255, 200), 2));
    painter.setBrush(QColor(0, 0, 40, 215));
    painter.drawRoundedRect(frame, radius, radius);

    // Upright: the code over the words; flat: the code left of them.
    const bool upright = height() > width();
    const int margin = qMax(4, qMin(width(), height()) / 20);
    const QRect inner = rect().adjusted(margin, margin, -margin, -margin);
    const int lines = 4;
    int side = upright ? qMin(inner.width(), inner.height() * 6 / 10) : qMin(inner.height(), inner.width() / 2);
    // Integer division comes first, so each module gets the same whole number of pixels: side 185
    // with 29 modules gives 6 * 29 = 174. A side smaller than the code gives 0, hence a null image
    // and no code drawn. The width serves for both dimensions, so the code must be square.
    const QImage code = code_.isNull() ? QImage()
                                       : code_.scaled(side / qMax(1, code_.width()) * code_.width(),
                                                      side / qMax(1, code_.width()) * code_.width(),
                                                      Qt::IgnoreAspectRatio, Qt::FastTransformation);
    side = code.isNull() ? 0 : code.width();
    QRect text;
    if (upright) {
        codeRect_ = QRect(inner.left() + (inner.width() - side) / 2, inner.top(), side, side);
        text = QRect(inner.left(), codeRect_.bottom() + margin, inner.width(),
                     inner.bottom() - codeRect_.bottom() - margin);
    } else {
        codeRect_ = QRect(inner.left(), inner.top() + (inner.height() - side) / 2, side, side);
        text =
            QRect(codeRect_.right() + margin, inner.top(), inner.right() - codeRect_.right() - margin, inner.height());
    }
    if (!code.isNull())
        painter.drawImage(codeRect_.topLeft(), code);

    // Each line as large as fits the box's width and its share of the height.
    const QStringList words{QStringLiteral("Buzz with your phone"), address_, QStringLiteral("PIN ") + pin_,
                            phones_ == 1 ? QStringLiteral("1 phone in")
                                         : QString::number(phones_) + QStringLiteral(" phones in")};
    // Shares of the text height, out of 3.9: at 270 pixels the PIN's line gets about 110.
    const std::array<double, lines> weight{0.8, 0.8, 1.6, 0.7};
    double total = 0;
    for (double w : weight)
        total += w;
    double top = text.top();
    for (int i = 0; i < lines; ++i) {
        const double lineHeight = text.height() * weight[size_t(i)] / total;
        QFont font(QStringLiteral("Arial"));
        font.setBold(i == 2);
        font.setPixelSize(qMax(6, int(lineHeight * 0.7)));
        // Stops at 6 pixels even if the line is still too wide.
        while (font.pixelSize() > 6 && QFontMetrics(font).horizontalAdvance(words[i]) > text.width())
            font.setPixelSize(font.pixelSize() - 1);
        painter.setFont(font);
        painter.setPen(i == 2 ? QColor(255, 214, 0) : Qt::white);
        painter.drawText(QRectF(text.left(), top, text.width(), lineHeight), Qt::AlignCenter | Qt::TextSingleLine,
                         words[i]);
        top += lineHeight;
    }
}

} // namespace pryx
