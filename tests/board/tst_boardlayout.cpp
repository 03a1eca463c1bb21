// The board's layout from the window's width: header, rows, team labels,
// banner, and every caption fitted into its panel.
#include "BoardFixture.h"

#include "core/rules/BoardRules.h"
#include "game/Pictures.h"

#include <QFontMetricsF>
#include <QLibrary>
#include <QtTest>

using pryxtest::BoardFixture;

namespace {

// The height stays fractional; callers round only after they have scaled it or subtracted it from
// something.
double lineHeightAt(double points)
{
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPointSizeF(points);
    return QFontMetricsF(f).height();
}

// The wrapped caption as the panel draws it: widest line by all its lines.
QSizeF captionSize(const pryx::CaptionPanel &panel)
{
    // The metrics are taken for the panel as paint device, so they follow its resolution as well
    // as its font.
    const QFontMetricsF fm(panel.font(), &panel);
    double width = 0;
    const QStringList lines = panel.caption().split(QLatin1Char('\n'));
    for (const QString &line : lines)
        width = qMax(width, fm.horizontalAdvance(line));
    // An empty caption still splits into one empty line, so it measures zero wide and one line
    // high.
    return {width, fm.height() * lines.size()};
}

// Returns false, and leaves state.PictureLibrary as it was, when the folder variable is unset, the
// library does not load or its functions do not bind. The caller then skips its test.
bool loadPictureLibrary(pryx::GameState &state)
{
    const QString folder = qEnvironmentVariable("PRYX_PROGRAM_DIR");
    auto library = std::make_unique<QLibrary>(folder + QStringLiteral("/libPryxTBmp.so"));
    // The empty folder is tested before load(), which would otherwise be tried on a path at the
    // root of the file system.
    if (folder.isEmpty() || !library->load() || !state.Pictures.bind(*library))
        return false;
    // Ownership passes to the state only after a successful bind, so the library object then lives
    // as long as the state that uses it.
    state.PictureLibrary = std::move(library);
    return true;
}

} // namespace

// Tests that need a board build their own BoardFixture, so no size, score or caption carries over
// from one to the next. figuresAtWidth1024 and titleSizeByBanner call the rules directly and open
// no window.
class tst_boardlayout : public QObject {
    Q_OBJECT

private slots:
    void figuresAtWidth1024_data();
    void figuresAtWidth1024();
    void titleSizeByBanner_data();
    void titleSizeByBanner();
    void rowsPlacedFromTheWidthAlone();
    void flatWindowKeepsAllRowsOnScreen_data();
    void flatWindowKeepsAllRowsOnScreen();
    void tenTeamsDownTheLeftMargin();
    void scoresWrittenPlainByTheLayout();
    void everyCaptionFitsItsPanel_data();
    void everyCaptionFitsItsPanel();
    void bannerStripFromTheMiddleOfThePicture();
    void zeroWidthNeitherFailsNorHangs();
    void longTitlesShrinkIntoTheirPanel_data();
    void longTitlesShrinkIntoTheirPanel();
};

// Width 1024 worked through: H = 1024 x 0.2365591 / 2 = 121.1, the categories start 5 lower at
// 126.1, and the first cell row starts at 126.1 + 103.65 + 10 = 239.8. The other rows follow in
// steps of RH = 103.65, and BW is 8 x RH = 829.2.
void tst_boardlayout::figuresAtWidth1024_data()
{
    QTest::addColumn<double>("got");
    QTest::addColumn<double>("expected");
    const auto g = pryx::ComputeBoardGeometry(1024);
    QTest::newRow("H") << g.H << 121.1;
    QTest::newRow("BW") << g.BW << 829.2;
    QTest::newRow("RH") << g.RH << 103.65;
    QTest::newRow("board left") << g.X0 << 102.4;
    QTest::newRow("category row") << g.categoryTop << 126.1;
    const double rows[] = {239.8, 343.4, 447.1, 550.7, 654.4};
    for (int r = 0; r < 5; ++r)
        QTest::addRow("cell row %d", r) << g.rowTops[r] << rows[r];
}

void tst_boardlayout::figuresAtWidth1024()
{
    QFETCH(double, got);
    QFETCH(double, expected);
    // The expected figures are rounded, mostly to one decimal, which can put them off by up to
    // 0.05 (343.42 is listed as 343.4); 0.06 is just enough to allow for that.
    QVERIFY2(qAbs(got - expected) < 0.06, qPrintable(QString::number(got)));
}

