// The game session on its own, with Qt Core alone: a whole game of two
// rounds and the final played through its commands (a daily double, a
// take-out, a buzzed clue judged wrong then right, undo and redo, wagers),
// resumed from its journal at several points and ending the same; and the
// rules the commands check one by one.
#include "core/session/GameSession.h"
#include "core/session/JournalReader.h"
#include "core/session/JournalRecorder.h"
#include "tests/support/SessionGame.h"

#include <QSignalSpy>
#include <QtTest>
#include <limits>
#include <memory>
#include <tuple>

using pryx::GameSession;
using pryx::Refusal;
using pryx::StepKind;
using pryxtest::SessionGame;

namespace {

// Every event of a session as one short line, for the transcript of a game.
class EventLog : public QObject {
public:
    // One log can follow several sessions in turn: the lambdas append to the same lines, and Qt
    // drops the connections of a session that is destroyed. Follow a session before it starts or
    // resumes, or its first events are lost.
    void follow(GameSession &session)
    {
        connect(&session, &GameSession::gameBegun, this,
                [this](bool resumed) { lines << (resumed ? QStringLiteral("resumed") : QStringLiteral("begun")); });
        connect(&session, &GameSession::roundBegun, this,
                [this](int round) { lines << QStringLiteral("round %1").arg(round); });
        // The daily double is tested before the final, and an ordinary clue gets no suffix. A $500
        // daily double in cell 29 reads "clue 29 $500 dd"; the final, which has no cell, reads
        // "clue -1 $0 final".
        connect(&session, &GameSession::clueOpened, this, [this](const pryx::Clue &clue) {
            lines << QStringLiteral("clue %1 $%2%3")
                         .arg(clue.cell)
                         .arg(clue.value)
                         .arg(clue.dailyDouble ? QStringLiteral(" dd")
                              : clue.final     ? QStringLiteral(" final")
                                               : "");
        });
        connect(&session, &GameSession::replyShown, this, [this] { lines << QStringLiteral("reply"); });
        connect(&session, &GameSession::clueClosed, this, [this] { lines << QStringLiteral("closed"); });
        connect(&session, &GameSession::cellOverridden, this, [this](int cell, pryx::CellState state) {
            lines << QStringLiteral("override %1 %2").arg(cell).arg(state == pryx::CellState::Out ? "out" : "back");
        });
        connect(&session, &GameSession::buzzWon, this,
                [this](int team) { lines << QStringLiteral("buzz %1").arg(team); });
        // The change comes before the new total, so "score 1 -200 = 400" means that team 1 lost
        // 200 and now stands at 400. Limits, undo and redo show here as the change really applied.
        connect(&session, &GameSession::scoreChanged, this, [this](int team, int32_t delta, int32_t total) {
            lines << QStringLiteral("score %1 %2 = %3").arg(team).arg(delta).arg(total);
        });
        connect(&session, &GameSession::gameEnded, this, [this](pryx::GameEnd how) {
            lines << (how == pryx::GameEnd::Finished ? QStringLiteral("finished") : QStringLiteral("ended"));
        });
    }
    QStringList lines;
};

// One host action: "choose N", "tv" (3 s later), "key T", "shift T",
// "buzz T", "out N", "undo", "redo", "wager T A", "right T", "wrong T",
// "next". A refused buzz has no reason of its own: it reads as busy.
pryx::Outcome Act(SessionGame &game, const QString &action)
{
    GameSession &session = game.session;
    const QStringList words = action.split(u' ');
    // A verb without a number, such as "tv" or "undo", gives 0 here, because value() returns an
    // empty string past the end of the list. The number is then not used.
    const int n = words.value(1).toInt();
    const QString &verb = words[0];
    if (verb == QLatin1String("choose"))
        return session.chooseCell(n);
    if (verb == QLatin1String("tv"))
        return game.nextOnTv();
    if (verb == QLatin1String("key") || verb == QLatin1String("shift"))
        return session.teamKey(n, verb == QLatin1String("shift"));
    // The session answers a buzz with a plain bool, which is turned into an Outcome here so that
    // callers can test every action in the same way.
    if (verb == QLatin1String("buzz"))
        return {session.buzz(n) ? Refusal::None : Refusal::Busy};
    if (verb == QLatin1String("out"))
        return session.overrideCell(n);
    if (verb == QLatin1String("undo"))
        return session.undo();
    if (verb == QLatin1String("redo"))
        return session.redo();
    if (verb == QLatin1String("wager"))
        return session.setWager(n, words.value(2).toInt());
    if (verb == QLatin1String("right") || verb == QLatin1String("wrong"))
        return session.judgeWager(n, verb == QLatin1String("right"));
    if (verb == QLatin1String("next"))
        return session.endRound();
    // qFatal ends the program, so a misspelled action in a table stops the run at once and no
    // return value is needed after it.
    qFatal("unknown action %s", qPrintable(action));
}

// The host's actions of one whole game of the full sample set, three teams,
// buzzers on, daily doubles in cells 29 and 28 of each round; each with the
// events it makes.
struct Move {
    // Kept as a plain C string because QVERIFY2 takes one as its message: a refused move is then
    // named in the test's output.
    const char *action;
    // Left empty for a move that changes the session without a signal the log follows, such as a
    // typed wager. The comparison then proves that no followed signal came.
    QStringList events;
};

// aWholeGame_data() names its stopping points by index into this list, counted from 0. A move
// added or removed here shifts the later ones, so those numbers must be changed with it. Each
// score line also depends on the moves before it: team 1 goes 400, 600, 400, 600, 800 and 1600.
QVector<Move> WholeGame()
{
    return {
        // Round 1: a buzzed clue, wrong then right.
        {"choose 0", {"clue 0 $100"}},
        {"buzz 2", {"buzz 2"}},
        {"shift 2", {"score 2 -100 = -100"}},
        {"buzz 3", {"buzz 3"}},
        {"key 3", {"score 3 100 = 100"}},
        {"tv", {"reply"}},
        {"tv", {"closed"}},
        // The daily double, with a typed wager won.
        {"choose 29", {"clue 29 $500 dd"}},
        {"tv", {}},
        {"wager 1 400", {}},
        {"tv", {"reply"}},
        {"right 1", {"score 1 400 = 400"}},
        {"tv", {"closed"}},
        // A take-out, and a clue scored by key, undone and made again.
        {"out 5", {"override 5 out"}},
        {"choose 6", {"clue 6 $200"}},
        {"tv", {"reply"}},
        {"tv", {"closed"}},
        {"key 1", {"score 1 200 = 600"}},
        {"undo", {"score 1 -200 = 400"}},
        {"redo", {"score 1 200 = 600"}},
        {"next", {"round 2"}},
        // Round 2.
        {"choose 1", {"clue 1 $200"}},
        {"buzz 1", {"buzz 1"}},
        {"key 1", {"score 1 200 = 800"}},
        {"tv", {"reply"}},
        {"tv", {"closed"}},
        {"next", {"round 3", "clue -1 $0 final"}},
        // The final, with wagers.
        {"wager 1 800", {}},
        {"wager 3 100", {}},
        {"tv", {}},
        {"tv", {}},
        {"tv", {"reply"}},
        {"right 1", {"score 1 800 = 1600"}},
        {"wrong 3", {"score 3 -100 = 0"}},
        {"tv", {"closed"}},
        {"choose 0", {"finished"}},
    };
}

} // namespace

