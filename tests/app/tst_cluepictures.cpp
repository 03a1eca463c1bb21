// Decoding a clue's picture: the formats shown, the size it is decoded at,
// the bytes refused before or while decoding, what decoding may cost, and
// SVGs that try to reach outside themselves.
#include "game/CluePictures.h"

#include "core/session/GameSession.h"
#include "game/SvgSanitizer.h"
#include "tests/support/PictureMakers.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using pryxtest::BlockShade;
using pryxtest::GifClaiming;
using pryxtest::JpegClaiming;
using pryxtest::JpegShape;
using pryxtest::LibJpeg;
using pryxtest::PngClaiming;

namespace {

// Feeds DecodeCluePicture with bytes built in memory and checks the problem it reports, the
// image's size and the colour of a few pixels. The helpers encode real pictures through Qt, zlib
// or libjpeg, or make headers that only claim a size, for the tests of limits and cost. SVGs that
// name other files are decoded with the current folder set to one of red pictures, under an
// inotify watch, so that a read shows as an event and drawn content as red. initTestCase fills
// that folder, and each row's word OUTSIDE becomes its path when the row runs.
QImage Filled(const QSize &size, const QColor &colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(colour);
    // A mark in one corner, so that a scaled picture is still told apart
    // from a plain one.
    QPainter(&image).fillRect(0, 0, size.width() / 4, size.height() / 4, Qt::white);
    return image;
}

// A quality of -1 leaves the choice to the format's writer. The writer's result is not checked, so
// a format it cannot write gives an empty array, which then fails in the test that uses it.
QByteArray Encoded(const QImage &image, const char *format, int quality = -1, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// Indexed8 pixels hold places in the colour table, so filling with 0 paints everything with entry
// 0, red. The image is filled directly because QPainter cannot paint on this format, which rules
// out Filled.
QByteArray PaletteRedPng(const QSize &size)
{
    QImage image(size, QImage::Format_Indexed8);
    image.setColorCount(2);
    image.setColor(0, qRgb(255, 0, 0));
    image.setColor(1, qRgb(255, 255, 255));
    image.fill(0);
    return Encoded(image, "PNG");
}

QByteArray Gzipped(const QByteArray &data)
{
    z_stream stream{};
    // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer in place of its own, with
    // the largest window.
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the most the output can take, so one deflate call with Z_FINISH is enough
    // and needs no loop. The array is cut to the real length afterwards.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))) + 64, '\0');
    // zlib's input pointer is not const in its struct, but deflate only reads through it.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A GIF of two 1 x 1 frames, red then blue.
QByteArray TwoFrameGif()
{
    // The lengths are passed because these literals hold zero bytes, at which an array made from
    // the literal alone would end.
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    gif += QByteArray("\xff\x00\x00\x00\x00\xff", 6); // palette: red, blue
    // code is the one byte in which the two frames differ.
    const auto frame = [](char code) {
        return QByteArray("!\xf9\x04\x00\x0a\x00\x00\x00", 8) +
               QByteArray(",\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10) + QByteArray("\x02\x02", 2) + code +
               QByteArray("\x01\x00", 2);
    };
    return gif + frame('\x44') + frame('\x4c') + ';';
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
QByteArray RandomBytes(int size)
{
    QRandomGenerator random(7);
    QByteArray bytes(size, '\0');
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// The prolog goes before the root element, the one place where XML allows a document type. Both
// namespaces are declared on the root, so bodies can use xlink:href without declaring it. The same
// size serves for width and height, which makes the picture square.
QByteArray Svg(const QByteArray &body, const QByteArray &prolog = {}, const QByteArray &size = "100")
{
    return prolog + "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='" +
           size + "' height='" + size + "'>" + body + "</svg>";
}

// A green picture of 100 x 100, then the row's part.
QByteArray GreenSvg(const QByteArray &body, const QByteArray &prolog = {})
{
    // The green rectangle comes first, so the row's part is painted over it: a part that is left
    // out leaves plain green.
    return Svg("<rect width='100' height='100' fill='#00ff00'/>" + body, prolog);
}

// The limits leave room for blended edges and JPEG loss. White fails on its green and blue, and a
// nearly transparent pixel does not count, whatever its colour.
bool IsRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80 && qAlpha(c) > 200;
}

int RedPixels(const QImage &image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += IsRed(image.pixel(x, y)) ? 1 : 0;
    return red;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Reports every file opened or read in the folders it watches.
class OpenWatch {
public:
    // IN_NONBLOCK lets opened() read until the queue is empty and not wait for another event. If
    // inotify_init1 fails, fd_ is -1, adding a watch fails too, and watch() returns false.
    OpenWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenWatch()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // Events come for files directly in the folder, not in folders below it. Start the watch after
    // the test's own files are written, or writing them would be reported as well.
    bool watch(const QString &folder)
    {
        const int wd = inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
        if (wd < 0)
            return false;
        folders_.insert(wd, folder);
        return true;
    }
    // Empties the queue, so a second call gives only what happened since the first.
    QStringList opened()
    {
        QStringList names;
        // The bytes are read as inotify_event, so the buffer needs that type's alignment, which a
        // plain char array does not promise.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = ::read(fd_, buffer, sizeof buffer);
            // On an empty queue the non-blocking read returns -1, which is the normal way out of
            // the loop.
            if (length <= 0)
                break;
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                names << folders_.value(event->wd) + QLatin1Char('/') + QString::fromLocal8Bit(event->name);
                // Records vary in length: a fixed part of 16 bytes, then len bytes of name with
                // its padding. With a len of 16 the next record starts 32 bytes further on; a step
                // of the fixed part alone would land inside the name.
                at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
            }
        }
        // One file read in several pieces gives several events, and it is enough to name it once.
        names.removeDuplicates();
        return names;
    }

private:
    int fd_;
    QHash<int, QString> folders_;
};

// Decodes on a thread of its own while this thread looks for a reader
// waiting on the FIFO: one that opened it is let go at once (its writer
// opens and closes), so a decoder that would block for ever is seen instead.
struct WatchedDecode {
    // Written on the decoder's thread and read only after join(), so it needs no lock; fifoOpened
    // is touched by the watching thread alone.
    pryx::DecodedCluePicture picture;
    bool fifoOpened = false;
};

WatchedDecode DecodeWatchingFifo(const QByteArray &svg, const QString &fifo)
{
    WatchedDecode result;
    std::atomic<bool> done = false;
    std::thread decoder([&] {
        result.picture = pryx::DecodeCluePicture(svg, QSize(100, 100));
        done = true;
    });
    const QByteArray name = QFile::encodeName(fifo);
    while (!done) {
        // Opening a FIFO for writing with O_NONBLOCK fails as long as nobody has it open for
        // reading, so success means the decoder is there. A decoder stuck in its open keeps done
        // false, so this loop is sure to meet it.
        const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            result.fifoOpened = true;
            ::close(writer);
        }
        std::this_thread::yield();
    }
    decoder.join();
    return result;
}

} // namespace

class CluePicturesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void decodedSize_data();
    void decodedSize();
    void gifShowsItsFirstFrame();
    void refused_data();
    void refused();
    void decodingCost_data();
    void decodingCost();
    void svgReachesNothingOutside_data();
    void svgReachesNothingOutside();
    void svgKeepsItsOwnParts_data();
    void svgKeepsItsOwnParts();
    void svgTooCostlyIsRefused_data();
    void svgTooCostlyIsRefused();
    void cancelledDecodingStops();
    void problemMessageNamesClueAndReason_data();
    void problemMessageNamesClueAndReason();

private:
    QTemporaryDir scratch_;
    QString outside_; // files a picture must never reach
    QString fifo_;
};

// The files that could show in a picture carry red: the PNG, the style sheet, the entity in the
// DTD and the other SVG. The pictures under test are green, so red pixels mean that something from
// here was drawn.
void CluePicturesTest::initTestCase()
{
    outside_ = scratch_.filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(outside_));
    QVERIFY(WriteFile(outside_ + QStringLiteral("/secret.png"), Encoded(Filled({100, 100}, Qt::red), "PNG")));
    QVERIFY(WriteFile(outside_ + QStringLiteral("/secret.txt"), "a secret"));
    QVERIFY(WriteFile(outside_ + QStringLiteral("/style.css"), ".c { fill: #ff0000 }"));
    QVERIFY(WriteFile(outside_ + QStringLiteral("/evil.dtd"), "<!ENTITY x 'red'>"));
    QVERIFY(WriteFile(outside_ + QStringLiteral("/other.svg"),
                      Svg("<rect id='r' width='100' height='100' fill='#ff0000'/>")));
    fifo_ = outside_ + QStringLiteral("/pipe.png");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo_).constData(), 0600), 0);
}

