// What a screen reader says as the board is played: the phrases that take
// the accessible focus (Orca speaks those, and not the name changes Qt
// reports) after each of the host's presses, clicks and keys.
#include "ScreenReaderEar.h"
#include "tests/board/BoardPlay.h"

#include "platform/Announcer.h"
#include "platform/PanelAccessibility.h"

#include <QAccessible>

using pryxtest::BoardPlay;
using pryxtest::ScreenReaderEar;

Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

// One step of the host's: "press 7" (a cell), "tv" (the TV, three seconds
// after the last click), "space" (the key, at once), "wait" (three
// seconds), "key 2" / "shift 2" (a team key), "undo", "redo", "down",
// "right", "enter", "next round", "title" (a press on the first title).
void Do(BoardPlay &play, const QStringList &step)
{
    // value() gives an empty string for a missing word, so "tv" simply gets number 0, which its
    // branch does not use. Only the first word picks the branch.
    const QString what = step.value(0);
    const int number = step.value(1).toInt();
    // Qt's digit keys are consecutive, so Key_0 + 2 is Key_2; the number has to be a single digit.
    const auto digit = Qt::Key(Qt::Key_0 + number);
    if (what == QLatin1String("press"))
        play.press(number);
    else if (what == QLatin1String("tv"))
        play.nextOnTV();
    else if (what == QLatin1String("space"))
        play.key(Qt::Key_Space);
    else if (what == QLatin1String("wait"))
        play.clock.advanceSeconds(3);
    else if (what == QLatin1String("key"))
        play.key(digit);
    else if (what == QLatin1String("shift"))
        play.key(digit, Qt::ShiftModifier);
    else if (what == QLatin1String("undo"))
        play.key(Qt::Key_Z, Qt::ControlModifier);
    else if (what == QLatin1String("redo"))
        play.key(Qt::Key_Y, Qt::ControlModifier);
    else if (what == QLatin1String("down"))
        play.key(Qt::Key_Down);
    else if (what == QLatin1String("right"))
        play.key(Qt::Key_Right);
    else if (what == QLatin1String("enter"))
        play.key(Qt::Key_Return);
    else if (what == QLatin1String("next"))
        play.nextRoundKey();
    else if (what == QLatin1String("title"))
        QTest::mouseClick(play.board->vseCategory[0], Qt::LeftButton);
    else
        QFAIL(qPrintable(QStringLiteral("no such step: ") + step.join(u' ')));
}

QList<QStringList> Steps(const QString &script)
{
    QList<QStringList> steps;
    // "press 7, tv" becomes {"press", "7"} and {"tv"}. Without the trim, the space after the comma
    // would make an empty first word and no branch would match.
    for (const QString &step : script.split(u',', Qt::SkipEmptyParts))
        steps << step.trimmed().split(u' ');
    return steps;
}

} // namespace

// Each test builds its own BoardPlay, so no score, ring or played cell carries over from one to
// the next.
class BoardSpeechTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests, so accessibility is installed before any board exists.
    void initTestCase() { pryx::InstallAccessibility(); }
    void eachStepSaysWhatHappened_data();
    void eachStepSaysWhatHappened();
    void theTvsTextIsItsChild();
    void theBoardBehindTheTvIsHiddenFromTheReader();
    void aMouseGameSpeaksTooButShowsNothingNew();
    void aGameResumedInTheFinalSaysSo();
};