// Qt Test calls the private slots as tests, and a slot ending in _data fills the table for the
// test of the same name. The class holds no state: each test builds its own SessionGame, so the
// order of the tests does not matter.
class GameSessionTest : public QObject {
    Q_OBJECT
private slots:
    void aWholeGame_data();
    void aWholeGame();
    void theTvTakesOneClickEveryThreeSeconds();
    void refusals_data();
    void refusals();
    void scoresStopAtTheirLimits_data();
    void scoresStopAtTheirLimits();
    void aNewGameStartsFromNothing();
    void buzzersOpenOnlyOnAnOrdinaryAnswer_data();
    void buzzersOpenOnlyOnAnOrdinaryAnswer();
    void aWrongReplyLocksOutAndReopens();
    void teamNames_data();
    void teamNames();
    void aResumeAtTheFinalComesBackAtItsPicture();
};

void GameSessionTest::aWholeGame_data()
{
    // The number is compared with the loop index after the move has been made, so 6 stops the game
    // once the seventh move, which closes the first clue, is done.
    QTest::addColumn<int>("resumeAfter"); // the move after which the game stops and resumes; -1: never
    QTest::newRow("played straight") << -1;
    QTest::newRow("resumed after the first clue") << 6;
    QTest::newRow("resumed after the take-out") << 13;
    // Move 18 is the undo and move 19 the redo. The redo must therefore work in a session that did
    // not make the undo itself, with nothing but the journal's history to go by.
    QTest::newRow("resumed between an undo and its redo") << 18;
    QTest::newRow("resumed in round 2") << 25;
    // Move 26 ends round 2, which begins round 3 and opens the final in one go. The resumed game
    // must accept the wagers that follow without opening the clue again.
    QTest::newRow("resumed at the final's picture") << 26;
}

