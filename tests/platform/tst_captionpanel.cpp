// The captioned panel: caption and accessible name, fonts, mouse signals,
// proportional children and their realign signals, pictures.
#include "platform/CaptionPanel.h"

#include <QAccessible>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

using pryx::CaptionPanel;

namespace {

// Rows of the image that hold any pixel brighter than the background, as
// runs [first, last]; and the box around all such pixels.
struct InkLayout {
    // Both rows of a pair are inclusive, and the pairs run from top to bottom.
    QList<QPair<int, int>> bands;
    // Stays null when no pixel is bright enough.
    QRect box;
};

// Scans row by row, with bandStart holding the first row of the open run, or -1 between runs. Ink
// in rows 10 to 20 and 30 to 40 gives the bands {10, 20} and {30, 40}.
InkLayout inkOf(const QImage &image)
{
    InkLayout ink;
    int bandStart = -1;
    for (int y = 0; y < image.height(); ++y) {
        bool any = false;
        for (int x = 0; x < image.width(); ++x) {
            // A grey level above 100 of 255 counts as ink, so the faintest smoothed edges of white
            // letters on black are left out.
            if (qGray(image.pixel(x, y)) > 100) {
                any = true;
                ink.box |= QRect(x, y, 1, 1);
            }
        }
        if (any && bandStart < 0)
            bandStart = y;
        if (!any && bandStart >= 0) {
            ink.bands.append({bandStart, y - 1});
            bandStart = -1;
        }
    }
    // Ink that reaches the last row has no dark row after it to close its run, so the run is
    // closed here.
    if (bandStart >= 0)
        ink.bands.append({bandStart, image.height() - 1});
    return ink;
}

// Grabbing paints the panel even if it was never shown. The fixed RGB32 format matters because
// QImage calls two images of different formats unequal, whatever their pixels.
QImage rendered(CaptionPanel &panel)
{
    return panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The board's row: 6792 x 732 units, six children.
const QSize kRowDesign(6792, 732);
// Each entry is left, top, width and height in design units. The gaps between neighbours are 150:
// the first child ends at 75 + 990 = 1065 and the second starts at 1215.
const QRect kRowChildren[6] = {{75, 75, 990, 585},   {1215, 75, 990, 585}, {2355, 75, 990, 585},
                               {3495, 75, 975, 585}, {4620, 75, 975, 585}, {5745, 75, 975, 585}};

// A row panel with its six children already registered. The raw pointers let a test reach each
// child or delete one, after which that entry must not be used again.
struct Row {
    CaptionPanel row;
    CaptionPanel *children[6];
    Row()
    {
        row.setDesignSize(kRowDesign);
        // The order of adding matters to realignRaisedByEachResizedChild, which matches signals to
        // children by index.
        for (int i = 0; i < 6; ++i) {
            children[i] = new CaptionPanel;
            row.addProportionalChild(children[i], kRowChildren[i]);
        }
    }
};

} // namespace

class tst_CaptionPanel : public QObject {
    Q_OBJECT
private slots:
    void captionIsAccessibleName_data();
    void captionIsAccessibleName();
    void captionCentredAndBrokenOnlyAtLineFeeds_data();
    void captionCentredAndBrokenOnlyAtLineFeeds();
    void fontProperties_data();
    void fontProperties();
    void largerFontDrawsLargerText();
    void containerFontStaysOutOfChildPanels();
    void mouseDownCarriesButtonAndModifiers_data();
    void mouseDownCarriesButtonAndModifiers();
    void clickOnlyForLeftButtonReleasedInside_data();
    void clickOnlyForLeftButtonReleasedInside();
    void childrenKeepDesignProportions_data();
    void childrenKeepDesignProportions();
    void realignRaisedByEachResizedChild_data();
    void realignRaisedByEachResizedChild();
    void realignWhileHiddenIsImmediate();
    void deletedChildIsForgotten();
    void frameSpacingNeverNegativeAndLeavesChildren();
    void pictureIsStretchedToThePanel_data();
    void pictureIsStretchedToThePanel();
    void noPictureShowsBackColour();
    void keptCaptionLooksAsDrawnDirectly_data();
    void keptCaptionLooksAsDrawnDirectly();
    void keptCaptionFollowsEveryChange_data();
    void keptCaptionFollowsEveryChange();
};

void tst_CaptionPanel::captionIsAccessibleName_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("plain") << QStringLiteral("$400");
    QTest::newRow("line feeds") << QStringLiteral("WORLD\nHISTORY");
    QTest::newRow("empty") << QString();
}

