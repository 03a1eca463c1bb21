/*
 * Turns a picture file into a small image or a message, and paints the outcome in a clickable box.
 * DecodeThumbnail checks the file by name and looks in a cache; on a miss Decode opens the file,
 * checks it again through the descriptor, reads its bytes and decodes them. Failures travel as
 * text in Thumbnail::problem. The widget does no file work: its user hands it an image or picks
 * one of the other two states, and a click is only reported.
 */
#include "editor/ClueThumbnail.h"

#include "core/questionset/CluePicture.h"
#include "game/CluePictures.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The file's bytes; opened without waiting, so a file swapped for a pipe
// since it was looked at is refused, not waited on.
PictureProblem ReadPictureFile(const QString &path, QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return PictureProblem::Unreadable;
    struct stat info {};
    PictureProblem problem = PictureProblem::None;
    // Asks the descriptor, not the path, so the answers hold for the very file that is read below,
    // even if the name has come to mean another one.
    if (::fstat(fd, &info) != 0)
        problem = PictureProblem::Unreadable;
    else if (!S_ISREG(info.st_mode))
        problem = PictureProblem::NotAFile;
    else if (info.st_size > kPictureSizeLimit)
        problem = PictureProblem::TooLarge;
    QFile file;
    if (problem == PictureProblem::None && file.open(fd, QIODevice::ReadOnly)) {
        // One byte more than the limit is asked for, so a file that grew after fstat is reported
        // as too large instead of being cut short.
        bytes = file.read(kPictureSizeLimit + 1);
        if (bytes.size() > kPictureSizeLimit)
            problem = PictureProblem::TooLarge;
    }
    ::close(fd);
    return problem;
}

// Decoded as the game decodes it, so the editor shows what the TV will
// show, and an SVG reaches nothing outside itself here either.
Thumbnail Decode(const QString &path)
{
    QByteArray bytes;
    if (const PictureProblem problem = ReadPictureFile(path, bytes); problem != PictureProblem::None)
        return Problem(PictureProblemText(problem));
    const PictureHeader header = ReadPictureHeader(bytes);
    const bool vector = header.format == PictureFormat::Svg || header.format == PictureFormat::Svgz;
    const QSize size = header.size;
    // Multiplied in 64 bits, as 60000 × 60000 does not fit an int. Vector formats skip the test
    // because they store no pixels, and an invalid size is left to the decoder.
    if (size.isValid() && !vector && qint64(size.width()) * size.height() > kMostPixels) {
        return Problem(
            QStringLiteral("the picture has too many pixels to show (%1 × %2)").arg(size.width()).arg(size.height()));
    }
    const DecodedCluePicture decoded = DecodeCluePicture(bytes, kThumbnailSize);
    if (!decoded.ok())
        return Problem(PictureProblemText(decoded.problem));
    Thumbnail thumbnail;
    thumbnail.image = decoded.image;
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
    // Size and modification time belong to the key, so a rewritten file is decoded afresh.
    // Problems found by Decode are remembered as well; the checks above run on each call.
    const QString key = QStringLiteral("%1\n%2\n%3")
                            .arg(info.absoluteFilePath())
                            .arg(info.size())
                            .arg(info.lastModified().toMSecsSinceEpoch());
    if (const auto found = remembered.constFind(key); found != remembered.constEnd())
        return *found;
    const Thumbnail thumbnail = Decode(info.absoluteFilePath());
    // The whole cache goes when a 257th key arrives; callers hold their own Thumbnail copies and
    // lose nothing.
    if (remembered.size() >= kRememberedThumbnails)
        remembered.clear();
    remembered.insert(key, thumbnail);
    return thumbnail;
}

ClueThumbnail::ClueThumbnail(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Qt no longer clears the background first, so paintEvent must cover the whole rect, which its
    // fillRect does.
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
        // A 240 × 180 image in a 55 × 41 box has 53 × 39 inside the frame and is drawn at 52 × 39.
        const QSize shown = image_.size().scaled(inside.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), shown);
        target.moveCenter(inside.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image_);
    }
    painter.setPen(QPen(kFrameColour, 1, state_ == State::Empty ? Qt::DotLine : Qt::SolidLine));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, hence the
    // shorter rectangle.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (state_ == State::Broken) {
        QFont font(QStringLiteral("Arial"));
        // A quarter of the height, held between 7 and 12 pixels: 39 gives 9, 20 gives 7 and 60
        // gives 12.
        font.setPixelSize(qBound(7, inside.height() / 4, 12));
        painter.setFont(font);
        painter.setPen(kFrameColour);
        painter.drawText(inside, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("no picture"));
    }
}

void ClueThumbnail::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the box calls the click off, as with a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

} // namespace pryx