// Plays the moves one by one and compares the whole transcript after each. At the chosen move the
// session is replaced by a new one, fed from the recorded journal, and the remaining moves go on
// there. The same end is checked in every row, so a resumed game must match one played straight.
void GameSessionTest::aWholeGame()
{
    QFETCH(int, resumeAfter);
    // Held by pointer because the loop replaces the whole game, session and clock included, when
    // it resumes.
    auto game = std::make_unique<SessionGame>();
    EventLog log;
    log.follow(game->session);
    QByteArray journal;
    // Collects the journal as a file would: a started game replaces the bytes, while a resume and
    // each recorded line are appended. Attach it before start() or resumeGame(), or the opening
    // line is missing and the journal cannot be read back from its beginning.
    auto record = [&journal](GameSession &session) {
        auto *recorder = new pryx::JournalRecorder(session, &session);
        QObject::connect(recorder, &pryx::JournalRecorder::started, [&](const QByteArray &l) { journal = l; });
        QObject::connect(recorder, &pryx::JournalRecorder::resumed, [&](const QByteArray &l) { journal += l; });
        QObject::connect(recorder, &pryx::JournalRecorder::recorded, [&](const QByteArray &l) { journal += l; });
    };
    record(game->session);
    game->session.setBuzzersEnabled(true);
    // This is not set again on the resumed session, so the later check of roomView() looks at what
    // the resume brought back.
    game->session.setRoomView(true);
    game->start(3);
    QStringList expected{"begun", "round 1"};
    QCOMPARE(game->steps.first().kind, StepKind::Opening);

    const QVector<Move> moves = WholeGame();
    for (int i = 0; i < moves.size(); ++i) {
        const Move &move = moves[i];
        // Act() works on the current game, which after a resume is the new one. A refused move
        // fails here, before the transcripts are compared.
        QVERIFY2(Act(*game, QLatin1String(move.action)).ok(), move.action);
        expected << move.events;
        // The full list is compared, not just the new lines, so an event too many, too few or out
        // of order is caught at the move that caused it.
        QCOMPARE(log.lines, expected);
        if (i != resumeAfter)
            continue;
        // The program dies; the next one resumes the game its journal holds.
        const pryx::JournalReading reading = pryx::ReadJournal(journal);
        QCOMPARE(reading.status, pryx::JournalStatus::Resumable);
        // The snapshot, the score log and the undo number are taken as values, because the session
        // they come from is destroyed when the new game is assigned a few lines below.
        const pryx::SessionSnapshot before = game->session.snapshot();
        const QVector<pryx::ScoreEntry> logBefore = game->session.scoreLog();
        // undoTarget() is null when nothing can be undone. Entries are numbered from 1, so 0 can
        // stand for none.
        const int undoBefore = game->session.undoTarget() ? game->session.undoTarget()->number : 0;
        game = std::make_unique<SessionGame>();
        // The log and the recorder must be attached before resumeGame(), which emits the "resumed"
        // line and adds to the journal.
        log.follow(game->session);
        record(game->session);
        // The buzzer switch is set again on the new session, since a stop in round 1 still has the
        // "buzz 1" of round 2 ahead of it.
        game->session.setBuzzersEnabled(true);
        // The saved state and the history are handed over separately: the first gives scores,
        // cells and round, the second the score log with its undo and redo. The clue set is opened
        // from the new game's own path.
        QVERIFY(game->session.resumeGame(reading.game, game->setPath(), reading.history));
        // The score log, its undo and the host's view come back with it.
        const QVector<pryx::ScoreEntry> &logAfter = game->session.scoreLog();
        QCOMPARE(logAfter.size(), logBefore.size());
        for (int e = 0; e < logBefore.size(); ++e) {
            const pryx::ScoreEntry &a = logAfter[e], &b = logBefore[e];
            // The plain fields are compared as one tuple in a single check; category and game time
            // follow on their own, so that a failure in them is reported separately.
            QCOMPARE(std::tuple(a.number, a.team, a.change, a.total, a.reason, a.target, a.round, a.value),
                     std::tuple(b.number, b.team, b.change, b.total, b.reason, b.target, b.round, b.value));
            QCOMPARE(a.category, b.category);
            QCOMPARE(a.gameTime, b.gameTime);
        }
        QCOMPARE(game->session.undoTarget() ? game->session.undoTarget()->number : 0, undoBefore);
        QVERIFY(game->session.roomView());
        // A resume adds this one line. The earlier events must not be sent again, or views would
        // count old scores and clues twice.
        expected << "resumed";
        QCOMPARE(log.lines, expected);
        QCOMPARE(game->session.play().Scores, before.scores);
        QCOMPARE(game->session.cells(), before.cells);
        QCOMPARE(game->session.round(), before.round);
        QCOMPARE(game->session.clearedCells(), before.clearedCells);
    }
    const GameSession &session = game->session;
    // Team 1 won 400 on the daily double, 200 in each round and 800 in the final: 1600. Team 2
    // lost 100 on the first clue. Team 3 won 100 there and lost it again in the final.
    QCOMPARE(session.score(1), 1600);
    QCOMPARE(session.score(2), -100);
    QCOMPARE(session.score(3), 0);
    QCOMPARE(session.ranking().first().team, 1);
    QVERIFY(!session.isGameRunning());
    // The scores box and the board's close followed the end.
    QCOMPARE(game->steps.size() >= 2, true);
    // A failed check leaves the test function, so the size check above keeps this index from going
    // below zero. After a resume the list holds the steps of the new game alone.
    QCOMPARE(game->steps[game->steps.size() - 2].kind, StepKind::ScoresBox);
    QCOMPARE(game->steps.last().kind, StepKind::CloseBoard);
}

