// The rules of play on a real board, offscreen: clue flow, overrides, keys,
// rounds and the end of the game.
#include "BoardPlay.h"

#include "core/rules/PlayRules.h"
#include "select/frmSelect.h"

#include <QLabel>
#include <functional>

using pryxtest::BoardPlay;
using pryxtest::FinalSection;
using pryxtest::RoundSection;

namespace {

// Plays games on a real frmMain and checks marker, captions, counters, cue numbers and prompts
// along the way. A test first writes its set through BoardPlay, then calls start with the number
// of teams, and drives the board with presses, keys and TV clicks while clock, sound, prompts and
// random draws are scripted. Tests that step in while a sound plays do so from the status-read
// hook, because the board's handler is still waiting at that point. Cells are numbered row by row,
// six to a row, and a clue is worth (row + 1) * 100 * round.
const Qt::KeyboardModifiers kAllThree = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// Gives the six category titles of a round, such as R1C2 for round 1, column 2. A column not
// listed gets a null string but keeps its place, so the index in the list is still the column
// number.
QStringList Titles(int round, const QList<int> &columns)
{
    QStringList titles;
    for (int c = 0; c < 6; ++c)
        titles << (columns.contains(c) ? QStringLiteral("R%1C%2").arg(round).arg(c) : QString());
    return titles;
}

// Writes clue texts that name their own place: Answer3 of Round1Category2 is R1C2A3, so the TV
// text tells which clue was read. The sections cover all six columns, also those a test leaves
// without a title.
QByteArray CluesOf(int round)
{
    QByteArray text;
    for (int c = 0; c < 6; ++c) {
        text += "[Round" + QByteArray::number(round) + "Category" + QByteArray::number(c) + "]\r\n";
        // Each arg fills the lowest numbered place left, so %1 is the clue, %2 the round and %3
        // the column.
        for (int j = 0; j < 5; ++j)
            text += QStringLiteral("Answer%1=R%2C%3A%1\r\nQuestion%1=R%2C%3Q%1\r\n").arg(j).arg(round).arg(c).toUtf8();
    }
    return text;
}

// An empty caption means the cell is out of play. This can differ from ClearedCells, which does
// not yet count a clue that is still on the TV.
int CellsInPlay(const frmMain &board)
{
    int count = 0;
    for (auto *cell : board.vseQuestion)
        count += cell->caption().isEmpty() ? 0 : 1;
    return count;
}

} // namespace

// Takes round 1 off the board but for cell 0, plays that last clue and runs
// `during` once, at the first status read of the round-cleared chime (102).
// True when it ran.
static bool WhileClearedChimePlays(BoardPlay &play, const std::function<void()> &during)
{
    // Overrides raise the cleared count without starting the chime, so 29 cells are gone after
    // this loop and cell 0 is the last one.
    for (int cell = 1; cell < 30; ++cell)
        play.override(cell);
    play.press(0);
    play.nextOnTV();
    // Cleared before the last click, so that the cue list afterwards begins with the chime.
    play.sound.clearCalls();
    // With -1 the chime goes on until finishNow. `during` must therefore end the sound or close
    // the board, or the last nextOnTV would not return.
    play.sound.finishAfterReads(-1);
    bool ran = false;
    play.sound.onStatusRead([&](int32_t) {
        if (!ran) {
            // Set before the call, because `during` drives the board and may cause further status
            // reads, which would run it again.
            ran = true;
            during();
        }
    });
    // Closes the question, which brings the count to 30, and returns when the board's handler has
    // stopped waiting.
    play.nextOnTV();
    // The hook refers to locals of this function and must be gone before it returns.
    play.sound.onStatusRead(nullptr);
    return ran;
}

// Each test builds its own BoardPlay, so no score or round carries over to the next one. What they
// share is the default locale set in initTestCase, which QtTest runs first.
class RulesOfPlayTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void ordinaryClueMarkerByMarker();
    void answerTimerPlaysTimeUpOnce();
    void questionStopsAnswerTimer();
    void clickOnTvLabelCountsAsTvClick();
    void dailyDouble();
    void finalRoundStepByStep();

    void overrideRestoresWithTitleShown();
    void overrideRemovesLastCellAndRestoresFromStash();
    void overrideOfWholeBoardWithoutTeams();
    void rightButtonWithAllThreeChooses();

    void roundSkipping_data();
    void roundSkipping();
    void dailyDoubleCount_data();
    void dailyDoubleCount();
    void oneDailyDoubleOnlyThatCell();

    void scoringKeys_data();
    void scoringKeys();
    void keysDoNothingWhileTvShown();
    void digitKeysBeforeFirstClue();

    void quitClosesWithoutScores();
    void commandsDuringFinal_data();
    void commandsDuringFinal();
    void scoresBox_data();
    void scoresBox();
    void noScoresBoxWithoutTeams();

    void lastClueOfRoundOneWithoutTeams();
    void lastClueWithTeamsWaitsForPress();
    void pressDuringClearedChimeStartsNextRound();
    void nextRoundKeyDuringChimeMovesOneRound();
    void quitDuringClearedChime();
    void closingDuringThinkingTime();
    void aNewRoundForgetsTheStashedTitles_data();
    void aNewRoundForgetsTheStashedTitles();
    void theTvKeepsItsPlainFace_data();
    void theTvKeepsItsPlainFace();
};