void tst_CaptionPanel::captionIsAccessibleName()
{
    QFETCH(QString, caption);
    CaptionPanel panel;
    // A first caption makes the empty row meaningful: on a fresh panel an ignored empty caption
    // would look the same as one that was set.
    panel.setCaption(QStringLiteral("something else"));
    panel.setCaption(caption);
    QCOMPARE(panel.caption(), caption);
    QCOMPARE(panel.accessibleName(), caption);
    // What a screen reader is told.
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(&panel);
    QVERIFY(reader);
    // The name is asked for through the accessibility interface as well, since that is a separate
    // path from the widget property above.
    QCOMPARE(reader->text(QAccessible::Name), caption);
}

void tst_CaptionPanel::captionCentredAndBrokenOnlyAtLineFeeds_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("lines");
    QTest::newRow("one line") << QStringLiteral("HOT") << 1;
    QTest::newRow("two lines") << QStringLiteral("HOT\nDOG") << 2;
    QTest::newRow("three lines") << QStringLiteral("ONE\nTWO\nSIX") << 3;
    // Far wider than the panel: still one line, never wrapped.
    QTest::newRow("too wide") << QStringLiteral("WWW WWW WWW WWW WWW WWW") << 1;
}

void tst_CaptionPanel::captionCentredAndBrokenOnlyAtLineFeeds()
{
    QFETCH(QString, caption);
    QFETCH(int, lines);
    CaptionPanel panel;
    panel.resize(300, 300);
    panel.setBackColor(Qt::black);
    panel.setForeColor(Qt::white);
    panel.setFontName(QStringLiteral("Arial"));
    panel.setFontBold(true);
    panel.setFontSize(24);
    panel.setCaption(caption);
    const InkLayout ink = inkOf(rendered(panel));
    // The captions are all capitals, which have no descenders, so dark rows remain between lines
    // and each line makes one band. Lower case letters could close those gaps and spoil the count.
    QCOMPARE(ink.bands.size(), lines);
    const int leftMargin = ink.box.left();
    // QRect::right() is the last column inside the box, hence the extra 1. Ink from column 100 to
    // 199 in a 300 wide panel leaves 100 on the left and 300 - 1 - 199 = 100 on the right.
    const int rightMargin = panel.width() - 1 - ink.box.right();
    const int topMargin = ink.box.top();
    const int bottomMargin = panel.height() - 1 - ink.box.bottom();
    // Ink is cut off at the panel's edges, so text wider than the panel gives a box of the full
    // width. Margins say nothing then, and the check is that the ink touches both sides.
    if (ink.box.width() < panel.width())
        QVERIFY2(qAbs(leftMargin - rightMargin) <= 3, qPrintable(QString("%1 vs %2").arg(leftMargin).arg(rightMargin)));
    else
        QVERIFY(ink.box.left() == 0 && ink.box.right() == panel.width() - 1); // overflows both sides
    // The vertical tolerance is wider because centring goes by line height, which includes room
    // for descenders that capitals leave empty.
    QVERIFY2(qAbs(topMargin - bottomMargin) <= 12, qPrintable(QString("%1 vs %2").arg(topMargin).arg(bottomMargin)));
}

void tst_CaptionPanel::fontProperties_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    // The fractional sizes in these rows, 23.5, 12.25 and 311.75, would show a size rounded to
    // whole points anywhere between setter and getter.
    QTest::newRow("arial bold italic fractional") << QStringLiteral("Arial") << 23.5 << true << true;
    QTest::newRow("arial regular") << QStringLiteral("Arial") << 8.0 << false << false;
    QTest::newRow("serif italic") << QStringLiteral("Liberation Serif") << 12.25 << false << true;
    QTest::newRow("huge") << QStringLiteral("Arial") << 311.75 << true << false;
}

