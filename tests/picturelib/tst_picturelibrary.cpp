// The picture library as the game loads it: every number present, each a
// decodable picture of its set's size, unknown numbers refused.
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLibrary>
#include <QtTest>

#include <cstdint>

namespace {
using GetPictureFn = int32_t (*)(int32_t id, const uint8_t **data, int32_t *size);

// The directory comes from the environment. With PRYX_PROGRAM_DIR unset, the variable reads as an
// empty string and the path becomes /libPryxTBmp.so, so the tests need it set before they start.
QString libraryPath()
{
    return qEnvironmentVariable("PRYX_PROGRAM_DIR") + QStringLiteral("/libPryxTBmp.so");
}
} // namespace

class tst_PictureLibrary : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyPictureDecodes_data();
    void everyPictureDecodes();
    void unknownNumberIsRefused_data();
    void unknownNumberIsRefused();
    void dataStaysPutBetweenCalls();
    void bannerTitleFitsTheNarrowestBoardStrip_data();
    void bannerTitleFitsTheNarrowestBoardStrip();

private:
    QLibrary library_;
    // Null until initTestCase resolves it. It points into the code of library_, so it may be
    // called only while that library is loaded.
    GetPictureFn getPicture_ = nullptr;
};

void tst_PictureLibrary::initTestCase()
{
    library_.setFileName(libraryPath());
    // A failed check in initTestCase stops QtTest from running the test functions, so they can
    // call getPicture_ without testing it for null.
    QVERIFY2(library_.load(), qPrintable(library_.errorString()));
    // The symbol is looked up by its bare name, so it has to be exported without C++ name
    // mangling. The cast checks nothing: GetPictureFn must match the exported function's
    // parameters and return type by hand.
    getPicture_ = reinterpret_cast<GetPictureFn>(library_.resolve("PRYX_GetPicture"));
    QVERIFY(getPicture_);
}

void tst_PictureLibrary::cleanupTestCase()
{
    library_.unload();
}

void tst_PictureLibrary::everyPictureDecodes_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");
    // Faces fill a screen of their set; a banner spans the set's widest
    // screen and is shallow enough to sit on top of a window.
    const struct {
        // Number of the set's first face. The faces are base to base + 2 and the banner is base +
        // 3.
        int base;
        QSize faceMin, faceMax, bannerMin, bannerMax;
    } sets[] = {
        {200, {320, 240}, {640, 480}, {640, 60}, {1280, 140}},
        {300, {480, 360}, {950, 720}, {949, 90}, {1900, 200}},
        {400, {960, 540}, {2560, 1600}, {2560, 280}, {7680, 900}},
    };
    // Each set yields four rows. For base 200 these are 200, 201 and 202 with the face limits,
    // then 203 with the banner limits.
    for (const auto &s : sets) {
        for (int k = 0; k < 3; ++k)
            QTest::addRow("%d", s.base + k) << s.base + k << s.faceMin << s.faceMax;
        QTest::addRow("%d banner", s.base + 3) << s.base + 3 << s.bannerMin << s.bannerMax;
    }
}

void tst_PictureLibrary::everyPictureDecodes()
{
    QFETCH(int, id);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);
    const uint8_t *data = nullptr;
    int32_t size = 0;
    QCOMPARE(getPicture_(id, &data, &size), 0);
    QVERIFY(data);
    QVERIFY(size > 0);
    QImage picture;
    // Naming the format makes any other kind of data fail, even one that Qt could decode if left
    // to detect it.
    QVERIFY(picture.loadFromData(data, size, "PNG"));
    // Both limits are inclusive, and a failure prints the real size. For 203, a picture of 1280 x
    // 140 passes and one of 1281 x 140 does not.
    QVERIFY2(picture.width() >= minimum.width() && picture.height() >= minimum.height() &&
                 picture.width() <= maximum.width() && picture.height() <= maximum.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height())));
    // A PNG stored with an alpha channel fails here even if each of its pixels is opaque.
    QVERIFY(!picture.hasAlphaChannel());
}

