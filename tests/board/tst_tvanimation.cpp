// The TV's zoom out of a board panel, its turn between two pictures, and the
// category reveal.
#include "BoardFixture.h"

#include <QtTest>

using pryxtest::BoardFixture;

namespace {

// Every rectangle and repaint the TV goes through.
class TvWatcher : public QObject {
public:
    // The filter only listens. It must be installed after the setup whose events should not count,
    // since counting starts at once.
    explicit TvWatcher(QWidget *tv) : tv_(tv) { tv->installEventFilter(this); }
    QVector<QRect> geometries; // after each resize or move
    int repaints = 0;

protected:
    // Returns false for each event, so the TV still handles its own resizes, moves and paints.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == tv_) {
            if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
                // A step that changes both position and size sends a Move and a Resize, both with
                // the final geometry in place. Comparing with the last entry keeps that as one
                // rectangle, which the exact count in the rotate test relies on.
                if (geometries.isEmpty() || geometries.last() != tv_->geometry())
                    geometries.append(tv_->geometry());
            } else if (event->type() == QEvent::Paint) {
                ++repaints;
            }
        }
        return false;
    }

private:
    QWidget *tv_;
};

} // namespace

// Every test builds its own BoardFixture, so no clock, sleeper or TV state carries over. The
// fixture's sleeper logs each requested pause in pauses and calls onSleep, which lets a test look
// at the TV in the middle of an animation that otherwise runs to its end inside one call.
class tst_tvanimation : public QObject {
    Q_OBJECT

private slots:
    void zoomFromLastCellCoversAFifthOfEachEdgePerStep();
    void zoomStepsAreDueEvery25Milliseconds_data();
    void zoomStepsAreDueEvery25Milliseconds();
    void categoryZoomGrowsTheTitleWithTheWidth();
    void teamLabelsOnTheTvAfterAZoom_data();
    void teamLabelsOnTheTvAfterAZoom();
    void rotateWithTheSamePictureRunsBothPhases();
    void revealShowsOnlyTitledCategoriesInOrder();
};

void tst_tvanimation::zoomFromLastCellCoversAFifthOfEachEdgePerStep()
{
    BoardFixture f;
    frmMain &b = f.board(1000, 700);
    QCOMPARE(b.size(), QSize(1000, 700));

    // Cells are numbered row by row, six to a row: 29 is row 4, column 5, so its offset in the
    // window comes from vseQuestions[4].
    pryx::CaptionPanel &cell = *b.vseQuestion[29];
    const int spacing = b.vseQuestions[0]->frameSpacing();
    // With no spacing the grown rectangle would equal the cell itself, and the test could not tell
    // which of the two the zoom starts from.
    QVERIFY(spacing > 0);
    // The cell in window coordinates, grown by the row's frame spacing.
    const QRectF start =
        QRectF(cell.geometry().translated(b.vseQuestions[4]->pos())).adjusted(-spacing, -spacing, spacing, spacing);

    QVector<QRect> steps;
    // ZoomTV pauses after placing each step, so steps[k - 1] is the rectangle of step k.
    f.sleeper.onSleep = [&](int) { steps.append(b.vseTV->geometry()); };
    b.ZoomTV(cell, f.game.context.state.ScreenPictureIds[0]);

    QCOMPARE(f.sleeper.pauses, QVector<int>(5, 25));
    QCOMPARE(steps.size(), 5);
    // Position shrinks to zero while size grows to the window, both linearly. A start 150 wide
    // would give widths of 320, 490, 660, 830 and 1000.
    for (int k = 1; k <= 5; ++k) {
        const double left = start.left() * (1 - k / 5.0);
        const double top = start.top() * (1 - k / 5.0);
        const double width = start.width() + (1000 - start.width()) * k / 5.0;
        const double height = start.height() + (700 - start.height()) * k / 5.0;
        const QRect got = steps[k - 1];
        // Widget geometry is whole pixels and the expected edges are fractions, so one pixel of
        // difference is allowed whichever way the code rounds.
        QVERIFY2(qAbs(got.left() - left) <= 1 && qAbs(got.top() - top) <= 1 && qAbs(got.width() - width) <= 1 &&
                     qAbs(got.height() - height) <= 1,
                 qPrintable(QStringLiteral("step %1: got %2,%3 %4x%5, expected %6,%7 %8x%9")
                                .arg(k)
                                .arg(got.left())
                                .arg(got.top())
                                .arg(got.width())
                                .arg(got.height())
                                .arg(left)
                                .arg(top)
                                .arg(width)
                                .arg(height)));
    }
    QCOMPARE(b.vseTV->geometry(), QRect(0, 0, 1000, 700));
    QVERIFY(b.vseTV->isVisible());
    QVERIFY(!b.lblCategory->isVisible());
    QVERIFY(!b.lblValue->isVisible());
}