void GameSessionTest::theTvTakesOneClickEveryThreeSeconds()
{
    SessionGame game;
    game.start(2);
    QVERIFY(game.session.chooseCell(3));
    // The extra brackets are needed: without them the comma between the braces would split the
    // macro's argument in two.
    QCOMPARE(game.session.tv(), (pryx::TvState{pryx::TvStep::Answer, 3}));
    QVERIFY(game.session.answerDeadline() > 0);
    game.clock.advanceSeconds(2);
    QCOMPARE(game.session.clickTv().refusal, Refusal::TooSoon);
    game.clock.advanceSeconds(1);
    QVERIFY(game.session.clickTv()); // 3 s after the choice, not after the refused click
    QCOMPARE(game.session.tv().step, pryx::TvStep::Question);
    QCOMPARE(game.session.answerDeadline(), 0);
    // The accepted click starts a new wait, so a second click at the same moment is refused again.
    QCOMPARE(game.session.clickTv().refusal, Refusal::TooSoon);
    QVERIFY(game.nextOnTv());
    QVERIFY(!game.session.isTvShown());
    // No time has passed since the click that closed the TV, yet the reason is TvHidden and not
    // TooSoon: whether the TV is shown is decided first.
    QCOMPARE(game.session.clickTv().refusal, Refusal::TvHidden);
}

