#include "game/CluePictures.h"

#include "core/session/GameSession.h"

#include <QBuffer>
#include <QImageReader>

namespace pryx {
namespace {

// Formats by the name Qt's readers give them; nothing else is tried, so no
// rarely used reader ever sees bytes from a set.
bool ShownFormat(const QByteArray &format)
{
    return format == "png" || format == "jpeg" || format == "gif" || format == "svg" || format == "svgz";
}

bool IsVector(const QByteArray &format)
{
    return format == "svg" || format == "svgz";
}

uint8_t ByteAt(const QByteArray &data, qsizetype i)
{
    return static_cast<uint8_t>(data[i]);
}

// True when a JPEG's markers run from its start to an end-of-image marker
// after its first scan. The JPEG reader fills a cut-short picture with grey
// and reports success; a picture with its lower part missing is not shown.
bool JpegComplete(const QByteArray &data)
{
    const qsizetype size = data.size();
    if (size < 4 || ByteAt(data, 0) != 0xFF || ByteAt(data, 1) != 0xD8)
        return false;
    qsizetype i = 2;
    bool scanned = false;
    while (i + 1 < size) {
        if (ByteAt(data, i) != 0xFF)
            return false;
        const uint8_t marker = ByteAt(data, i + 1);
        if (marker == 0xFF) { // fill byte before a marker
            ++i;
            continue;
        }
        if (marker == 0xD9)
            return scanned;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length follows
            i += 2;
            continue;
        }
        if (i + 3 >= size)
            return false;
        const int length = (ByteAt(data, i + 2) << 8) | ByteAt(data, i + 3);
        if (length < 2)
            return false;
        i += 2 + length;
        if (marker != 0xDA)
            continue;
        // The scan's coded data: up to the next marker that is neither a
        // stuffed 0xFF nor a restart.
        scanned = true;
        while (i + 1 < size) {
            if (ByteAt(data, i) == 0xFF) {
                const uint8_t next = ByteAt(data, i + 1);
                if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                    i += 2;
                    continue;
                }
                if (next != 0xFF)
                    break;
            }
            ++i;
        }
    }
    return false;
}

// True when a GIF holds its first frame whole, up to the end of its pixel
// data. The GIF reader shows a frame cut short with its missing part blank.
bool GifFirstFrameComplete(const QByteArray &data)
{
    const qsizetype size = data.size();
    const auto colourTable = [](uint8_t flags) { return (flags & 0x80) ? 3 * (qsizetype(2) << (flags & 0x07)) : 0; };
    // Sub-blocks from i on, up to and past their zero terminator; -1 when cut.
    const auto skipSubBlocks = [&](qsizetype i) -> qsizetype {
        while (i < size) {
            const uint8_t length = ByteAt(data, i);
            ++i;
            if (length == 0)
                return i;
            i += length;
        }
        return -1;
    };
    if (size < 13)
        return false;
    qsizetype i = 13 + colourTable(ByteAt(data, 10));
    while (i >= 0 && i < size) {
        const uint8_t block = ByteAt(data, i);
        if (block == 0x21) { // an extension: its label, then sub-blocks
            i = i + 2 <= size ? skipSubBlocks(i + 2) : -1;
        } else if (block == 0x2C) { // the first image: descriptor, table, code size, pixels
            if (i + 10 > size)
                return false;
            i += 10 + colourTable(ByteAt(data, i + 9)) + 1;
            return i <= size && skipSubBlocks(i) > 0;
        } else {
            return false; // the trailer before any image, or no GIF block
        }
    }
    return false;
}

QString Printable(const QString &value)
{
    constexpr qsizetype kLongest = 120;
    QString shown;
    for (const QChar c : value)
        shown += c.unicode() < 0x20 || c.unicode() == 0x7F ? QChar(0xFFFD) : c;
    if (shown.size() > kLongest)
        shown = shown.left(kLongest - 1) + QChar(0x2026);
    return shown;
}

} // namespace

DecodedCluePicture DecodeCluePicture(const QByteArray &data, const QSize &bound)
{
    DecodedCluePicture result;
    result.problem = PictureProblem::NotAPicture;
    if (data.isEmpty() || bound.isEmpty())
        return result;

    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return result;
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (!ShownFormat(format))
        return result;
    // What the header claims, before a single pixel is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > kPictureSideLimit || size.height() > kPictureSideLimit ||
        qint64(size.width()) * size.height() > kPicturePixelLimit)
        return result;
    if ((format == "jpeg" && !JpegComplete(data)) || (format == "gif" && !GifFirstFrameComplete(data)))
        return result;

    QSize target = size;
    if (IsVector(format) || size.width() > bound.width() || size.height() > bound.height())
        target = size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (target != size)
        reader.setScaledSize(target);
    // The first frame of an animation only.
    QImage image = reader.read();
    if (image.isNull())
        return result;

    const QImage::Format fast = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != fast)
        image.convertTo(fast);
    result.problem = PictureProblem::None;
    result.image = std::move(image);
    return result;
}

DecodedCluePicture LoadCluePicture(const QString &setFilePath, const QString &value, const QSize &bound)
{
    PictureBytes bytes = ReadCluePicture(setFilePath, value);
    if (!bytes.ok()) {
        DecodedCluePicture result;
        result.problem = bytes.problem;
        return result;
    }
    return DecodeCluePicture(bytes.data, bound);
}

QString CluePictureProblemMessage(const Clue &clue, const QString &value, PictureProblem problem)
{
    QString where = clue.final ? QStringLiteral("Final") : QStringLiteral("Round ") + QString::number(clue.round);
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
