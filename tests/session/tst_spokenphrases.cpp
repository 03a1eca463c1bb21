// The phrases a screen reader says for the game's events, and the fixed
// draw the screen-reader test plays on.
#include "core/rules/PlayRules.h"
#include "core/rules/Random.h"
#include "core/session/SpokenPhrases.h"

#include <QtTest>
#include <limits>

// Holds spoken score changes, round openings and flattened texts to exact strings, and checks that
// a fixed seed repeats its draw. Qt Test runs each _data slot first and then calls the slot of the
// same name once per row, so column names and types must match the QFETCH lines there. The slots
// share no state.
class SpokenPhrasesTest : public QObject {
    Q_OBJECT
private slots:
    void scores_data();
    void scores();
    void rounds_data();
    void rounds();
    void oneLine();
    void aFixedSeedDrawsTheSameEveryRound();
};

void SpokenPhrasesTest::scores_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("phrase");
    using R = pryx::ScoreReason;
    QTest::newRow("a team key") << int(R::TeamKey) << 300 << 300 << "Team 1, $ 300";
    // A plain change speaks only the new total, with the minus sign after the dollar sign: 200
    // less 300 is "$ -100".
    QTest::newRow("taken away") << int(R::TeamKey) << -300 << -100 << "Team 1, $ -100";
    QTest::newRow("a wager's step") << int(R::Wager) << 100 << 1100 << "Team 1, $ 1,100";
    // For an undo, change is the step that the undo itself made, so the phrase turns its sign
    // round: -300 takes back an addition and is spoken as "plus $ 300". A redo keeps the sign.
    QTest::newRow("undo of an addition") << int(R::Undo) << -300 << 0 << "Undone: Team 1 plus $ 300, now $ 0";
    QTest::newRow("undo of a subtraction") << int(R::Undo) << 200 << 500 << "Undone: Team 1 minus $ 200, now $ 500";
    QTest::newRow("redo") << int(R::Redo) << 300 << 300 << "Redone: Team 1 plus $ 300, now $ 300";
    // The smallest int32_t has no positive counterpart, so "minus" with a positive amount would
    // overflow; the signed number is spoken instead.
    QTest::newRow("redo of the largest loss")
        << int(R::Redo) << std::numeric_limits<int32_t>::min() << std::numeric_limits<int32_t>::min()
        << "Redone: Team 1 $ -2,147,483,648, now $ -2,147,483,648";
}

void SpokenPhrasesTest::scores()
{
    QFETCH(int, reason);
    QFETCH(int, change);
    QFETCH(int, total);
    QFETCH(QString, phrase);
    pryx::ScoreEntry entry;
    entry.team = 1;
    entry.reason = pryx::ScoreReason(reason);
    entry.change = change;
    entry.total = total;
    QCOMPARE(pryx::ScorePhrase(entry, QStringLiteral("Team 1")), phrase);
}

void SpokenPhrasesTest::rounds_data()
{
    QTest::addColumn<int>("round");
    QTest::addColumn<QString>("ring");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("no ring") << 1 << QString() << "Round 1 begins";
    QTest::newRow("the ring on a cell") << 2 << "$200, Planets"
                                        << "Round 2 begins; the ring is on $200, Planets";
}

void SpokenPhrasesTest::rounds()
{
    QFETCH(int, round);
    QFETCH(QString, ring);
    QFETCH(QString, phrase);
    QCOMPARE(pryx::RoundBegunPhrase(round, ring), phrase);
}

void SpokenPhrasesTest::oneLine()
{
    // The line break and the space after it in "three\n sides" must shrink to one space.
    QCOMPARE(pryx::OneLine(QStringLiteral("A flat shape\nwith three\n sides")),
             QStringLiteral("A flat shape with three sides"));
}

// The screen-reader test (tests/a11y/run_orca.sh) finds its daily double on
// the second cell of a full first round with the seed 5, round after round.
void SpokenPhrasesTest::aFixedSeedDrawsTheSameEveryRound()
{
    pryx::FixedSeedRandom random(5);
    std::array<bool, pryx::rules::kCellCount> inPlay{};
    inPlay.fill(true);
    for (quint64 clock : {0ull, 1234ull, 987654321ull}) {
        // Each pass reseeds the same object, so neither the clock value nor the draws already made
        // may show in the result.
        random.seed(clock);
        const auto cells = pryx::rules::DrawDailyDoubles(random, inPlay, 0);
        QCOMPARE(cells, (std::array<int16_t, 2>{20, 1}));
    }
}

QTEST_GUILESS_MAIN(SpokenPhrasesTest)
#include "tst_spokenphrases.moc"