// Each command refuses what it cannot do now, and says why.
void GameSessionTest::refusals_data()
{
    // Each row names a state that refusals() sets up, an action for Act() and the expected reason.
    // The reason is stored as an int, which Qt Test can hold and print without knowing the enum.
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("refusal");
    QTest::newRow("a press during the opening cue") << "opening"
                                                    << "choose 3" << int(Refusal::NotReady);
    QTest::newRow("a key during the opening cue") << "opening"
                                                  << "key 1" << int(Refusal::NotReady);
    QTest::newRow("a press while the TV grows") << "zoom"
                                                << "choose 4" << int(Refusal::Busy);
    QTest::newRow("a click while the TV grows") << "zoom"
                                                << "tv" << int(Refusal::Busy);
    // "board" has no branch in refusals(): it is the game just after its opening, with no clue
    // chosen and so no value for a key to add.
    QTest::newRow("a key before any clue") << "board"
                                           << "key 1" << int(Refusal::NoValue);
    QTest::newRow("a key of a team not in the game") << "played"
                                                     << "key 3" << int(Refusal::NoSuchTeam);
    QTest::newRow("a key while the answer is on the TV") << "answer"
                                                         << "key 1" << int(Refusal::TvShown);
    QTest::newRow("a press while the TV is shown") << "answer"
                                                   << "choose 4" << int(Refusal::TvShown);
    QTest::newRow("the next round while the TV is shown") << "answer"
                                                          << "next" << int(Refusal::TvShown);
    QTest::newRow("a press on a played cell") << "played"
                                              << "choose 3" << int(Refusal::NotInPlay);
    // Cell numbers start at 0 and 29 is the last, so 30 is the first number past the board.
    QTest::newRow("a take-out of no cell") << "board"
                                           << "out 30" << int(Refusal::NoSuchCell);
    QTest::newRow("a wager on an ordinary clue") << "answer"
                                                 << "wager 1 100" << int(Refusal::NoWagerNow);
    // A team with no score may wager up to $500 on a round 1 daily double, so 501 is the smallest
    // amount that is too high.
    QTest::newRow("a wager above the limit") << "dailydouble"
                                             << "wager 1 501" << int(Refusal::WagerInvalid);
    QTest::newRow("a wager judged before it is typed") << "dailydouble"
                                                       << "right 1" << int(Refusal::NoWagerTyped);
    QTest::newRow("nothing to undo") << "board"
                                     << "undo" << int(Refusal::NothingToUndo);
    // The clue was played but nobody scored on it, so there is no undone change to make again.
    QTest::newRow("nothing to redo") << "played"
                                     << "redo" << int(Refusal::NothingToRedo);
    QTest::newRow("after the game's end") << "quit"
                                          << "key 1" << int(Refusal::NoGame);
}

