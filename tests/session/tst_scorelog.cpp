// The score log of the game model: one entry per change, undo and redo as
// entries of their own, typed wagers with their cap, and the places of the
// room's scoreboard.
#include "core/session/GameSession.h"
#include "core/session/Standings.h"
#include "core/session/Wagers.h"
#include "tests/support/SessionGame.h"

#include <QSignalSpy>
#include <QtTest>
#include <limits>

using pryx::GameSession;
using pryx::ScoreReason;

namespace {

// A session of three teams on the full sample set, its clock moved by hand.
struct Game : pryxtest::SessionGame {
    // The game is running as soon as the object exists. A test that needs a second game calls
    // start() again on the same object.
    explicit Game(int teams = 3) { start(teams); }
    // A change of the team's score by this much, as the host types it.
    void change(int team, int32_t delta) { QVERIFY(session.correctScore(team, session.score(team) + delta)); }
};

// Where a clue of each kind is opened: a daily double of round 1 or 2, the
// final, or an ordinary clue.
void OpenClue(Game &g, const QString &kind)
{
    // No else follows: "dd2" ends round 1 here and then also takes the "dd" branch below, which
    // opens the daily double of round 2.
    if (kind == QLatin1String("dd2"))
        g.session.endRound();
    if (kind.startsWith(QLatin1String("dd")))
        g.dailyDoubleOn();
    else if (kind == QLatin1String("final"))
        g.finalOn();
    else
        g.answerOn(3);
}

} // namespace

// Each test makes its own Game, so entry numbers and game times start afresh and can be compared
// with fixed values.
class ScoreLogTest : public QObject {
    Q_OBJECT
private slots:
    void everyChangeIsOneEntry();
    void undoAndRedo_data();
    void undoAndRedo();
    void aNewGameClearsTheLog();
    void wagerLimits_data();
    void wagerLimits();
    void wagersFollowTheClue();
    void typedAmounts_data();
    void typedAmounts();
    void checkedWagers_data();
    void checkedWagers();
    void places_data();
    void places();
};

void ScoreLogTest::everyChangeIsOneEntry()
{
    Game g;
    QSignalSpy logged(&g.session, &GameSession::scoreLogged);
    QSignalSpy changed(&g.session, &GameSession::scoreChanged);
    // A view that hears of the entry can already undo it.
    QList<int> undoable;
    // Notes the undo target at the moment of the signal. The entry must already be in place then,
    // or a view that updates its undo button from this signal would lag one change behind.
    connect(&g.session, &GameSession::scoreLogged, this, [&](const pryx::ScoreEntry &) {
        undoable << (g.session.undoTarget() ? g.session.undoTarget()->number : 0);
    });

    // Taken right after the game started, so an entry's game time must equal the clock minus this
    // value.
    const qint64 started = g.clock.ms;
    g.change(2, 100); // before any clue
    g.playClue(8);
    g.clock.advanceMilliseconds(65'000);
    // The clue in cell 8 is worth $200 and the second argument subtracts, so team 1, which had
    // nothing, goes to -200.
    QVERIFY(g.session.teamKey(1, true));

    QCOMPARE(changed.size(), 2);
    QCOMPARE(logged.size(), 2);
    const auto &log = g.session.scoreLog();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0].number, 1);
    // A change made before any clue was opened belongs to no round and is logged with round 0,
    // though round 1 is running.
    QCOMPARE(log[0].round, 0);
    QCOMPARE(log[0].total, 100);
    const pryx::ScoreEntry &second = log[1];
    QCOMPARE(second.number, 2);
    QCOMPARE(second.time, g.clock.ms);
    QCOMPARE(second.gameTime, g.clock.ms - started);
    QCOMPARE(second.team, 1);
    QCOMPARE(second.round, 1);
    QCOMPARE(second.category, QStringLiteral("R1C2"));
    QCOMPARE(second.value, 200);
    QCOMPARE(second.change, -200);
    QCOMPARE(second.total, -200);
    QCOMPARE(second.reason, ScoreReason::TeamKey);
    QCOMPARE(qvariant_cast<pryx::ScoreEntry>(logged[1][0]), second);
    QCOMPARE(undoable, QList<int>({1, 2}));
    g.session.undo();
    // The undo is logged as an entry too, but it is not itself undone next: with entry 2 taken
    // back, the target falls to entry 1.
    QCOMPARE(undoable.last(), 1);
}