void CluePicturesTest::decodedSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("bound");
    QTest::addColumn<QSize>("expected");

    // The tighter side decides: 400 / 800 is smaller than 400 / 600, so both sides are halved to
    // 400 x 300. The next row has nothing to shrink and is not enlarged.
    QTest::newRow("PNG larger than the box: scaled down")
        << Encoded(Filled({800, 600}, Qt::red), "PNG") << QSize(400, 400) << QSize(400, 300);
    QTest::newRow("PNG smaller than the box: its own size")
        << Encoded(Filled({50, 40}, Qt::red), "PNG") << QSize(400, 400) << QSize(50, 40);
    QTest::newRow("a palette PNG scaled down") << PaletteRedPng({1200, 600}) << QSize(400, 400) << QSize(400, 200);
    QTest::newRow("a 16-bit PNG scaled down")
        << Encoded(Filled({600, 600}, Qt::red, QImage::Format_RGBA64), "PNG") << QSize(300, 300) << QSize(300, 300);
    QTest::newRow("a tall JPEG: scaled to the box's height")
        << Encoded(Filled({600, 1200}, Qt::red), "JPEG") << QSize(800, 300) << QSize(150, 300);
    // The height decides here, and 4000 x 500 / 3000 is 666.67, which is cut to 666 and not
    // rounded up.
    QTest::newRow("a 4000 x 3000 JPEG into 1536 x 500")
        << Encoded(Filled({4000, 3000}, Qt::red), "JPEG", 80) << QSize(1536, 500) << QSize(666, 500);
    QTest::newRow("a progressive JPEG within the budget")
        << Encoded(Filled({2000, 1500}, Qt::red), "JPEG", 80, true) << QSize(400, 400) << QSize(400, 300);
    QTest::newRow("a progressive CMYK JPEG within the budget")
        << LibJpeg({QSize(1600, 800), 4, true}, [](int, int, int c) { return c == 0   ? 255
                                                                             : c == 3 ? 255
                                                                                      : 0; })
        << QSize(400, 400) << QSize(400, 200);
    QTest::newRow("a JPEG of one scan per component")
        << LibJpeg({QSize(1200, 600), 3, false, true}, [](int, int, int c) { return c == 0 ? 255 : 0; })
        << QSize(400, 400) << QSize(400, 200);
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
                           "<rect width='100' height='50' fill='#00ff00'/></svg>";
    // Unlike a small PNG, a small SVG grows to the box: 100 x 50 is drawn four times as large, at
    // 400 x 200.
    QTest::newRow("SVG: drawn at the size of the box") << svg << QSize(400, 400) << QSize(400, 200);
    QTest::newRow("SVG compressed (svgz)") << Gzipped(svg) << QSize(400, 400) << QSize(400, 200);
}

