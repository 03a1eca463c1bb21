// The window-free rules of play: score text, scores box, marker, draws, keys.
#include "core/rules/PlayRules.h"
#include "core/rules/TvStep.h"
#include "tests/support/ScriptedSeams.h"

#include <QtTest>

using namespace pryx::rules;

// Checks the free functions of pryx::rules and the TV marker conversions against fixed tables,
// with no window behind them. Each _data slot fills named rows, and the slot of the same base name
// runs once per row, looks its columns up by name and compares. The tables share one board layout,
// six columns by five rows numbered row by row, so cell 7 is row 1, column 1. Key handling has two
// stages: BoardKeyCode turns a Qt key into a code, and InterpretKey turns such a code into a
// command.
class PlayRulesTest : public QObject {
    Q_OBJECT
private slots:
    void scoreText_data();
    void scoreText();
    void scoreTextFollowsLocaleGrouping();
    void scoresBox_data();
    void scoresBox();
    void marker_data();
    void marker();
    void clueKeys_data();
    void clueKeys();
    void dailyDoubles_data();
    void dailyDoubles();
    void drawNeverHangs();
    void boardKeyCode_data();
    void boardKeyCode();
    void interpretKey_data();
    void interpretKey();
};

void PlayRulesTest::scoreText_data()
{
    QTest::addColumn<int>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("millions") << 1234567 << "$ 1,234,567";
    QTest::newRow("zero") << 0 << "$ 0";
    QTest::newRow("negative") << -500 << "$ -500";
    QTest::newRow("negative grouped") << -1500 << "$ -1,500";
    QTest::newRow("three digits") << 300 << "$ 300";
    QTest::newRow("largest") << 2147483647 << "$ 2,147,483,647";
    // Written as a subtraction because 2147483648 does not fit in an int; negating that literal
    // would give a wider type than the int column takes.
    QTest::newRow("smallest") << (-2147483647 - 1) << "$ -2,147,483,648";
}

void PlayRulesTest::scoreText()
{
    QFETCH(int, amount);
    QFETCH(QString, text);
    QCOMPARE(ScoreText(amount, QLocale::c()), text);
    QCOMPARE(ScoreText(amount, QLocale(QLocale::English, QLocale::UnitedStates)), text);
}

void PlayRulesTest::scoreTextFollowsLocaleGrouping()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // The separators change with the locale, while the dollar sign and the blank stay in front.
    QCOMPARE(ScoreText(1234567, german), QStringLiteral("$ 1.234.567"));
}

void PlayRulesTest::scoresBox_data()
{
    QTest::addColumn<QVector<int>>("scores");
    QTest::addColumn<QString>("text");
    // Just the first line carries a suffix: TIED when the second score equals the top one,
    // otherwise WINNER, and none for a single team.
    QTest::newRow("tie of two") << QVector<int>{1500, 1500} << "Team 1: $ 1,500  TIED\r\nTeam 2: $ 1,500";
    QTest::newRow("three teams") << QVector<int>{300, 1200, 800}
                                 << "Team 2: $ 1,200  WINNER\r\nTeam 3: $ 800\r\nTeam 1: $ 300";
    QTest::newRow("one team") << QVector<int>{700} << "Team 1: $ 700";
    QTest::newRow("tie below winner") << QVector<int>{100, 900, 100}
                                      << "Team 2: $ 900  WINNER\r\nTeam 1: $ 100\r\nTeam 3: $ 100";
    // Beyond what a six-digit key could order: negative and huge scores.
    QTest::newRow("numeric ranking") << QVector<int>{-70000, 1000000, -500, 939999, 0}
                                     << "Team 2: $ 1,000,000  WINNER\r\nTeam 4: $ 939,999\r\nTeam 5: $ 0\r\n"
                                        "Team 3: $ -500\r\nTeam 1: $ -70,000";
    // Ties go by team number, not by text: sorted as strings, Team 10 would come before Team 9.
    QTest::newRow("ten teams, tie on top")
        << QVector<int>{0, 0, 0, 0, 0, 0, 0, 0, 200, 200}
        << "Team 9: $ 200  TIED\r\nTeam 10: $ 200\r\nTeam 1: $ 0\r\nTeam 2: $ 0\r\nTeam 3: $ 0\r\n"
           "Team 4: $ 0\r\nTeam 5: $ 0\r\nTeam 6: $ 0\r\nTeam 7: $ 0\r\nTeam 8: $ 0";
}

void PlayRulesTest::scoresBox()
{
    QFETCH(QVector<int>, scores);
    QFETCH(QString, text);
    std::array<int32_t, 10> all{};
    for (int i = 0; i < scores.size(); ++i)
        all[i] = scores[i];
    // Scores of teams not in play never show.
    for (size_t i = scores.size(); i < all.size(); ++i)
        all[i] = 99999;
    // The function gets all ten slots and a team count. For the row with {700} the nine other
    // slots hold 99999, so a ranking that read past the count would put another team on top.
    QCOMPARE(ScoresBoxText(all, scores.size(), QLocale::c()), text);
}