// Operations: "+T:N" a change of N for team T, "u" undo, "r" redo. Each
// string lists the scores of teams 1 and 2 afterwards and the reasons of the
// log, in order.
void ScoreLogTest::undoAndRedo_data()
{
    // "canUndo" and "canRedo" tell what is left after the last step, not whether that step worked.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("canUndo");
    QTest::addColumn<bool>("canRedo");
    QTest::newRow("undo the wrong press") << QStringList{"+1:300", "+1:300", "u"} << QList<int>{300, 0}
                                          << QStringList{"key 1 +300", "key 1 +300", "undo #2 1 -300"} << true << true;
    QTest::newRow("undo twice goes back in order")
        << QStringList{"+1:300", "+2:500", "u", "u"} << QList<int>{0, 0}
        << QStringList{"key 1 +300", "key 2 +500", "undo #2 2 -500", "undo #1 1 -300"} << false << true;
    QTest::newRow("redo makes it again") << QStringList{"+1:300", "u", "r"} << QList<int>{300, 0}
                                         << QStringList{"key 1 +300", "undo #1 1 -300", "redo #1 1 +300"} << true
                                         << false;
    // Change 2 is undone first, then change 1, so the redo brings back change 1. Undo is possible
    // again for it, and change 2 still waits for its own redo.
    QTest::newRow("redo in the reverse order of the undos")
        << QStringList{"+1:100", "+2:200", "u", "u", "r"} << QList<int>{100, 0}
        << QStringList{"key 1 +100", "key 2 +200", "undo #2 2 -200", "undo #1 1 -100", "redo #1 1 +100"} << true
        << true;
    // The change for team 2 drops the pending redo of change 1. The "r" after it is refused and
    // leaves no entry in the log.
    QTest::newRow("a new change ends the redos")
        << QStringList{"+1:100", "u", "+2:50", "r"} << QList<int>{0, 50}
        << QStringList{"key 1 +100", "undo #1 1 -100", "key 2 +50"} << true << false;
    QTest::newRow("nothing to undo") << QStringList{"u", "r"} << QList<int>{0, 0} << QStringList{} << false << false;
}

void ScoreLogTest::undoAndRedo()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, scores);
    QFETCH(QStringList, log);
    QFETCH(bool, canUndo);
    QFETCH(bool, canRedo);
    Game g;
    // The results of undo() and redo() are not checked here, since some rows contain refused ones.
    // The scores and the log show what happened.
    for (const QString &step : steps) {
        if (step == QLatin1String("u")) {
            g.session.undo();
        } else if (step == QLatin1String("r")) {
            g.session.redo();
        } else {
            // mid(1) drops the "+", which marks a change and is not a sign: "+1:300" becomes team
            // 1 and the amount 300.
            const QStringList parts = step.mid(1).split(u':');
            g.change(parts[0].toInt(), parts[1].toInt());
        }
    }
    QCOMPARE(g.session.score(1), scores[0]);
    QCOMPARE(g.session.score(2), scores[1]);
    QStringList written;
    for (const pryx::ScoreEntry &entry : g.session.scoreLog()) {
        // A negative number brings its own minus, so a sign is added just above zero. "key" below
        // is a plain label for entries that are neither undo nor redo.
        const QString change = QStringLiteral("%1 %2%3")
                                   .arg(entry.team)
                                   .arg(entry.change > 0 ? QStringLiteral("+") : QString())
                                   .arg(entry.change);
        if (entry.reason == ScoreReason::Undo)
            written << QStringLiteral("undo #%1 ").arg(entry.target) + change;
        else if (entry.reason == ScoreReason::Redo)
            written << QStringLiteral("redo #%1 ").arg(entry.target) + change;
        else
            written << QStringLiteral("key ") + change;
    }
    QCOMPARE(written, log);
    QCOMPARE(g.session.undoTarget() != nullptr, canUndo);
    QCOMPARE(g.session.redoTarget() != nullptr, canRedo);
}

