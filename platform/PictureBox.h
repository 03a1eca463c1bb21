#pragma once
// The hidden picture box picText: an off-screen surface of a window that
// keeps what is drawn into it. Pictures from the picture library pass
// through it, windows copy pieces of their background into it, and the board
// measures text with its font and width. It is never shown.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace pryx {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    // Hidden from the start; named "picText" like every window's scratch box.
    explicit PictureBox(QWidget *parent = nullptr);

    // The size in pixels; the contents are kept at the top-left corner and a
    // new area takes the background colour. QWidget::resize works the same.
    QSize pixelSize() const { return size(); }
    void setPixelSize(const QSize &pixels);

    QColor backColor() const { return backColor_; }
    void setBackColor(const QColor &color) { backColor_ = color; }

    // Fills the whole box with its background colour.
    void clear();

    // Plain copy of sourceRect of source (all of it when sourceRect is null)
    // into the box with its top-left corner at dest; clipped to the box.
    void drawImage(const QPoint &dest, const QImage &source, const QRect &sourceRect = QRect());

    // Takes the size of image and shows it at (0, 0): the same as resizing,
    // clearing and drawing it, in one step.
    void setImage(const QImage &image);

    // The contents, exactly pixelSize() large (opaque RGB32).
    const QImage &image() const;
    // A piece of the contents; parts outside the box come out in the
    // background colour.
    QImage copy(const QRect &rect) const;

private:
    void syncImageToSize() const;

    QColor backColor_{Qt::black};
    mutable QImage image_;
};

} // namespace pryx
