// LoadPictureInto, PaintGradient and the retained window backgrounds.
#include "game/GameState.h"
#include "game/Pictures.h"
#include "platform/PictureBox.h"

#include <QBuffer>
#include <QLibrary>
#include <QPainter>
#include <QWidget>
#include <QtTest>

using namespace pryx;

// x and the blue expected there (-1: the clearing colour).
using GradientColumns = QList<QPair<int, int>>;

namespace {

// What the fake library hands out for picture 640 (a 640 x 120 picture),
// picture 13 (bytes that are no picture) and nothing else.
QByteArray g_banner;
const uint8_t kGarbage[] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};

// Returns 0 on success and -1 for an unknown number, in which case both output parameters stay
// untouched. The pointers lead straight into g_banner and kGarbage, which keep ownership, so
// g_banner must not change once initTestCase has filled it.
int32_t fakeGetPicture(int32_t id, const uint8_t **data, int32_t *size)
{
    if (id == 640) {
        *data = reinterpret_cast<const uint8_t *>(g_banner.constData());
        *size = int32_t(g_banner.size());
        return 0;
    }
    if (id == 13) {
        *data = kGarbage;
        *size = int32_t(sizeof kGarbage);
        return 0;
    }
    return -1;
}

QImage bannerImage()
{
    // QImage equality compares the format as well as the pixels, so the boxes must also end up
    // holding RGB32 for the comparisons with this image to pass.
    QImage image(640, 120, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 200));
    QPainter p(&image);
    // Different colours in two opposite corners make a shifted, cropped or mirrored picture
    // compare unequal, which a plain fill would not.
    p.fillRect(0, 0, 10, 10, Qt::red);
    p.fillRect(630, 110, 10, 10, Qt::green);
    return image;
}

// A box that already shows something, to see whether it is left alone.
void prefill(PictureBox &box)
{
    // The size differs from the banner's 640 x 120 in both directions, so a failed load that still
    // resized the box would be noticed.
    box.setPixelSize(QSize(33, 17));
    box.setBackColor(Qt::yellow);
    box.clear();
}

// Gives the whole colour on the middle row, not just the blue part. In a window 200 pixels high
// that is row 100, well below a banner strip of 50 rows.
QColor blueAt(const QImage &image, int x)
{
    return image.pixelColor(x, image.height() / 2);
}

// grab() renders the widget and its children without the window being shown. The fixed format lets
// two grabs be compared directly.
QImage shownBy(QWidget &window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Qt Test runs initTestCase before the other slots, and it produces the banner bytes that the fake
// library hands out. A slot ending in _data supplies the rows for the slot of the same name, which
// then runs once for each row.
class tst_Pictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void loadPictureInto_data();
    void loadPictureInto();
    void loadFromTheRealLibrary();
    void thousandsOfLoadsStayCorrect();
    void aPictureStillShownIsSharedNotDecodedAgain();
    void gradientColumns_data();
    void gradientColumns();
    void gradientIsClearedToTheWindowColourEveryTime();
    void tinyWindowsAreOnlyCleared_data();
    void tinyWindowsAreOnlyCleared();
    void windowShowsItsRetainedBackground();
    void drawOntoBackgroundClipsAndKeepsTheRest();
    void backgroundRegionCopiesTheRetainedImage();
};

void tst_Pictures::initTestCase()
{
    // The buffer writes directly into g_banner. PNG is lossless, so decoding these bytes gives
    // back exactly the pixels of bannerImage().
    QBuffer buffer(&g_banner);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(bannerImage().save(&buffer, "PNG"));
}

void tst_Pictures::loadPictureInto_data()
{
    QTest::addColumn<bool>("libraryLoaded");
    QTest::addColumn<int>("pictureId");
    QTest::addColumn<bool>("loads");
    QTest::newRow("picture into any box") << true << 640 << true;
    QTest::newRow("no library") << false << 640 << false;
    QTest::newRow("missing number") << true << 999 << false;
    QTest::newRow("bytes that are no picture") << true << 13 << false;
}

void tst_Pictures::loadPictureInto()
{
    QFETCH(bool, libraryLoaded);
    QFETCH(int, pictureId);
    QFETCH(bool, loads);
    GameState state;
    if (libraryLoaded) {
        // This QLibrary is never loaded from a file; picture calls go to the fake function set on
        // the next line. In the "no library" row neither is set.
        state.PictureLibrary = std::make_unique<QLibrary>();
        state.Pictures.PRYX_GetPicture = &fakeGetPicture;
    }
    PictureBox box;
    prefill(box);
    // QImage copies share their data until one side is written to, so this copy keeps the old
    // pixels even if the load draws into the box.
    const QImage before = box.image();
    LoadPictureInto(state, box, pictureId);
    if (loads) {
        QCOMPARE(box.pixelSize(), QSize(640, 120));
        QCOMPARE(box.image(), bannerImage());
    } else {
        QCOMPARE(box.pixelSize(), QSize(33, 17));
        QCOMPARE(box.image(), before);
    }
}