void GameSessionTest::refusals()
{
    QFETCH(QString, when);
    QFETCH(QString, action);
    QFETCH(int, refusal);
    SessionGame game;
    GameSession &session = game.session;
    // With showSteps off, a started step stays unfinished until stepShown() is called. It must be
    // set before start(), or the opening cue would already be over. For "zoom" the cue is then
    // ended by hand, and the step of the chosen cell is left running.
    if (when == QLatin1String("opening") || when == QLatin1String("zoom"))
        game.showSteps = false;
    game.start(2);
    if (when == QLatin1String("zoom")) {
        session.stepShown(); // the opening cue ends
        session.chooseCell(3);
    } else if (when == QLatin1String("answer")) {
        session.chooseCell(3);
    } else if (when == QLatin1String("played")) {
        game.playClue(3);
    } else if (when == QLatin1String("dailydouble")) {
        game.dailyDoubleOn();
    } else if (when == QLatin1String("quit")) {
        session.quitGame();
    }
    // The snapshot and the spies are taken after the state is set up, so they show what the
    // refused action did and nothing of the preparation. A refusal must leave the state equal,
    // change no score and start no step.
    const pryx::SessionSnapshot before = session.snapshot();
    QSignalSpy scores(&session, &GameSession::scoreChanged);
    QSignalSpy steps(&session, &GameSession::stepStarted);

    const pryx::Outcome outcome = Act(game, action);
    QCOMPARE(int(outcome.refusal), refusal);
    QVERIFY(!outcome.reason().isEmpty());
    QCOMPARE(session.snapshot(), before);
    QCOMPARE(scores.size() + steps.size(), 0);
}

void GameSessionTest::scoresStopAtTheirLimits_data()
{
    constexpr int32_t max = std::numeric_limits<int32_t>::max();
    constexpr int32_t min = std::numeric_limits<int32_t>::min();
    // The clue is worth $200 in all rows. From max - 50 just 50 fits, so 50 is applied; from min +
    // 10 just -10 fits. At the top the applied change is 0.
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("subtract");
    QTest::addColumn<int>("applied");
    QTest::addColumn<int>("total");
    QTest::newRow("add") << 300 << false << 200 << 500;
    QTest::newRow("take away below zero") << 100 << true << -200 << -100;
    QTest::newRow("stops at the top") << max - 50 << false << 50 << max;
    QTest::newRow("stops at the bottom") << min + 10 << true << -10 << min;
    QTest::newRow("at the top already") << max << false << 0 << max;
}

void GameSessionTest::scoresStopAtTheirLimits()
{
    QFETCH(int, before);
    QFETCH(bool, subtract);
    QFETCH(int, applied);
    QFETCH(int, total);
    SessionGame game;
    game.start(3);
    game.playClue(6); // $200
    // The starting score is set before the spy is made, so this correction is not counted among
    // the signals below.
    QVERIFY(game.session.correctScore(2, before));
    QSignalSpy changed(&game.session, &GameSession::scoreChanged);

    QVERIFY(game.session.teamKey(2, subtract));

    QCOMPARE(game.session.score(2), total);
    // The array counts from 0 and the teams from 1, so team 2 is at index 1.
    QCOMPARE(game.session.play().Scores[1], total);
    // One signal is expected even when the applied change is 0, as in the row that starts at the
    // top.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][1].toInt(), applied);
    // Undone by what was applied.
    QVERIFY(game.session.undo());
    // From max - 50 the key added 50, and undo takes 50 back. Taking back the clue's full 200
    // would leave the team at max - 200.
    QCOMPARE(game.session.score(2), before);
}

void GameSessionTest::aNewGameStartsFromNothing()
{
    SessionGame game;
    game.start(3);
    // The first game is left with a score, a played cell, an open clue on the TV and the buzzers
    // on, so that start() has something of each kind to clear or keep.
    game.session.setBuzzersEnabled(true);
    game.playClue(4);
    game.session.teamKey(1, false);
    game.session.chooseCell(5);
    QVERIFY(game.session.isClueOpen());

    QSignalSpy begun(&game.session, &GameSession::gameBegun);
    game.start(4);

    QCOMPARE(begun.size(), 1);
    QCOMPARE(game.session.teams(), 4);
    // Teams 5 to 10 are read as well, though four play: a score left in an unused place would
    // appear once more teams join.
    for (int t = 1; t <= 10; ++t)
        QCOMPARE(game.session.score(t), 0);
    QVERIFY(!game.session.isClueOpen());
    QVERIFY(!game.session.isTvShown());
    QCOMPARE(game.session.answerDeadline(), 0);
    QCOMPARE(game.session.currentValue(), 0);
    QVERIFY(game.session.scoreLog().isEmpty());
    QVERIFY(game.session.buzz().enabled); // the host's switch stays
    QCOMPARE(game.session.round(), 1);
    QCOMPARE(game.session.cell(4), pryx::CellState::InPlay);
}