void CluePicturesTest::decodedSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, bound);
    QFETCH(QSize, expected);

    const pryx::DecodedCluePicture picture = pryx::DecodeCluePicture(bytes, bound);
    QCOMPARE(picture.problem, pryx::PictureProblem::None);
    QCOMPARE(picture.image.size(), expected);
    // The picture itself, not a blank of its size: the middle keeps its colour.
    const QColor middle = picture.image.pixelColor(expected.width() * 3 / 4, expected.height() * 3 / 4);
    // The pixel lies three quarters across and down, clear of the white corner that Filled paints
    // over the first quarter. Red rows pass by their red and the SVG rows by their green, while a
    // white or blank image fails on its blue.
    QVERIFY2(middle.red() > 200 || middle.green() > 200, qPrintable(middle.name()));
    QVERIFY(middle.blue() < 60);
}

// The single pixel stays 1 x 1 in a box of 100 x 100, and its colour tells the frames apart, as
// the second one is blue.
void CluePicturesTest::gifShowsItsFirstFrame()
{
    const pryx::DecodedCluePicture picture = pryx::DecodeCluePicture(TwoFrameGif(), QSize(100, 100));
    QCOMPARE(picture.problem, pryx::PictureProblem::None);
    QCOMPARE(picture.image.size(), QSize(1, 1));
    QCOMPARE(picture.image.pixelColor(0, 0), QColor(Qt::red));
}

void CluePicturesTest::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray jpeg = Encoded(Filled({400, 300}, Qt::red), "JPEG");
    const QByteArray png = Encoded(Filled({400, 300}, Qt::red), "PNG");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("random bytes") << RandomBytes(4096);
    QTest::newRow("a JPEG cut in half") << jpeg.left(jpeg.size() / 2);
    // The end marker is the last two bytes, so all the pixel data is still there and the picture
    // is refused all the same.
    QTest::newRow("a JPEG without its last marker") << jpeg.chopped(2);
    QTest::newRow("a PNG cut in half") << png.left(png.size() / 2);
    // 13 bytes of head and 6 of palette, then 8 + 10 + 2 + 1 of the first frame make 40, so the
    // cut takes off that frame's last two bytes.
    QTest::newRow("a GIF cut before its first frame's pixels") << TwoFrameGif().left(40);
    QTest::newRow("a header claiming 100000 x 100000") << PngClaiming(100000, 100000);
    // At 200,000 pixels its area is small, so it is the length of the side that is refused.
    QTest::newRow("a header claiming 20000 pixels a side") << PngClaiming(20000, 10);
    // Both sides are below the 16384 that the cost rows accept, so here it is the area that is
    // refused. 10000 x 10000 passes there, which puts the limit between 100 and 108 million
    // pixels.
    QTest::newRow("a header claiming 108 megapixels") << PngClaiming(12000, 9000);
    QTest::newRow("a lossless JPEG") << JpegClaiming({100, 100}, 0xC3, {{1, 1}});
    QTest::newRow("a BMP: a picture, but not one the game shows") << Encoded(Filled({40, 30}, Qt::red), "BMP");
    QTest::newRow("text that is no SVG") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><rect");
    QTest::newRow("XML that is no SVG") << QByteArray("<html><body>no picture</body></html>");
    QTest::newRow("an SVG without a size") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'/>");
    QTest::newRow("gzip that is no SVG") << Gzipped("just some text");
    // A gzip header takes 10 bytes, so these 20 still start as gzip and end partway through the
    // compressed data.
    QTest::newRow("gzip cut short") << Gzipped(Svg("<rect width='10' height='10'/>")).left(20);
}