void BoardSpeechTest::eachStepSaysWhatHappened_data()
{
    QTest::addColumn<bool>("dailyDouble"); // the one daily double on cell 12
    QTest::addColumn<QString>("script");
    // Only the last phrases, oldest first; what earlier steps said need not be listed.
    QTest::addColumn<QStringList>("lastHeard");

    // Clues are named by round, column and row, the last two from 0. With six columns, cell 7 is
    // column 1 of row 1, hence R1C1A1, and its question is R1C1Q1.
    QTest::newRow("the answer") << false << "press 7" << QStringList{"R1C1A1"};
    QTest::newRow("the reply") << false << "press 7, tv" << QStringList{"R1C1Q1"};
    // The key comes with no time passed since the press, so it is refused; the next row waits
    // three seconds first and gets the question.
    QTest::newRow("a click too soon") << false << "press 7, space" << QStringList{"Too soon: wait three seconds"};
    QTest::newRow("a click in time") << false << "press 7, wait, space" << QStringList{"R1C1Q1"};
    // The first "tv" shows the question and the second brings the board back; only then does a
    // team key count. The clue just played sets the amount, $200.
    QTest::newRow("a team key") << false << "press 7, tv, tv, key 2" << QStringList{"Team 2, $ 200"};
    QTest::newRow("a team key with shift") << false << "press 7, tv, tv, shift 2" << QStringList{"Team 2, $ -200"};
    // The phrase gives the change taken back and the total after it, so the host need not look at
    // the score.
    QTest::newRow("undo") << false << "press 7, tv, tv, key 2, undo"
                          << QStringList{"Undone: Team 2 plus $ 200, now $ 0"};
    QTest::newRow("undo of a subtraction")
        << false << "press 7, tv, tv, shift 2, undo" << QStringList{"Undone: Team 2 minus $ 200, now $ 0"};
    QTest::newRow("redo") << false << "press 7, tv, tv, key 2, undo, redo"
                          << QStringList{"Redone: Team 2 plus $ 200, now $ 200"};
    QTest::newRow("nothing to undo") << false << "undo" << QStringList{"Nothing to undo"};
    // No "tv" step follows the press, so the answer is still up and the team key is refused.
    QTest::newRow("a team key on the TV") << false << "press 7, key 1" << QStringList{"Not while the TV is shown"};
    QTest::newRow("a played cell") << false << "press 7, tv, tv, press 7" << QStringList{"That cell is not in play"};
    // Two phrases are checked: "down" brings up the ring and names its cell, then "enter" opens
    // that cell, column 0 of row 0.
    QTest::newRow("enter opens the clue the ring is on") << false << "down, enter" << QStringList{"$100", "R1C0A0"};
    QTest::newRow("enter on a played cell")
        << false << "down, enter, tv, tv, enter" << QStringList{"$100", "That cell is not in play"};
    // When the TV goes, the focus returns to the ring's cell, which is named again.
    QTest::newRow("the board back, at the ring") << false << "down, enter, tv, tv" << QStringList{"R1C0Q0", "$100"};
    QTest::newRow("the next round") << false << "next" << QStringList{"Round 2 begins"};
    // With the ring in use, one phrase tells both the new round and where the ring is: the top
    // cell of the second column, now worth $200. The row above has no ring and so hears only the
    // round.
    QTest::newRow("the next round and the ring")
        << false << "down, right, next" << QStringList{"Round 2 begins; the ring is on $200, R2C1"};
    QTest::newRow("the final") << false << "next, next" << QStringList{"The final round has begun: Final Trivolo"};
    QTest::newRow("the final's category") << false << "next, next, tv" << QStringList{"FinalC"};
    // The first "tv" shows the category, heard before these two and so left out here.
    QTest::newRow("the final's answer and question")
        << false << "next, next, tv, tv, tv" << QStringList{"FinalA", "FinalQ"};
    // One click on the first title reveals the whole row, and the six names are heard in column
    // order.
    QTest::newRow("the titles revealed") << false << "title"
                                         << QStringList{"R1C0", "R1C1", "R1C2", "R1C3", "R1C4", "R1C5"};
    QTest::newRow("a daily double") << true << "press 12" << QStringList{"Daily Double!"};
    // The press announced only the daily double; the clue itself waits for this step. Cell 12 is
    // column 0 of row 2, hence R1C0A2.
    QTest::newRow("a daily double's answer") << true << "press 12, tv" << QStringList{"R1C0A2"};
}

void BoardSpeechTest::eachStepSaysWhatHappened()
{
    QFETCH(bool, dailyDouble);
    QFETCH(QString, script);
    QFETCH(QStringList, lastHeard);
    // The rows without a daily double open cells 0 and 7 and expect a plain answer, so their
    // numbers must not put one there.
    BoardPlay play(dailyDouble ? QVector<double>{0.4} : QVector<double>{0.99, 0.95});
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    play.start(2);
    // Made after the start, so whatever is said while the game opens is not recorded.
    ScreenReaderEar ear;
    for (const QStringList &step : Steps(script))
        Do(play, step);
    // Checked first so that the start index below cannot be negative; a failure prints everything
    // heard.
    QVERIFY2(ear.heard.size() >= lastHeard.size(), qPrintable(ear.heard.join(u'|')));
    QCOMPARE(ear.heard.mid(ear.heard.size() - lastHeard.size()), lastHeard);
}