void RulesOfPlayTest::initTestCase()
{
    // Expected texts such as $ 1,500 need comma grouping, which would otherwise follow the locale
    // of the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void RulesOfPlayTest::ordinaryClueMarkerByMarker()
{
    BoardPlay play;
    QVERIFY(play.installed);
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(2);
    QVERIFY(board);
    // Cell 7 is row 1 (7 / 6) and column 1 (7 % 6), worth (1 + 1) * 100 in round 1.
    QCOMPARE(board->vseQuestion[7]->caption(), QStringLiteral("$200"));

    play.press(7); // row 1, column 1
    QCOMPARE(board->TvMarker(), QStringLiteral("SA|7"));
    QVERIFY(play.tvShown());
    QCOMPARE(play.tvText(), QStringLiteral("R1C1A1"));
    QCOMPARE(board->lblCategory->text(), QStringLiteral("R1C1"));
    QCOMPARE(board->lblValue->text(), QStringLiteral("$200"));
    QVERIFY(board->lblCategory->isVisible());
    QVERIFY(board->lblValue->isVisible());
    QCOMPARE(board->CurrentValue, int16_t(200));
    QVERIFY(board->vseQuestion[7]->caption().isEmpty());
    QVERIFY(board->tmrQuestion->isActive());
    QCOMPARE(board->tmrQuestion->interval(), 20000);
    // The caption goes at the press, but the cell is counted when the TV closes after the
    // question.
    QCOMPARE(play.play().ClearedCells, int16_t(0));

    // Two seconds: refused, and the refused click does not restart the count.
    play.clock.advanceSeconds(2);
    play.clickTV();
    QCOMPARE(board->TvMarker(), QStringLiteral("SA|7"));
    // Three seconds after the answer appeared the click is accepted. Had the refused click
    // restarted the count, just one second would have passed here.
    play.clock.advanceSeconds(1);
    play.clickTV();
    QCOMPARE(board->TvMarker(), QString());
    QCOMPARE(play.tvText(), QStringLiteral("R1C1Q1"));
    QVERIFY(!board->tmrQuestion->isActive());

    // The wait starts anew with the question: a click at 2999 ms is refused and one at 3000 ms
    // accepted.
    play.clock.advanceMilliseconds(2999);
    play.clickTV();
    QVERIFY(play.tvShown());
    play.clock.advanceMilliseconds(1);
    play.clickTV();
    QVERIFY(!play.tvShown());
    QCOMPARE(play.play().ClearedCells, int16_t(1));
    QCOMPARE(board->CurrentValue, int16_t(200)); // kept for the scoring keys
    // Cue 101 goes with a daily double, which cell 7 is not.
    QVERIFY(!play.cues().contains(101));
}

void RulesOfPlayTest::answerTimerPlaysTimeUpOnce()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(0);
    // Set before the press, because the press starts the timer with the interval it finds; 1 ms
    // replaces the 20 seconds of play.
    board->tmrQuestion->setInterval(1);
    play.sound.clearCalls();
    play.press(0);
    QTRY_VERIFY(play.cues().contains(108));
    QVERIFY(!board->tmrQuestion->isActive());
    // A repeating timer would fire many more times in this wait, so a count of one shows that it
    // stops after the first.
    QTest::qWait(20);
    QCOMPARE(play.cues().count(108), 1);
    QCOMPARE(board->TvMarker(), QStringLiteral("SA|0")); // nothing else changes
    QCOMPARE(play.tvText(), QStringLiteral("R1C0A0"));
}

void RulesOfPlayTest::questionStopsAnswerTimer()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(0);
    // This timer runs in real time, unlike the scripted clock behind the TV clicks. The 400 ms
    // wait below must stay longer than this interval, or a timer left running would go unnoticed.
    board->tmrQuestion->setInterval(250);
    play.sound.clearCalls();
    play.press(0);
    play.nextOnTV();
    QCOMPARE(play.tvText(), QStringLiteral("R1C0Q0"));
    QVERIFY(!board->tmrQuestion->isActive());
    QTest::qWait(400);
    QVERIFY(!play.cues().contains(108));
}

void RulesOfPlayTest::clickOnTvLabelCountsAsTvClick()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(1);
    play.press(3);
    play.clock.advanceSeconds(3);
    // The click lands on a label and not on the TV panel, yet it has to move the clue on in the
    // same way. The three seconds pass first, as for a click on the TV.
    QTest::mouseClick(board->lblCategory, Qt::LeftButton);
    QCOMPARE(board->TvMarker(), QString());
    play.clock.advanceSeconds(3);
    QTest::mouseClick(board->lblScore2[0], Qt::LeftButton);
    QVERIFY(!play.tvShown());
}