void CluePicturesTest::refused()
{
    QFETCH(QByteArray, bytes);
    const pryx::DecodedCluePicture picture = pryx::DecodeCluePicture(bytes, QSize(1536, 500));
    QCOMPARE(picture.problem, pryx::PictureProblem::NotAPicture);
    // A refusal must give no image at all, not the rows decoded before the bytes ran out.
    QVERIFY(picture.image.isNull());
}

void CluePicturesTest::decodingCost_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fits");

    const QVector<pryxtest::JpegComponentSampling> cmyk{{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    // With factors of 2 against 1, the second and third components have half the width and height
    // of the first, so a pixel takes 1 + 1/4 + 1/4 = 1.5 samples. The four equal components above
    // take 4.
    const QVector<pryxtest::JpegComponentSampling> colour{{2, 2}, {1, 1}, {1, 1}};
    // The decoder keeps the whole picture's coefficients.
    QTest::newRow("a progressive CMYK JPEG of 16384 x 6100") << JpegClaiming({16384, 6100}, 0xC2, cmyk) << false;
    // libjpeg holds a coefficient in two bytes, so 8000 x 6000 x 1.5 of them need 144 MB. The 4000
    // x 3000 row that fits needs a quarter of that, 36 MB.
    QTest::newRow("a progressive JPEG of 8000 x 6000") << JpegClaiming({8000, 6000}, 0xC2, colour) << false;
    QTest::newRow("an arithmetic progressive JPEG of 8000 x 6000") << JpegClaiming({8000, 6000}, 0xCA, colour) << false;
    // The frame type is the same 0xC0 as in the rows decoded row by row. It is the first scan's
    // single component that forces the decoder to keep coefficients until the other scans have
    // come.
    QTest::newRow("a JPEG of 8000 x 6000 whose first scan has one component")
        << JpegClaiming({8000, 6000}, 0xC0, colour, 1) << false;
    QTest::newRow("a progressive JPEG of 4000 x 3000") << JpegClaiming({4000, 3000}, 0xC2, colour) << true;
    // Decoded row by row, and scaled by the decoder.
    QTest::newRow("a CMYK JPEG of 16384 x 6100") << JpegClaiming({16384, 6100}, 0xC0, cmyk) << true;
    QTest::newRow("a JPEG of 16384 x 6100") << JpegClaiming({16384, 6100}, 0xC0, colour) << true;
    // PNG: scaled row by row when 8-bit colour and not interlaced, else
    // decoded whole first.
    QTest::newRow("an RGBA PNG of 10000 x 10000") << PngClaiming(10000, 10000, 8, 6) << true;
    // Interlacing spreads the pixels over several passes, so no row is complete until late and the
    // whole picture has to be held: 10000 x 10000 x 4 bytes is 400 MB.
    QTest::newRow("an interlaced RGBA PNG of 10000 x 10000") << PngClaiming(10000, 10000, 8, 6, true) << false;
    QTest::newRow("a 16-bit PNG of 6000 x 6000") << PngClaiming(6000, 6000, 16, 2) << false;
    QTest::newRow("a grey PNG of 8000 x 8000") << PngClaiming(8000, 8000, 8, 0) << false;
    QTest::newRow("a palette PNG of 3000 x 2000") << PngClaiming(3000, 2000, 8, 3) << true;
    // Together with the row above, this brackets the limit for palette pictures: 6 million pixels
    // fit and 12 million do not.
    QTest::newRow("a palette PNG of 4000 x 3000") << PngClaiming(4000, 3000, 8, 3) << false;
    QTest::newRow("a GIF of 5000 x 5000") << GifClaiming(5000, 5000) << false;
    QTest::newRow("a GIF of 2000 x 1500") << GifClaiming(2000, 1500) << true;
}

void CluePicturesTest::decodingCost()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fits);
    const QSize bound(1536, 518); // the picture's box on a 1920 x 1080 TV
    const pryx::PictureHeader header = pryx::ReadPictureHeader(bytes);
    QVERIFY(header.readable);
    const qint64 cost = pryx::RasterDecodeCost(header, pryx::DecodedPictureSize(header.size, bound, false));
    // A cost of zero, or one below zero after an overflow, would pass unnoticed in any row that is
    // meant to fit.
    QVERIFY(cost > 0);
    // Comparing the two truth values catches a mistake in either direction. The shift by 20 bits
    // divides by 1,048,576, so the message gives the cost in MiB.
    QVERIFY2((cost <= pryx::kDecodeMemoryBudget) == fits, qPrintable(QString::number(cost >> 20) + " MiB"));
    // One that does not fit is refused before any decoding (these bytes
    // could not be decoded: they only claim the picture).
    if (!fits)
        QCOMPARE(pryx::DecodeCluePicture(bytes, bound).problem, pryx::PictureProblem::TooCostly);
}