void tst_CaptionPanel::fontProperties()
{
    QFETCH(QString, face);
    QFETCH(double, size);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    CaptionPanel panel;
    panel.setFontName(face);
    panel.setFontSize(size);
    panel.setFontBold(bold);
    panel.setFontItalic(italic);
    QCOMPARE(panel.fontName(), face);
    QCOMPARE(panel.fontSize(), size);
    QCOMPARE(panel.fontBold(), bold);
    QCOMPARE(panel.fontItalic(), italic);
    // The panel's own getters and the QFont it really uses must agree. QFont::family() gives back
    // the name that was asked for, so this holds even where the font is not installed and another
    // is drawn.
    QCOMPARE(panel.font().family(), face);
    QCOMPARE(panel.font().pointSizeF(), size);
    QCOMPARE(panel.font().bold(), bold);
    QCOMPARE(panel.font().italic(), italic);
}

void tst_CaptionPanel::largerFontDrawsLargerText()
{
    CaptionPanel panel;
    panel.resize(400, 200);
    panel.setCaption(QStringLiteral("Ag"));
    panel.setFontSize(10);
    const QRect small = inkOf(rendered(panel)).box;
    panel.setFontSize(40);
    const QRect large = inkOf(rendered(panel)).box;
    // The size grows fourfold, but only more than threefold is asked, which leaves room for
    // rounding to whole pixels at the small size.
    QVERIFY(large.height() > 3 * small.height());
    // A size of 0 or below is kept as set but still paints without failing.
    panel.setFontSize(-2);
    QCOMPARE(panel.fontSize(), -2.0);
    rendered(panel);
}

void tst_CaptionPanel::containerFontStaysOutOfChildPanels()
{
    CaptionPanel container;
    auto *child = new CaptionPanel(&container);
    child->setFontSize(9);
    // Qt hands a parent's font down for the attributes a child has not set itself. Bold and italic
    // were never set on the child, so plain inheritance would switch them on there.
    container.setFontBold(true);
    container.setFontItalic(true);
    container.setFontSize(30);
    QVERIFY(!child->fontBold());
    QVERIFY(!child->fontItalic());
    QCOMPARE(child->fontSize(), 9.0);
    QCOMPARE(child->font().pointSizeF(), 9.0);
}

void tst_CaptionPanel::mouseDownCarriesButtonAndModifiers_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("expectedButton");
    QTest::addColumn<int>("expectedShift");
    const struct {
        const char *name;
        Qt::KeyboardModifiers mods;
        // The expected mask is a sum: 1 for Shift, 2 for Ctrl and 4 for Alt. Shift with Alt is
        // therefore 1 + 4 = 5.
        int shift;
    } combos[] = {
        {"none", Qt::NoModifier, 0},
        {"shift", Qt::ShiftModifier, 1},
        {"ctrl", Qt::ControlModifier, 2},
        {"alt", Qt::AltModifier, 4},
        {"shift+ctrl", Qt::ShiftModifier | Qt::ControlModifier, 3},
        {"shift+alt", Qt::ShiftModifier | Qt::AltModifier, 5},
        {"ctrl+alt", Qt::ControlModifier | Qt::AltModifier, 6},
        {"shift+ctrl+alt", Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 7},
    };
    // Each modifier combination is tried with both buttons, left expected as 1 and right as 2,
    // which gives sixteen rows.
    for (const auto &c : combos) {
        QTest::addRow("left %s", c.name) << Qt::LeftButton << c.mods << 1 << c.shift;
        QTest::addRow("right %s", c.name) << Qt::RightButton << c.mods << 2 << c.shift;
    }
}

void tst_CaptionPanel::mouseDownCarriesButtonAndModifiers()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, expectedButton);
    QFETCH(int, expectedShift);
    CaptionPanel panel;
    panel.resize(100, 50);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy downs(&panel, &CaptionPanel::mouseDown);
    QTest::mousePress(&panel, button, modifiers, QPoint(20, 20));
    QCOMPARE(downs.size(), 1);
    // The signal's first argument is the button and its second the modifier mask.
    QCOMPARE(downs[0][0].toInt(), expectedButton);
    QCOMPARE(downs[0][1].toInt(), expectedShift);
    // Ends the press, so that no button is still held down when the next row starts.
    QTest::mouseRelease(&panel, button, modifiers, QPoint(20, 20));
}