void GameSessionTest::buzzersOpenOnlyOnAnOrdinaryAnswer_data()
{
    // "open" is both the expected state of the buzzers and the expected answer to a buzz, since
    // the test holds the two together.
    QTest::addColumn<QString>("when");
    QTest::addColumn<bool>("open");
    QTest::newRow("an ordinary answer") << "answer" << true;
    QTest::newRow("buzzers off") << "off" << false;
    QTest::newRow("during the zoom") << "zoom" << false;
    QTest::newRow("a daily double's answer") << "dailydouble" << false;
    QTest::newRow("the final's answer") << "final" << false;
    QTest::newRow("the reply is shown") << "reply" << false;
}

void GameSessionTest::buzzersOpenOnlyOnAnOrdinaryAnswer()
{
    QFETCH(QString, when);
    QFETCH(bool, open);
    SessionGame game;
    GameSession &session = game.session;
    session.setBuzzersEnabled(when != QLatin1String("off"));
    game.start(3);
    if (when == QLatin1String("zoom")) {
        // Turned off after start(), unlike in refusals(), so the opening cue is over and just the
        // zoom of cell 9 is left running.
        game.showSteps = false;
        session.chooseCell(9);
    } else if (when == QLatin1String("dailydouble")) {
        game.dailyDoubleOn();
        game.nextOnTv();
    } else if (when == QLatin1String("final")) {
        game.finalOn();
        // The final stands at its picture. The first click brings the category and the second the
        // answer, where a daily double needs one click.
        game.nextOnTv();
        game.nextOnTv();
    } else {
        session.chooseCell(9);
        if (when == QLatin1String("reply"))
            game.nextOnTv();
    }
    QCOMPARE(session.buzz().open, open);
    QSignalSpy cues(&session, &GameSession::cueRequested);
    QCOMPARE(session.buzz(1), open);
    QCOMPARE(session.buzz().winner, open ? 1 : 0);
    QCOMPARE(cues.size(), open ? 1 : 0); // the buzzer sounds for the winner
    // Closed in both cases: either the buzzers were shut already, or the accepted buzz has just
    // shut them.
    QVERIFY(!session.buzz().open);
}

void GameSessionTest::aWrongReplyLocksOutAndReopens()
{
    SessionGame game;
    GameSession &session = game.session;
    session.setBuzzersEnabled(true);
    game.start(2);
    session.chooseCell(3);
    QSignalSpy won(&session, &GameSession::buzzWon);
    // Two teams play, so 3 is refused without closing the buzzers: team 1 can still buzz on the
    // next line.
    QVERIFY(!session.buzz(3)); // no such team
    QVERIFY(session.buzz(1, QStringLiteral("Ada")));
    QVERIFY(!session.buzz(2)); // closed once a team has buzzed
    QCOMPARE(won.size(), 1);
    QCOMPARE(session.buzz().nickname, QStringLiteral("Ada"));
    QCOMPARE(session.teamKey(2, false).refusal, Refusal::TvShown); // only the buzzed team is judged
    QVERIFY(session.canScore(1));
    QVERIFY(!session.canScore(2));
    QVERIFY(session.teamKey(1, true, pryx::ScoreSource::Console)); // the console's "- value"
    QCOMPARE(session.score(1), -100);
    QCOMPARE(session.scoreLog().last().reason, pryx::ScoreReason::ConsoleButton); // logged as the console's
    // A wrong reply shuts out the team that gave it and opens the buzzers for the others. Here
    // that leaves team 2, whose wrong reply then leaves nobody, and the buzzers stay closed.
    QVERIFY(session.buzz().isLockedOut(1));
    QVERIFY(session.buzz().open);
    QVERIFY(!session.buzz(1));
    QVERIFY(session.buzz(2));
    QVERIFY(session.teamKey(2, true)); // both wrong: nobody left to buzz
    QVERIFY(!session.buzz().open);
    game.closeTv();
    // The lockouts belong to the clue and end when its TV closes. The cast is there because
    // QCOMPARE wants both sides to have the same type.
    QCOMPARE(session.buzz().lockedOut, uint16_t(0));
    session.setBuzzersEnabled(false);
    QCOMPARE(session.buzz(), pryx::BuzzState());
}

