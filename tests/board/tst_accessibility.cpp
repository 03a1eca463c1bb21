// The board as a screen reader and a keyboard-only host meet it: roles,
// names, context and states through the accessibility interfaces, the press
// action, and a whole short game played with the arrows, Enter and Space.
#include "BoardPlay.h"

#include "platform/PanelAccessibility.h"

#include <QAccessible>
#include <QLabel>

using pryxtest::BoardPlay;

namespace {

QAccessibleInterface *Reader(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pryx::InstallAccessibility(); }
    void cellsTitlesTvAndLabels();
    void thePressActionOpensAClue();
    void theTvNamesWhatItShows();
    void theTvNamesThePictureItShows_data();
    void theTvNamesThePictureItShows();
    void aShortGameWithTheKeyboardAlone();
    void keysMoveTheRingAndStopAtTheEdges_data();
    void keysMoveTheRingAndStopAtTheEdges();
    void theRingAppearsOnlyOnceAKeyIsUsed();
    void theWindowIsAFrame();
};

void AccessibilityTest::cellsTitlesTvAndLabels()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(2);

    QAccessibleInterface *cell = Reader(board->vseQuestion[7]);
    QCOMPARE(cell->role(), QAccessible::Button);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("$200"));
    QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("R1C1"));
    QVERIFY(cell->state().focusable);
    QVERIFY(!cell->state().disabled);
    QVERIFY(cell->actionInterface());
    QCOMPARE(cell->actionInterface()->actionNames(), QStringList({QAccessibleActionInterface::pressAction()}));

    QAccessibleInterface *title = Reader(board->vseCategory[1]);
    QCOMPARE(title->role(), QAccessible::Button);
    QCOMPARE(title->text(QAccessible::Name).simplified(), QStringLiteral("R1C1"));

    QCOMPARE(Reader(board->vseTV)->role(), QAccessible::Client);
    QCOMPARE(Reader(board->lblScore[0])->role(), QAccessible::StaticText);
    QCOMPARE(Reader(board->lblTeam[1])->text(QAccessible::Name), QStringLiteral("Team 2:"));

    // Played: still named, now unavailable, and no longer pressable.
    play.playClue(7);
    play.key(Qt::Key_2);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("$200"));
    QVERIFY(cell->state().disabled);
    QVERIFY(cell->actionInterface()->actionNames().isEmpty());
    QCOMPARE(Reader(board->lblScore[1])->text(QAccessible::Name), QStringLiteral("$ 200"));
    // A column without a category has nameless, unavailable cells.
    play.override(0);
    QVERIFY(Reader(board->vseQuestion[0])->state().disabled);
}

void AccessibilityTest::thePressActionOpensAClue()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(2);
    Reader(board->vseQuestion[3])->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(play.tvShown());
    QCOMPARE(board->TvMarker(), QStringLiteral("SA|3"));
    QCOMPARE(play.tvText(), QStringLiteral("R1C3A0"));
}

// What the TV shows is its name and its value, so a change of text is a
// change a screen reader is told of.
void AccessibilityTest::theTvNamesWhatItShows()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(2);
    QAccessibleInterface *tv = Reader(board->vseTV);
    play.press(12);
    QCOMPARE(tv->text(QAccessible::Name).remove(u'\n'), QStringLiteral("R1C0A2"));
    QCOMPARE(tv->text(QAccessible::Value).remove(u'\n'), QStringLiteral("R1C0A2"));
    play.nextOnTV();
    QCOMPARE(tv->text(QAccessible::Name).remove(u'\n'), QStringLiteral("R1C0Q2"));
}

void AccessibilityTest::keysMoveTheRingAndStopAtTheEdges_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("first key shows the ring where it is") << QList<int>{Qt::Key_Right} << 0 << 0;
    QTest::newRow("right twice") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << 0 << 2;
    QTest::newRow("up to the titles") << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Up} << -1 << 0;
    QTest::newRow("down to the last row") << QList<int>(7, Qt::Key_Down) << 4 << 0;
    QTest::newRow("left stops at the edge") << QList<int>{Qt::Key_Left, Qt::Key_Left} << 0 << 0;
    QTest::newRow("right stops at the edge") << QList<int>(9, Qt::Key_Right) << 0 << 5;
}

void AccessibilityTest::keysMoveTheRingAndStopAtTheEdges()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, row);
    QFETCH(int, column);
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(2);
    for (int key : keys)
        play.key(Qt::Key(key));
    QCOMPARE(board->KeyboardFocus(), (pryx::BoardFocus{row, column}));
    pryx::CaptionPanel *ringed = row < 0 ? board->vseCategory[column] : board->vseQuestion[row * 6 + column];
    int rings = 0;
    for (auto *panel : board->vseQuestion)
        rings += panel->focusRing();
    for (auto *panel : board->vseCategory)
        rings += panel->focusRing();
    QCOMPARE(rings, 1);
    QVERIFY(ringed->focusRing());
    QVERIFY(Reader(ringed)->state().focused);
}