void RulesOfPlayTest::dailyDouble()
{
    // 0.99 * 30 = 29.7 and 0.95 * 30 = 28.5, cut to 29 and 28.
    BoardPlay play({0.99, 0.95}); // daily doubles in cells 29 and 28
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(3);
    QCOMPARE(play.play().DailyDoubleCells[0], int16_t(29));
    QCOMPARE(play.play().DailyDoubleCells[1], int16_t(28));
    play.sound.clearCalls();

    play.press(28);
    QCOMPARE(play.cues(), QList<int>{101});
    QCOMPARE(board->TvMarker(), QStringLiteral("SQ|28"));
    // Each key press scores 100 here although the TV shows the cell's own $500, so other amounts
    // are given by repeated presses: four of them make the 400 below.
    QCOMPARE(board->CurrentValue, int16_t(100));
    QCOMPARE(board->lblValue->text(), QStringLiteral("$500"));
    QVERIFY(board->vseTV->caption().isEmpty());
    // The picture shows no clue yet, so the timer starts with the next click, when the answer text
    // appears.
    QVERIFY(!board->tmrQuestion->isActive());

    play.nextOnTV();
    QCOMPARE(board->TvMarker(), QStringLiteral("SA|28"));
    QCOMPARE(play.tvText(), QStringLiteral("R1C4A4"));
    QCOMPARE(board->lblCategory->text(), QStringLiteral("R1C4"));
    QCOMPARE(board->lblValue->text(), QStringLiteral("$500"));
    QVERIFY(board->tmrQuestion->isActive());
    play.nextOnTV();
    QCOMPARE(play.tvText(), QStringLiteral("R1C4Q4"));
    play.nextOnTV();
    QVERIFY(!play.tvShown());

    for (int i = 0; i < 4; ++i)
        play.key(Qt::Key_2);
    QCOMPARE(play.play().Scores[1], 400);
    QCOMPARE(board->lblScore[1]->text(), QStringLiteral("$ 400"));
    QCOMPARE(board->lblScore2[1]->text(), QStringLiteral("$ 400"));
}

void RulesOfPlayTest::finalRoundStepByStep()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(2);
    play.nextRoundKey();
    QCOMPARE(play.play().CurrentRound, int16_t(2));
    QCOMPARE(board->vseQuestion[0]->caption(), QStringLiteral("$200"));
    play.sound.clearCalls();
    play.nextRoundKey();

    QCOMPARE(play.play().CurrentRound, int16_t(3));
    // The final starts with 29 cells counted, so closing its one question brings the count to 30,
    // as the last clue of a board does.
    QCOMPARE(play.play().ClearedCells, int16_t(29));
    QCOMPARE(board->TvMarker(), QStringLiteral("FC|-1"));
    QVERIFY(play.tvShown());
    QCOMPARE(CellsInPlay(*board), 0);
    for (auto *category : board->vseCategory)
        QVERIFY(category->caption().isEmpty());
    // The final picture is silent; cue 104 comes with the category.
    QVERIFY(play.cues().isEmpty());

    // Keys do nothing while the final picture is up.
    play.nextRoundKey();
    QCOMPARE(play.play().CurrentRound, int16_t(3));

    play.nextOnTV();
    QCOMPARE(board->TvMarker(), QStringLiteral("FQ|-1"));
    QCOMPARE(play.tvText(), QStringLiteral("FinalC"));
    // The final also scores 100 per key press, so pressing key 1 twice further down gives 200.
    QCOMPARE(board->CurrentValue, int16_t(100));
    QCOMPARE(play.cues(), QList<int>{104});

    // The thinking music: clicks meanwhile meet "NO".
    QStringList markersDuringWait;
    int reads = 0;
    // The music now lasts until finishNow, which lets the hook click in the middle of it.
    play.sound.finishAfterReads(-1);
    play.sound.onStatusRead([&](int32_t) {
        // Limits the body to the first read, since the click inside it may lead to more reads.
        if (++reads == 1) {
            markersDuringWait << board->TvMarker() << play.tvText();
            // This click arrives while the board's handler is still waiting. The marker NO has to
            // absorb it, or the question would appear before the music ends.
            play.nextOnTV();
            markersDuringWait << board->TvMarker();
            play.sound.finishNow();
        }
    });
    play.nextOnTV();
    play.sound.onStatusRead(nullptr);
    QCOMPARE(markersDuringWait, QStringList({"NO", "FinalA", "NO"}));
    QCOMPARE(play.cues(), QList<int>({104, 105}));
    QCOMPARE(board->TvMarker(), QStringLiteral("SA|-1"));
    QCOMPARE(play.tvText(), QStringLiteral("FinalA"));
    // Unlike an answer in rounds 1 and 2, the final's answer starts no timer.
    QVERIFY(!board->tmrQuestion->isActive());

    play.nextOnTV();
    QCOMPARE(board->TvMarker(), QString());
    QCOMPARE(play.tvText(), QStringLiteral("FinalQ"));
    play.nextOnTV();
    QVERIFY(!play.tvShown());
    QCOMPARE(play.play().ClearedCells, int16_t(30));
    QVERIFY(!play.closed()); // with teams the board waits for the last scores

    play.key(Qt::Key_1);
    play.key(Qt::Key_1);
    QCOMPARE(play.play().Scores[0], 200);
    QVERIFY(play.prompts.shown.isEmpty());
    // A press on an empty cell is the sign to go on. The scores box comes now and not when the
    // question closed, so the 200 points scored in between are in it.
    play.press(14);
    QVERIFY(play.closed());
    QCOMPARE(play.prompts.shown.size(), 1);
    QCOMPARE(play.prompts.shown[0].text, QStringLiteral("Team 1: $ 200  WINNER\r\nTeam 2: $ 0"));
    QCOMPARE(play.cues(), QList<int>({104, 105, 106}));
}

