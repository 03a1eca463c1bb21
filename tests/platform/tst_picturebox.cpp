// The hidden picture box picText: size, contents kept across resizes,
// clearing, plain copies in and out.
#include "platform/PictureBox.h"

#include <QtTest>

using pryx::PictureBox;

namespace {
// RGB32 matters where the result is compared with a whole image, since QImage's equality also
// requires equal formats.
QImage solid(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}
} // namespace

class tst_PictureBox : public QObject {
    Q_OBJECT
private slots:
    void startsHiddenEmptyAndNamed();
    void staysHiddenWithItsWindow();
    void resizeKeepsTopLeftContents_data();
    void resizeKeepsTopLeftContents();
    void clearFillsWithBackColour();
    void drawImageIsAPlainClippedCopy_data();
    void drawImageIsAPlainClippedCopy();
    void copyOutsideGivesBackColour();
    void setImageTakesItsSizeAndContents();
};

void tst_PictureBox::startsHiddenEmptyAndNamed()
{
    PictureBox box;
    QCOMPARE(box.objectName(), QStringLiteral("picText"));
    QVERIFY(box.isHidden());
    // The drawing size is empty from the start, unlike the default size Qt gives to a new
    // top-level widget.
    QCOMPARE(box.pixelSize(), QSize(0, 0));
    QVERIFY(box.image().isNull());
}

void tst_PictureBox::staysHiddenWithItsWindow()
{
    QWidget window;
    auto *box = new PictureBox(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Showing a window also shows its children unless they were hidden explicitly, so being hidden
    // at construction has to last.
    QVERIFY(!box->isVisible());
}

void tst_PictureBox::resizeKeepsTopLeftContents_data()
{
    // Chooses between the box's own setter and the plain Qt call, which must have the same effect.
    QTest::addColumn<bool>("throughQWidget");
    QTest::newRow("setPixelSize") << false;
    QTest::newRow("QWidget::resize") << true;
}

void tst_PictureBox::resizeKeepsTopLeftContents()
{
    QFETCH(bool, throughQWidget);
    PictureBox box;
    box.setBackColor(Qt::white);
    box.setPixelSize(QSize(10, 10));
    box.drawImage(QPoint(0, 0), solid(QSize(10, 10), Qt::red));
    // Qt delays the resize event of a hidden widget until it is shown, yet the size and contents
    // are expected to be right as soon as either call returns.
    if (throughQWidget)
        box.resize(20, 5);
    else
        box.setPixelSize(QSize(20, 5));
    QCOMPARE(box.pixelSize(), QSize(20, 5));
    QCOMPARE(box.image().size(), QSize(20, 5));
    // Going from 10 x 10 to 20 x 5 widens and shortens at once. (9, 4) is the last corner of the
    // old contents that survives, and (10, 0) lies in the first new column, filled with the back
    // colour.
    QCOMPARE(box.image().pixelColor(9, 4), QColor(Qt::red));
    QCOMPARE(box.image().pixelColor(10, 0), QColor(Qt::white));
}

void tst_PictureBox::clearFillsWithBackColour()
{
    PictureBox box;
    box.setPixelSize(QSize(8, 8));
    box.drawImage(QPoint(0, 0), solid(QSize(8, 8), Qt::red));
    box.setBackColor(QColor(1, 2, 3));
    box.clear();
    QCOMPARE(box.image(), solid(QSize(8, 8), QColor(1, 2, 3)));
}

void tst_PictureBox::drawImageIsAPlainClippedCopy_data()
{
    QTest::addColumn<QPoint>("dest");
    QTest::addColumn<QRect>("sourceRect");
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<QPoint>("untouched");
    // The source is 6 x 6, and an empty rectangle stands for all of it. Placed at (2, 2) it covers
    // 2 to 7 both ways, so (5, 5) is covered and (1, 1) lies just outside.
    QTest::newRow("whole source") << QPoint(2, 2) << QRect() << QPoint(5, 5) << QPoint(1, 1);
    QTest::newRow("part of source") << QPoint(0, 0) << QRect(0, 0, 3, 3) << QPoint(2, 2) << QPoint(3, 3);
    // From (8, 8) only 2 x 2 pixels of the source fall inside. The rest is cut off, and the box
    // must not grow to hold it.
    QTest::newRow("hangs over the edge") << QPoint(8, 8) << QRect() << QPoint(9, 9) << QPoint(7, 7);
}

void tst_PictureBox::drawImageIsAPlainClippedCopy()
{
    QFETCH(QPoint, dest);
    QFETCH(QRect, sourceRect);
    QFETCH(QPoint, inside);
    QFETCH(QPoint, untouched);
    PictureBox box;
    box.setPixelSize(QSize(10, 10));
    // No back colour was set, so this fills with the default, which the last check expects to be
    // black.
    box.clear();
    // A half-transparent source still replaces what lies under it.
    QImage source(6, 6, QImage::Format_ARGB32);
    source.fill(QColor(255, 0, 0, 128));
    box.drawImage(dest, source, sourceRect);
    QCOMPARE(box.image().size(), QSize(10, 10));
    // Blending at alpha 128 over black would leave red near 128, so a full 255 shows that the
    // pixel was replaced.
    QCOMPARE(qRed(box.image().pixel(inside)), 255);
    QCOMPARE(box.image().pixelColor(untouched), QColor(Qt::black));
}

void tst_PictureBox::copyOutsideGivesBackColour()
{
    PictureBox box;
    box.setBackColor(Qt::blue);
    box.setPixelSize(QSize(4, 4));
    box.drawImage(QPoint(0, 0), solid(QSize(4, 4), Qt::green));
    // The piece covers 2 to 5 both ways, but the box ends at 3. Its pixel (0, 0) is the box's (2,
    // 2), still green, while (3, 3) would be (5, 5) and gets the back colour.
    const QImage piece = box.copy(QRect(2, 2, 4, 4));
    QCOMPARE(piece.size(), QSize(4, 4));
    QCOMPARE(piece.pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(piece.pixelColor(3, 3), QColor(Qt::blue));
    QVERIFY(box.copy(QRect()).isNull());
}

void tst_PictureBox::setImageTakesItsSizeAndContents()
{
    PictureBox box;
    box.setPixelSize(QSize(50, 50));
    QImage picture(7, 3, QImage::Format_ARGB32);
    // The alpha of 10 is nearly transparent. The final check wants the full colour, so the alpha
    // is dropped and not blended in.
    picture.fill(QColor(0, 200, 0, 10));
    box.setImage(picture);
    QCOMPARE(box.pixelSize(), QSize(7, 3));
    QCOMPARE(box.image().size(), QSize(7, 3));
    QCOMPARE(box.image().pixelColor(6, 2), QColor(0, 200, 0));
}

QTEST_MAIN(tst_PictureBox)
#include "tst_picturebox.moc"