void tst_CaptionPanel::clickOnlyForLeftButtonReleasedInside_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("clicks");
    QTest::newRow("left inside") << Qt::LeftButton << QPoint(30, 30) << 1;
    // The panel is 100 x 50, so x = 300 lies outside it. The inside rows release at (30, 30), not
    // at the press point (20, 20), so a small movement still counts as a click.
    QTest::newRow("left released outside") << Qt::LeftButton << QPoint(300, 30) << 0;
    QTest::newRow("right inside") << Qt::RightButton << QPoint(30, 30) << 0;
}

void tst_CaptionPanel::clickOnlyForLeftButtonReleasedInside()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, clicks);
    CaptionPanel panel;
    panel.resize(100, 50);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy clicked(&panel, &CaptionPanel::clicked);
    QTest::mousePress(&panel, button, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseRelease(&panel, button, Qt::NoModifier, releaseAt);
    QCOMPARE(clicked.size(), clicks);
}

void tst_CaptionPanel::childrenKeepDesignProportions_data()
{
    QTest::addColumn<QSize>("rowSize");
    QTest::addColumn<QList<QRect>>("expected");
    // At design size every child sits exactly where designed.
    QTest::newRow("design size") << kRowDesign << QList<QRect>(std::begin(kRowChildren), std::end(kRowChildren));
    // SW = 1024: BW = 829.2 -> 829, RH = 103.65 -> 104.
    QTest::newRow("1024 board") << QSize(829, 104)
                                << QList<QRect>{{9, 11, 121, 83},   {148, 11, 121, 83}, {287, 11, 121, 83},
                                                {427, 11, 119, 83}, {564, 11, 119, 83}, {701, 11, 119, 83}};
    // A row without area must give children of zero size at the origin, one for each of the six.
    QTest::newRow("empty row") << QSize(0, 0) << QList<QRect>(6, QRect(0, 0, 0, 0));
}

// Each edge and size is scaled and rounded by itself. In the 829 x 104 row the first child has
// left 75 * 829 / 6792 = 9.15, so 9; top 75 * 104 / 732 = 10.66, so 11; width 990 * 829 / 6792 =
// 120.8, so 121; and height 585 * 104 / 732 = 83.1, so 83.
void tst_CaptionPanel::childrenKeepDesignProportions()
{
    QFETCH(QSize, rowSize);
    QFETCH(QList<QRect>, expected);
    Row r;
    // Laying out at another size first shows that the second move works from the design rectangles
    // and not from already rounded ones.
    r.row.moveTo(QRect(QPoint(0, 0), QSize(50, 50)));
    // The row's own position of (7, 9) must not appear in the expected rectangles, because child
    // geometry is relative to the row.
    r.row.moveTo(QRect(QPoint(7, 9), rowSize));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(r.children[i]->geometry(), expected[i]);
}

void tst_CaptionPanel::realignRaisedByEachResizedChild_data()
{
    QTest::addColumn<QRect>("from");
    QTest::addColumn<QRect>("to");
    // How often each child must report, which depends on its rounded size alone and not on whether
    // the row moved or changed.
    QTest::addColumn<int>("signalsPerChild");
    QTest::newRow("moved only") << QRect(0, 0, 829, 104) << QRect(40, 300, 829, 104) << 0;
    // The children grow from 83 to 585 * 140 / 732 = 111.9, so 112 pixels high, while their widths
    // stay as they were.
    QTest::newRow("taller") << QRect(0, 0, 829, 104) << QRect(0, 0, 829, 140) << 1;
    // The first child's width goes from 121 to 990 * 1546 / 6792 = 225.3, so 225. A change in one
    // direction is enough for one signal.
    QTest::newRow("wider") << QRect(0, 0, 829, 104) << QRect(0, 0, 1546, 104) << 1;
    // One more pixel of width rounds to the same child widths.
    QTest::newRow("child sizes unchanged") << QRect(0, 0, 829, 104) << QRect(0, 0, 830, 104) << 0;
}

