/*
 * Draws a code image centred in the widget, enlarged by a whole factor, and tells the layout which
 * sizes suit it.
 */
#include "console/JoinCode.h"

#include <QPainter>

namespace pryx {

namespace {

// Fewer pixels per module than this and a phone across the room misreads it.
constexpr int kLeastModulePixels = 4;

} // namespace

JoinCode::JoinCode(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picJoinCode"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void JoinCode::setCode(const QImage &code)
{
    // Copies of one image share a cache key, so setting the same code again costs no layout or
    // repaint.
    if (code.cacheKey() == code_.cacheKey())
        return;
    code_ = code;
    updateGeometry();
    update();
}

void JoinCode::setPreferredSide(int pixels)
{
    if (pixels == preferredSide_)
        return;
    preferredSide_ = pixels;
    updateGeometry();
}

QSize JoinCode::sizeHint() const
{
    // Without a code the width counts as 33, which also avoids dividing by zero. A side of 400
    // then gives 400 / 33 * 33 = 396, and never less than 33 * 4 = 132.
    const int width = code_.isNull() ? 33 : code_.width();
    const int side = qMax(width * kLeastModulePixels, preferredSide_ / width * width);
    return {side, side};
}

QSize JoinCode::minimumSizeHint() const
{
    const int side = (code_.isNull() ? 33 : code_.width()) * kLeastModulePixels;
    return {side, side};
}

int JoinCode::modulePixels() const
{
    return code_.isNull() ? 0 : qMin(width(), height()) / code_.width();
}

void JoinCode::paintEvent(QPaintEvent *)
{
    // Emptied first, so codeRect() is empty when nothing gets drawn.
    codeRect_ = QRect();
    const int factor = modulePixels();
    if (factor < 1)
        return;
    const int side = code_.width() * factor;
    codeRect_ = QRect((width() - side) / 2, (height() - side) / 2, side, side);
    QPainter painter(this);
    painter.drawImage(codeRect_.topLeft(), code_.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

} // namespace pryx
