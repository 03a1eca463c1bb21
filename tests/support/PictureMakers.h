#pragma once
// Pictures made by the tests and benchmarks themselves: JPEGs of every kind
// the JPEG library writes (CMYK, progressive, several scans), PNGs written
// row by row so that a 10000 x 10000 picture never stands whole in memory,
// and headers that claim whatever size a test needs. Link JPEG::JPEG and
// ZLIB::ZLIB.
#include <QByteArray>
#include <QSize>
#include <QVector>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <jpeglib.h>
#include <vector>
#include <zlib.h>

namespace pryxtest {

inline QByteArray BigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

inline QByteArray PngChunk(const QByteArray &type, const QByteArray &body)
{
    const QByteArray typed = type + body;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()));
    return BigEndian32(quint32(body.size())) + typed + BigEndian32(quint32(crc));
}

inline QByteArray PngHeaderChunk(quint32 width, quint32 height, int depth, int colourType, bool interlaced)
{
    QByteArray body = BigEndian32(width) + BigEndian32(height);
    body += char(depth);
    body += char(colourType);
    body += '\0'; // deflate
    body += '\0'; // adaptive filtering
    body += char(interlaced ? 1 : 0);
    return PngChunk("IHDR", body);
}

// A well-formed PNG start that claims width x height pixels of its kind
// (its pixel data a few bytes of nothing).
inline QByteArray PngClaiming(quint32 width, quint32 height, int depth = 8, int colourType = 2, bool interlaced = false)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += PngHeaderChunk(width, height, depth, colourType, interlaced);
    if (colourType == 3)
        png += PngChunk("PLTE", QByteArray("\xff\x00\x00\x00\x00\xff", 6));
    return png + PngChunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4)) + PngChunk("IEND", {});
}

// An 8-bit RGBA PNG written row by row: `pixel(x, y)` gives 0xAARRGGBB.
inline QByteArray StreamedPng(const QSize &size, const std::function<quint32(int, int)> &pixel)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += PngHeaderChunk(quint32(size.width()), quint32(size.height()), 8, 6, false);
    z_stream stream{};
    deflateInit(&stream, 6);
    QByteArray compressed;
    std::vector<unsigned char> row(size_t(size.width()) * 4 + 1);
    std::vector<unsigned char> out(1 << 16);
    const auto pump = [&](int flush) {
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            compressed.append(reinterpret_cast<const char *>(out.data()), qsizetype(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    for (int y = 0; y < size.height(); ++y) {
        row[0] = 0; // no filter
        for (int x = 0; x < size.width(); ++x) {
            const quint32 argb = pixel(x, y);
            unsigned char *p = &row[1 + size_t(x) * 4];
            p[0] = (argb >> 16) & 0xFF;
            p[1] = (argb >> 8) & 0xFF;
            p[2] = argb & 0xFF;
            p[3] = argb >> 24;
        }
        stream.next_in = row.data();
        stream.avail_in = uInt(row.size());
        pump(Z_NO_FLUSH);
    }
    pump(Z_FINISH);
    deflateEnd(&stream);
    return png + PngChunk("IDAT", compressed) + PngChunk("IEND", {});
}

struct JpegShape {
    QSize size;
    int components = 3;            // 1 grey, 3 colour, 4 CMYK
    bool progressive = false;      // else baseline
    bool scanPerComponent = false; // baseline in one scan per component
    int quality = 80;
};

// A JPEG written by the JPEG library, its colours in large blocks so that
// even a huge one stays small on disk; each component's value is
// `shade(x, y, component)`.
inline QByteArray LibJpeg(const JpegShape &shape, const std::function<int(int, int, int)> &shade)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = JDIMENSION(shape.size.width());
    info.image_height = JDIMENSION(shape.size.height());
    info.input_components = shape.components;
    info.in_color_space = shape.components == 4 ? JCS_CMYK : shape.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, shape.quality, TRUE);
    std::vector<jpeg_scan_info> scans;
    if (shape.progressive) {
        jpeg_simple_progression(&info);
    } else if (shape.scanPerComponent && shape.components > 1) {
        for (int c = 0; c < shape.components; ++c) {
            jpeg_scan_info scan{};
            scan.comps_in_scan = 1;
            scan.component_index[0] = c;
            scan.Ss = 0;
            scan.Se = 63;
            scans.push_back(scan);
        }
        info.scan_info = scans.data();
        info.num_scans = int(scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(shape.size.width()) * size_t(shape.components));
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < shape.size.width(); ++x) {
            for (int c = 0; c < shape.components; ++c)
                row[size_t(x) * size_t(shape.components) + size_t(c)] = JSAMPLE(shade(x, y, c));
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(length));
    std::free(buffer);
    return bytes;
}

// Blocks of 64 pixels, each component its own shade.
inline int BlockShade(int x, int y, int component)
{
    return ((x / 64) * 37 + (y / 64) * 23 + component * 80) & 0xFF;
}

struct JpegComponentSampling {
    int h = 1;
    int v = 1;
};

// The markers of a JPEG whose frame claims `size` (marker 0xC0 baseline,
// 0xC2 progressive, ...) with these components, and whose first scan holds
// `inFirstScan` of them; a few bytes of scan data, then its end. It cannot be
// decoded: it is for the checks made before decoding.
inline QByteArray JpegClaiming(const QSize &size, int frameMarker, const QVector<JpegComponentSampling> &components,
                               int inFirstScan = -1)
{
    const auto word = [](int v) { return QByteArray(1, char(v >> 8)) + char(v & 0xFF); };
    QByteArray frame;
    frame += char(8); // bits per sample
    frame += word(size.height()) + word(size.width());
    frame += char(components.size());
    for (int c = 0; c < components.size(); ++c)
        frame += QByteArray(1, char(c + 1)) + char((components[c].h << 4) | components[c].v) + char(0);
    const int scanned = inFirstScan < 0 ? int(components.size()) : inFirstScan;
    QByteArray scan;
    scan += char(scanned);
    for (int c = 0; c < scanned; ++c)
        scan += QByteArray(1, char(c + 1)) + char(0);
    scan += QByteArray("\x00\x3f\x00", 3);
    return QByteArray("\xff\xd8", 2) + QByteArray("\xff", 1) + char(frameMarker) + word(int(frame.size()) + 2) + frame +
           QByteArray("\xff\xda", 2) + word(int(scan.size()) + 2) + scan + QByteArray(16, '\x11') +
           QByteArray("\xff\xd9", 2);
}

// A GIF whose screen is width x height, with one whole 1 x 1 frame.
inline QByteArray GifClaiming(int width, int height)
{
    QByteArray gif("GIF89a", 6);
    gif += char(width & 0xFF);
    gif += char(width >> 8);
    gif += char(height & 0xFF);
    gif += char(height >> 8);
    gif += QByteArray("\x80\x00\x00", 3);
    gif += QByteArray("\xff\x00\x00\x00\x00\xff", 6); // palette: red, blue
    gif += QByteArray(",\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    gif += QByteArray("\x02\x02\x44\x01\x00", 5);
    return gif + ';';
}

} // namespace pryxtest