// A game played with the mouse never shows it.
void AccessibilityTest::theRingAppearsOnlyOnceAKeyIsUsed()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(2);
    play.playClue(4);
    play.key(Qt::Key_1);
    for (auto *panel : board->vseQuestion)
        QVERIFY(!panel->focusRing());
    QVERIFY(!board->KeyboardRingShown());
    play.key(Qt::Key_Return); // the first Enter only shows where the keyboard is
    QVERIFY(board->KeyboardRingShown());
    QVERIFY(!play.tvShown());
}

// The daily-double and final pictures carry words the room reads and a
// screen reader would otherwise never hear.
void AccessibilityTest::theTvNamesThePictureItShows_data()
{
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("next");
    const QByteArray column =
        pryxtest::RoundSection(1, {QStringLiteral("Alpha")}) + "[Round1Category0]\r\nAnswer2=A2\r\nQuestion2=Q2\r\n";
    QTest::newRow("daily double") << column + pryxtest::FinalSection() << 12 << "Daily Double!"
                                  << "A2";
    QTest::newRow("final round") << pryxtest::FinalSection() << -1 << "Final Trivolo"
                                 << "FinalC";
}

void AccessibilityTest::theTvNamesThePictureItShows()
{
    QFETCH(QByteArray, set);
    QFETCH(int, cell);
    QFETCH(QString, picture);
    QFETCH(QString, next);
    BoardPlay play({0.4}); // the one daily double is cell 12
    QVERIFY(play.writeSetText(set));
    frmMain *board = play.start(1);
    if (cell >= 0)
        play.press(cell);
    QVERIFY(play.tvShown());
    QAccessibleInterface *tv = Reader(board->vseTV);
    QCOMPARE(tv->text(QAccessible::Name), picture);
    play.nextOnTV();
    QCOMPARE(tv->text(QAccessible::Name).remove(u'\n'), next);
}

// Every clue of a one-column round, the daily double and the final, with
// no mouse event at all.
void AccessibilityTest::aShortGameWithTheKeyboardAlone()
{
    BoardPlay play({0.4}); // the one daily double is cell 12
    QVERIFY(
        play.writeSetText(pryxtest::RoundSection(1, {QStringLiteral("Alpha")}) +
                          "[Round1Category0]\r\nAnswer0=A0\r\nQuestion0=Q0\r\nAnswer1=A1\r\nQuestion1=Q1\r\n"
                          "Answer2=A2\r\nQuestion2=Q2\r\nAnswer3=A3\r\nQuestion3=Q3\r\nAnswer4=A4\r\nQuestion4=Q4\r\n" +
                          pryxtest::FinalSection()));
    frmMain *board = play.start(1);
    auto space = [&] {
        play.clock.advanceSeconds(3);
        play.key(Qt::Key_Space);
    };
    play.key(Qt::Key_Down); // shows the ring on the first cell
    for (int row = 0; row < 5; ++row) {
        if (row > 0)
            play.key(Qt::Key_Down);
        play.key(Qt::Key_Return);
        QVERIFY(play.tvShown());
        if (row == 2) {
            QCOMPARE(board->TvMarker(), QStringLiteral("SQ|12"));
            space();
        }
        QCOMPARE(play.tvText(), QStringLiteral("A%1").arg(row));
        space();
        QCOMPARE(play.tvText(), QStringLiteral("Q%1").arg(row));
        space();
        QVERIFY(!play.tvShown());
        play.key(Qt::Key_1);
    }
    QCOMPARE(play.play().Scores[0], 100 + 200 + 100 + 400 + 500);
    // The cleared board: Enter on an empty cell moves on, to the final.
    play.key(Qt::Key_Return);
    QCOMPARE(int(play.play().CurrentRound), 3);
    space();
    QCOMPARE(play.tvText(), QStringLiteral("FinalC"));
    space();
    space();
    QCOMPARE(play.tvText(), QStringLiteral("FinalQ"));
    space();
    play.key(Qt::Key_1);
    play.key(Qt::Key_Return);
    QVERIFY(play.closed());
    QCOMPARE(play.play().Scores[0], 1400);
}

void AccessibilityTest::theWindowIsAFrame()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(0);
    QAccessibleInterface *window = Reader(board);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), pryx::kProgramTitle);
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