void PlayRulesTest::marker_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("written"); // the marker the step writes back
    using pryx::TvStep;
    // A marker here is a two-letter kind, a bar and a cell number; the final uses -1 because it
    // has no cell on the board.
    QTest::newRow("answer") << "SA|17" << int(TvStep::Answer) << 17 << "SA|17";
    QTest::newRow("final") << "FC|-1" << int(TvStep::FinalPicture) << -1 << "FC|-1";
    QTest::newRow("final category") << "FQ|-1" << int(TvStep::FinalCategory) << -1 << "FQ|-1";
    QTest::newRow("daily double") << "SQ|28" << int(TvStep::DailyDoublePicture) << 28 << "SQ|28";
    QTest::newRow("no") << "NO" << int(TvStep::Nothing) << 0 << "NO";
    // The question step is written as an empty marker, so its cell number does not survive being
    // written and read back.
    QTest::newRow("empty") << "" << int(TvStep::Question) << 0 << "";
    // Reading the number stops at the x, and the marker written back has lost it.
    QTest::newRow("trailing text") << "SQ|5x" << int(TvStep::DailyDoublePicture) << 5 << "SQ|5";
    QTest::newRow("unknown kind is the question") << "XY|3" << int(TvStep::Question) << 3 << "";
    QTest::newRow("lower case is no kind") << "sa|3" << int(TvStep::Question) << 3 << "";
}

void PlayRulesTest::marker()
{
    QFETCH(QString, marker);
    QFETCH(int, step);
    QFETCH(int, number);
    QFETCH(QString, written);
    const pryx::TvState value = pryx::ParseTvMarker(marker);
    QCOMPARE(int(value.step), step);
    QCOMPARE(value.cell, number);
    QCOMPARE(pryx::TvMarkerText(value), written);
}

void PlayRulesTest::clueKeys_data()
{
    QTest::addColumn<int>("round");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("question");
    QTest::newRow("cell 0") << 1 << 0 << "Round1Category0"
                            << "Answer0"
                            << "Question0";
    // The category is cell % 6 and the clue number cell / 6: 29 % 6 = 5 and 29 / 6 = 4.
    QTest::newRow("cell 29 round 2") << 2 << 29 << "Round2Category5"
                                     << "Answer4"
                                     << "Question4";
    QTest::newRow("cell 20") << 1 << 20 << "Round1Category2"
                             << "Answer3"
                             << "Question3";
    // Round 3 has a single clue, so its keys carry no number.
    QTest::newRow("final") << 3 << -1 << "Final"
                           << "Answer"
                           << "Question";
}

void PlayRulesTest::clueKeys()
{
    QFETCH(int, round);
    QFETCH(int, cell);
    const ClueKeys keys = ClueKeysFor(round, cell);
    QTEST(keys.section, "section");
    QTEST(keys.answerKey, "answer");
    QTEST(keys.questionKey, "question");
}

void PlayRulesTest::dailyDoubles_data()
{
    QTest::addColumn<QVector<int>>("titledColumns");
    QTest::addColumn<QVector<double>>("draws");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    // Counting the draws shows that a refused cell costs one draw and that drawing stops once
    // enough cells are found.
    QTest::addColumn<int>("drawsUsed");
    // Column 0 and 2 empty: draws 0.0 (cell 0) and 0.05 (cell 1 -> column 1).
    QTest::newRow("four titles, skip empty")
        << QVector<int>{1, 3, 4, 5} << QVector<double>{0.0, 0.05, 0.05, 0.99} << 1 << 29 << 4;
    // 0.5 * 30 gives cell 15, the next two draws repeat it, and 0.54 * 30 = 16.2 gives 16.
    QTest::newRow("second differs from first")
        << QVector<int>{0, 1, 2, 3, 4, 5} << QVector<double>{0.5, 0.5, 0.5, 0.54} << 15 << 16 << 4;
    // With three titles one cell fills both slots. 0.05 gives cell 1 in the empty column 1, then
    // 0.34 * 30 = 10.2 gives cell 10 in column 4; 0.9 stays unused.
    QTest::newRow("three titles, one daily double")
        << QVector<int>{0, 2, 4} << QVector<double>{0.05, 0.34, 0.9} << 10 << 10 << 2;
    QTest::newRow("one title") << QVector<int>{5} << QVector<double>{0.0, 0.19} << 5 << 5 << 2;
}

void PlayRulesTest::dailyDoubles()
{
    QFETCH(QVector<int>, titledColumns);
    QFETCH(QVector<double>, draws);
    std::array<bool, kCellCount> inPlay{};
    int cleared = 0;
    for (int column = 0; column < kColumnCount; ++column) {
        const bool titled = titledColumns.contains(column);
        // An untitled column takes its five cells out of play, so three titles pass 15 to
        // DrawDailyDoubles.
        if (!titled)
            cleared += 5;
        for (int row = 0; row < kRowCount; ++row)
            inPlay[row * kColumnCount + column] = titled;
    }
    pryx::ScriptedRandom random(draws);
    const std::array<int16_t, 2> cells = DrawDailyDoubles(random, inPlay, cleared);
    QTEST(int(cells[0]), "first");
    QTEST(int(cells[1]), "second");
    QTEST(random.position, "drawsUsed");
}