void CluePicturesTest::svgReachesNothingOutside_data()
{
    QTest::addColumn<QByteArray>("svg");
    // True in all of these rows: the reference is dropped, but the rest of the picture must still
    // be drawn, not refused along with it.
    QTest::addColumn<bool>("drawn"); // else refused as no SVG

    // The tag is left open on purpose; each row adds its own attributes and closes it.
    const QByteArray image = "<image width='100' height='100' ";
    QTest::newRow("an image by absolute path") << GreenSvg(image + "xlink:href='OUTSIDE/secret.png'/>") << true;
    QTest::newRow("an image by plain href") << GreenSvg(image + "href='OUTSIDE/secret.png'/>") << true;
    QTest::newRow("an image by file URL") << GreenSvg(image + "xlink:href='file://OUTSIDE/secret.png'/>") << true;
    QTest::newRow("an image by a path from the current folder")
        << GreenSvg(image + "xlink:href='secret.png'/>") << true;
    QTest::newRow("an image on the network") << GreenSvg(image + "xlink:href='http://127.0.0.1:9/x.png'/>") << true;
    QTest::newRow("an image that is a FIFO") << GreenSvg(image + "xlink:href='OUTSIDE/pipe.png'/>") << true;
    QTest::newRow("an image with a base")
        << GreenSvg(image + "xml:base='file://OUTSIDE/' xlink:href='secret.png'/>") << true;
    // The prefix puts the element in a namespace other than SVG's, though its local name is still
    // image.
    QTest::newRow("an image in another namespace")
        << GreenSvg("<x:image xmlns:x='urn:x' width='100' height='100' xlink:href='OUTSIDE/secret.png'/>") << true;
    QTest::newRow("an image whose href is set later")
        << GreenSvg(image + "><set attributeName='xlink:href' to='OUTSIDE/secret.png'/></image>") << true;
    const QByteArray nested = Svg("<image width='100' height='100' xlink:href='OUTSIDE/secret.png'/>");
    QTest::newRow("an SVG embedded as data that names an image")
        << GreenSvg(image + "xlink:href='data:image/svg+xml;base64," + nested.toBase64() + "'/>") << true;
    QTest::newRow("use of another file's part") << GreenSvg("<use xlink:href='OUTSIDE/other.svg#r'/>") << true;
    QTest::newRow("use of a part by file URL") << GreenSvg("<use xlink:href='file://OUTSIDE/other.svg#r'/>") << true;
    // The rectangle that uses the gradient is fully transparent, so the green below shows whatever
    // the gradient comes to.
    QTest::newRow("a gradient from another file")
        << GreenSvg("<linearGradient id='g' xlink:href='OUTSIDE/other.svg#g'/>"
                    "<rect width='100' height='100' fill='url(#g)' opacity='0'/>")
        << true;
    // The sheet to be imported fills class c with red, so an import that took effect would turn
    // this rectangle red.
    QTest::newRow("a style sheet that imports another")
        << GreenSvg("<style>@import url('OUTSIDE/style.css');</style>"
                    "<rect class='c' width='100' height='100' fill='#00ff00'/>")
        << true;
    QTest::newRow("a style sheet that fills with a file")
        << GreenSvg("<style>rect { fill: url(OUTSIDE/secret.png) }</style>") << true;
    // The rectangle covers only the top left 50 x 50, so the pixel checked at (99, 99) stays green
    // whatever becomes of this fill.
    QTest::newRow("a style attribute that fills with a file")
        << GreenSvg("<rect width='50' height='50' fill='#00ff00' style='fill:url(file://OUTSIDE/secret.png)'/>")
        << true;
    QTest::newRow("a fill attribute naming a file")
        << GreenSvg("<rect width='50' height='50' fill='url(OUTSIDE/secret.png) #00ff00'/>") << true;
    QTest::newRow("a style sheet by processing instruction")
        << GreenSvg("<rect class='c' width='100' height='100' fill='#00ff00'/>",
                    "<?xml-stylesheet type='text/css' href='OUTSIDE/style.css'?>")
        << true;
    QTest::newRow("an external entity") << GreenSvg("<text x='10' y='50'>&x;</text>",
                                                    "<!DOCTYPE svg [<!ENTITY x SYSTEM 'file://OUTSIDE/secret.txt'>]>")
                                        << true;
    // The entity is declared only in the external file. With that file unread it has no value, and
    // this must not make the whole picture fail.
    QTest::newRow("an external document type")
        << GreenSvg("<text x='10' y='50'>&x;</text>", "<!DOCTYPE svg SYSTEM 'file://OUTSIDE/evil.dtd'>") << true;
    // Here the file is pulled in from inside the document's own declarations: %p; stands for its
    // contents, which would declare the entity that the text uses.
    QTest::newRow("an external parameter entity")
        << GreenSvg("<text x='10' y='50'>&x;</text>",
                    "<!DOCTYPE svg [<!ENTITY % p SYSTEM 'file://OUTSIDE/evil.dtd'> %p;]>")
        << true;
    QTest::newRow("XInclude")
        << GreenSvg("<xi:include xmlns:xi='http://www.w3.org/2001/XInclude' href='OUTSIDE/other.svg'/>") << true;
    QTest::newRow("a script") << GreenSvg("<script xlink:href='OUTSIDE/secret.txt'/>") << true;
    QTest::newRow("foreign content")
        << GreenSvg("<foreignObject width='100' height='100'><img xmlns='http://www.w3.org/1999/xhtml' "
                    "src='OUTSIDE/secret.png'/></foreignObject>")
        << true;
    QTest::newRow("a font by URI")
        << GreenSvg("<font-face font-family='x'><font-face-src><font-face-uri xlink:href='OUTSIDE/secret.txt'/>"
                    "</font-face-src></font-face>")
        << true;
    QTest::newRow("a filter image") << GreenSvg("<filter id='f'><feImage xlink:href='OUTSIDE/secret.png'/></filter>"
                                                "<rect width='100' height='100' fill='#00ff00' filter='url(#f)'/>")
                                    << true;
    QTest::newRow("a link to a file") << GreenSvg("<a xlink:href='OUTSIDE/secret.png'><circle r='10'/></a>") << true;
}

