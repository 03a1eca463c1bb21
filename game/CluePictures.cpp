/*
 * Turns the picture a clue names into an image no larger than its box, or into a reason why there
 * is none. LoadCluePicture reads the bytes and DecodeCluePicture picks the raster or the SVG path
 * by what the bytes show. Cheap checks on the header run before any pixels are decoded. The one
 * thing shared with another thread is the optional cancel flag, polled between steps and on device
 * reads. A cancelled decode gives NotAPicture just as a broken file does, so a caller that must
 * tell them apart looks at its own flag.
 */
#include "game/CluePictures.h"

#include "core/session/GameSession.h"
#include "game/SvgSanitizer.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace pryx {
namespace {

bool Cancelled(const std::atomic<bool> *cancelled)
{
    // Without a flag the decoding cannot be cancelled. Relaxed order is enough because the flag
    // guards no other data here.
    return cancelled && cancelled->load(std::memory_order_relaxed);
}

// The picture's bytes, read by a decoder that gives up once the decoding is
// no longer wanted: a read then fails, and the decoder stops.
class CancellableBuffer final : public QBuffer {
public:
    // The flag is borrowed, so it must outlive this device.
    CancellableBuffer(const QByteArray &data, const std::atomic<bool> *cancelled) : cancelled_(cancelled)
    {
        setData(data);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // -1 is how a QIODevice reports a failed read. The flag is seen only when the decoder asks
        // for more bytes, not while it works on those it has.
        if (Cancelled(cancelled_))
            return -1;
        return QBuffer::readData(data, maxSize);
    }

private:
    const std::atomic<bool> *cancelled_;
};

DecodedCluePicture Refused(PictureProblem problem)
{
    DecodedCluePicture result;
    result.problem = problem;
    return result;
}

const char *ReaderFormat(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Png:
        return "png";
    case PictureFormat::Jpeg:
        return "jpeg";
    case PictureFormat::Gif:
        return "gif";
    default:
        return nullptr;
    }
}

bool WithinSizeLimits(const QSize &size)
{
    // A valid QSize may still have a zero side, hence isEmpty(). The product is taken in 64 bits
    // so that it cannot wrap as an int.
    return size.isValid() && !size.isEmpty() && size.width() <= kPictureSideLimit &&
           size.height() <= kPictureSideLimit && qint64(size.width()) * size.height() <= kPicturePixelLimit;
}

// The form the TV draws fastest.
QImage Fast(QImage image)
{
    const QImage::Format fast = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != fast)
        image.convertTo(fast);
    return image;
}

DecodedCluePicture DecodeRaster(const QByteArray &data, const PictureHeader &header, const QSize &bound,
                                const std::atomic<bool> *cancelled)
{
    if (!header.readable || !WithinSizeLimits(header.size))
        return Refused(PictureProblem::NotAPicture);
    // A decoder may fill in the missing part of a cut-short file and still return an image, so
    // completeness is checked on the bytes first.
    if ((header.format == PictureFormat::Jpeg && !JpegComplete(data)) ||
        (header.format == PictureFormat::Gif && !GifFirstFrameComplete(data)))
        return Refused(PictureProblem::NotAPicture);
    // What the header claims, weighed before a single pixel is decoded.
    const QSize target = DecodedPictureSize(header.size, bound, false);
    // The cost depends on the target as well as the header: a 4000 x 3000 photograph in a 1920 x
    // 1080 box has a target of 1440 x 1080.
    if (RasterDecodeCost(header, target) > kDecodeMemoryBudget)
        return Refused(PictureProblem::TooCostly);

    CancellableBuffer device(data, cancelled);
    if (!device.open(QIODevice::ReadOnly))
        return Refused(PictureProblem::NotAPicture);
    // Only the reader of the format the bytes show, so no rarely used
    // reader ever sees bytes from a set.
    QImageReader reader(&device, ReaderFormat(header.format));
    reader.setDecideFormatFromContent(false);
    // The limit is in whole megabytes, and 0 would switch it off, so the budget must stay at one
    // megabyte or more.
    reader.setAllocationLimit(int(kDecodeMemoryBudget / (1024 * 1024)));
    if (target != header.size)
        reader.setScaledSize(target);
    // The first frame of an animation only.
    QImage image = reader.read();
    // The flag is read again because a stop may come after the decoder's last read.
    if (image.isNull() || Cancelled(cancelled))
        return Refused(PictureProblem::NotAPicture);
    DecodedCluePicture result;
    result.problem = PictureProblem::None;
    result.image = Fast(std::move(image));
    // The header's size, since the image itself may have been scaled down.
    result.natural = header.size;
    return result;
}

