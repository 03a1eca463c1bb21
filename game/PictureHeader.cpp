#include "game/PictureHeader.h"

#include <QVector>

#include <algorithm>

namespace pryx {
namespace {

// Small allocations of every decoder: tables, state, a row or two.
constexpr qint64 kDecoderOverhead = 256 * 1024;

uint8_t ByteAt(const QByteArray &data, qsizetype i)
{
    return static_cast<uint8_t>(data[i]);
}

quint32 BigEndian32(const QByteArray &data, qsizetype i)
{
    return (quint32(ByteAt(data, i)) << 24) | (quint32(ByteAt(data, i + 1)) << 16) |
           (quint32(ByteAt(data, i + 2)) << 8) | ByteAt(data, i + 3);
}

int BigEndian16(const QByteArray &data, qsizetype i)
{
    return (ByteAt(data, i) << 8) | ByteAt(data, i + 1);
}

int LittleEndian16(const QByteArray &data, qsizetype i)
{
    return ByteAt(data, i) | (ByteAt(data, i + 1) << 8);
}

qint64 CeilDiv(qint64 a, qint64 b)
{
    return (a + b - 1) / b;
}

qint64 RoundUp(qint64 a, qint64 b)
{
    return CeilDiv(a, b) * b;
}

PictureHeader FormatOnly(PictureFormat format)
{
    PictureHeader header;
    header.format = format;
    return header;
}

bool ValidPngDepth(int colourType, int depth)
{
    switch (colourType) {
    case 0: // grey
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: // palette
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2: // RGB
    case 4: // grey and alpha
    case 6: // RGBA
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

PictureHeader ReadPngHeader(const QByteArray &data)
{
    PictureHeader header;
    header.format = PictureFormat::Png;
    // Signature, then the IHDR chunk: length, type, 13 bytes.
    if (data.size() < 8 + 8 + 13 || data.mid(12, 4) != "IHDR" || BigEndian32(data, 8) != 13)
        return header;
    const quint32 width = BigEndian32(data, 16);
    const quint32 height = BigEndian32(data, 20);
    header.bitDepth = ByteAt(data, 24);
    header.colourType = ByteAt(data, 25);
    const int interlace = ByteAt(data, 28);
    header.interlaced = interlace == 1;
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return header;
    header.size = QSize(int(width), int(height));
    header.readable = ValidPngDepth(header.colourType, header.bitDepth) && ByteAt(data, 26) == 0 &&
                      ByteAt(data, 27) == 0 && interlace <= 1;
    return header;
}

struct JpegComponent {
    int h = 1;
    int v = 1;
};

// The whole picture's coefficients, as the decoder lays them out: each
// component in blocks of 8 x 8, rounded up to whole units of its sampling.
qint64 JpegCoefficientBytes(const QSize &size, const QVector<JpegComponent> &components)
{
    int hMax = 1, vMax = 1;
    for (const JpegComponent &c : components) {
        hMax = std::max(hMax, c.h);
        vMax = std::max(vMax, c.v);
    }
    qint64 bytes = 0;
    for (const JpegComponent &c : components) {
        const qint64 blocksWide = RoundUp(CeilDiv(CeilDiv(qint64(size.width()) * c.h, hMax), 8), c.h);
        const qint64 blocksHigh = RoundUp(CeilDiv(CeilDiv(qint64(size.height()) * c.v, vMax), 8), c.v);
        bytes += blocksWide * blocksHigh * 64 * 2;
    }
    return bytes;
}

// One row of units: its coefficients and its samples with their context rows.
qint64 JpegRowBufferBytes(const QSize &size, const QVector<JpegComponent> &components)
{
    qint64 bytes = 0;
    for (const JpegComponent &c : components) {
        const qint64 blocksWide = CeilDiv(qint64(size.width()) * c.h, 8) + c.h;
        bytes += blocksWide * c.v * (64 * 2 + 64 * 3);
    }
    return bytes + qint64(size.width()) * 4 * 2;
}

bool IsStartOfFrame(uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

PictureHeader ReadJpegHeader(const QByteArray &data)
{
    PictureHeader header;
    header.format = PictureFormat::Jpeg;
    QVector<JpegComponent> components;
    bool sequential = false;
    const qsizetype size = data.size();
    qsizetype i = 2;
    while (i + 3 < size) {
        if (ByteAt(data, i) != 0xFF)
            return header;
        const uint8_t marker = ByteAt(data, i + 1);
        if (marker == 0xFF) { // fill byte before a marker
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length follows
            i += 2;
            continue;
        }
        const int length = BigEndian16(data, i + 2);
        if (length < 2 || i + 2 + length > size)
            return header;
        const qsizetype body = i + 4;
        if (IsStartOfFrame(marker)) {
            if (length < 8 || !components.isEmpty())
                return header;
            const int precision = ByteAt(data, body);
            const int height = BigEndian16(data, body + 1);
            const int width = BigEndian16(data, body + 3);
            const int count = ByteAt(data, body + 5);
            if (length < 8 + 3 * count || count == 0)
                return header;
            for (int c = 0; c < count; ++c) {
                const uint8_t sampling = ByteAt(data, body + 6 + 3 * c + 1);
                components.append({std::max(1, sampling >> 4), std::max(1, sampling & 0x0F)});
            }
            header.components = count;
            header.progressive = marker == 0xC2 || marker == 0xCA;
            // Baseline, extended and progressive, Huffman or arithmetic, 8 bits.
            sequential = marker == 0xC0 || marker == 0xC1 || marker == 0xC9;
            const bool known = sequential || header.progressive;
            if (width > 0 && height > 0)
                header.size = QSize(width, height);
            header.readable =
                known && precision == 8 && header.size.isValid() && (count == 1 || count == 3 || count == 4);
        } else if (marker == 0xDA) {
            if (components.isEmpty())
                return FormatOnly(PictureFormat::Jpeg);
            // A first scan of fewer components than the frame: the decoder
            // gathers the whole picture's coefficients, as for a progressive one.
            const int inScan = ByteAt(data, body);
            const bool whole = header.progressive || inScan < header.components;
            if (header.readable) {
                header.wholeCoefficientBytes = whole ? JpegCoefficientBytes(header.size, components) : 0;
                header.rowBufferBytes = JpegRowBufferBytes(header.size, components);
            }
            return header;
        }
        i += 2 + length;
    }
    header.readable = false; // no scan
    return header;
}

// The first image's rectangle, for a GIF whose screen claims no size.
QSize GifFirstFrameExtent(const QByteArray &data)
{
    const qsizetype size = data.size();
    const auto colourTable = [](uint8_t flags) { return (flags & 0x80) ? 3 * (qsizetype(2) << (flags & 0x07)) : 0; };
    qsizetype i = 13 + colourTable(ByteAt(data, 10));
    while (i >= 0 && i < size) {
        const uint8_t block = ByteAt(data, i);
        if (block == 0x2C) {
            if (i + 9 > size)
                return {};
            return QSize(LittleEndian16(data, i + 1) + LittleEndian16(data, i + 5),
                         LittleEndian16(data, i + 3) + LittleEndian16(data, i + 7));
        }
        if (block != 0x21 || i + 2 > size)
            return {};
        i += 2; // the extension's label, then its sub-blocks
        while (i < size && ByteAt(data, i) != 0)
            i += 1 + ByteAt(data, i);
        ++i;
    }
    return {};
}

PictureHeader ReadGifHeader(const QByteArray &data)
{
    PictureHeader header;
    header.format = PictureFormat::Gif;
    if (data.size() < 13)
        return header;
    QSize screen(LittleEndian16(data, 6), LittleEndian16(data, 8));
    if (screen.isEmpty())
        screen = GifFirstFrameExtent(data);
    if (screen.isEmpty())
        return header;
    header.size = screen;
    header.readable = true;
    return header;
}

// Bytes per pixel of the picture the PNG reader decodes at full size.
int PngFullBytesPerPixel(const PictureHeader &header)
{
    if (header.bitDepth == 16)
        return 8;
    if (header.colourType == 0 || header.colourType == 3)
        return 1;
    return 4;
}

} // namespace

PictureFormat SniffPictureFormat(const QByteArray &data)
{
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return PictureFormat::Png;
    if (data.startsWith("\xFF\xD8\xFF"))
        return PictureFormat::Jpeg;
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return PictureFormat::Gif;
    if (data.startsWith("\x1F\x8B"))
        return PictureFormat::Svgz;
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF"))
        return PictureFormat::Svg; // UTF-16 text
    qsizetype i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return i < data.size() && data[i] == '<' ? PictureFormat::Svg : PictureFormat::Unknown;
}

PictureHeader ReadPictureHeader(const QByteArray &data)
{
    switch (SniffPictureFormat(data)) {
    case PictureFormat::Png:
        return ReadPngHeader(data);
    case PictureFormat::Jpeg:
        return ReadJpegHeader(data);
    case PictureFormat::Gif:
        return ReadGifHeader(data);
    case PictureFormat::Svg:
        return FormatOnly(PictureFormat::Svg);
    case PictureFormat::Svgz:
        return FormatOnly(PictureFormat::Svgz);
    case PictureFormat::Unknown:
        break;
    }
    return {};
}

QSize DecodedPictureSize(const QSize &natural, const QSize &bound, bool vector)
{
    if (natural.isEmpty() || bound.isEmpty())
        return {};
    if (vector || natural.width() > bound.width() || natural.height() > bound.height())
        return natural.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return natural;
}

qint64 RasterDecodeCost(const PictureHeader &header, const QSize &target)
{
    if (!header.size.isValid() || target.isEmpty())
        return -1;
    const qint64 full = qint64(header.size.width()) * header.size.height();
    const qint64 result = qint64(target.width()) * target.height() * 4;
    const bool scaled = target != header.size;
    // The result as read, then in the form the TV draws fastest.
    qint64 cost = kDecoderOverhead + 2 * result;
    switch (header.format) {
    case PictureFormat::Png: {
        // 8-bit colour, not interlaced: scaled down row by row as it is read.
        const bool rowByRow = header.bitDepth == 8 && header.colourType != 0 && header.colourType != 3 &&
                              !header.interlaced && scaled && target.width() <= header.size.width() &&
                              target.height() <= header.size.height();
        if (rowByRow)
            return cost + qint64(header.size.width()) * 4 * 8;
        // Otherwise the whole picture, and for scaling a copy in a form the
        // smooth scaling reads.
        const int bytes = PngFullBytesPerPixel(header);
        return cost + full * bytes + (scaled ? full * (bytes == 8 ? 8 : 4) : 0);
    }
    case PictureFormat::Jpeg: {
        // The decoder scales by 1/2, 1/4 or 1/8 itself; the rest is smooth
        // scaling of what it gives.
        int denominator = 1;
        if (scaled) {
            const int ratio = std::min(header.size.width() / target.width(), header.size.height() / target.height());
            denominator = ratio >= 8 ? 8 : ratio >= 4 ? 4 : ratio >= 2 ? 2 : 1;
        }
        const qint64 out = CeilDiv(header.size.width(), denominator) * CeilDiv(header.size.height(), denominator);
        const int outBytes = header.components == 1 ? 1 : 4;
        const bool smooth = out != qint64(target.width()) * target.height();
        return cost + header.wholeCoefficientBytes + header.rowBufferBytes + out * outBytes + (smooth ? out * 4 : 0);
    }
    case PictureFormat::Gif:
        // The whole screen, and a copy to scale it.
        return cost + full * 4 + (scaled ? full * 4 : 0);
    case PictureFormat::Svg:
    case PictureFormat::Svgz:
    case PictureFormat::Unknown:
        break;
    }
    return -1;
}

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
        const int length = BigEndian16(data, i + 2);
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

} // namespace pryx