// Orca takes an object whose parent does not list it for a dead one: the
// TV's text must be a child the TV counts.
void BoardSpeechTest::theTvsTextIsItsChild()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(2);
    play.press(7);
    QAccessibleInterface *tv = QAccessible::queryAccessibleInterface(board->vseTV);
    QAccessibleInterface *text = pryx::PhraseIn(*board->vseTV);
    QVERIFY(text);
    QCOMPARE(text->text(QAccessible::Name), QStringLiteral("R1C1A1"));
    // The link has to hold in both directions: the text names the TV as its parent, and the TV
    // finds the text among its children and returns it at that index.
    QCOMPARE(text->parent(), tv);
    const int index = tv->indexOfChild(text);
    QVERIFY(index >= 0);
    QCOMPARE(tv->child(index), text);
    // The text itself must report the focus, and must not count as hidden with the board behind
    // the TV.
    QVERIFY(text->state().focused);
    QVERIFY(!text->state().invisible);
    // The TV gone, its text goes.
    play.nextOnTV();
    // The first step showed the question; this one takes the TV away.
    play.nextOnTV();
    QVERIFY(!pryx::PhraseIn(*board->vseTV));
    QCOMPARE(tv->childCount(), QAccessible::queryAccessibleInterface(board->vseTV)->childCount());
}

void BoardSpeechTest::theBoardBehindTheTvIsHiddenFromTheReader()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(2);
    // Asks for the state anew at each call, so the same check serves before, during and after the
    // TV.
    const auto hidden = [&](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->state().invisible;
    };
    // Shows that the cell starts out visible, so the later result is due to the TV.
    QVERIFY(!hidden(board->vseQuestion[3]));
    play.press(7);
    QVERIFY(hidden(board->vseQuestion[3]));
    QVERIFY(hidden(board->vseCategory[0]));
    // The TV must stay readable while the cell and title behind it are hidden.
    QVERIFY(!hidden(board->vseTV));
    play.nextOnTV();
    play.nextOnTV();
    QVERIFY(!hidden(board->vseQuestion[3]));
    QVERIFY(!hidden(board->vseCategory[0]));
}

// The phrases live in the accessibility tree only: a game played with the
// mouse gets no widget, ring or size it did not have.
void BoardSpeechTest::aMouseGameSpeaksTooButShowsNothingNew()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(2);
    ScreenReaderEar ear;
    play.playClue(7);
    // A team key is no ring key: it scores and is spoken, but the ring must stay off, as checked
    // below.
    play.key(Qt::Key_2);
    QCOMPARE(ear.last(), QStringLiteral("Team 2, $ 200"));
    const auto *announcer = board->findChild<pryx::Announcer *>();
    QVERIFY(announcer);
    // The announcer is found among the board's children, yet it must take up no room.
    QCOMPARE(announcer->size(), QSize(0, 0));
    QVERIFY(!board->KeyboardRingShown());
    for (auto *cell : board->vseQuestion)
        QVERIFY(!cell->focusRing());
}

void BoardSpeechTest::aGameResumedInTheFinalSaysSo()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    play.start(2);
    // Starts from a real game's snapshot, so only the fields that place it in the final need
    // changing.
    pryx::SessionSnapshot final = play.game->context.session.snapshot();
    final.round = 3;
    final.titles.fill(QString());
    final.cells.fill(pryx::CellState::Unused);
    // Has to agree with the cells, which were all set to Unused above.
    final.clearedCells = pryx::rules::kCellCount;
    ScreenReaderEar ear;
    play.game->context.session.resumeGame(final, play.setPath());
    QVERIFY(play.tvShown());
    // The same phrase as when the final is reached by playing on from round 2.
    QCOMPARE(ear.last(), QStringLiteral("The final round has begun: Final Trivolo"));
}

QTEST_MAIN(BoardSpeechTest)
#include "tst_boardspeech.moc"