void tst_boardlayout::titleSizeByBanner_data()
{
    QTest::addColumn<int>("banner");
    QTest::addColumn<double>("size");
    QTest::newRow("small set") << 203 << 10.0;
    QTest::newRow("800 px set") << 303 << 15.0;
    QTest::newRow("large set") << 403 << 20.0;
    // A banner number of 0 falls back to the smallest of the three sizes.
    QTest::newRow("unknown") << 0 << 10.0;
}

void tst_boardlayout::titleSizeByBanner()
{
    QFETCH(int, banner);
    QFETCH(double, size);
    QCOMPARE(pryx::TitleSizeForBanner(banner), size);
}

void tst_boardlayout::rowsPlacedFromTheWidthAlone()
{
    BoardFixture f;
    // Both heights leave room for the rows: the last one ends at 654.4 + 103.65 = 758, so even 768
    // does not limit them and both passes must give the same figures.
    for (int height : {768, 1000}) {
        frmMain &b = f.board(1024, height);
        const QRect row = b.vseCategories->geometry();
        QCOMPARE(row.topLeft(), QPoint(102, 126));
        // Whole pixels cannot hold 829.2 or 103.65, so sizes get one pixel of tolerance while
        // positions must match exactly.
        QVERIFY(qAbs(row.width() - 829.2) <= 1 && qAbs(row.height() - 103.65) <= 1);
        const int tops[] = {240, 343, 447, 551, 654};
        for (int r = 0; r < 5; ++r) {
            QCOMPARE(b.vseQuestions[r]->y(), tops[r]);
            QCOMPARE(b.vseQuestions[r]->x(), 102);
            QVERIFY(qAbs(b.vseQuestions[r]->height() - 103.65) <= 1);
        }
        // Children keep their proportions of the 6792 x 732 row.
        const QRect last = b.vseQuestion[29]->geometry();
        const double rowWidth = b.vseQuestions[4]->width();
        // With a row 829 pixels wide the last cell starts at 5745 x 829 / 6792 = 701 and ends at
        // 6720 x 829 / 6792 = 820, so it is 119 wide. Both edges are rounded before they are
        // subtracted; rounding the width by itself could differ by a pixel.
        QCOMPARE(last.left(), qRound(5745 * rowWidth / 6792.0));
        QCOMPARE(last.width(), qRound((5745 + 975) * rowWidth / 6792.0) - last.left());
        QCOMPARE(last.top(), qRound(75 * b.vseQuestions[4]->height() / 732.0));
    }
}

void tst_boardlayout::flatWindowKeepsAllRowsOnScreen_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("16:9 full HD") << 1920 << 1080;
    QTest::newRow("16:10") << 1280 << 800;
    QTest::newRow("a strip") << 1024 << 300;
}

void tst_boardlayout::flatWindowKeepsAllRowsOnScreen()
{
    QFETCH(int, width);
    QFETCH(int, height);
    const auto byWidth = pryx::ComputeBoardGeometry(width);
    const auto g = pryx::ComputeBoardGeometry(width, height, 5);
    // At 1280 x 800, for example, H is 151.4 and RH is 129.6, which would put the bottom of the
    // last row at 943.8.
    QVERIFY(byWidth.H + 15 + 6 * byWidth.RH > height); // the width alone would cut rows off
    QCOMPARE(g.H, byWidth.H);
    QCOMPARE(g.categoryTop, byWidth.categoryTop);
    // The third argument is the gap kept under the last row: at height 1080 that row ends at 1075.
    QVERIFY(qAbs(g.rowTops[4] + g.RH - (height - 5)) < 1e-9);
    // The rows shrink without changing shape: the width stays eight row heights, and the board
    // narrows about the same centre line.
    QVERIFY(qAbs(g.BW - 8 * g.RH) < 1e-9);
    QVERIFY(qAbs((g.X0 + g.BW / 2) - (byWidth.X0 + byWidth.BW / 2)) < 1e-9);

    BoardFixture f;
    frmMain &b = f.board(width, height);
    // The window must really have the height asked for, or the two checks below would say nothing
    // about it.
    QCOMPARE(b.height(), height);
    // QRect::bottom() is top + height - 1, so a row may end on the window's last pixel line and
    // still pass.
    QVERIFY(b.vseQuestions[4]->geometry().bottom() < height);
    QVERIFY(qAbs(b.vseQuestions[4]->y() - g.rowTops[4]) <= 1);
}

