#include "editor/ClueThumbnail.h"

#include "core/questionset/CluePicture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace pryx {

namespace {

// Qt's readers refuse to decode more than 256 MB of pixels at full size;
// a PNG that large would take seconds even when read small.
constexpr qint64 kMostPixels = qint64(256) * 1024 * 1024 / 4;
constexpr int kRememberedThumbnails = 256;

const QColor kBoxColour(16, 16, 48);
const QColor kFrameColour(160, 160, 190);

Thumbnail Problem(const QString &text)
{
    Thumbnail thumbnail;
    thumbnail.problem = text;
    return thumbnail;
}

Thumbnail Decode(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead() || !IsCluePictureFormat(reader.format()))
        return Problem(PictureProblemText(PictureProblem::NotAPicture));
    const QSize size = reader.size();
    const bool vector = reader.format().toLower() == "svg"; // its size is only a suggestion
    if (size.isValid() && !vector && qint64(size.width()) * size.height() > kMostPixels) {
        return Problem(
            QStringLiteral("the picture has too many pixels to show (%1 × %2)").arg(size.width()).arg(size.height()));
    }
    if (size.isValid() && (size.width() > kThumbnailSize.width() || size.height() > kThumbnailSize.height()))
        reader.setScaledSize(size.scaled(kThumbnailSize, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return Problem(PictureProblemText(PictureProblem::NotAPicture));
    if (image.width() > kThumbnailSize.width() || image.height() > kThumbnailSize.height())
        image = image.scaled(kThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    Thumbnail thumbnail;
    thumbnail.image = image;
    return thumbnail;
}

} // namespace

bool IsCluePictureFormat(const QByteArray &format)
{
    const QByteArray name = format.toLower();
    return name == "png" || name == "jpeg" || name == "jpg" || name == "gif" || name == "svg";
}

Thumbnail DecodeThumbnail(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Problem(PictureProblemText(PictureProblem::Missing));
    if (!info.isFile())
        return Problem(PictureProblemText(PictureProblem::NotAFile));
    if (info.size() > kPictureSizeLimit)
        return Problem(PictureProblemText(PictureProblem::TooLarge));
    if (!info.isReadable())
        return Problem(PictureProblemText(PictureProblem::Unreadable));

    static QHash<QString, Thumbnail> remembered;
    const QString key = QStringLiteral("%1\n%2\n%3")
                            .arg(info.absoluteFilePath())
                            .arg(info.size())
                            .arg(info.lastModified().toMSecsSinceEpoch());
    if (const auto found = remembered.constFind(key); found != remembered.constEnd())
        return *found;
    const Thumbnail thumbnail = Decode(info.absoluteFilePath());
    if (remembered.size() >= kRememberedThumbnails)
        remembered.clear();
    remembered.insert(key, thumbnail);
    return thumbnail;
}

ClueThumbnail::ClueThumbnail(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClueThumbnail::showEmpty()
{
    state_ = State::Empty;
    image_ = QImage();
    update();
}

void ClueThumbnail::showPicture(const QImage &image)
{
    state_ = State::Picture;
    image_ = image;
    update();
}

void ClueThumbnail::showBroken()
{
    state_ = State::Broken;
    image_ = QImage();
    update();
}

void ClueThumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect box = rect();
    painter.fillRect(box, kBoxColour);
    const QRect inside = box.adjusted(1, 1, -1, -1);
    if (state_ == State::Picture && !image_.isNull()) {
        const QSize shown = image_.size().scaled(inside.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), shown);
        target.moveCenter(inside.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image_);
    }
    painter.setPen(QPen(kFrameColour, 1, state_ == State::Empty ? Qt::DotLine : Qt::SolidLine));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (state_ == State::Broken) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(qBound(7, inside.height() / 4, 12));
        painter.setFont(font);
        painter.setPen(kFrameColour);
        painter.drawText(inside, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("no picture"));
    }
}

void ClueThumbnail::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

} // namespace pryx