DecodedCluePicture DrawSvg(const QByteArray &data, const QSize &bound, const std::atomic<bool> *cancelled)
{
    // The drawing itself; what remains of the budget may go to pictures
    // embedded in it.
    const qint64 drawing = qint64(bound.width()) * bound.height() * 4;
    // Four bytes a pixel over the whole box, the most the drawing can need: 1920 x 1080 takes
    // 8,294,400 bytes.
    const SanitizedSvg svg = SanitizeSvg(data, kDecodeMemoryBudget - drawing);
    if (!svg.ok())
        return Refused(svg.problem);
    // The last look at the flag: parsing and drawing then run to their end.
    if (Cancelled(cancelled))
        return Refused(PictureProblem::NotAPicture);
    QSvgRenderer renderer(svg.document);
    const QSize natural = renderer.defaultSize();
    if (!renderer.isValid() || natural.isEmpty())
        return Refused(PictureProblem::NotAPicture);
    // Unlike a raster picture, a small SVG is enlarged: 100 x 50 in a 1920 x 1080 box is drawn at
    // 1920 x 960.
    QImage image(DecodedPictureSize(natural, bound, true), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return Refused(PictureProblem::NotAPicture);
    // A new QImage holds uninitialised memory, which would show wherever the SVG paints nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // The painter must let go of the image before it is moved into the result.
    painter.end();
    DecodedCluePicture result;
    result.problem = PictureProblem::None;
    result.image = std::move(image);
    result.natural = natural;
    result.vector = true;
    return result;
}

QString Printable(const QString &value)
{
    constexpr qsizetype kLongest = 120;
    QString shown;
    for (const QChar c : value)
        shown += c.unicode() < 0x20 || c.unicode() == 0x7F ? QChar(0xFFFD) : c;
    // A longer text keeps 119 characters plus the ellipsis, 120 in all.
    if (shown.size() > kLongest)
        shown = shown.left(kLongest - 1) + QChar(0x2026);
    return shown;
}

} // namespace

DecodedCluePicture DecodeCluePicture(const QByteArray &data, const QSize &bound, const std::atomic<bool> *cancelled)
{
    if (data.isEmpty() || bound.isEmpty())
        return Refused(PictureProblem::NotAPicture);
    const PictureHeader header = ReadPictureHeader(data);
    switch (header.format) {
    case PictureFormat::Png:
    case PictureFormat::Jpeg:
    case PictureFormat::Gif:
        return DecodeRaster(data, header, bound, cancelled);
    case PictureFormat::Svg:
        return DrawSvg(data, bound, cancelled);
    case PictureFormat::Svgz: {
        const QByteArray inflated = InflateSvgz(data, kPictureSizeLimit);
        // The unpacked bytes must be plain SVG, so a packed file inside another is refused rather
        // than unpacked again.
        if (inflated.isEmpty() || SniffPictureFormat(inflated) != PictureFormat::Svg)
            return Refused(PictureProblem::NotAPicture);
        return DrawSvg(inflated, bound, cancelled);
    }
    case PictureFormat::Unknown:
        break;
    }
    return Refused(PictureProblem::NotAPicture);
}

DecodedCluePicture LoadCluePicture(const QString &setFilePath, const QString &value, const QSize &bound,
                                   const std::atomic<bool> *cancelled)
{
    const PictureBytes bytes = ReadCluePicture(setFilePath, value);
    if (!bytes.ok())
        return Refused(bytes.problem);
    if (Cancelled(cancelled))
        return Refused(PictureProblem::NotAPicture);
    return DecodeCluePicture(bytes.data, bound, cancelled);
}

QString CluePictureProblemMessage(const Clue &clue, const QString &value, PictureProblem problem)
{
    QString where = clue.final ? QStringLiteral("Final") : QStringLiteral("Round ") + QString::number(clue.round);
    // Line breaks become spaces first, or Printable would turn them into replacement marks.
    if (!clue.category.isEmpty())
        where += QStringLiteral(", ") + Printable(QString(clue.category).replace(QLatin1Char('\n'), u' '));
    if (!clue.final)
        where += QStringLiteral(", $") + QString::number(clue.value);
    if (!clue.final && clue.dailyDouble)
        where += QStringLiteral(" (daily double)");
    return where + QStringLiteral(": the picture \"") + Printable(value) + QStringLiteral("\" is not shown because ") +
           PictureProblemText(problem) + QStringLiteral(". The clue shows its text alone.");
}

} // namespace pryx