void RulesOfPlayTest::overrideRestoresWithTitleShown()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(0);
    play.playClue(0);
    QCOMPARE(play.play().ClearedCells, int16_t(1));
    play.sound.clearCalls();

    // An override works both ways: here it puts a played cell back and lowers the count to 0, and
    // the next one takes it off again.
    play.override(0);
    QCOMPARE(board->vseQuestion[0]->caption(), QStringLiteral("$100"));
    QCOMPARE(play.play().ClearedCells, int16_t(0));
    play.override(0);
    QVERIFY(board->vseQuestion[0]->caption().isEmpty());
    QCOMPARE(play.play().ClearedCells, int16_t(1));
    QVERIFY(!play.tvShown());
    QVERIFY(play.sound.calls().isEmpty()); // no sound, no TV
}

void RulesOfPlayTest::overrideRemovesLastCellAndRestoresFromStash()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(2);
    play.nextRoundKey(); // round 2: values 200..1000
    play.playClue(2);    // column 2 loses its first cell by play
    for (int cell : {8, 14, 20})
        play.override(cell);
    // Four of the five cells are gone (2, 8, 14 and 20), so the title must still be on the board.
    QCOMPARE(board->vseCategory[2]->caption(), QStringLiteral("R2C2"));
    QVERIFY(board->StashedTitle[2].isEmpty());
    play.override(26); // the last cell of the column
    QVERIFY(board->vseCategory[2]->caption().isEmpty());
    // The title moves to the stash when the column loses its last cell, which lets a later
    // override bring it back.
    QCOMPARE(board->StashedTitle[2], QStringLiteral("R2C2"));
    QCOMPARE(play.play().ClearedCells, int16_t(5));

    // Putting back one cell also brings back the title and empties the stash. Cell 14 is row 2, so
    // in round 2 it is worth 3 * 200 = $600.
    play.override(14);
    QCOMPARE(board->vseCategory[2]->caption(), QStringLiteral("R2C2"));
    QVERIFY(board->StashedTitle[2].isEmpty());
    QCOMPARE(board->vseQuestion[14]->caption(), QStringLiteral("$600"));
    QCOMPARE(play.play().ClearedCells, int16_t(4));

    // A daily double that empties its column shows the stashed title with its answer.
    for (int cell : {4, 10, 16, 22})
        play.override(cell);
    // Cell 28 is a daily double with the default draws and now the last cell of column 4. Its
    // title is in the stash while the picture is up, so the answer step has to take it from there.
    play.press(28);
    QVERIFY(board->vseCategory[4]->caption().isEmpty());
    QCOMPARE(board->StashedTitle[4], QStringLiteral("R2C4"));
    play.nextOnTV();
    QCOMPARE(board->lblCategory->text(), QStringLiteral("R2C4"));
    QCOMPARE(board->lblValue->text(), QStringLiteral("$1000"));
}

void RulesOfPlayTest::overrideOfWholeBoardWithoutTeams()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(0);
    play.sound.clearCalls();
    // Overrides bring the count to 30 without ending the round: no chime and no move to round 2.
    for (int cell = 0; cell < 30; ++cell)
        play.override(cell);
    QCOMPARE(play.play().ClearedCells, int16_t(30));
    QCOMPARE(play.play().CurrentRound, int16_t(1));
    QVERIFY(play.sound.calls().isEmpty());
    // Without teams a press on the empty board does nothing either; the next-round key is what
    // moves on.
    play.press(5);
    QCOMPARE(play.play().CurrentRound, int16_t(1));
    QVERIFY(!play.tvShown());
    play.nextRoundKey();
    QCOMPARE(play.play().CurrentRound, int16_t(2));
    QCOMPARE(CellsInPlay(*board), 30);
    QCOMPARE(play.play().ClearedCells, int16_t(0));
}

void RulesOfPlayTest::rightButtonWithAllThreeChooses()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(0);
    // With all three modifiers held, the right button opens the clue instead of overriding the
    // cell.
    play.press(9, Qt::RightButton, kAllThree);
    QCOMPARE(board->TvMarker(), QStringLiteral("SA|9"));
}

void RulesOfPlayTest::roundSkipping_data()
{
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<int>("firstRound");
    // The round reached by one next-round key; 3 is the final.
    QTest::addColumn<int>("afterNextRound");
    const QStringList six = Titles(1, {0, 1, 2, 3, 4, 5});
    const QStringList six2 = Titles(2, {0, 1, 2, 3, 4, 5});
    // This set has no round 2, so the key goes from round 1 straight to the final.
    QTest::newRow("round 1 and a final") << RoundSection(1, six) + CluesOf(1) + FinalSection() << 1 << 3;
    QTest::newRow("no final") << RoundSection(1, six) + CluesOf(1) + RoundSection(2, six2) + CluesOf(2) << 1 << 2;
    // Five titles and the clue texts are there, yet round 2 is skipped because its first category
    // is missing.
    QTest::newRow("Category0 missing in round 2")
        << RoundSection(1, six) + CluesOf(1) + RoundSection(2, Titles(2, {1, 2, 3, 4, 5})) + CluesOf(2) + FinalSection()
        << 1 << 3;
    QStringList emptyFirst{QStringLiteral(""), QString(), QString(), QString(), QString(), QString()};
    QTest::newRow("Category0 empty, others missing")
        << RoundSection(1, emptyFirst) + RoundSection(2, six2) + CluesOf(2) + FinalSection() << 2 << 3;
    // Six -NONE- titles make round 1 count as absent. Round 2 opens here without clue texts, so a
    // round is judged by its titles.
    QTest::newRow("all six -NONE-") << RoundSection(1, QStringList(6, QStringLiteral("-NONE-"))) +
                                           RoundSection(2, six2) + FinalSection()
                                    << 2 << 3;
}

