// The game model on its own: scores that stop at their limits, and signals
// that come once per real change.
#include "core/session/GameSession.h"

#include <QSignalSpy>
#include <QtTest>
#include <limits>

using pryx::GameSession;
using pryx::PlayState;

class GameSessionTest : public QObject {
    Q_OBJECT
private slots:
    void scoreChanges_data();
    void scoreChanges();
    void teamsOutsideTheGameAreIgnored();
    void aClueAnnouncesEachStepOnce();
    void aNewGameStartsFromNothing();
    void buzzersOpenOnlyOnAnOrdinaryAnswer_data();
    void buzzersOpenOnlyOnAnOrdinaryAnswer();
    void aWrongReplyLocksOutAndReopens();
};

void GameSessionTest::scoreChanges_data()
{
    constexpr int32_t max = std::numeric_limits<int32_t>::max();
    constexpr int32_t min = std::numeric_limits<int32_t>::min();
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("applied");
    QTest::addColumn<int>("total");
    QTest::newRow("add") << 300 << 200 << 200 << 500;
    QTest::newRow("take away below zero") << 100 << -400 << -400 << -300;
    QTest::newRow("stops at the top") << max - 50 << 100 << 50 << max;
    QTest::newRow("stops at the bottom") << min + 10 << -100 << -10 << min;
    QTest::newRow("at the top already") << max << 1000 << 0 << max;
}

void GameSessionTest::scoreChanges()
{
    QFETCH(int, before);
    QFETCH(int, delta);
    QFETCH(int, applied);
    QFETCH(int, total);
    PlayState play;
    GameSession session(play);
    session.beginGame(3);
    play.Scores[1] = before;
    QSignalSpy changed(&session, &GameSession::scoreChanged);

    QCOMPARE(session.changeScore(2, delta, pryx::ScoreReason::TeamKey), total);

    QCOMPARE(play.Scores[1], total);
    QCOMPARE(session.score(2), total);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toInt(), 2);
    QCOMPARE(changed[0][1].toInt(), applied);
    QCOMPARE(changed[0][2].toInt(), total);
}

void GameSessionTest::teamsOutsideTheGameAreIgnored()
{
    PlayState play;
    GameSession session(play);
    session.beginGame(10);
    QSignalSpy changed(&session, &GameSession::scoreChanged);
    for (int team : {0, 11, -1})
        QCOMPARE(session.changeScore(team, 100, pryx::ScoreReason::TeamKey), 0);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(session.score(0), 0);
    QCOMPARE(session.score(11), 0);
    QCOMPARE(session.changeScore(10, 100, pryx::ScoreReason::TeamKey), 100); // team 10 is the last
}

void GameSessionTest::aClueAnnouncesEachStepOnce()
{
    PlayState play;
    GameSession session(play);
    QSignalSpy opened(&session, &GameSession::clueOpened);
    QSignalSpy reply(&session, &GameSession::replyShown);
    QSignalSpy closed(&session, &GameSession::clueClosed);
    QSignalSpy tv(&session, &GameSession::tvChanged);

    session.showReply(); // no clue yet
    session.closeClue();
    QCOMPARE(reply.size() + closed.size(), 0);

    pryx::Clue clue;
    clue.cell = 7;
    clue.answer = QStringLiteral("A");
    session.openClue(clue);
    session.showReply();
    session.showReply();
    session.setTv({pryx::TvStep::Answer, 7});
    session.setTv({pryx::TvStep::Answer, 7});
    session.closeClue();
    session.closeClue();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(reply.size(), 1);
    QCOMPARE(tv.size(), 1);
    QCOMPARE(closed.size(), 1);
    QVERIFY(!session.isClueOpen());
    QCOMPARE(session.clue().cell, 7); // kept: scores are entered for it
}

void GameSessionTest::aNewGameStartsFromNothing()
{
    PlayState play;
    GameSession session(play);
    play.Scores.fill(900);
    session.beginRound({QStringLiteral("T")}, {pryx::CellState::InPlay});
    session.openClue(pryx::Clue());
    session.setAnswerDeadline(5000);

    session.beginGame(4);

    QCOMPARE(session.teams(), 4);
    for (int t = 1; t <= 10; ++t)
        QCOMPARE(session.score(t), 0);
    QCOMPARE(session.cell(0), pryx::CellState::Unused);
    QCOMPARE(session.categoryTitle(0), QString());
    QVERIFY(!session.isClueOpen());
    QCOMPARE(session.answerDeadline(), 0);
}

void GameSessionTest::buzzersOpenOnlyOnAnOrdinaryAnswer_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("dailyDouble");
    QTest::addColumn<bool>("final");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("reply");
    QTest::addColumn<bool>("open");
    const int answer = int(pryx::TvStep::Answer);
    QTest::newRow("an ordinary answer") << true << false << false << answer << false << true;
    QTest::newRow("buzzers off") << false << false << false << answer << false << false;
    QTest::newRow("during the zoom") << true << false << false << int(pryx::TvStep::Nothing) << false << false;
    QTest::newRow("a daily double's answer") << true << true << false << answer << false << false;
    QTest::newRow("the final's answer") << true << false << true << answer << false << false;
    QTest::newRow("the reply is shown") << true << false << false << answer << true << false;
}

void GameSessionTest::buzzersOpenOnlyOnAnOrdinaryAnswer()
{
    QFETCH(bool, enabled);
    QFETCH(bool, dailyDouble);
    QFETCH(bool, final);
    QFETCH(int, step);
    QFETCH(bool, reply);
    QFETCH(bool, open);
    PlayState play;
    GameSession session(play);
    session.setBuzzersEnabled(enabled);
    session.beginGame(3);
    pryx::Clue clue;
    clue.cell = final ? -1 : 9;
    clue.dailyDouble = dailyDouble;
    clue.final = final;
    session.openClue(clue);
    session.setTv({pryx::TvStep(step), clue.cell});
    if (reply)
        session.showReply();
    QCOMPARE(session.buzz().open, open);
    QCOMPARE(session.buzz(1), open);
    QCOMPARE(session.buzz().winner, open ? 1 : 0);
    QVERIFY(!session.buzz().open);
}

void GameSessionTest::aWrongReplyLocksOutAndReopens()
{
    PlayState play;
    GameSession session(play);
    session.setBuzzersEnabled(true);
    session.beginGame(2);
    pryx::Clue clue;
    clue.cell = 3;
    session.openClue(clue);
    session.setTv({pryx::TvStep::Answer, 3});
    QSignalSpy won(&session, &GameSession::buzzWon);
    QVERIFY(!session.buzz(3)); // no such team
    QVERIFY(session.buzz(1, QStringLiteral("Ada")));
    QVERIFY(!session.buzz(2)); // closed once a team has buzzed
    QCOMPARE(won.size(), 1);
    QCOMPARE(session.buzz().nickname, QStringLiteral("Ada"));
    session.rejectBuzz();
    QVERIFY(session.buzz().isLockedOut(1));
    QVERIFY(session.buzz().open);
    QVERIFY(!session.buzz(1));
    QVERIFY(session.buzz(2));
    session.rejectBuzz(); // both wrong: nobody left to buzz
    QVERIFY(!session.buzz().open);
    session.closeClue();
    QCOMPARE(session.buzz().lockedOut, uint16_t(0));
    session.setBuzzersEnabled(false);
    QCOMPARE(session.buzz(), pryx::BuzzState());
}

QTEST_GUILESS_MAIN(GameSessionTest)
#include "tst_gamesession.moc"
