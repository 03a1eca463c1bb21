#pragma once
// What a picture's first bytes tell before a single pixel is decoded: its
// format, its declared size and how the decoder will go about it; and from
// that, the memory that decoding it to a given size takes. A small file can
// declare a huge picture, and a progressive JPEG keeps every coefficient of
// the whole picture in memory however small it is decoded, so the game
// weighs that cost before it decodes anything.
#include <QByteArray>
#include <QSize>

namespace pryx {

enum class PictureFormat { Unknown, Png, Jpeg, Gif, Svg, Svgz };

// The most one decode may take, the decoded picture included: a picture
// whose decoding would take more is not shown. With the zoom's frames (about
// 16 MiB at 1920 x 1080) a clue opening stays within 64 MiB above the board.
inline constexpr qint64 kDecodeMemoryBudget = qint64(48) * 1024 * 1024;

// A picture whose header claims more than this many pixels a side, or more
// than this many pixels in all, is refused before anything is decoded.
inline constexpr int kPictureSideLimit = 16384;
inline constexpr qint64 kPicturePixelLimit = 100'000'000;

struct PictureHeader {
    PictureFormat format = PictureFormat::Unknown;
    QSize size; // as declared; raster formats only
    // PNG
    int bitDepth = 0;
    int colourType = 0;
    bool interlaced = false;
    // JPEG: its colour components, and the bytes of the coefficients of the
    // whole picture, which the decoder holds for a progressive picture or one
    // whose first scan leaves out a component (0 when it decodes row by row).
    int components = 0;
    bool progressive = false;
    qint64 wholeCoefficientBytes = 0;
    qint64 rowBufferBytes = 0;
    // False for bytes that cannot be this format's picture: a JPEG of a kind
    // the decoder does not read (lossless, hierarchical, 12-bit), a size of 0.
    bool readable = false;
};

// The format by the bytes alone, whatever the file's name. An SVG is only a
// candidate here: text that starts with "<"; reading it tells.
PictureFormat SniffPictureFormat(const QByteArray &data);

// The header of a PNG, JPEG or GIF (for an SVG only its format).
PictureHeader ReadPictureHeader(const QByteArray &data);

// The size a picture of `natural` pixels is decoded at to be shown inside
// `bound`: scaled down to fit, in its own proportions; a smaller raster
// picture keeps its size, an SVG is drawn as large as fits.
QSize DecodedPictureSize(const QSize &natural, const QSize &bound, bool vector);

// The memory that decoding the raster picture of `header` to `target`
// takes: the decoder's working memory, the pictures in between and the
// result; -1 when the header is not of a raster format.
qint64 RasterDecodeCost(const PictureHeader &header, const QSize &target);

// True when a JPEG's markers run from its start to an end-of-image marker
// after its first scan. The JPEG reader fills a cut-short picture with grey
// and reports success; a picture with its lower part missing is not shown.
bool JpegComplete(const QByteArray &data);

// True when a GIF holds its first frame whole, up to the end of its pixel
// data. The GIF reader shows a frame cut short with its missing part blank.
bool GifFirstFrameComplete(const QByteArray &data);

} // namespace pryx