void RulesOfPlayTest::roundSkipping()
{
    QFETCH(QByteArray, set);
    QFETCH(int, firstRound);
    QFETCH(int, afterNextRound);
    BoardPlay play;
    QVERIFY(play.writeSetText(set));
    frmMain *board = play.start(2);
    QCOMPARE(int(play.play().CurrentRound), firstRound);
    // Cell 0 shows $100 in round 1 and $200 in round 2, which confirms that the board was filled
    // for the round it reports.
    QCOMPARE(board->vseQuestion[0]->caption(), QStringLiteral("$%1").arg(firstRound * 100));
    QCOMPARE(play.cues().count(103), 1); // a skipped round never plays its cue
    play.nextRoundKey();
    if (afterNextRound == 3) {
        QCOMPARE(play.play().CurrentRound, int16_t(3));
        QCOMPARE(board->TvMarker(), QStringLiteral("FC|-1"));
    } else {
        QCOMPARE(int(play.play().CurrentRound), afterNextRound);
        play.nextRoundKey(); // past the last round: the game ends at once
        QVERIFY(play.closed());
        // A game ended by the next-round key shows the scores box, even when the set has no final.
        QCOMPARE(play.prompts.shown.size(), 1);
        QCOMPARE(play.prompts.shown[0].title, QStringLiteral("Scores"));
    }
}

void RulesOfPlayTest::dailyDoubleCount_data()
{
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<qint64>("clockMs");
    for (qint64 ms : {1000000LL, 1234567LL, 99999999LL}) {
        // addRow formats the name like printf, which keeps the rows of different clocks apart.
        QTest::addRow("four titles, clock %lld", ms) << QList<int>{0, 2, 3, 5} << ms;
        QTest::addRow("three titles, clock %lld", ms) << QList<int>{0, 3, 4} << ms;
    }
}

void RulesOfPlayTest::dailyDoubleCount()
{
    QFETCH(QList<int>, columns);
    QFETCH(qint64, clockMs);
    BoardPlay play;
    pryx::SeededRandom seeded;
    // Replaces the scripted draws with seeded ones. This and the clock must be set before start,
    // which draws the daily doubles. The cells are not known beforehand, so the checks cover
    // ranges and columns.
    play.game->context.services.random = &seeded;
    play.clock.ms = clockMs;
    QVERIFY(play.writeSetText(RoundSection(1, Titles(1, columns)) + CluesOf(1) + FinalSection()));
    frmMain *board = play.start(1);
    // Each untitled column takes five cells away: four titles give 5 * (6 - 4) = 10 and three give
    // 15.
    QCOMPARE(int(play.play().ClearedCells), 5 * (6 - int(columns.size())));
    const auto cells = play.play().DailyDoubleCells;
    for (int16_t cell : cells) {
        QVERIFY(cell >= 0 && cell < 30);
        // cell % 6 is the column, so neither daily double may fall under a missing title.
        QVERIFY2(columns.contains(cell % 6), qPrintable(QString::number(cell)));
        QVERIFY(!board->vseQuestion[cell]->caption().isEmpty());
    }
    // From four titles up there are two different cells; with fewer, one cell stands in both
    // slots.
    if (columns.size() >= 4)
        QVERIFY(cells[0] != cells[1]);
    else
        QCOMPARE(cells[0], cells[1]);
    QCOMPARE(CellsInPlay(*board), 5 * int(columns.size()));
}

void RulesOfPlayTest::oneDailyDoubleOnlyThatCell()
{
    BoardPlay play({0.5}); // cell 15: row 2, column 3
    QVERIFY(play.writeSetText(RoundSection(1, Titles(1, {0, 3, 4})) + CluesOf(1)));
    frmMain *board = play.start(0);
    QCOMPARE(play.play().DailyDoubleCells[0], int16_t(15));
    QCOMPARE(play.play().DailyDoubleCells[1], int16_t(15));
    // A neighbour in the same row must open as an ordinary clue, with SA and not SQ.
    play.press(16);
    QCOMPARE(board->TvMarker(), QStringLiteral("SA|16"));
    play.nextOnTV();
    play.nextOnTV();
    play.press(15);
    QCOMPARE(board->TvMarker(), QStringLiteral("SQ|15"));
}