// Each pause lasts until the next step is due, on the clock: time spent
// painting shortens it, a pause that ran long shortens the next one, and a
// step already late gets none.
void tst_tvanimation::zoomStepsAreDueEvery25Milliseconds_data()
{
    QTest::addColumn<int>("paintMs");
    QTest::addColumn<int>("overshootMs");
    QTest::addColumn<QVector<int>>("pauses");
    // The first paint ends at 10 and the step is due at 25, leaving 15. The next paint runs from
    // 25 to 35 and is due at 50, leaving 15 again.
    QTest::newRow("paints take 10 ms") << 10 << 0 << QVector<int>(5, 15);
    // The first paint ends at 30, past 25, and each later one falls further behind. The sleeper is
    // still called, with 0, so five pauses are logged.
    QTest::newRow("paints take longer than a step") << 30 << 0 << QVector<int>(5, 0);
    // The first pause ends at 28 instead of 25. The next step stays due at 50, so 22 remain; that
    // pause ends at 53, and 75 again leaves 22.
    QTest::newRow("each pause runs 3 ms long") << 0 << 3 << QVector<int>{25, 22, 22, 22, 22};
    // Painting ends at 5, the pause of 20 ends at 29, the next paint at 34, and 50 - 34 is 16.
    // From there the pattern repeats.
    QTest::newRow("both") << 5 << 4 << QVector<int>{20, 16, 16, 16, 16};
}

void tst_tvanimation::zoomStepsAreDueEvery25Milliseconds()
{
    QFETCH(int, paintMs);
    QFETCH(int, overshootMs);
    QFETCH(QVector<int>, pauses);
    BoardFixture f;
    frmMain &b = f.board(1000, 700);
    // The clock moves while the TV paints and while the sleeper pauses.
    struct PaintClock : QObject {
        pryx::FakeClock *clock = nullptr;
        int ms = 0;
        // Runs just before the TV handles the paint, so the time has passed by the time the zoom
        // works out its pause.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                clock->advanceMilliseconds(ms);
            return false;
        }
    } paintClock;
    paintClock.clock = &f.clock;
    paintClock.ms = paintMs;
    b.vseTV->installEventFilter(&paintClock);
    QVector<QRect> steps;
    // Stands in for a real sleep: the clock moves by the time asked for plus the overshoot.
    f.sleeper.onSleep = [&](int ms) {
        steps.append(b.vseTV->geometry());
        f.clock.advanceMilliseconds(ms + overshootMs);
    };
    b.ZoomTV(*b.vseQuestion[29], f.game.context.state.ScreenPictureIds[0]);
    b.vseTV->removeEventFilter(&paintClock);
    QCOMPARE(f.sleeper.pauses, pauses);
    QCOMPARE(steps.size(), 5);
    QCOMPARE(steps.last(), QRect(0, 0, 1000, 700));
}

void tst_tvanimation::categoryZoomGrowsTheTitleWithTheWidth()
{
    BoardFixture f;
    frmMain &b = f.board(1000, 700);
    pryx::CaptionPanel &panel = *b.vseCategory[2];
    panel.setCaption(QStringLiteral("World\nHistory"));
    const double startSize = panel.fontSize();
    // The start width includes the frame spacing on both sides, as in the cell zoom. It has to be
    // read before ZoomTV, like the font size.
    const double startWidth = panel.width() + 2 * b.vseCategories->frameSpacing();

    b.ZoomTV(panel, f.game.context.state.ScreenPictureIds[0]);

    QCOMPARE(b.vseTV->caption(), QStringLiteral("World\nHistory"));
    QVERIFY(qAbs(b.vseTV->fontSize() - startSize * 1000.0 / startWidth) < 1e-6 * startSize * 1000.0 / startWidth);
    // Six categories share the window's width, so the title must grow more than fivefold. This
    // guards against a start size and a zoomed size that are both wrong in the same way.
    QVERIFY(b.vseTV->fontSize() > 5 * startSize);
    // Only the size: the TV keeps its plain face for the texts that follow.
    QVERIFY(!b.vseTV->fontBold() && !b.vseTV->fontItalic());
}

void tst_tvanimation::teamLabelsOnTheTvAfterAZoom_data()
{
    QTest::addColumn<int>("teams");
    QTest::newRow("no scoring") << 0;
    QTest::newRow("three teams") << 3;
    QTest::newRow("ten teams") << 10;
}

void tst_tvanimation::teamLabelsOnTheTvAfterAZoom()
{
    QFETCH(int, teams);
    BoardFixture f;
    frmMain &b = f.board(1000, 700);
    b.StartGame(teams);
    // Sets the size again after StartGame, so the label position below is checked in a window of
    // known size.
    b.resize(1000, 700);
    b.ZoomTV(*b.vseQuestion[8], f.game.context.state.ScreenPictureIds[0]);

    int shown = 0;
    // Goes through all the label slots, not just those in use, so a label left over beyond the
    // last team is counted too.
    for (size_t i = 0; i < b.lblTeam2.size(); ++i) {
        QCOMPARE(b.lblTeam2[i]->isVisible(), b.lblScore2[i]->isVisible());
        shown += b.lblTeam2[i]->isVisible() ? 1 : 0;
    }
    QCOMPARE(shown, teams);
    // With no teams, teams - 1 would index before the first label.
    if (teams > 0) {
        QCOMPARE(b.lblTeam2[teams - 1]->text(), QStringLiteral("Team %1:").arg(teams));
        QCOMPARE(b.lblTeam2[0]->x(), 40);
    }
}