void tst_Pictures::loadFromTheRealLibrary()
{
    GameState state;
    state.PictureLibrary = std::make_unique<QLibrary>(qEnvironmentVariable("PRYX_PROGRAM_DIR") + "/libPryxTBmp.so");
    QVERIFY2(state.PictureLibrary->load(), qPrintable(state.PictureLibrary->errorString()));
    QVERIFY(state.Pictures.bind(*state.PictureLibrary));
    PictureBox box;
    prefill(box);
    LoadPictureInto(state, box, 203);
    // The expected size comes from the library's own picture, so only the width of 640 is fixed
    // here.
    QCOMPARE(box.pixelSize(), FetchPicture(state, 203).size());
    QCOMPARE(box.pixelSize().width(), 640);
    // Picture 4711 is expected to be missing, and the box must keep the 640-wide picture from the
    // load before it.
    LoadPictureInto(state, box, 4711);
    QCOMPARE(box.pixelSize().width(), 640);
    // The function pointers lead into the library's code, so they are cleared before that code is
    // unloaded.
    state.Pictures.clear();
    state.PictureLibrary->unload();
}

void tst_Pictures::thousandsOfLoadsStayCorrect()
{
    GameState state;
    state.PictureLibrary = std::make_unique<QLibrary>();
    state.Pictures.PRYX_GetPicture = &fakeGetPicture;
    PictureBox box;
    for (int i = 0; i < 3000; ++i) {
        // Each load starts from another box size, for example 1 x 1 for i = 0 and 8 x 2 for i =
        // 57. As 50 and 7 have no common factor, all 350 combinations occur within the 3000
        // rounds.
        box.setPixelSize(QSize(1 + i % 50, 1 + i % 7));
        LoadPictureInto(state, box, 640);
    }
    QCOMPARE(box.image(), bannerImage());
}

// A screen-sized picture on 36 panels and the TV is decoded once; a box that
// draws into its copy never changes what the others show.
void tst_Pictures::aPictureStillShownIsSharedNotDecodedAgain()
{
    GameState state;
    state.PictureLibrary = std::make_unique<QLibrary>();
    state.Pictures.PRYX_GetPicture = &fakeGetPicture;
    PictureBox first, second;
    LoadPictureInto(state, first, 640);
    LoadPictureInto(state, second, 640);
    // Equal cache keys mean that both images refer to the same pixel data, not merely to equal
    // pixels.
    QCOMPARE(second.image().cacheKey(), first.image().cacheKey());

    // Drawing makes the second box detach to a copy of its own, so the first must still equal the
    // untouched banner.
    second.drawImage(QPoint(0, 0), QImage(10, 10, QImage::Format_RGB32));
    QCOMPARE(first.image(), bannerImage());

    // Only the key is remembered, as a number. Keeping a QImage here would itself hold the shared
    // data in use.
    const qint64 shared = first.image().cacheKey();
    // The second box already has its own copy, so once the first is emptied no box shows the
    // shared picture and ForgetUnusedPictures may drop it. The third load must then decode again,
    // which shows as a new key.
    first.setImage(QImage());
    ForgetUnusedPictures();
    PictureBox third;
    LoadPictureInto(state, third, 640);
    QVERIFY(third.image().cacheKey() != shared);
    QCOMPARE(third.image(), bannerImage());
}

void tst_Pictures::gradientColumns_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<GradientColumns>("columns");
    using C = GradientColumns;
    // With the middle at m = 5, the blue left of it is x * 256 / m rounded down: x = 3 gives
    // 153.6, so 153. Right of it, it is 256 minus (x - m) * 256 / m rounded down: x = 7 gives 256
    // - 102 = 154. The middle itself is capped at 255. The other rows follow the same rule.
    QTest::newRow("worked example W=10") << 10 << C{{0, 0},   {1, 51},  {2, 102}, {3, 153}, {4, 204},
                                                    {5, 255}, {6, 205}, {7, 154}, {8, 103}, {9, 52}};
    QTest::newRow("W=1000") << 1000 << C{{0, 0}, {250, 128}, {500, 255}, {750, 128}, {999, 1}};
    // 500.5 rounds to 500: the gradient ends black in the window's last column.
    QTest::newRow("odd W=1001 rounds down") << 1001 << C{{0, 0}, {250, 128}, {500, 255}, {999, 1}, {1000, 0}};
    // 501.5 rounds to 502: the gradient's last column falls outside.
    QTest::newRow("odd W=1003 rounds up") << 1003 << C{{0, 0}, {1, 0}, {502, 255}, {1002, 2}};
    QTest::newRow("W=2") << 2 << C{{0, 0}, {1, 255}};
    // Half of 3 is 1.5, which rounds to 2, so the peak lies in the last column and there is no
    // falling side. Together with 500.5 going to 500, this is rounding of halves to the even
    // number.
    QTest::newRow("W=3 rounds up") << 3 << C{{0, 0}, {1, 128}, {2, 255}};
}

