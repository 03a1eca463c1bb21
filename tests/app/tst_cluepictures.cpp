// Decoding a clue's picture: the formats shown, the size it is decoded at,
// and the bytes refused before or while decoding.
#include "game/CluePictures.h"

#include "core/session/GameSession.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

namespace {

QImage Filled(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // A mark in one corner, so that a scaled picture is still told apart
    // from a plain one.
    QPainter(&image).fillRect(0, 0, size.width() / 4, size.height() / 4, Qt::white);
    return image;
}

QByteArray Encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

quint32 Crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray BigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

QByteArray PngChunk(const QByteArray &type, const QByteArray &body)
{
    return BigEndian(quint32(body.size())) + type + body + BigEndian(Crc32(type + body));
}

// A well-formed PNG whose header claims width x height (its pixel data is
// a few bytes of nothing).
QByteArray PngClaiming(quint32 width, quint32 height)
{
    const QByteArray header = BigEndian(width) + BigEndian(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
           PngChunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4)) + PngChunk("IEND", {});
}

// A GIF of two 1 x 1 frames, red then blue.
QByteArray TwoFrameGif()
{
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    gif += QByteArray("\xff\x00\x00\x00\x00\xff", 6); // palette: red, blue
    const auto frame = [](char code) {
        return QByteArray("!\xf9\x04\x00\x0a\x00\x00\x00", 8) +
               QByteArray(",\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10) + QByteArray("\x02\x02", 2) + code +
               QByteArray("\x01\x00", 2);
    };
    return gif + frame('\x44') + frame('\x4c') + ';';
}

QByteArray RandomBytes(int size)
{
    QRandomGenerator random(7);
    QByteArray bytes(size, '\0');
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

} // namespace

class CluePicturesTest : public QObject {
    Q_OBJECT
private slots:
    void decodedSize_data();
    void decodedSize();
    void gifShowsItsFirstFrame();
    void refused_data();
    void refused();
    void problemMessageNamesClueAndReason_data();
    void problemMessageNamesClueAndReason();
};

void CluePicturesTest::decodedSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("bound");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("PNG larger than the box: scaled down")
        << Encoded(Filled({800, 600}, Qt::red), "PNG") << QSize(400, 400) << QSize(400, 300);
    QTest::newRow("PNG smaller than the box: its own size")
        << Encoded(Filled({50, 40}, Qt::red), "PNG") << QSize(400, 400) << QSize(50, 40);
    QTest::newRow("a tall JPEG: scaled to the box's height")
        << Encoded(Filled({600, 1200}, Qt::red), "JPEG") << QSize(800, 300) << QSize(150, 300);
    QTest::newRow("a 4000 x 3000 JPEG into 1536 x 500")
        << Encoded(Filled({4000, 3000}, Qt::red), "JPEG", 80) << QSize(1536, 500) << QSize(666, 500);
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
                           "<rect width='100' height='50' fill='#00ff00'/></svg>";
    QTest::newRow("SVG: drawn at the size of the box") << svg << QSize(400, 400) << QSize(400, 200);
}

void CluePicturesTest::decodedSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, bound);
    QFETCH(QSize, expected);
    if (bytes.startsWith("<svg"))
        QVERIFY2(QImageReader::supportedImageFormats().contains("svg"),
                 "the Qt SVG image plugin (Debian libqt6svg6) is not installed");

    const pryx::DecodedCluePicture picture = pryx::DecodeCluePicture(bytes, bound);
    QCOMPARE(picture.problem, pryx::PictureProblem::None);
    QCOMPARE(picture.image.size(), expected);
    // The picture itself, not a blank of its size: the middle keeps its colour.
    const QColor middle = picture.image.pixelColor(expected.width() * 3 / 4, expected.height() * 3 / 4);
    QVERIFY2(middle.red() > 200 || middle.green() > 200, qPrintable(middle.name()));
    QVERIFY(middle.blue() < 60);
}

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
    QTest::newRow("a JPEG without its last marker") << jpeg.chopped(2);
    QTest::newRow("a PNG cut in half") << png.left(png.size() / 2);
    QTest::newRow("a GIF cut before its first frame's pixels") << TwoFrameGif().left(40);
    QTest::newRow("a header claiming 100000 x 100000") << PngClaiming(100000, 100000);
    QTest::newRow("a header claiming 20000 pixels a side") << PngClaiming(20000, 10);
    QTest::newRow("a header claiming 108 megapixels") << PngClaiming(12000, 9000);
    QTest::newRow("a BMP: a picture, but not one the game shows") << Encoded(Filled({40, 30}, Qt::red), "BMP");
    QTest::newRow("text that is no SVG") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><rect");
}

void CluePicturesTest::refused()
{
    QFETCH(QByteArray, bytes);
    const pryx::DecodedCluePicture picture = pryx::DecodeCluePicture(bytes, QSize(1536, 500));
    QCOMPARE(picture.problem, pryx::PictureProblem::NotAPicture);
    QVERIFY(picture.image.isNull());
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
    QTest::newRow("a daily double, a value with a control character")
        << daily << QStringLiteral("a\tb.png")
        << QStringLiteral("Round 2, Rivers, $400 (daily double): the picture \"a\uFFFDb.png\" is not shown "
                          "because the file does not exist. The clue shows its text alone.");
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
    QCOMPARE(pryx::CluePictureProblemMessage(clue, value, pryx::PictureProblem::Missing), expected);
}

QTEST_MAIN(CluePicturesTest)
#include "tst_cluepictures.moc"