void tst_CaptionPanel::realignRaisedByEachResizedChild()
{
    QFETCH(QRect, from);
    QFETCH(QRect, to);
    QFETCH(int, signalsPerChild);
    Row r;
    // The starting layout is made before any spy is attached, so its signals are not counted.
    r.row.moveTo(from);
    QList<QSharedPointer<QSignalSpy>> spies;
    QList<QSize> sizesSeen;
    for (auto *child : r.children) {
        spies.append(QSharedPointer<QSignalSpy>::create(child, &CaptionPanel::realignFrame));
        // The handler sees the child's new size already.
        connect(child, &CaptionPanel::realignFrame, this, [child, &sizesSeen] { sizesSeen.append(child->size()); });
    }
    QSignalSpy rowSpy(&r.row, &CaptionPanel::realignFrame);
    r.row.moveTo(to);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(spies[i]->size(), signalsPerChild);
    // The row reports its own change of size independently of its children. From 829 to 830 wide
    // the row signals once, although 990 * 830 / 6792 = 120.98 still rounds to 121 and no child
    // signals.
    QCOMPARE(rowSpy.size(), from.size() == to.size() ? 0 : 1);
    // Entry i is compared with child i, so the signals must come in the order the children were
    // added, one from each. With no signals the list is empty and the loop does not run.
    for (int i = 0; i < sizesSeen.size(); ++i)
        QCOMPARE(sizesSeen[i], r.children[i]->size());
}

void tst_CaptionPanel::realignWhileHiddenIsImmediate()
{
    // A window laid out before it is first shown still fits its captions.
    QWidget window;
    auto *row = new CaptionPanel(&window);
    row->setDesignSize(kRowDesign);
    auto *cell = new CaptionPanel;
    row->addProportionalChild(cell, kRowChildren[0]);
    QSignalSpy spy(cell, &CaptionPanel::realignFrame);
    row->moveTo(QRect(0, 0, 829, 104));
    // Qt holds back the resize event of a hidden widget until it is shown, so a signal sent only
    // from that event would not have arrived yet.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(cell->geometry(), QRect(9, 11, 121, 83));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(spy.size(), 1); // showing does not report the same size again
}

void tst_CaptionPanel::deletedChildIsForgotten()
{
    Row r;
    // The pointer in this slot dangles from here on. The move below must pass over the deleted
    // child and still place the later ones by their own design rectangles.
    delete r.children[2];
    r.row.moveTo(QRect(0, 0, 829, 104));
    QCOMPARE(r.children[3]->geometry(), QRect(427, 11, 119, 83));
}

void tst_CaptionPanel::frameSpacingNeverNegativeAndLeavesChildren()
{
    Row r;
    r.row.moveTo(QRect(0, 0, 829, 104));
    // The spacing is changed after the layout, and the last check shows the first child still at
    // the place it had with no spacing.
    r.row.setFrameSpacing(12);
    QCOMPARE(r.row.frameSpacing(), 12);
    r.row.setFrameSpacing(-3);
    QCOMPARE(r.row.frameSpacing(), 0);
    QCOMPARE(r.children[0]->geometry(), QRect(9, 11, 121, 83));
}

void tst_CaptionPanel::pictureIsStretchedToThePanel_data()
{
    QTest::addColumn<QSize>("panelSize");
    // The picture made below is 40 x 40, so the rows cover enlarging, shrinking and no scaling,
    // and they also change its proportions.
    QTest::newRow("larger") << QSize(200, 120);
    QTest::newRow("smaller") << QSize(20, 14);
    QTest::newRow("same") << QSize(40, 40);
    QTest::newRow("full hd") << QSize(1920, 1080);
}

void tst_CaptionPanel::pictureIsStretchedToThePanel()
{
    QFETCH(QSize, panelSize);
    // Four solid quarters: each must fill the same quarter of the panel.
    QImage picture(40, 40, QImage::Format_RGB32);
    const QColor quarter[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int q = 0; q < 4; ++q)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                picture.setPixelColor((q % 2) * 20 + x, (q / 2) * 20 + y, quarter[q]);
    CaptionPanel panel;
    panel.setPicture(picture);
    panel.resize(panelSize);
    const QImage shown = rendered(panel);
    QCOMPARE(shown.size(), panelSize);
    const int w = panelSize.width();
    const int h = panelSize.height();
    for (int q = 0; q < 4; ++q) {
        // Probes the middle of each quarter, away from the seams where smooth scaling mixes
        // colours. In the 20 x 14 panel, quarter 3 is probed at x = 10 + 5 and y = 7 + 3, that is
        // (15, 10).
        const QPoint probe((q % 2) * w / 2 + w / 4, (q / 2) * h / 2 + h / 4);
        QCOMPARE(shown.pixelColor(probe), quarter[q]);
    }
    // The getter returns the picture as it was set, not the copy stretched to the panel.
    QCOMPARE(panel.picture().size(), picture.size());
}