void RulesOfPlayTest::scoringKeys_data()
{
    QTest::addColumn<int>("teams");
    QTest::addColumn<QList<int>>("keys");      // Qt key codes
    QTest::addColumn<QList<int>>("modifiers"); // one per key
    QTest::addColumn<QList<int>>("scores");    // teams 1..teams afterwards
    QTest::addColumn<QStringList>("labels");   // lblScore text of each team
    const int shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier, keypad = Qt::KeypadModifier;
    QTest::newRow("key 2") << 3 << QList<int>{Qt::Key_2} << QList<int>{0} << QList<int>{0, 300, 0}
                           << QStringList{"$ 0", "$ 300", "$ 0"};
    // 300 + 300 - 300 = 300: Shift takes away the same value that the plain key adds.
    QTest::newRow("key 2 twice, then shift 2")
        << 3 << QList<int>{Qt::Key_2, Qt::Key_2, Qt::Key_2} << QList<int>{0, 0, shift} << QList<int>{0, 300, 0}
        << QStringList{"$ 0", "$ 300", "$ 0"};
    QTest::newRow("shift 2 goes below zero") << 3 << QList<int>{Qt::Key_2} << QList<int>{shift}
                                             << QList<int>{0, -300, 0} << QStringList{"$ 0", "$ -300", "$ 0"};
    QTest::newRow("keys above the teams") << 3 << QList<int>{Qt::Key_4, Qt::Key_0} << QList<int>{0, 0}
                                          << QList<int>{0, 0, 0} << QStringList{"$ 0", "$ 0", "$ 0"};
    QTest::newRow("ctrl and alt") << 3 << QList<int>{Qt::Key_2, Qt::Key_2, Qt::Key_2}
                                  << QList<int>{ctrl, alt, ctrl | shift} << QList<int>{0, 0, 0}
                                  << QStringList{"$ 0", "$ 0", "$ 0"};
    // Keypad digits carry Qt::KeypadModifier, which sets them apart from the top row, and score
    // nothing.
    QTest::newRow("keypad digits") << 3 << QList<int>{Qt::Key_1, Qt::Key_2} << QList<int>{keypad, keypad}
                                   << QList<int>{0, 0, 0} << QStringList{"$ 0", "$ 0", "$ 0"};
    QList<int> ten(10, 0);
    // Key 0 is team 10, index 9; two presses of 300 give 600.
    ten[9] = 600;
    QStringList tenLabels(10, QStringLiteral("$ 0"));
    tenLabels[9] = QStringLiteral("$ 600");
    QTest::newRow("ten teams, key 0") << 10 << QList<int>{Qt::Key_0, Qt::Key_0} << QList<int>{0, 0} << ten << tenLabels;
    QList<int> many{Qt::Key_1};
    QList<int> manyMods{0};
    // Five presses in all make 5 * 300 = 1500, enough to need a separator in the label.
    for (int i = 0; i < 4; ++i) {
        many << Qt::Key_1;
        manyMods << 0;
    }
    QTest::newRow("grouped text") << 1 << many << manyMods << QList<int>{1500} << QStringList{"$ 1,500"};
}

void RulesOfPlayTest::scoringKeys()
{
    QFETCH(int, teams);
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, modifiers);
    QFETCH(QList<int>, scores);
    QFETCH(QStringList, labels);
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(teams);
    // Cell 12 is row 2, hence the value. It stays after the TV closes, and the digit keys score
    // with it.
    play.playClue(12); // $300
    for (int i = 0; i < keys.size(); ++i)
        play.key(Qt::Key(keys[i]), Qt::KeyboardModifiers(modifiers[i]));
    for (int t = 0; t < teams; ++t) {
        QCOMPARE(play.play().Scores[t], scores[t]);
        QCOMPARE(board->lblScore[t]->text(), labels[t]);
        // Both sets of labels have to follow a score change, or the two displays would disagree.
        QCOMPARE(board->lblScore2[t]->text(), labels[t]);
    }
}

void RulesOfPlayTest::keysDoNothingWhileTvShown()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(3);
    // Played first so that the keys have a value to score with. Without it key 1 would do nothing
    // even with the TV closed, and the check on the score would prove nothing.
    play.playClue(0);
    play.press(12);
    play.key(Qt::Key_1);
    play.nextRoundKey();
    play.quitKey();
    QVERIFY(!play.closed());
    QCOMPARE(play.play().CurrentRound, int16_t(1));
    QCOMPARE(play.play().Scores[0], 0);
    QCOMPARE(board->TvMarker(), QStringLiteral("SA|12"));
}

void RulesOfPlayTest::digitKeysBeforeFirstClue()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(3);
    // The value is 0 until a clue has been opened, and a digit key is ignored while it is.
    QCOMPARE(board->CurrentValue, int16_t(0));
    play.key(Qt::Key_1);
    QCOMPARE(play.play().Scores[0], 0);
}

void RulesOfPlayTest::quitClosesWithoutScores()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    play.start(3);
    play.playClue(0);
    // Gives team 1 some points, so that the missing scores box is not simply due to a game without
    // scores.
    play.key(Qt::Key_1);
    play.sound.clearCalls();
    play.quitKey();
    QVERIFY(play.closed());
    QVERIFY(play.prompts.shown.isEmpty());
    QVERIFY(play.cues().isEmpty());
    // Quitting shuts the sound down and brings back the selection window, without the closing cue
    // 106.
    QVERIFY(play.sound.calls().contains(QStringLiteral("shutdown")));
    QVERIFY(play.game->existingSelect() && play.game->existingSelect()->isVisible());
}

void RulesOfPlayTest::commandsDuringFinal_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("boxes");
    QTest::newRow("next round ends the game") << int(Qt::Key_N) << 1;
    QTest::newRow("quit shows no scores") << int(Qt::Key_Q) << 0;
}