void tst_Pictures::gradientColumns()
{
    QFETCH(int, width);
    QFETCH(GradientColumns, columns);
    const QColor clearing(90, 40, 10);
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, clearing);
    window.setPalette(palette);
    window.resize(width, 30);
    PaintGradient(window);
    const QImage &background = RetainedBackground(window);
    QCOMPARE(background.size(), QSize(width, 30));
    for (const auto &[x, blue] : columns) {
        const QColor expected = blue < 0 ? clearing : QColor(0, 0, blue);
        // The top and the bottom row must agree, as the gradient varies only from left to right.
        QCOMPARE(background.pixelColor(x, 0), expected);
        QCOMPARE(background.pixelColor(x, 29), expected);
    }
}

void tst_Pictures::gradientIsClearedToTheWindowColourEveryTime()
{
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(7, 77, 177));
    window.setPalette(palette);
    window.setMinimumSize(0, 0);
    window.resize(1001, 10);
    PaintGradient(window);
    window.resize(1003, 10);
    PaintGradient(window);
    // Column 0 of both earlier gradients is black, so a background that was not cleared again
    // would show black here instead of the window colour.
    window.resize(1, 10);
    PaintGradient(window);
    QCOMPARE(RetainedBackground(window).pixelColor(0, 5), QColor(7, 77, 177));
}

void tst_Pictures::tinyWindowsAreOnlyCleared_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1 pixel wide") << QSize(1, 40);
    QTest::newRow("0 wide") << QSize(0, 40);
    QTest::newRow("0 high") << QSize(300, 0);
}

void tst_Pictures::tinyWindowsAreOnlyCleared()
{
    QFETCH(QSize, size);
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(1, 2, 3));
    window.setPalette(palette);
    window.setMinimumSize(0, 0);
    window.resize(size);
    PaintGradient(window);
    const QImage &background = RetainedBackground(window);
    // isEmpty() is true as soon as one side is 0. An image of such a size is null and has no pixel
    // to read, so the test ends here.
    if (size.isEmpty()) {
        QVERIFY(background.isNull());
        return;
    }
    QCOMPARE(background.pixelColor(0, 0), QColor(1, 2, 3));
}

void tst_Pictures::windowShowsItsRetainedBackground()
{
    QWidget window;
    window.resize(400, 200);
    PaintGradient(window);
    // Window column x shows banner column x + 120, so the red corner lies outside the strip and
    // (10, 10) shows the banner's plain colour.
    DrawOntoBackground(window, QPoint(0, 0), bannerImage(), QRect(120, 0, 400, 50));
    // Children without a background of their own show it through.
    auto *label = new QWidget(&window);
    label->setGeometry(300, 150, 50, 20);
    const QImage shown = shownBy(window);
    QCOMPARE(shown.pixelColor(10, 10), QColor(10, 20, 200));
    // Column 200 is the middle of the 400-pixel window, where the gradient reaches its full blue.
    QCOMPARE(blueAt(shown, 200), QColor(0, 0, 255));
    QCOMPARE(shown.pixelColor(310, 160), RetainedBackground(window).pixelColor(310, 160));
    // A repaint shows the same picture without a new PaintGradient.
    QCOMPARE(shownBy(window), shown);
}

void tst_Pictures::drawOntoBackgroundClipsAndKeepsTheRest()
{
    // A banner narrower than the window: centred, the gradient beside it.
    QWidget window;
    window.resize(1000, 200);
    PaintGradient(window);
    const QImage banner = bannerImage();
    // The left edge is (640 - 1000) / 2 = -180, so banner column 0 lands in window column 180 and
    // its last column, 639, in 819. Window columns outside 180 to 819 have no banner pixels and
    // must keep the gradient.
    const QRect strip((banner.width() - 1000) / 2, 0, 1000, 60);
    DrawOntoBackground(window, QPoint(0, 0), banner, strip);
    const QImage &background = RetainedBackground(window);
    QCOMPARE(background.pixelColor(180, 0), QColor(Qt::red));
    QCOMPARE(background.pixelColor(819, 59), QColor(10, 20, 200));
    QCOMPARE(background.pixelColor(100, 10), QColor(0, 0, 51)); // 100 * 256 / 500
    QCOMPARE(background.pixelColor(180, 60), QColor(0, 0, 92)); // below the strip
}

void tst_Pictures::backgroundRegionCopiesTheRetainedImage()
{
    QWidget window;
    window.resize(1000, 100);
    PaintGradient(window);
    // The piece starts at window column 495 and row 90, so its pixel (5, 0) is window pixel (500,
    // 90), the brightest column. Its row 9 is the window's last row, 99, and the rows from 10 on
    // lie outside.
    const QImage piece = BackgroundRegion(window, QRect(495, 90, 20, 30));
    QCOMPARE(piece.size(), QSize(20, 30));
    QCOMPARE(piece.pixelColor(5, 0), QColor(0, 0, 255));
    QCOMPARE(piece.pixelColor(5, 9), QColor(0, 0, 255));
    QCOMPARE(piece.pixelColor(5, 10), QColor(Qt::black)); // below the window
    // QImage::copy takes a null rectangle to mean the whole image, so this case needs an answer of
    // its own.
    QVERIFY(BackgroundRegion(window, QRect()).isNull());
}

// Widgets need a full QApplication, which this macro creates before running the slots.
QTEST_MAIN(tst_Pictures)
#include "tst_pictures.moc"