void tst_CaptionPanel::noPictureShowsBackColour()
{
    CaptionPanel panel;
    panel.resize(30, 30);
    panel.setPicture(QImage(10, 10, QImage::Format_RGB32));
    // A null image takes the picture away again. The first picture is never painted, so its
    // unfilled pixels do not matter.
    panel.setPicture(QImage());
    panel.setBackColor(QColor(0, 0, 255));
    QCOMPARE(rendered(panel).pixelColor(15, 15), QColor(0, 0, 255));
}

namespace {

// A picture with detail everywhere, so that a caption drawn over the wrong
// part of it would show.
QImage busyPicture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // The channels rise by different steps and wrap at 256, so a shift of one pixel already
    // changes the colour. Pixel (40, 10) has red 280 - 256 = 24, green 50 and blue 150.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
    return image;
}

// What a panel shows, drawn straight onto an image with the panel's own
// font and colours: the stretched picture (or the back colour), the shadow,
// then the caption.
QImage drawnDirectly(const CaptionPanel &panel, const QImage &stretched)
{
    // The format is the one rendered() converts to, so the two images can be compared directly.
    QImage image(panel.size(), QImage::Format_RGB32);
    QPainter p(&image);
    if (stretched.isNull())
        p.fillRect(image.rect(), panel.backColor());
    else
        p.drawImage(QPoint(0, 0), stretched);
    p.setFont(panel.font());
    if (panel.captionShadow()) {
        // The shadow moves by a 24th of the line height, but by at least one pixel: a height of 48
        // gives 2, and a height of 20 would give 0 and is raised to 1. The shadowed rows compare
        // exact pixels, so this must stay equal to the panel's own rule.
        const int offset = qMax(1, QFontMetrics(panel.font()).height() / 24);
        p.setPen(QColor(0, 0, 0, 170));
        p.drawText(panel.rect().translated(offset, offset), Qt::AlignCenter, panel.caption());
    }
    // The caption goes on after the shadow and covers it where they overlap. AlignCenter without a
    // wrap flag breaks lines only at line feeds.
    p.setPen(panel.foreColor());
    p.drawText(panel.rect(), Qt::AlignCenter, panel.caption());
    return image;
}

} // namespace

// The caption is drawn once and kept; every paint must show exactly what
// drawing it afresh shows, large text (filled from outlines) and small.
void tst_CaptionPanel::keptCaptionLooksAsDrawnDirectly_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("slanted");
    QTest::addColumn<bool>("shadow");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QSize>("size");
    QTest::newRow("cell value") << "$400" << 28.0 << true << false << true << QSize(160, 110);
    QTest::newRow("answer, three large lines")
        << "A baby\nkangaroo is\ncalled this" << 120.0 << true << false << true << QSize(1280, 720);
    QTest::newRow("huge title, shadowed") << "World\nCapitals" << 200.0 << true << true << true << QSize(1100, 700);
    QTest::newRow("on the back colour") << "Pot Luck" << 60.0 << false << false << false << QSize(500, 200);
    // In this row and the next the text runs past the panel's edges, so the kept caption must be
    // cut off exactly where a fresh one is.
    QTest::newRow("wider than the panel") << "Antidisestablishment" << 90.0 << true << true << true << QSize(300, 150);
    QTest::newRow("text taller than the panel")
        << "One\nTwo\nThree\nFour" << 80.0 << false << false << true << QSize(400, 120);
}