void RulesOfPlayTest::commandsDuringFinal()
{
    QFETCH(int, key);
    QFETCH(int, boxes);
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    play.start(2);
    play.nextRoundKey();
    play.nextRoundKey();
    QCOMPARE(play.play().CurrentRound, int16_t(3));
    play.nextOnTV(); // the final category
    play.key(Qt::Key(key), kAllThree);
    QVERIFY(!play.closed()); // nothing while the TV is shown
    for (int i = 0; i < 3; ++i)
        play.nextOnTV(); // answer (cue 105 ends at once), question, close
    QVERIFY(!play.tvShown());
    // The final is over, but with two teams the board stays open. The next-round key now ends the
    // game with one box, while quitting ends it with none.
    play.key(Qt::Key(key), kAllThree);
    QVERIFY(play.closed());
    QCOMPARE(int(play.prompts.shown.size()), boxes);
}

void RulesOfPlayTest::scoresBox_data()
{
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<QString>("text");
    QTest::newRow("tie") << QList<int>{1500, 1500} << "Team 1: $ 1,500  TIED\r\nTeam 2: $ 1,500";
    QTest::newRow("three") << QList<int>{300, 1200, 800} << "Team 2: $ 1,200  WINNER\r\nTeam 3: $ 800\r\nTeam 1: $ 300";
}

void RulesOfPlayTest::scoresBox()
{
    QFETCH(QList<int>, scores);
    QFETCH(QString, text);
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    play.start(scores.size());
    play.afterTheFinal(scores);
    play.sound.clearCalls();
    // The round is already 3, so there is no further round to go to and the key ends the game.
    play.nextRoundKey(); // N moves past the final
    QVERIFY(play.closed());
    QCOMPARE(play.prompts.shown.size(), 1);
    const pryx::PromptRequest &box = play.prompts.shown[0];
    QCOMPARE(box.text, text);
    QCOMPARE(box.title, QStringLiteral("Scores"));
    QCOMPARE(box.buttons, pryx::PromptButtons::Ok);
    QCOMPARE(box.icon, pryx::PromptIcon::None);
    QCOMPARE(play.cues(), QList<int>{106});
}

void RulesOfPlayTest::noScoresBoxWithoutTeams()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    play.start(0);
    play.sound.clearCalls();
    play.afterTheFinal(); // without teams the cleared board moves on by itself
    QVERIFY(play.closed());
    // With no teams there is nothing to rank: the closing cue sounds, but no box appears.
    QVERIFY(play.prompts.shown.isEmpty());
    QCOMPARE(play.cues(), QList<int>{106});
    QVERIFY(play.game->existingSelect() && play.game->existingSelect()->isVisible());
}

void RulesOfPlayTest::lastClueOfRoundOneWithoutTeams()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    play.start(0);
    for (int cell = 1; cell < 30; ++cell)
        play.override(cell);
    play.sound.clearCalls();
    play.playClue(0);
    // 102 is the chime for the cleared board and 103 the start of round 2; without teams no press
    // is needed in between.
    QCOMPARE(play.cues(), QList<int>({102, 103}));
    QCOMPARE(play.play().CurrentRound, int16_t(2));
    QCOMPARE(play.play().ClearedCells, int16_t(0));
}

void RulesOfPlayTest::lastClueWithTeamsWaitsForPress()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    play.start(1);
    for (int cell = 1; cell < 30; ++cell)
        play.override(cell);
    play.sound.clearCalls();
    play.playClue(0);
    QCOMPARE(play.cues(), QList<int>{102});
    QCOMPARE(play.play().CurrentRound, int16_t(1));
    // While the board waits, the last clue can still be scored: the key adds its $100 before the
    // press moves on.
    play.key(Qt::Key_1);
    QCOMPARE(play.play().Scores[0], 100);
    // Cell 0 is already empty, and pressing it is what starts round 2.
    play.press(0);
    QCOMPARE(play.play().CurrentRound, int16_t(2));
    QCOMPARE(play.cues(), QList<int>({102, 103}));

    // Round 2 cleared: no chime, still waiting for a press.
    for (int cell = 1; cell < 30; ++cell)
        play.override(cell);
    play.playClue(0);
    QCOMPARE(play.cues(), QList<int>({102, 103}));
    QCOMPARE(play.play().CurrentRound, int16_t(2));
}

void RulesOfPlayTest::pressDuringClearedChimeStartsNextRound()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(2);
    QVERIFY(WhileClearedChimePlays(play, [&] {
        // The press starts round 2 while the handler of round 1 is still waiting. When the chime
        // ends, that handler must leave the new round alone. Cell 7 then shows 2 * 200 = $400.
        play.press(7); // an empty cell while cue 102 plays
        play.sound.finishNow();
    }));
    QCOMPARE(play.play().CurrentRound, int16_t(2));
    QCOMPARE(play.cues(), QList<int>({102, 103}));
    QCOMPARE(board->vseQuestion[7]->caption(), QStringLiteral("$400"));
}

void RulesOfPlayTest::nextRoundKeyDuringChimeMovesOneRound()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    play.start(0);
    QVERIFY(WhileClearedChimePlays(play, [&] {
        // Without teams the board also moves on by itself after the chime. The key and the end of
        // the chime together must still make one move, or play would land in round 3.
        play.nextRoundKey();
        play.sound.finishNow();
    }));
    QCOMPARE(play.play().CurrentRound, int16_t(2)); // not on to the final
}