void CluePicturesTest::svgReachesNothingOutside()
{
    QFETCH(QByteArray, svg);
    QFETCH(bool, drawn);
    svg.replace("OUTSIDE", QFile::encodeName(outside_));
    // A path from the current folder would be read from there.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(outside_));
    OpenWatch watch;
    // Started just before decoding and read just after it, so files opened while the folder was
    // being set up are not counted.
    QVERIFY(watch.watch(outside_));

    const WatchedDecode decoded = DecodeWatchingFifo(svg, fifo_);
    // Put back before the checks, because a failed check returns at once and would leave the rows
    // after it in the wrong folder.
    QDir::setCurrent(before);
    QVERIFY(!decoded.fifoOpened);
    QCOMPARE(watch.opened(), QStringList());
    if (!drawn) {
        QCOMPARE(decoded.picture.problem, pryx::PictureProblem::NotAPicture);
        return;
    }
    QCOMPARE(decoded.picture.problem, pryx::PictureProblem::None);
    QCOMPARE(decoded.picture.image.size(), QSize(100, 100));
    QCOMPARE(decoded.picture.image.pixel(99, 99), qRgb(0, 255, 0)); // its own part is drawn
    QCOMPARE(RedPixels(decoded.picture.image), 0);
}

void CluePicturesTest::svgKeepsItsOwnParts_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<QRgb>("colour"); // in the middle

    const QRgb blue = qRgb(0, 0, 255);
    const QRgb red = qRgb(255, 0, 0);
    // The second gradient has no stops of its own, so blue appears only if its reference to the
    // first one is kept.
    QTest::newRow("a gradient of its own by reference")
        << Svg("<defs><linearGradient id='a'><stop offset='0' stop-color='#0000ff'/><stop offset='1' "
               "stop-color='#0000ff'/></linearGradient><linearGradient id='b' xlink:href='#a'/></defs>"
               "<rect width='100' height='100' fill='url(#b)'/>")
        << blue;
    QTest::newRow("use of its own part") << Svg("<defs><rect id='r' width='100' height='100' fill='#0000ff'/></defs>"
                                                "<use xlink:href='#r'/>")
                                         << blue;
    QTest::newRow("a style sheet by class")
        << Svg("<style>.c { fill: #0000ff }</style><rect class='c' width='100' height='100'/>") << blue;
    QTest::newRow("a style attribute")
        << Svg("<rect width='100' height='100' style='fill: #0000ff; stroke: none; opacity: 1'/>") << blue;
    QTest::newRow("a link drawn as its content")
        << Svg("<a xlink:href='https://example.org/'><rect width='100' height='100' fill='#0000ff'/></a>") << blue;
    QTest::newRow("an SVG within the SVG") << Svg("<svg><rect width='100' height='100' fill='#0000ff'/></svg>") << blue;
    // The colour comes from an entity declared in the document itself, so these must still be
    // expanded although external ones are not.
    QTest::newRow("an entity of its own")
        << Svg("<rect width='100' height='100' fill='&c;'/>", "<!DOCTYPE svg [<!ENTITY c '#0000ff'>]>") << blue;
    QTest::newRow("an embedded PNG") << Svg("<image width='100' height='100' xlink:href='data:image/png;base64," +
                                            Encoded(Filled({20, 20}, Qt::blue), "PNG").toBase64() + "'/>")
                                     << blue;
    // One line break follows the comma and another, with two spaces, goes in after 40 characters,
    // so the data has to be read with white space skipped. This is the one row that expects red.
    QTest::newRow("an embedded JPEG with line breaks in its data")
        << Svg("<image width='100' height='100' xlink:href='data:image/jpeg;base64,\n" +
               Encoded(Filled({20, 20}, Qt::red), "JPEG", 95).toBase64(QByteArray::Base64Encoding).insert(40, "\n  ") +
               "'/>")
        << red;
    // Too large to decode at its full size, as the renderer would: left out.
    QTest::newRow("an embedded PNG too large to decode")
        << Svg("<rect width='100' height='100' fill='#0000ff'/><image width='100' height='100' "
               "xlink:href='data:image/png;base64," +
               PngClaiming(8000, 8000, 8, 6).toBase64() + "'/>")
        << blue;
    // A real red picture in a format that is not shown: it is left out, and the blue rectangle
    // beneath it must remain.
    QTest::newRow("an embedded BMP")
        << Svg("<rect width='100' height='100' fill='#0000ff'/><image width='100' height='100' "
               "xlink:href='data:image/bmp;base64," +
               Encoded(Filled({20, 20}, Qt::red), "BMP").toBase64() + "'/>")
        << blue;
}