void ScoreLogTest::aNewGameClearsTheLog()
{
    Game g;
    g.change(1, 100);
    g.start(2);
    QVERIFY(g.session.scoreLog().isEmpty());
    QVERIFY(!g.session.undo());
    // The clock moves after the second start, so a game time of 1000 shows that time is counted
    // from the new game and not from the first.
    g.clock.advanceMilliseconds(1000);
    g.change(1, 100);
    QCOMPARE(g.session.scoreLog().first().number, 1);
    QCOMPARE(g.session.scoreLog().first().gameTime, 1000);
}

void ScoreLogTest::wagerLimits_data()
{
    // A daily double allows the team's score or a floor, $500 in round 1 and $1000 in round 2,
    // whichever is higher: 200 gives 500, and 2300 gives 2300. The final has no floor beyond 0. A
    // limit of -1 means that no wager can be made.
    QTest::addColumn<QString>("clue");
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("limit");
    QTest::newRow("round 1 daily double, low score") << "dd1" << 200 << 500;
    QTest::newRow("round 1 daily double, negative score") << "dd1" << -700 << 500;
    QTest::newRow("round 1 daily double, high score") << "dd1" << 2300 << 2300;
    QTest::newRow("round 2 daily double") << "dd2" << 600 << 1000;
    QTest::newRow("final, positive score") << "final" << 1800 << 1800;
    QTest::newRow("final, no score") << "final" << 0 << 0;
    QTest::newRow("final, negative score") << "final" << -300 << 0;
    QTest::newRow("ordinary clue: no wager") << "ordinary" << 900 << -1;
}

void ScoreLogTest::wagerLimits()
{
    QFETCH(QString, clue);
    QFETCH(int, score);
    QFETCH(int, limit);
    Game g;
    g.change(2, score);
    OpenClue(g, clue);
    // The free function and the session must agree, since the first is given the score and the
    // second looks it up by team.
    QCOMPARE(pryx::WagerLimit(g.session.clue(), score), limit);
    QCOMPARE(g.session.wagerLimit(2), limit);
    // The limit itself must be accepted, even when it is 0. For an ordinary clue qMax turns -1
    // into 0, and that wager of 0 must be refused.
    QCOMPARE(g.session.setWager(2, qMax(limit, 0)).ok(), limit >= 0);
    QVERIFY(!g.session.setWager(2, limit + 1));
    // -2 is simply a negative amount, while -1 is what wager() returns when none is typed.
    QVERIFY(!g.session.setWager(2, -2));
}

void ScoreLogTest::wagersFollowTheClue()
{
    Game g;
    QSignalSpy changed(&g.session, &GameSession::wagerChanged);
    QVERIFY(!g.session.setWager(1, 100)); // no clue yet
    g.dailyDoubleOn();
    QVERIFY(g.session.setWager(1, 400));
    QVERIFY(g.session.setWager(1, 400));  // the same again: no signal
    QVERIFY(!g.session.setWager(4, 100)); // only three teams
    QCOMPARE(g.session.wager(1), 400);
    QCOMPARE(g.session.wager(2), -1);
    g.closeTv();
    QCOMPARE(g.session.wager(1), 400); // still scored for this clue
    // Opening the next clue clears the wager, not closing the TV: the host may still judge the old
    // one until then.
    g.answerOn(0);
    QCOMPARE(g.session.wager(1), -1);
    // One signal for the typed 400 and one for its clearing. The repeated 400, the refused wagers
    // and the teams without a wager add none.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed[1][0].toInt(), 1);
    QCOMPARE(changed[1][1].toInt(), -1);
}

