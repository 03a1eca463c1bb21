// A whole game on the real board, played only through clicks and keys: two
// rounds, their daily doubles, the final and the scores box, with three teams.
#include "BoardPlay.h"

#include <QLabel>

using pryxtest::BoardPlay;

class WholeGameTest : public QObject {
    Q_OBJECT
private slots:
    // Amounts such as "$ 8,400" are compared literally below, so grouping must not depend on the
    // machine's locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void twoRoundsFinalAndThreeTeams();

private:
    void checkScores(BoardPlay &play, const std::array<int, 3> &expected);
};

// Compares the model's scores with the expected ones, then both sets of labels with the model, so
// a score that changes without its label fails at once.
void WholeGameTest::checkScores(BoardPlay &play, const std::array<int, 3> &expected)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (int t = 0; t < 3; ++t) {
        QCOMPARE(play.play().Scores[t], expected[t]);
        // A label keeps the layout's plain form until its team scores again.
        const QString label = play.board->lblScore[t]->text();
        const QString grouped = QStringLiteral("$ ") + english.toString(expected[t]);
        const QString plain = QStringLiteral("$ ") + QString::number(expected[t]);
        // For 1200 either "$ 1,200" or "$ 1200" passes; below a thousand the two forms are the
        // same.
        QVERIFY2(label == grouped || label == plain, qPrintable(label));
        QCOMPARE(play.board->lblScore2[t]->text(), label);
    }
}

void WholeGameTest::twoRoundsFinalAndThreeTeams()
{
    // The daily doubles sit in the last two cells, so each round plays 28 ordinary clues first.
    BoardPlay play({0.99, 0.95}); // daily doubles in cells 29 and 28 of both rounds
    QVERIFY(play.installed);
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(3);
    QVERIFY(board);
    std::array<int, 3> expected{0, 0, 0};
    const std::array<Qt::Key, 3> teamKey{Qt::Key_1, Qt::Key_2, Qt::Key_3};

    for (int round = 1; round <= 2; ++round) {
        QCOMPARE(int(play.play().CurrentRound), round);
        for (int cell = 0; cell < 30; ++cell) {
            // Cell 17 in round 2 is in row 2, so it is worth (2 + 1) * 2 * 100 = $600.
            const int value = (cell / 6 + 1) * round * 100;
            const QString where = QStringLiteral("R%1C%2").arg(round).arg(cell % 6);
            const int row = cell / 6;
            QCOMPARE(board->vseQuestion[cell]->caption(), QStringLiteral("$%1").arg(value));
            play.press(cell);
            const int team = cell % 3;
            // A daily double puts an extra page on the TV before its answer, hence one more step.
            if (cell >= 28) {
                QCOMPARE(board->TvMarker(), QStringLiteral("SQ|%1").arg(cell));
                play.nextOnTV();
            }
            QCOMPARE(play.tvText(), where + QStringLiteral("A%1").arg(row));
            QCOMPARE(board->lblCategory->text(), where);
            QCOMPARE(board->lblValue->text(), QStringLiteral("$%1").arg(value));
            play.nextOnTV();
            QCOMPARE(play.tvText(), where + QStringLiteral("Q%1").arg(row));
            play.nextOnTV();
            QVERIFY(!play.tvShown());
            if (cell >= 28) {
                // The wager replaces the cell's value: cell 29 shows $1000 in round 2 but adds
                // only 400.
                for (int i = 0; i < 4; ++i)
                    play.key(teamKey[team]); // a $400 wager in steps of 100
                expected[team] += 400;
            } else {
                play.key(teamKey[team]);
                expected[team] += value;
                // True for cells 4, 9, 14, 19 and 24; cell 29 went to the wager branch. On cell 4
                // of round 1, team index 1 gains 100 and index 2 loses 100.
                if (cell % 5 == 4) { // a wrong reply before the right one
                    const int wrong = (cell + 1) % 3;
                    play.key(teamKey[wrong], Qt::ShiftModifier);
                    expected[wrong] -= value;
                }
            }
            checkScores(play, expected);
        }
        QCOMPARE(play.play().ClearedCells, int16_t(30));
        QCOMPARE(int(play.play().CurrentRound), round); // waits for a press
        // With the round cleared, pressing a used cell moves the game on; two different cells show
        // that the choice does not matter.
        play.press(round == 1 ? 0 : 17);
    }

    QCOMPARE(play.play().CurrentRound, int16_t(3));
    QCOMPARE(board->TvMarker(), QStringLiteral("FC|-1"));
    play.nextOnTV();
    QCOMPARE(play.tvText(), QStringLiteral("FinalC"));
    play.nextOnTV();
    QCOMPARE(play.tvText(), QStringLiteral("FinalA"));
    play.nextOnTV();
    QCOMPARE(play.tvText(), QStringLiteral("FinalQ"));
    play.nextOnTV();
    QVERIFY(!play.tvShown());
    for (int i = 0; i < 3; ++i)
        play.key(Qt::Key_1);
    // Each key press in the final is worth 100 and Shift subtracts: three presses add 300 for the
    // first team, two take 200 from the second.
    play.key(Qt::Key_2, Qt::ShiftModifier);
    play.key(Qt::Key_2, Qt::ShiftModifier);
    expected[0] += 300;
    expected[1] -= 200;
    checkScores(play, expected);
    // A check of the running sums against fixed numbers. Right replies and wagers give 9000, 8300
    // and 8300; wrong replies take 900, 2100 and 1500; the final adds 300 to the first and takes
    // 200 from the second.
    QCOMPARE(expected, (std::array<int, 3>{8400, 6000, 6800}));
    QVERIFY(play.prompts.shown.isEmpty());

    play.press(14);
    QVERIFY(play.closed());
    QCOMPARE(play.prompts.shown.size(), 1);
    QCOMPARE(play.prompts.shown[0].title, QStringLiteral("Scores"));
    // Teams are listed by score, not by number, so Team 3 comes before Team 2.
    QCOMPARE(play.prompts.shown[0].text,
             QStringLiteral("Team 1: $ 8,400  WINNER\r\nTeam 3: $ 6,800\r\nTeam 2: $ 6,000"));
    // The full list in order, so a missing, extra or misplaced cue anywhere in the game fails
    // here.
    QCOMPARE(play.cues(), QList<int>({107, 103, 101, 101, 102, 103, 101, 101, 104, 105, 106}));
    // Polls while the event loop runs, since the board may be deleted only after the press has
    // returned.
    QTRY_VERIFY(play.board.isNull());
}

QTEST_MAIN(WholeGameTest)
#include "tst_wholegame.moc"