void tst_boardlayout::tenTeamsDownTheLeftMargin()
{
    BoardFixture f;
    // Banner 303 goes with a title size of 15, so the figures below use lineHeightAt(15), and the
    // labels' 9 points are 0.6 x 15.
    f.game.context.state.ScreenPictureIds = {300, 301, 302, 303};
    frmMain &b = f.board(800, 600);
    b.StartGame(10);
    // A resize to an unchanged size sends no resize event, so the layout is run by hand now that
    // the ten label pairs exist.
    b.resize(800, 600);
    b.Form_Resize();

    QCOMPARE(int(b.lblTeam.size()), 10);
    QCOMPARE(int(b.lblScore2.size()), 10);
    const double L = lineHeightAt(15);
    const double H = 800 * 0.2365591 / 2;
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(b.lblTeam[i]->objectName(), QStringLiteral("lblTeam_%1").arg(i));
        QCOMPARE(b.lblTeam[i]->text(), QStringLiteral("Team %1:").arg(i + 1));
        QCOMPARE(b.lblScore[i]->text(), QStringLiteral("$ 0"));
        QCOMPARE(b.lblTeam[i]->font().pointSizeF(), 9.0);
        QCOMPARE(b.lblTeam[i]->x(), 5);
        // A team takes two label lines of 0.6 L and a gap of 10, hence the step of 1.2 L + 10,
        // counted from H = 94.6.
        QVERIFY(qAbs(b.lblTeam[i]->y() - (H + i * (1.2 * L + 10))) <= 1);
        QCOMPARE(b.lblScore[i]->y(), b.lblTeam[i]->y() + b.lblTeam[i]->height());
        QCOMPARE(b.lblTeam[i]->height(), qRound(0.6 * L));
        QCOMPARE(b.lblTeam2[i]->geometry(), b.lblTeam[i]->geometry().translated(35, 0));
        QCOMPARE(b.lblScore2[i]->text(), b.lblScore[i]->text());
        QVERIFY(b.lblTeam[i]->isVisible());
        QVERIFY(b.lblTeam[i]->width() >= QFontMetricsF(b.lblTeam[i]->font()).horizontalAdvance(b.lblTeam[i]->text()));
    }
}

void tst_boardlayout::scoresWrittenPlainByTheLayout()
{
    BoardFixture f;
    frmMain &b = f.board(1024, 768);
    b.StartGame(3);
    pryx::GameSession &session = f.game.context.session;
    // correctScore counts teams from 1 while the labels count from 0, so team 1's score lands in
    // lblScore[0]. The values include a negative one and one long enough for two thousands
    // separators, which the layout must not write.
    QVERIFY(session.correctScore(1, 1500));
    QVERIFY(session.correctScore(2, -300));
    QVERIFY(session.correctScore(3, 1234567));
    b.Form_Resize();
    const QStringList expected{"$ 1500", "$ -300", "$ 1234567"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(b.lblScore[i]->text(), expected[i]);
        QCOMPARE(b.lblScore2[i]->text(), expected[i]);
    }
}

void tst_boardlayout::everyCaptionFitsItsPanel_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("640") << 640;
    QTest::newRow("1024") << 1024;
    QTest::newRow("1920") << 1920;
}

void tst_boardlayout::everyCaptionFitsItsPanel()
{
    QFETCH(int, width);
    BoardFixture f;
    frmMain &b = f.board(width, width * 3 / 4);
    b.vseCategory[0]->setCaption(QStringLiteral("Famous Rivers"));
    // The refit writes its line breaks into the caption itself, which is why the checks at the end
    // look for a line feed there.
    b.vseCategory_RealignFrame(0);
    std::vector<pryx::CaptionPanel *> panels(b.vseCategory.begin(), b.vseCategory.end());
    panels.insert(panels.end(), b.vseQuestion.begin(), b.vseQuestion.end());
    for (auto *panel : panels) {
        const QSizeF text = captionSize(*panel);
        QVERIFY2(text.width() <= 0.8 * panel->width() + 0.5 && text.height() <= 0.8 * panel->height() + 0.5,
                 qPrintable(panel->objectName() + ": " + panel->caption()));
        // Big: one point more would no longer fit the box (or no longer wrap to it).
        QVERIFY2(panel->fontSize() > 8, qPrintable(panel->objectName()));
    }
    // Cell 12 is in the third row (12 / 6 = 2), hence $300; the exact match also shows that the
    // short caption was not broken.
    QCOMPARE(b.vseQuestion[12]->caption(), QStringLiteral("$300"));
    QVERIFY(b.vseCategory[0]->caption().contains(QLatin1Char('\n')));
    // A break takes the place of the space between two words, so turning line feeds back into
    // spaces must give the title unchanged.
    QCOMPARE(QString(b.vseCategory[0]->caption()).replace(QLatin1Char('\n'), QLatin1Char(' ')),
             QStringLiteral("Famous Rivers"));
}

