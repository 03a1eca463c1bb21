#include "platform/CaptionPanel.h"

#include <QMouseEvent>
#include <QPainter>

namespace pryx {

CaptionPanel::CaptionPanel(QWidget *parent) : QWidget(parent)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(12);
    setFont(f);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CaptionPanel::setCaption(const QString &text)
{
    if (caption_ == text)
        return;
    caption_ = text;
    setAccessibleName(text);
    update();
}

QString CaptionPanel::fontName() const { return font().family(); }
void CaptionPanel::setFontName(const QString &face)
{
    QFont f = font();
    f.setFamily(face);
    setFont(f);
    update();
}
double CaptionPanel::fontSize() const { return font().pointSizeF(); }
void CaptionPanel::setFontSize(double points)
{
    QFont f = font();
    f.setPointSizeF(points > 0 ? points : 0.1);
    setFont(f);
    update();
}
bool CaptionPanel::fontBold() const { return font().bold(); }
void CaptionPanel::setFontBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
    update();
}
bool CaptionPanel::fontItalic() const { return font().italic(); }
void CaptionPanel::setFontItalic(bool italic)
{
    QFont f = font();
    f.setItalic(italic);
    setFont(f);
    update();
}

void CaptionPanel::setForeColor(const QColor &color)
{
    foreColor_ = color;
    update();
}
void CaptionPanel::setBackColor(const QColor &color)
{
    backColor_ = color;
    update();
}
void CaptionPanel::setPicture(const QImage &image)
{
    picture_ = image;
    update();
}
void CaptionPanel::setFrameSpacing(int pixels)
{
    frameSpacing_ = qMax(0, pixels);
    realignChildren();
}

void CaptionPanel::repaintNow() { repaint(); }

void CaptionPanel::setDesignSize(const QSize &size)
{
    designSize_ = size;
    realignChildren();
}

void CaptionPanel::addProportionalChild(QWidget *child, const QRect &designRect)
{
    child->setParent(this);
    children_.append({child, designRect});
    realignChildren();
}

void CaptionPanel::realignChildren()
{
    if (designSize_.isEmpty())
        return;
    const double sx = double(width()) / designSize_.width();
    const double sy = double(height()) / designSize_.height();
    for (const auto &c : children_) {
        const int left = qRound(c.designRect.left() * sx);
        const int top = qRound(c.designRect.top() * sy);
        const int right = qRound((c.designRect.left() + c.designRect.width()) * sx);
        const int bottom = qRound((c.designRect.top() + c.designRect.height()) * sy);
        c.widget->setGeometry(left, top, qMax(0, right - left), qMax(0, bottom - top));
    }
}

void CaptionPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!picture_.isNull())
        p.drawImage(rect(), picture_);
    else
        p.fillRect(rect(), backColor_);
    if (caption_.isEmpty())
        return;
    p.setPen(foreColor_);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, caption_);
}

void CaptionPanel::mousePressEvent(QMouseEvent *event)
{
    int button = 0;
    if (event->button() == Qt::LeftButton)
        button = LeftButton;
    else if (event->button() == Qt::RightButton)
        button = RightButton;
    else if (event->button() == Qt::MiddleButton)
        button = MiddleButton;
    int shift = 0;
    const auto mods = event->modifiers();
    if (mods & Qt::ShiftModifier)
        shift |= ShiftMask;
    if (mods & Qt::ControlModifier)
        shift |= CtrlMask;
    if (mods & Qt::AltModifier)
        shift |= AltMask;
    pressed_ = event->button() == Qt::LeftButton;
    emit mouseDown(button, shift);
}

void CaptionPanel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void CaptionPanel::resizeEvent(QResizeEvent *)
{
    realignChildren();
    emit realignFrame();
}

} // namespace pryx