void CluePicturesTest::svgKeepsItsOwnParts()
{
    QFETCH(QByteArray, svg);
    QFETCH(QRgb, colour);
    const pryx::DecodedCluePicture picture = pryx::DecodeCluePicture(svg, QSize(100, 100));
    QCOMPARE(picture.problem, pryx::PictureProblem::None);
    // The embedded pictures are 20 x 20 with a white corner of 5, which grows to 25 when stretched
    // to 100, so (60, 60) is well inside the colour.
    const QRgb middle = picture.image.pixel(60, 60);
    // A margin of 40 in each channel allows for JPEG loss and still tells red from blue.
    QVERIFY2(qAbs(qRed(middle) - qRed(colour)) < 40 && qAbs(qGreen(middle) - qGreen(colour)) < 40 &&
                 qAbs(qBlue(middle) - qBlue(colour)) < 40,
             qPrintable(QColor(middle).name()));
}

void CluePicturesTest::svgTooCostlyIsRefused_data()
{
    QTest::addColumn<QByteArray>("svg");

    // The group contains a use of itself, so following the reference would never end; the next two
    // rows close such a ring over two elements.
    QTest::newRow("a use of its own group")
        << Svg("<g id='g'><rect width='10' height='10'/><use xlink:href='#g'/></g>");
    QTest::newRow("two uses of each other") << Svg("<use id='a' xlink:href='#b'/><use id='b' xlink:href='#a'/>");
    QTest::newRow("two gradients of each other")
        << Svg("<linearGradient id='a' xlink:href='#b'/><linearGradient id='b' xlink:href='#a'/>"
               "<rect width='10' height='10' fill='url(#a)'/>");
    // Ten uses of ten uses of ... : 10^8 rectangles from a few hundred bytes.
    QByteArray laughs = "<defs><rect id='l0' width='1' height='1'/>";
    // Group l1 stands for 10 rectangles, l2 for 100 and l8 for 100,000,000, from fewer than 100
    // written elements. The cost therefore has to be counted as expanded, not as written.
    for (int level = 1; level <= 8; ++level) {
        laughs += "<g id='l" + QByteArray::number(level) + "'>";
        for (int i = 0; i < 10; ++i)
            laughs += "<use xlink:href='#l" + QByteArray::number(level - 1) + "'/>";
        laughs += "</g>";
    }
    QTest::newRow("uses upon uses") << Svg(laughs + "</defs><use xlink:href='#l8'/>");
    // The groups hold nothing to draw, so their depth alone must lead to the refusal.
    QTest::newRow("groups 200 deep") << Svg(QByteArray("<g>").repeated(200) + QByteArray("</g>").repeated(200));
    // Each use stands for a single rectangle, so the expansion stays small, and it is the length
    // of the chain of references that counts. It is refused although nothing outside defs uses it.
    QTest::newRow("a chain of 200 uses") << [] {
        QByteArray chain = "<rect id='u0' width='1' height='1'/>";
        for (int i = 1; i <= 200; ++i)
            chain += "<use id='u" + QByteArray::number(i) + "' xlink:href='#u" + QByteArray::number(i - 1) + "'/>";
        return Svg("<defs>" + chain + "</defs>");
    }();
    // No depth and no references here, only the number of elements.
    QTest::newRow("60000 rectangles") << Svg(QByteArray("<rect width='1' height='1'/>").repeated(60000));
    // Each repeated piece is 5 bytes, so 1,800,000 of them put 9 million bytes into a single
    // element: neither counting elements nor measuring depth would notice it.
    QTest::newRow("a path of 9 MB") << Svg("<path d='M0 0" + QByteArray(" L1 1").repeated(1'800'000) + "'/>");
}