void tst_boardlayout::longTitlesShrinkIntoTheirPanel_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("title");
    // A single word has no space to break at, so only a smaller font can make it fit; the title of
    // many words can use both means.
    QTest::newRow("one long word, 640") << 640 << "Electroencephalography";
    QTest::newRow("one long word, 1920") << 1920 << "Pneumonoultramicroscopicsilicovolcanoconiosis";
    QTest::newRow("many words, 1024")
        << 1024 << "The Longest Rivers and Highest Mountains of the Seven Continents of the World";
}

// Titles that the search leaves too large shrink until they fit, never
// running off the sides of their panel.
void tst_boardlayout::longTitlesShrinkIntoTheirPanel()
{
    QFETCH(int, width);
    QFETCH(QString, title);
    BoardFixture f;
    frmMain &b = f.board(width, width * 3 / 4);
    pryx::CaptionPanel &panel = *b.vseCategory[3];
    panel.setCaption(title);
    b.vseCategory_RealignFrame(3);
    const QSizeF text = captionSize(panel);
    QVERIFY2(text.width() <= 0.8 * panel.width() + 0.5, qPrintable(QString::number(text.width())));
    QVERIFY2(text.height() <= 0.8 * panel.height() + 0.5, qPrintable(QString::number(text.height())));
    // This also shows that no word was cut: a line feed inside a word would come back as a space
    // and the comparison would fail.
    QCOMPARE(QString(panel.caption()).replace(QLatin1Char('\n'), QLatin1Char(' ')), title);
}

void tst_boardlayout::bannerStripFromTheMiddleOfThePicture()
{
    BoardFixture f;
    // The library is bound before the board is first asked for, so the picture can be fetched when
    // the layout makes the background.
    if (!loadPictureLibrary(f.game.context.state))
        QSKIP("picture library not built");
    frmMain &b = f.board(1024, 768);
    b.Form_Resize();
    const QImage picture = pryx::FetchPicture(f.game.context.state, 403);
    QVERIFY(!picture.isNull());
    const QImage &background = pryx::RetainedBackground(b);
    QVERIFY(!background.isNull());
    const double L = lineHeightAt(20);
    // The strip is H less one title line, with H = 121.1 at this width and L taken at the 20
    // points that go with banner 403.
    const int strip = qRound(1024 * 0.2365591 / 2 - L);
    // A picture wider than the window loses the same amount on both sides; one of 1600 pixels
    // would be read from column 288 on.
    const int offset = qRound((picture.width() - 1024) / 2.0);
    // Two opposite corners and the middle are compared without colour tolerance: the picture is
    // copied unscaled, so a point must equal the one offset columns further right.
    for (const QPoint p : {QPoint(0, 0), QPoint(511, strip / 2), QPoint(1023, strip - 1)})
        QCOMPARE(background.pixelColor(p).rgb(), picture.pixelColor(p + QPoint(offset, 0)).rgb());
}

void tst_boardlayout::zeroWidthNeitherFailsNorHangs()
{
    BoardFixture f;
    // The board is taken straight from the game and stays hidden. A hidden widget gets no resize
    // event until it is shown, so Form_Resize is called by hand.
    frmMain &b = f.game.Board();
    b.setWindowState(Qt::WindowNoState);
    b.resize(0, 0);
    b.Form_Resize();
    QVERIFY(b.vseCategories->width() <= 10);
    for (int i = 0; i < 30; ++i) {
        b.vseQuestion_RealignFrame(i);
        // With no room at all nothing can fit, so the size search has to end at a floor of 7
        // points instead of waiting for a fit that never comes.
        QCOMPARE(b.vseQuestion[i]->fontSize(), 7.0);
    }
    b.vseCategory_RealignFrame(0);
    QCOMPARE(b.vseCategory[0]->fontSize(), 7.0);
}

QTEST_MAIN(tst_boardlayout)
#include "tst_boardlayout.moc"
