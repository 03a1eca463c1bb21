/*
 * Keeps a drawing surface in a QImage that follows the widget's size only when it is needed. A
 * resize changes just the widget; clear, drawImage, image and copy first call syncImageToSize,
 * which brings the image to that size. The image is mutable so that the const readers can do this
 * too. An empty size means a null image, which the drawing methods check for, as a QPainter cannot
 * work on one.
 */
#include "platform/PictureBox.h"

#include <QPainter>

namespace pryx {

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picText"));
    setAttribute(Qt::WA_DontShowOnScreen);
    hide();
    // Empty until something is loaded, so a window without pictures copies
    // nothing out of it.
    resize(0, 0);
}

void PictureBox::setPixelSize(const QSize &pixels)
{
    // Negative sides become 0: (-5, 20) gives (0, 20), which counts as empty.
    resize(pixels.expandedTo(QSize(0, 0)));
    syncImageToSize();
}

void PictureBox::syncImageToSize() const
{
    const QSize wanted = size();
    if (image_.size() == wanted)
        return;
    if (wanted.isEmpty()) {
        image_ = QImage();
        return;
    }
    // Going from 100x50 to 80x60 cuts off the right 20 columns and leaves the bottom 10 rows in
    // the background colour.
    QImage grown(wanted, QImage::Format_RGB32);
    grown.fill(backColor_);
    if (!image_.isNull()) {
        QPainter p(&grown);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), image_);
    }
    image_ = std::move(grown);
}

void PictureBox::clear()
{
    syncImageToSize();
    if (!image_.isNull())
        image_.fill(backColor_);
}

void PictureBox::drawImage(const QPoint &dest, const QImage &source, const QRect &sourceRect)
{
    syncImageToSize();
    if (image_.isNull() || source.isNull())
        return;
    const QRect from = sourceRect.isNull() ? source.rect() : sourceRect;
    // A plain copy of the colours: the box has no transparency.
    const QImage opaque = source.hasAlphaChannel() ? source.convertToFormat(QImage::Format_RGB32) : source;
    QPainter p(&image_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(dest, opaque, from);
}

void PictureBox::setImage(const QImage &image)
{
    resize(image.size());
    image_ = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

const QImage &PictureBox::image() const
{
    syncImageToSize();
    return image_;
}

QImage PictureBox::copy(const QRect &rect) const
{
    syncImageToSize();
    if (rect.isEmpty())
        return QImage();
    QImage piece(rect.size(), QImage::Format_RGB32);
    piece.fill(backColor_);
    if (!image_.isNull()) {
        QPainter p(&piece);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), image_, rect);
    }
    return piece;
}

} // namespace pryx