void RulesOfPlayTest::quitDuringClearedChime()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    play.start(0);
    // There is no finishNow here: closing the board has to end the wait by itself, or this call
    // would not return.
    QVERIFY(WhileClearedChimePlays(play, [&] { play.quitKey(); }));
    QVERIFY(play.closed());
    QCOMPARE(play.play().CurrentRound, int16_t(1)); // the waiting handler stopped
    // Retried because the form is deleted some time after it closes, once events have been
    // handled.
    QTRY_VERIFY(play.board.isNull());
}

void RulesOfPlayTest::closingDuringThinkingTime()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(2);
    play.nextRoundKey();
    play.nextRoundKey();
    // Shows the category. The next click starts the thinking music, and the hook closes the window
    // during it.
    play.nextOnTV();
    play.sound.finishAfterReads(-1);
    bool closedMeanwhile = false;
    play.sound.onStatusRead([&](int32_t) {
        if (!closedMeanwhile) {
            // Set first, since closing may read the sound status again and come back here.
            closedMeanwhile = true;
            board->close();
        }
    });
    play.nextOnTV();
    play.sound.onStatusRead(nullptr);
    QVERIFY(closedMeanwhile);
    QVERIFY(play.closed());
    // Closing the window during the final shows no scores box, although two teams are playing.
    QVERIFY(play.prompts.shown.isEmpty());
    // `board` is a plain pointer and must not be used after the close; play.board turns null when
    // the form is gone.
    QTRY_VERIFY(play.board.isNull());
}

void RulesOfPlayTest::aNewRoundForgetsTheStashedTitles_data()
{
    QTest::addColumn<bool>("toTheFinal");
    QTest::newRow("a round without that column") << false;
    QTest::newRow("the final's empty grid") << true;
}

// Round 1's column 2 goes off the board (its title into the stash); the next
// round has no title there, so putting a cell back does nothing.
void RulesOfPlayTest::aNewRoundForgetsTheStashedTitles()
{
    QFETCH(bool, toTheFinal);
    BoardPlay play;
    const QByteArray round2 = RoundSection(2, Titles(2, {0, 1, 3, 4, 5})) + CluesOf(2);
    // Leaving out round 2 makes the next-round key go straight to the final, so one test body
    // serves both rows.
    QVERIFY(play.writeSetText(RoundSection(1, Titles(1, {0, 1, 2, 3, 4, 5})) + CluesOf(1) +
                              (toTheFinal ? QByteArray() : round2) + FinalSection()));
    frmMain *board = play.start(2);
    // The whole of column 2: cells six apart, one from each row.
    for (int cell : {2, 8, 14, 20, 26})
        play.override(cell);
    QCOMPARE(board->StashedTitle[2], QStringLiteral("R1C2"));

    play.nextRoundKey();
    QCOMPARE(int(play.play().CurrentRound), toTheFinal ? 3 : 2);
    if (toTheFinal) {
        // Four clicks take the final through category, answer and question to the closed TV.
        play.nextOnTV();
        play.nextOnTV();
        play.nextOnTV();
        play.nextOnTV();
    }
    QVERIFY(!play.tvShown());
    // A title left behind would let the override below put R1C2 over a column that has no title in
    // the new round.
    for (const QString &stash : board->StashedTitle)
        QVERIFY(stash.isEmpty());
    // Read from the board because it differs by row: 5 with one column missing, 30 after the
    // final.
    const int cleared = play.play().ClearedCells;
    play.override(14);
    QVERIFY(board->vseCategory[2]->caption().isEmpty());
    QVERIFY(board->vseQuestion[14]->caption().isEmpty());
    QCOMPARE(int(play.play().ClearedCells), cleared);
}

void RulesOfPlayTest::theTvKeepsItsPlainFace_data()
{
    QTest::addColumn<bool>("revealFirst");
    QTest::addColumn<int>("cell");
    QTest::newRow("an ordinary cell") << false << 0;
    QTest::newRow("after the category reveal") << true << 0;
    QTest::newRow("a daily double first") << false << 29;
}

// The TV's answers and questions stay in the TV's plain face, whatever
// panel the TV grew out of before.
void RulesOfPlayTest::theTvKeepsItsPlainFace()
{
    QFETCH(bool, revealFirst);
    QFETCH(int, cell);
    BoardPlay play; // daily doubles in cells 29 and 28
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(2);
    if (revealFirst)
        QTest::mouseClick(board->vseCategory[0], Qt::LeftButton);
    play.press(cell);
    // Cell 29 opens with the daily double picture, which has no text, so it takes one more click
    // to reach the answer.
    if (cell == 29)
        play.nextOnTV();
    // cell / 6 is the clue number, so cell 0 must end in A0 and cell 29 in A4.
    QVERIFY(play.tvText().endsWith(QStringLiteral("A%1").arg(cell / 6)));
    QVERIFY(!board->vseTV->fontBold());
    QVERIFY(!board->vseTV->fontItalic());
    // Moves on to the question, which has to keep the plain face as well.
    play.nextOnTV();
    QVERIFY(!board->vseTV->fontBold());
    QVERIFY(!board->vseTV->fontItalic());
}

// Real widgets are built here, so the runner needs a full QApplication.
QTEST_MAIN(RulesOfPlayTest)
#include "tst_rulesofplay.moc"