void PlayRulesTest::drawNeverHangs()
{
    // A generator stuck on an empty cell still ends with a cell in play.
    pryx::ScriptedRandom random({0.0});
    // The draw points at cell 0, which the predicate refuses, so the 7 has to come from a way out
    // that does not depend on the generator.
    QCOMPARE(DrawCell(random, [](int cell) { return cell == 7; }), 7);
    // The result -1 means that no cell is in play.
    QCOMPARE(DrawCell(random, [](int) { return false; }), -1);
    // A draw of exactly 1.0 stays on the board.
    pryx::ScriptedRandom edge({1.0});
    // 1.0 * 30 would be 30, one past the last cell, so the result is held at 29.
    QCOMPARE(DrawCell(edge, [](int) { return true; }), 29);
}

void PlayRulesTest::boardKeyCode_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("scanCode");
    QTest::addColumn<int>("code");
    QTest::newRow("digit 2") << int(Qt::Key_2) << 0 << 0 << 50;
    QTest::newRow("digit 0") << int(Qt::Key_0) << 0 << 0 << 48;
    // Keypad digits get codes apart from the top row, 98 instead of 50, and InterpretKey then
    // refuses 98.
    QTest::newRow("keypad 2") << int(Qt::Key_2) << int(Qt::KeypadModifier) << 88 << 98;
    // Shift changes the reported key to @, so the digit has to be found from the scan code, 11 for
    // the 2 key.
    QTest::newRow("shifted 2 on X11") << int(Qt::Key_At) << int(Qt::ShiftModifier) << 11 << 50;
    QTest::newRow("shifted 0 on X11") << int(Qt::Key_ParenRight) << int(Qt::ShiftModifier) << 19 << 48;
    QTest::newRow("Q") << int(Qt::Key_Q) << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier) << 24 << 81;
    QTest::newRow("other") << int(Qt::Key_F1) << 0 << 67 << 0;
}

void PlayRulesTest::boardKeyCode()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, scanCode);
    QTEST(BoardKeyCode(key, Qt::KeyboardModifiers(modifiers), quint32(scanCode)), "code");
}

void PlayRulesTest::interpretKey_data()
{
    QTest::addColumn<int>("key");
    // A bit mask: 1 is Shift, 2 is Ctrl and 4 is Alt, so 7 means all three and 6 lacks Shift.
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("teams");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<int>("team");
    QTest::addColumn<int>("delta");
    const int none = int(KeyCommand::None), score = int(KeyCommand::Score);
    QTest::newRow("key 2 adds") << 50 << 0 << 300 << 3 << score << true << 2 << 300;
    QTest::newRow("shift 2 subtracts") << 50 << 1 << 300 << 3 << score << true << 2 << -300;
    // The digit is swallowed although no such team plays: consumed is true, but there is no
    // command. With no clue value or no teams at all, the key is passed on instead.
    QTest::newRow("key 4 above teams") << 52 << 0 << 300 << 3 << none << true << 0 << 0;
    QTest::newRow("key 0 above teams") << 48 << 0 << 300 << 3 << none << true << 0 << 0;
    QTest::newRow("key 0 is team 10") << 48 << 0 << 300 << 10 << score << true << 10 << 300;
    QTest::newRow("ctrl 2") << 50 << 2 << 300 << 3 << none << false << 0 << 0;
    QTest::newRow("alt 2") << 50 << 4 << 300 << 3 << none << false << 0 << 0;
    QTest::newRow("no clue yet") << 50 << 0 << 0 << 3 << none << false << 0 << 0;
    QTest::newRow("no teams") << 49 << 0 << 300 << 0 << none << false << 0 << 0;
    QTest::newRow("keypad 2") << 98 << 0 << 300 << 3 << none << false << 0 << 0;
    // The board commands need all three modifiers, but neither a clue value nor teams.
    QTest::newRow("quit") << 81 << 7 << 0 << 0 << int(KeyCommand::CloseBoard) << true << 0 << 0;
    QTest::newRow("next round") << 78 << 7 << 0 << 0 << int(KeyCommand::NextRound) << true << 0 << 0;
    QTest::newRow("ctrl alt N") << 78 << 6 << 0 << 0 << none << false << 0 << 0;
    QTest::newRow("plain Q") << 81 << 0 << 300 << 3 << none << false << 0 << 0;
}

void PlayRulesTest::interpretKey()
{
    QFETCH(int, key);
    QFETCH(int, shift);
    QFETCH(int, value);
    QFETCH(int, teams);
    const KeyAction action = InterpretKey(key, shift, value, teams);
    QTEST(int(action.command), "command");
    QTEST(action.consumed, "consumed");
    QTEST(action.team, "team");
    QTEST(int(action.delta), "delta");
}

QTEST_GUILESS_MAIN(PlayRulesTest)
#include "tst_playrules.moc"