void tst_tvanimation::rotateWithTheSamePictureRunsBothPhases()
{
    BoardFixture f;
    frmMain &b = f.board(1000, 700);
    b.ZoomTV(*b.vseQuestion[0], f.game.context.state.ScreenPictureIds[0]);
    // Paints still pending from the zoom are delivered here, before the watcher starts counting.
    QCoreApplication::processEvents();

    TvWatcher watch(b.vseTV);
    const int id = f.game.context.state.ScreenPictureIds[0];
    b.RotateTV(id, id);

    // Eight closing heights (the ninth, zero, is not applied), then nine widths.
    QCOMPARE(watch.repaints, 18);
    QCOMPARE(watch.geometries.size(), 17);
    for (int k = 0; k < 8; ++k) {
        // The height follows the sine of half the angle, from 160 down to 20 degrees. For k = 0 it
        // is 700 * sin(80°), about 689, with the top at (700 - 689) / 2 = 5; k = 8 would give
        // zero.
        const int a = 160 - 20 * k;
        const int h = qRound(700 * qSin(qDegreesToRadians(a / 2.0)));
        QCOMPARE(watch.geometries[k].height(), h);
        QCOMPARE(watch.geometries[k].top(), (700 - h) / 2);
        QCOMPARE(watch.geometries[k].width(), 1000);
    }
    for (int k = 0; k < 9; ++k) {
        // Opening runs from 20 to 180 degrees: the first width is 1000 * sin(10°), about 174, at
        // left 413, and the last is the full 1000.
        const int a = 20 + 20 * k;
        const int w = qRound(1000 * qSin(qDegreesToRadians(a / 2.0)));
        QCOMPARE(watch.geometries[8 + k], QRect((1000 - w) / 2, 0, w, 700));
    }
    QCOMPARE(b.vseTV->geometry(), QRect(0, 0, 1000, 700));
    QVERIFY(f.sleeper.pauses.size() == 5); // only the zoom paused
}

void tst_tvanimation::revealShowsOnlyTitledCategoriesInOrder()
{
    BoardFixture f;
    pryx::QuestionSet set = pryx::FullSampleSet();
    for (int c = 0; c < 6; ++c)
        set.Categories[0][c].Title.clear();
    set.Categories[0][1].Title = QStringLiteral("Rivers");
    set.Categories[0][4].Title = QStringLiteral("Famous Painters");
    // The set must be on disk before StartGame, whose captions are read back below.
    QVERIFY(pryx::WriteFixtureSet(f.game.context.state.ChosenSetPath, set));
    frmMain &b = f.board(1000, 700);
    b.StartGame(2);
    const QStringList titles{b.vseCategory[1]->caption(), b.vseCategory[4]->caption()};
    // A caption may be broken over lines, so line breaks count as spaces here.
    QCOMPARE(QString(titles.join(u' ')).replace(u'\n', u' '), QStringLiteral("Rivers Famous Painters"));
    // Moves the time on, so a LastClickTime left from before the reveal would not pass the check
    // at the end.
    f.clock.advanceSeconds(42);

    QStringList shown;
    int reentered = 0;
    // The hook also runs for the 25 ms zoom pauses; only the 2500 ms hold, with the TV at full
    // size, is examined.
    f.sleeper.onSleep = [&](int ms) {
        if (ms != 2500)
            return;
        QVERIFY(b.vseTV->isVisible());
        QCOMPARE(b.vseTV->geometry(), QRect(0, 0, 1000, 700));
        shown << b.vseTV->caption();
        // A second reveal asked for from inside the first is ignored.
        ++reentered;
        b.vseCategory_Click(0);
    };
    // Category 3 has no title, yet the reveal still shows both titled ones: the click starts the
    // sequence and does not choose where it begins.
    b.vseCategory_Click(3);

    QCOMPARE(shown, titles);
    QCOMPARE(reentered, 2);
    // Untitled categories leave no trace, not even a pause: two times five zoom steps and one
    // hold, twelve entries in all.
    QVector<int> expected;
    for (int zoom = 0; zoom < 2; ++zoom) {
        expected += QVector<int>(5, 25);
        expected += 2500;
    }
    QCOMPARE(f.sleeper.pauses, expected);
    QVERIFY(!b.vseTV->isVisible());
    // The busy state that blocked the inner clicks must be gone, or no later reveal could start.
    QVERIFY(!b.RevealBusy());
    QCOMPARE(b.LastClickTime, f.clock.nowSeconds());
    QCOMPARE(b.TvMarker(), QStringLiteral("NO"));
}

QTEST_MAIN(tst_tvanimation)
#include "tst_tvanimation.moc"