void GameSessionTest::teamNames_data()
{
    // "shown" is the name after the attempt. A refused name changes nothing, so those rows expect
    // the default "Team 2".
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a name") << "The Owls" << int(Refusal::None) << "The Owls";
    QTest::newRow("blanks trimmed and squeezed") << "  Quiz   Kids \t" << int(Refusal::None) << "Quiz Kids";
    QTest::newRow("longer than 24 characters")
        << "Abcdefghijklmnopqrstuvwxyz" << int(Refusal::None) << "Abcdefghijklmnopqrstuvwx";
    QTest::newRow("empty gives the default back") << "" << int(Refusal::None) << "Team 2";
    // Names are compared without regard to case, and a default name counts as taken: "team 1"
    // clashes with the "Team 1" of a team that never chose a name.
    QTest::newRow("another team's name") << "team 1" << int(Refusal::NameTaken) << "Team 2";
    QTest::newRow("a control character") << QStringLiteral("A\u0007B") << int(Refusal::BadName) << "Team 2";
}

void GameSessionTest::teamNames()
{
    QFETCH(QString, name);
    QFETCH(int, refusal);
    QFETCH(QString, shown);
    SessionGame game;
    game.start(3);
    QCOMPARE(game.session.teamName(2), QStringLiteral("Team 2"));
    QCOMPARE(int(game.session.setTeamName(2, name).refusal), refusal);
    QCOMPARE(game.session.teamName(2), shown);
    QCOMPARE(game.session.setTeamName(4, QStringLiteral("X")).refusal, Refusal::NoSuchTeam);
}

void GameSessionTest::aResumeAtTheFinalComesBackAtItsPicture()
{
    SessionGame game;
    game.start(2);
    game.finalOn();
    pryx::SessionSnapshot saved = game.session.snapshot();
    // Taking the clue out of the snapshot leaves round 3 with nothing open. resumeGame() must then
    // open the final itself from the clue set, which the checks of its answer and its picture
    // prove.
    saved.clueOpen = false; // the journal's final round line, before its clue
    saved.clue = pryx::Clue();
    SessionGame resumed;
    QVERIFY(resumed.session.resumeGame(saved, resumed.setPath()));
    QCOMPARE(resumed.session.tv(), (pryx::TvState{pryx::TvStep::FinalPicture, -1}));
    QVERIFY(resumed.session.isTvShown());
    QVERIFY(resumed.session.clue().final);
    QCOMPARE(resumed.session.clue().answer, QStringLiteral("FinalA"));
    QCOMPARE(resumed.session.clearedCells(), 29);
    QVERIFY(resumed.nextOnTv());
    QCOMPARE(resumed.session.tv().step, pryx::TvStep::FinalCategory);
}

// Runs the tests with a QCoreApplication and no display. The moc file is included after it because
// the test class, with its Q_OBJECT, is declared in this source file.
QTEST_GUILESS_MAIN(GameSessionTest)
#include "tst_gamesession.moc"
