#include "platform/CaptionPanel.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <list>

namespace pryx {

namespace {

// The board gives one picture to dozens of panels of a few sizes, so the
// stretched copies are shared: a picture is scaled once per size.
class ScaledPictureCache {
public:
    QImage get(const QImage &picture, const QSize &size)
    {
        const qint64 key = picture.cacheKey();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->key == key && it->image.size() == size) {
                entries_.splice(entries_.begin(), entries_, it);
                return entries_.front().image;
            }
        }
        QImage scaled =
            picture.size() == size ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Only the small copies are worth sharing (the board's cells and
        // titles); a screen-sized one (the TV on its way out) belongs to its
        // panel alone and would only keep megabytes alive here.
        if (scaled.sizeInBytes() > kMaxSharedBytes)
            return scaled;
        entries_.push_front({key, scaled});
        bytes_ += scaled.sizeInBytes();
        while (entries_.size() > 1 && (entries_.size() > kMaxEntries || bytes_ > kMaxBytes)) {
            bytes_ -= entries_.back().image.sizeInBytes();
            entries_.pop_back();
        }
        return scaled;
    }

    // Copies that nobody but this cache holds any more.
    void dropUnused()
    {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->image.isDetached()) {
                bytes_ -= it->image.sizeInBytes();
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Entry {
        qint64 key;
        QImage image;
    };
    static constexpr std::size_t kMaxEntries = 12;
    static constexpr qsizetype kMaxBytes = 16 * 1024 * 1024;
    static constexpr qsizetype kMaxSharedBytes = 2 * 1024 * 1024;
    std::list<Entry> entries_;
    qsizetype bytes_ = 0;
};

ScaledPictureCache &scaledPictures()
{
    static ScaledPictureCache cache;
    return cache;
}

QImage::Format fastFormatFor(const QImage &image)
{
    return image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

} // namespace

// The panel's look inside the caption's box: the background (picture or
// colour) with the caption drawn over it, exactly as a paint draws them, and
// what it was drawn from. A paint then copies this box instead of filling the
// glyphs again.
class CaptionPanel::CaptionImage {
public:
    struct Source {
        QString caption;
        QFont font;
        QColor foreColor;
        bool shadow = false;
        QSize size;
        QRect area;
        qint64 background = 0; // cache key of the stretched picture, 0 for the colour
        QColor backColor;
        bool operator==(const Source &) const = default;
    };

    Source source;
    QRect box; // in the panel
    QImage image;
};

CaptionPanel::CaptionPanel(QWidget *parent) : QWidget(parent)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(fontSize_);
    f.setBold(false);
    f.setItalic(false);
    applyFont(f);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CaptionPanel::~CaptionPanel() = default;

void CaptionPanel::setCaption(const QString &text)
{
    if (caption_ == text)
        return;
    caption_ = text;
    setAccessibleName(text);
    update();
}

// The panel's font never takes anything from its container's font, and a
// container's font reaches its child panels only where they ask for it.
void CaptionPanel::applyFont(QFont font)
{
    font.setPointSizeF(qMax(fontSize_, 0.1));
    font.setResolveMask(QFont::AllPropertiesResolved);
    setFont(font);
    update();
}

QString CaptionPanel::fontName() const
{
    return font().family();
}
void CaptionPanel::setFontName(const QString &face)
{
    QFont f = font();
    f.setFamily(face);
    applyFont(f);
}

void CaptionPanel::setFontSize(double points)
{
    fontSize_ = points;
    applyFont(font());
}

bool CaptionPanel::fontBold() const
{
    return font().bold();
}
void CaptionPanel::setFontBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    applyFont(f);
}

bool CaptionPanel::fontItalic() const
{
    return font().italic();
}
void CaptionPanel::setFontItalic(bool italic)
{
    QFont f = font();
    f.setItalic(italic);
    applyFont(f);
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
    picture_ =
        image.isNull() || image.format() == fastFormatFor(image) ? image : image.convertToFormat(fastFormatFor(image));
    scaledPicture_ = QImage();
    update();
}

void CaptionPanel::setCaptionShadow(bool on)
{
    captionShadow_ = on;
    update();
}

void CaptionPanel::setCaptionArea(const QRect &area)
{
    if (captionArea_ == area)
        return;
    captionArea_ = area;
    update();
}

QRect CaptionPanel::captionRect() const
{
    return captionArea_.isNull() ? rect() : captionArea_;
}

void CaptionPanel::setFrameSpacing(int pixels)
{
    frameSpacing_ = qMax(0, pixels);
}

void CaptionPanel::moveTo(const QRect &rect)
{
    setGeometry(rect);
    noteSizeChange();
}

void CaptionPanel::repaintNow()
{
    // A panel shown again since its last paint has an update pending; it is
    // folded into this paint instead of painting the panel a second time.
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateLater);
    repaint();
}

void CaptionPanel::releasePaintCaches()
{
    scaledPicture_ = QImage();
    captionImage_.reset();
}

void CaptionPanel::forgetUnusedScaledPictures()
{
    scaledPictures().dropUnused();
}

void CaptionPanel::setDesignSize(const QSize &size)
{
    designSize_ = size;
    realignChildren();
}