void tst_PictureLibrary::unknownNumberIsRefused_data()
{
    QTest::addColumn<int>("id");
    // The values sit just outside each set, as 199 and 204 do around 200 to 203. 65536 + 200 has
    // the same low 16 bits as 200, so a lookup that cut the number to 16 bits would wrongly find a
    // picture.
    for (int id : {-1, 0, 1, 199, 204, 299, 304, 399, 404, 65536 + 200, INT32_MIN, INT32_MAX})
        QTest::addRow("%d", id) << id;
}

void tst_PictureLibrary::unknownNumberIsRefused()
{
    QFETCH(int, id);
    // The outputs start with recognisable values, so the checks below show that a refused call
    // leaves both of them as they were.
    const uint8_t sentinel = 0;
    const uint8_t *data = &sentinel;
    int32_t size = 77;
    QCOMPARE(getPicture_(id, &data, &size), -1);
    QCOMPARE(data, &sentinel);
    QCOMPARE(size, 77);
}

void tst_PictureLibrary::dataStaysPutBetweenCalls()
{
    const uint8_t *first = nullptr;
    const uint8_t *again = nullptr;
    int32_t size = 0;
    QCOMPARE(getPicture_(403, &first, &size), 0);
    // Another picture is fetched between the two calls for 403. Only the addresses are compared,
    // not the bytes behind them.
    QCOMPARE(getPicture_(200, &again, &size), 0);
    QCOMPARE(getPicture_(403, &again, &size), 0);
    QCOMPARE(again, first);
}

void tst_PictureLibrary::bannerTitleFitsTheNarrowestBoardStrip_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("windowWidth"); // the narrowest board window of the set
    QTest::addColumn<double>("titlePoints");
    QTest::newRow("203") << 203 << 640 << 10.0;
    QTest::newRow("303") << 303 << 641 << 15.0;
    QTest::newRow("403") << 403 << 950 << 20.0;
}

// The board copies a strip of the window's width and H - L rows from the
// top middle of the banner; the gold "PRYX" must lie wholly inside it.
void tst_PictureLibrary::bannerTitleFitsTheNarrowestBoardStrip()
{
    QFETCH(int, id);
    QFETCH(int, windowWidth);
    QFETCH(double, titlePoints);
    const uint8_t *data = nullptr;
    int32_t size = 0;
    QCOMPARE(getPicture_(id, &data, &size), 0);
    QImage banner;
    QVERIFY(banner.loadFromData(data, size, "PNG"));
    QFont title(QStringLiteral("Arial"));
    title.setBold(true);
    title.setPointSizeF(titlePoints);
    const double headerHeight = windowWidth * 0.2365591 / 2;
    // For the 640 wide window the header is 640 * 0.2365591 / 2 = 75.7 pixels, and the strip is
    // what remains below that after taking off the line height of the bold title font.
    const int stripHeight = qRound(headerHeight - QFontMetricsF(title).height());
    // Centres the strip in the banner: with a banner 1280 wide and a window of 640 it starts at x
    // = 320.
    const int stripLeft = qRound((banner.width() - windowWidth) / 2.0);
    const QRect strip(stripLeft, 0, windowWidth, stripHeight);

    // Starts null and grows by one pixel rectangle at a time, ending as the bounding box of the
    // gold pixels.
    QRect gold;
    for (int y = 0; y < banner.height(); ++y)
        for (int x = 0; x < banner.width(); ++x) {
            const QRgb p = banner.pixel(x, y);
            // Strong red, fair green and little blue. White is left out by its blue of 255.
            if (qRed(p) > 200 && qGreen(p) > 120 && qBlue(p) < 110)
                gold |= QRect(x, y, 1, 1);
        }
    // A banner without gold leaves a width of 0, and a few stray pixels do not suffice either: the
    // 640 wide window asks for more than 80.
    QVERIFY(gold.width() > windowWidth / 8); // the title is there at all
    QVERIFY2(strip.contains(gold), qPrintable(QStringLiteral("gold %1,%2 %3x%4 outside strip %5x%6")
                                                  .arg(gold.x())
                                                  .arg(gold.y())
                                                  .arg(gold.width())
                                                  .arg(gold.height())
                                                  .arg(strip.width())
                                                  .arg(strip.height())));
}

QTEST_MAIN(tst_PictureLibrary)
#include "tst_picturelibrary.moc"