void tst_CaptionPanel::keptCaptionLooksAsDrawnDirectly()
{
    QFETCH(QString, caption);
    QFETCH(double, points);
    QFETCH(bool, slanted);
    QFETCH(bool, shadow);
    QFETCH(bool, picture);
    QFETCH(QSize, size);
    CaptionPanel panel;
    panel.setFontName(QStringLiteral("Arial"));
    panel.setFontBold(true);
    panel.setFontItalic(slanted);
    panel.setFontSize(points);
    panel.setForeColor(Qt::white);
    panel.setBackColor(QColor(0, 0, 255));
    panel.setCaptionShadow(shadow);
    const QImage source = busyPicture(QSize(640, 360));
    if (picture)
        panel.setPicture(source);
    panel.setCaption(caption);
    panel.resize(size);
    // The comparison is exact, so the reference must be scaled in the same way as the panel
    // scales. A null image tells drawnDirectly to fill with the back colour.
    const QImage stretched = picture ? source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : QImage();
    // Made only after all settings and the resize, because drawnDirectly reads size, font, colours
    // and caption from the panel.
    const QImage expected = drawnDirectly(panel, stretched);
    QCOMPARE(rendered(panel), expected); // drawn and kept
    QCOMPARE(rendered(panel), expected); // from what was kept
    // Part of the panel only, as when a label over it repaints.
    QImage part(size, QImage::Format_RGB32);
    part.fill(Qt::black);
    // The offset equals the region's corner, so the pixels land where they have in the full panel.
    // For 160 x 110 the region starts at (53, 36) and measures 53 x 36, and the same rectangle can
    // be cut from both images.
    panel.render(&part, QPoint(size.width() / 3, size.height() / 3),
                 QRegion(size.width() / 3, size.height() / 3, size.width() / 3, size.height() / 3));
    const QRect piece(size.width() / 3, size.height() / 3, size.width() / 3, size.height() / 3);
    QCOMPARE(part.copy(piece), expected.copy(piece));
    // After the caches are dropped, the next paint has to build them again and give the same
    // pixels.
    panel.releasePaintCaches();
    QCOMPARE(rendered(panel), expected);
}

// A kept caption is made again after anything it was drawn from changes.
void tst_CaptionPanel::keptCaptionFollowsEveryChange_data()
{
    // The numbers are the case labels of the switch in keptCaptionFollowsEveryChange, so the two
    // must be kept in step.
    QTest::addColumn<int>("change");
    QTest::newRow("caption") << 0;
    QTest::newRow("font size") << 1;
    QTest::newRow("slant") << 2;
    QTest::newRow("text colour") << 3;
    QTest::newRow("shadow") << 4;
    QTest::newRow("size") << 5;
    QTest::newRow("picture") << 6;
    QTest::newRow("back colour") << 7;
}

void tst_CaptionPanel::keptCaptionFollowsEveryChange()
{
    QFETCH(int, change);
    CaptionPanel panel;
    panel.setFontBold(true);
    panel.setFontSize(70);
    panel.setForeColor(Qt::white);
    panel.setCaption(QStringLiteral("Rivers"));
    // The back colour case goes without a picture, which would otherwise cover the whole panel and
    // hide the change.
    if (change != 7)
        panel.setPicture(busyPicture(QSize(320, 200)));
    panel.resize(400, 200);
    // This paint is what fills the cache. Without it the panel would draw its caption for the
    // first time after the change, and a stale one could not show up.
    const QImage before = rendered(panel);
    switch (change) {
    case 0:
        panel.setCaption(QStringLiteral("Lakes"));
        break;
    case 1:
        panel.setFontSize(72);
        break;
    case 2:
        panel.setFontItalic(true);
        break;
    case 3:
        panel.setForeColor(Qt::yellow);
        break;
    case 4:
        panel.setCaptionShadow(true);
        break;
    case 5:
        panel.resize(420, 200);
        break;
    case 6:
        panel.setPicture(busyPicture(QSize(100, 100)));
        break;
    case 7:
        panel.setBackColor(Qt::darkGreen);
        break;
    }
    const QImage after = rendered(panel);
    // Makes sure the change is visible at all, since the comparison below proves little if old and
    // new look alike. For the size case the differing dimensions alone make the images unequal.
    QVERIFY(after != before);
    // The picture is read back from the panel, so this holds for the replaced picture and the new
    // panel size as well.
    const QImage stretched =
        change == 7 ? QImage() : panel.picture().scaled(panel.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QCOMPARE(after, drawnDirectly(panel, stretched));
}

QTEST_MAIN(tst_CaptionPanel)
#include "tst_captionpanel.moc"