void ScoreLogTest::typedAmounts_data()
{
    // For invalid text the amount column is a filler and is not compared.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("amount");
    QTest::newRow("plain") << "500" << true << 500;
    QTest::newRow("blanks and dollar sign") << "  $1200 " << true << 1200;
    QTest::newRow("grouped") << "$1,500" << true << 1500;
    QTest::newRow("negative") << "-300" << true << -300;
    QTest::newRow("negative dollars") << "-$2,000" << true << -2000;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("largest") << "2147483647" << true << std::numeric_limits<int32_t>::max();
    // One more than a 32-bit score can hold. The next row does not fit in 64 bits either, and both
    // must be refused rather than wrapped or cut off.
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("far too large") << "99999999999999999999" << false << 0;
    QTest::newRow("fraction") << "12.5" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    // A comma must be followed by a group of three digits, so "1,50" is refused and not read as
    // 150.
    QTest::newRow("bad grouping") << "1,50" << false << 0;
    QTest::newRow("two numbers") << "100 200" << false << 0;
    QTest::newRow("plus sign") << "+100" << false << 0;
}

void ScoreLogTest::typedAmounts()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, amount);
    const std::optional<int32_t> parsed = pryx::ParseDollars(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, amount);
}

void ScoreLogTest::checkedWagers_data()
{
    // The order of the checks shows where two problems meet: "100" with a limit of -1 is reported
    // as NoWagerNow, not as AboveLimit. With a limit of 0 a wager of 0 is still valid.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("problem");
    QTest::newRow("within") << "400" << 500 << int(pryx::WagerProblem::None);
    QTest::newRow("at the limit") << "500" << 500 << int(pryx::WagerProblem::None);
    QTest::newRow("above") << "501" << 500 << int(pryx::WagerProblem::AboveLimit);
    QTest::newRow("negative") << "-5" << 500 << int(pryx::WagerProblem::Negative);
    QTest::newRow("not a number") << "five" << 500 << int(pryx::WagerProblem::NotWholeNumber);
    QTest::newRow("zero when nothing may be wagered") << "0" << 0 << int(pryx::WagerProblem::None);
    QTest::newRow("no wager on this clue") << "100" << -1 << int(pryx::WagerProblem::NoWagerNow);
}

void ScoreLogTest::checkedWagers()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(int, problem);
    QCOMPARE(int(pryx::CheckWager(text, limit).problem), problem);
}

void ScoreLogTest::places_data()
{
    // Tied teams share a place and the places after it are skipped: 500, 500, 100 gives 1, 1, 3. A
    // score below zero ranks under a 0, as in the third row.
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<QList<int>>("places");
    QTest::newRow("distinct") << QList<int>{300, 1200, 800} << QList<int>{3, 1, 2};
    QTest::newRow("tied first") << QList<int>{500, 500, 100} << QList<int>{1, 1, 3};
    QTest::newRow("tied second") << QList<int>{900, -100, -100, 0} << QList<int>{1, 3, 3, 2};
    QTest::newRow("one team") << QList<int>{0} << QList<int>{1};
}

void ScoreLogTest::places()
{
    QFETCH(QList<int>, scores);
    QFETCH(QList<int>, places);
    // The array has ten places, and the unused ones stay 0. The number of teams is passed along so
    // that they are not ranked: six idle zeros would otherwise push the teams at -100 down.
    std::array<int32_t, 10> all{};
    for (int i = 0; i < scores.size(); ++i)
        all[size_t(i)] = scores[i];
    QCOMPARE(pryx::TeamPlaces(all, int(scores.size())).toList(), places);
    QCOMPARE(pryx::PlaceText(1), QStringLiteral("1st"));
    QCOMPARE(pryx::PlaceText(2, true), QStringLiteral("=2nd"));
    QCOMPARE(pryx::PlaceText(3), QStringLiteral("3rd"));
    QCOMPARE(pryx::PlaceText(4), QStringLiteral("4th"));
    // 11 and 12 take "th" although they end in 1 and 2, while 21 goes back to "st". A rule that
    // looks at the last digit alone would fail here.
    QCOMPARE(pryx::PlaceText(11), QStringLiteral("11th"));
    QCOMPARE(pryx::PlaceText(12), QStringLiteral("12th"));
    QCOMPARE(pryx::PlaceText(21), QStringLiteral("21st"));
}

QTEST_GUILESS_MAIN(ScoreLogTest)
#include "tst_scorelog.moc"