void CaptionPanel::addProportionalChild(QWidget *child, const QRect &designRect)
{
    if (!child)
        return;
    if (child->parentWidget() != this)
        child->setParent(this);
    for (auto &c : children_) {
        if (c.widget == child) {
            c.designRect = designRect;
            realignChildren();
            return;
        }
    }
    children_.append({child, designRect});
    realignChildren();
}

void CaptionPanel::realignChildren()
{
    if (designSize_.isEmpty())
        return;
    const double sx = double(width()) / designSize_.width();
    const double sy = double(height()) / designSize_.height();
    children_.removeIf([](const ProportionalChild &c) { return c.widget.isNull(); });
    // A child's handler may change the list (or delete a child): walk a copy.
    const auto children = children_;
    for (const auto &c : children) {
        if (c.widget.isNull())
            continue;
        const int left = qRound(c.designRect.left() * sx);
        const int top = qRound(c.designRect.top() * sy);
        const int right = qRound((c.designRect.left() + c.designRect.width()) * sx);
        const int bottom = qRound((c.designRect.top() + c.designRect.height()) * sy);
        const QRect placed(left, top, qMax(0, right - left), qMax(0, bottom - top));
        if (auto *panel = qobject_cast<CaptionPanel *>(c.widget))
            panel->moveTo(placed);
        else
            c.widget->setGeometry(placed);
    }
}

void CaptionPanel::noteSizeChange()
{
    if (size() == alignedSize_)
        return;
    alignedSize_ = size();
    realignChildren();
    emit realignFrame();
}

const QImage &CaptionPanel::pictureForSize(const QSize &size)
{
    if (scaledPicture_.size() != size)
        scaledPicture_ = scaledPictures().get(picture_, size);
    return scaledPicture_;
}

void CaptionPanel::drawCaption(QPainter &p) const
{
    p.setFont(font());
    if (captionShadow_) {
        const int offset = qMax(1, QFontMetrics(font()).height() / 24);
        p.setPen(QColor(0, 0, 0, 170));
        p.drawText(captionRect().translated(offset, offset), Qt::AlignCenter, caption_);
    }
    p.setPen(foreColor_);
    p.drawText(captionRect(), Qt::AlignCenter, caption_);
}

void CaptionPanel::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    paintPanel(p, event);
    if (focusRing_) {
        // Thick enough to see across a room, inside the panel's own edge.
        const qreal width = qMax<qreal>(3, qMin(this->width(), height()) / 14.0);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 210, 63), width));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2));
    }
}

void CaptionPanel::paintPanel(QPainter &p, QPaintEvent *event)
{
    const bool withPicture = !picture_.isNull() && !size().isEmpty();
    const QImage *background = withPicture ? &pictureForSize(size()) : nullptr;
    if (background)
        p.drawImage(event->rect().topLeft(), *background, event->rect());
    else
        p.fillRect(event->rect(), backColor_);
    if (caption_.isEmpty())
        return;
    // A picture with transparent parts, or a screen that scales, is drawn
    // over directly: the kept box would not show the same.
    if ((background && background->hasAlphaChannel()) || devicePixelRatioF() != 1.0) {
        captionImage_.reset();
        drawCaption(p);
        return;
    }

    CaptionImage::Source source{
        caption_,  font(), foreColor_, captionShadow_, size(), captionArea_, background ? background->cacheKey() : 0,
        backColor_};
    if (!captionImage_ || !(captionImage_->source == source)) {
        if (!captionImage_)
            captionImage_ = std::make_unique<CaptionImage>();
        CaptionImage &kept = *captionImage_;
        kept.source = std::move(source);
        // The caption's box at this panel's resolution, with room for
        // slanted and overhanging glyphs and the shadow.
        const QFontMetricsF metrics(font(), this);
        const QRectF text = metrics.boundingRect(QRectF(captionRect()), Qt::AlignCenter, caption_);
        const qreal margin = metrics.height();
        kept.box = text.adjusted(-margin, -margin / 2, margin, margin / 2).toAlignedRect() & rect();
        kept.image = QImage();
        if (!kept.box.isEmpty()) {
            kept.image = QImage(kept.box.size(), QImage::Format_RGB32);
            QPainter k(&kept.image);
            k.translate(-kept.box.topLeft());
            if (background)
                k.drawImage(kept.box.topLeft(), *background, kept.box);
            else
                k.fillRect(kept.box, backColor_);
            drawCaption(k);
        }
    }
    const CaptionImage &kept = *captionImage_;
    const QRect part = kept.box & event->rect();
    if (!part.isEmpty())
        p.drawImage(part.topLeft(), kept.image, part.translated(-kept.box.topLeft()));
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
    event->accept();
    emit mouseDown(button, shift); // the handler may delete this panel
}

void CaptionPanel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = pressed_;
    pressed_ = false;
    event->accept();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void CaptionPanel::setUnavailable(bool on)
{
    if (unavailable_ == on)
        return;
    unavailable_ = on;
#if QT_CONFIG(accessibility)
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
#endif
}

void CaptionPanel::press()
{
    QPointer<CaptionPanel> self(this);
    emit mouseDown(LeftButton, 0);
    if (self)
        emit clicked();
}

void CaptionPanel::setFocusRing(bool on)
{
    if (focusRing_ == on)
        return;
    focusRing_ = on;
    update();
}

void CaptionPanel::resizeEvent(QResizeEvent *)
{
    noteSizeChange();
}

} // namespace pryx