void CluePicturesTest::svgTooCostlyIsRefused()
{
    QFETCH(QByteArray, svg);
    // Asked directly first, which shows that the refusal comes from the sanitizer, before anything
    // is rendered. The full decoder must then pass on the same problem.
    const pryx::SanitizedSvg sanitized = pryx::SanitizeSvg(svg, pryx::kDecodeMemoryBudget);
    QCOMPARE(sanitized.problem, pryx::PictureProblem::TooCostly);
    QCOMPARE(pryx::DecodeCluePicture(svg, QSize(100, 100)).problem, pryx::PictureProblem::TooCostly);
}

void CluePicturesTest::cancelledDecodingStops()
{
    const QByteArray jpeg = Encoded(Filled({2000, 1500}, Qt::red), "JPEG");
    // Already set when decoding starts, so the test does not depend on timing.
    const std::atomic<bool> cancelled = true;
    const pryx::DecodedCluePicture picture = pryx::DecodeCluePicture(jpeg, QSize(400, 300), &cancelled);
    // Cancelling gives the same problem as damaged bytes, so a caller that needs to tell them
    // apart has to look at its own flag.
    QCOMPARE(picture.problem, pryx::PictureProblem::NotAPicture);
    QVERIFY(picture.image.isNull());
    const std::atomic<bool> wanted = false;
    // The same bytes with the flag down decode well, so the refusal above came from the flag and
    // not from the picture.
    QCOMPARE(pryx::DecodeCluePicture(jpeg, QSize(400, 300), &wanted).problem, pryx::PictureProblem::None);
}

void CluePicturesTest::problemMessageNamesClueAndReason_data()
{
    QTest::addColumn<pryx::Clue>("clue");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    pryx::Clue cell;
    cell.round = 2;
    cell.cell = 9;
    cell.category = QStringLiteral("Rivers");
    cell.value = 400;
    QTest::newRow("a cell") << cell << QStringLiteral("Quiz.media/nile.png")
                            << QStringLiteral("Round 2, Rivers, $400: the picture \"Quiz.media/nile.png\" is not shown "
                                              "because the file does not exist. The clue shows its text alone.");
    pryx::Clue daily = cell;
    daily.dailyDouble = true;
    // The tab in the name comes out as U+FFFD, which keeps control characters from the set's text
    // out of the message.
    QTest::newRow("a daily double, a value with a control character")
        << daily << QStringLiteral("a\tb.png")
        << QStringLiteral("Round 2, Rivers, $400 (daily double): the picture \"a\uFFFDb.png\" is not shown "
                          "because the file does not exist. The clue shows its text alone.");
    // For the final, the word Final takes the place of the round's number, and no value is given,
    // so the 3 set here must not appear.
    pryx::Clue final;
    final.round = 3;
    final.final = true;
    final.category = QStringLiteral("Ships");
    QTest::newRow("the final") << final << QStringLiteral("x.png")
                               << QStringLiteral("Final, Ships: the picture \"x.png\" is not shown because the file "
                                                 "does not exist. The clue shows its text alone.");
}

void CluePicturesTest::problemMessageNamesClueAndReason()
{
    QFETCH(pryx::Clue, clue);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // The reason is passed in as Missing, so no file has to be absent on disk; only the wording is
    // compared.
    QCOMPARE(pryx::CluePictureProblemMessage(clue, value, pryx::PictureProblem::Missing), expected);
}

QTEST_MAIN(CluePicturesTest)
#include "tst_cluepictures.moc"
