// The game model as a second view sees it: a whole short game played on the
// real board through clicks and keys, and every signal of the model in order.
#include "BoardPlay.h"

#include "core/session/GameSession.h"

using pryx::CellState;
using pryx::GameSession;
using pryxtest::BoardPlay;

namespace {

// Returns string literals, so the pointer stays valid for as long as a caller needs it. The switch
// has no default label, which lets the compiler warn when a new CellState is not handled; the "?"
// below covers a value outside the enum.
const char *StateName(CellState state)
{
    switch (state) {
    case CellState::Unused:
        return "unused";
    case CellState::InPlay:
        return "in play";
    case CellState::Taken:
        return "taken";
    case CellState::Out:
        return "out";
    }
    return "?";
}

// Every signal of the session as one line of text.
class SignalLog : public QObject {
public:
    // Using this as the context object ends the connections when the log is destroyed. The lambdas
    // run inside the emit when both objects live in one thread, so lines follow the order of
    // emission and whatever they read from session is its state at that very moment.
    explicit SignalLog(GameSession &session)
    {
        // The team count is read from the session and not from the signal, so it must be set
        // before gameBegun is emitted.
        connect(&session, &GameSession::gameBegun, this,
                [this, &session](bool) { add("game %1 teams", session.teams()); });
        connect(&session, &GameSession::roundBegun, this, [this, &session](int round) {
            QString cells;
            // One character per cell, so the position in the string is the cell number. Unused,
            // taken and out cells all become a dot.
            for (CellState state : session.cells())
                cells += state == CellState::InPlay ? u'#' : u'.';
            const auto dd = session.dailyDoubles();
            lines << QStringLiteral("round %1 %2 dd %3 %4").arg(round).arg(cells).arg(dd[0]).arg(dd[1]);
        });
        // cellChanged and cellOverridden get different prefixes because an override emits both,
        // and the test checks which one comes first.
        connect(&session, &GameSession::cellChanged, this, [this](int cell, CellState state) {
            lines << QStringLiteral("cell %1 %2").arg(cell).arg(QLatin1String(StateName(state)));
        });
        connect(&session, &GameSession::cellOverridden, this, [this](int cell, CellState state) {
            lines << QStringLiteral("override %1 %2").arg(cell).arg(QLatin1String(StateName(state)));
        });
        connect(&session, &GameSession::clueOpened, this, [this](const pryx::Clue &clue) {
            // The answer and question go in through one two-argument arg(), which fills both
            // places in a single pass, so a percent sign with a digit in the answer can't swallow
            // the question. The two flags add nothing to the line when they are false.
            lines << QStringLiteral("clue R%1 cell %2 [%3] $%4 %5 / %6%7%8")
                         .arg(clue.round)
                         .arg(clue.cell)
                         .arg(clue.category)
                         .arg(clue.value)
                         .arg(clue.answer, clue.question)
                         .arg(clue.dailyDouble ? QStringLiteral(" daily double") : QString())
                         .arg(clue.final ? QStringLiteral(" final") : QString());
        });
        connect(&session, &GameSession::replyShown, this, [this] { lines << QStringLiteral("reply"); });
        connect(&session, &GameSession::clueClosed, this, [this] { lines << QStringLiteral("closed"); });
        connect(&session, &GameSession::tvChanged, this,
                [this](const pryx::TvState &tv) { lines << QStringLiteral("tv '%1'").arg(pryx::TvMarkerText(tv)); });
        // Only zero or non-zero is logged. The deadline itself would differ from run to run and
        // could not be compared with fixed text.
        connect(&session, &GameSession::answerTimerChanged, this, [this](qint64 deadline) {
            lines << (deadline ? QStringLiteral("timer on") : QStringLiteral("timer off"));
        });
        // The total is the score after the change: -200 and then a wager of +100 reads "score 2
        // 100 = -100 wager".
        connect(&session, &GameSession::scoreChanged, this,
                [this](int team, int32_t delta, int32_t total, pryx::ScoreReason reason) {
                    lines << QStringLiteral("score %1 %2 = %3%4")
                                 .arg(team)
                                 .arg(delta)
                                 .arg(total)
                                 .arg(reason == pryx::ScoreReason::Wager ? QStringLiteral(" wager") : QString());
                });
        // The ranking keeps the order the session gives it, so the final line checks the order of
        // the teams as well as their scores. It is printed only for GameEnd::Finished.
        connect(&session, &GameSession::gameEnded, this, [this, &session](pryx::GameEnd how) {
            QStringList teams;
            for (const auto &entry : session.ranking())
                teams << QStringLiteral("%1:%2").arg(entry.team).arg(entry.score);
            lines << (how == pryx::GameEnd::Finished ? QStringLiteral("over ") + teams.join(u' ')
                                                     : QStringLiteral("game closed"));
        });
    }
    QStringList lines;

private:
    void add(const char *format, int n) { lines << QString::fromLatin1(format).arg(n); }
};

// One titled column (so one daily double), no round 2, and a final.
QByteArray OneColumnSet()
{
    // With only Category0 titled, the playable cells are 0, 6, 12, 18 and 24, the first of six
    // columns in each of five rows.
    QByteArray text = "[Round1]\r\nTimer=20\r\nCategory0=Alpha\r\n[Round1Category0]\r\n";
    for (int j = 0; j < 5; ++j)
        text += "Answer" + QByteArray::number(j) + "=A" + QByteArray::number(j) + "\r\nQuestion" +
                QByteArray::number(j) + "=Q" + QByteArray::number(j) + "\r\n";
    return text + pryxtest::FinalSection();
}

// The signals of one ordinary clue of column 0, row `row`, played to its end.
QStringList OrdinaryClue(int row)
{
    // Cells are numbered along the rows, six to a row: row 4 is cell 24, and its value is (4 + 1)
    // * 100 = 500.
    const int cell = row * 6;
    // The third placeholder occurs twice and one arg() fills both, so row 1 gives "A1 / Q1". The
    // score line is left to the caller, because it comes after "closed" and depends on the key
    // pressed.
    return {QStringLiteral("clue R1 cell %1 [Alpha] $%2 A%3 / Q%3").arg(cell).arg((row + 1) * 100).arg(row),
            QStringLiteral("tv 'NO'"),
            QStringLiteral("timer on"),
            QStringLiteral("tv 'SA|%1'").arg(cell),
            QStringLiteral("cell %1 taken").arg(cell),
            QStringLiteral("timer off"),
            QStringLiteral("reply"),
            QStringLiteral("tv ''"),
            QStringLiteral("closed")};
}

} // namespace

// Each test builds its own BoardPlay, so no score or cell state carries over from one to the
// other.
class SessionFromBoardTest : public QObject {
    Q_OBJECT
private slots:
    void aWholeGameInSignals();
    void theModelMatchesTheBoard();
};

void SessionFromBoardTest::aWholeGameInSignals()
{
    BoardPlay play({0.4}); // the one daily double is cell 12
    QVERIFY(play.installed);
    QVERIFY(play.writeSetText(OneColumnSet()));
    // The log has to be connected before start(), or the first two expected lines would be missed.
    // Being declared after play, it is also destroyed before the session it listens to.
    SignalLog log(play.game->context.session);

    frmMain *board = play.start(2);
    QVERIFY(board);
    QStringList expected{QStringLiteral("game 2 teams"),
                         QStringLiteral("round 1 #.....#.....#.....#.....#..... dd 12 12")};

    play.playClue(0);
    play.key(Qt::Key_1);
    expected << OrdinaryClue(0) << QStringLiteral("score 1 100 = 100");

    // Shift with a team's digit takes the value away: 200 off team 2, which had nothing, leaves
    // -200.
    play.playClue(6);
    play.key(Qt::Key_2, Qt::ShiftModifier);
    expected << OrdinaryClue(1) << QStringLiteral("score 2 -200 = -200");

    // A daily double stops at the "SQ" marker first, so it needs one step more than an ordinary
    // clue. Afterwards each press of 2 adds 100 as a wager, not the clue's 300, taking team 2 from
    // -200 to -100 and then 0.
    play.press(12);
    play.nextOnTV();
    play.nextOnTV();
    play.nextOnTV();
    play.key(Qt::Key_2);
    play.key(Qt::Key_2);
    expected << QStringLiteral("clue R1 cell 12 [Alpha] $300 A2 / Q2 daily double") << QStringLiteral("tv 'NO'")
             << QStringLiteral("tv 'SQ|12'") << QStringLiteral("cell 12 taken") << QStringLiteral("timer on")
             << QStringLiteral("tv 'SA|12'") << QStringLiteral("timer off") << QStringLiteral("reply")
             << QStringLiteral("tv ''") << QStringLiteral("closed") << QStringLiteral("score 2 100 = -100 wager")
             << QStringLiteral("score 2 100 = 0 wager");

    // Each override flips the cell: out, in play, out. The odd number of calls leaves cell 18 out,
    // so the round counts as cleared once cell 24 is played.
    play.override(18);
    play.override(18);
    play.override(18);
    expected << QStringLiteral("cell 18 out") << QStringLiteral("override 18 out") << QStringLiteral("cell 18 in play")
             << QStringLiteral("override 18 in play") << QStringLiteral("cell 18 out")
             << QStringLiteral("override 18 out");

    play.playClue(24);
    play.key(Qt::Key_1);
    expected << OrdinaryClue(4) << QStringLiteral("score 1 500 = 600");

    // Cleared: a press on an empty cell skips the missing round 2.
    play.press(1);
    // The final has no board cell, hence -1 and a value of 0. All cells are dots by now, while the
    // daily double positions still hold round 1's values.
    expected << QStringLiteral("round 3 .............................. dd 12 12") << QStringLiteral("tv 'NO'")
             << QStringLiteral("tv 'FC|-1'") << QStringLiteral("clue R3 cell -1 [FinalC] $0 FinalA / FinalQ final");
    // The steps go from "FC" to "FQ", to "SA", to the reply, and then close the clue. No timer
    // lines are expected here, unlike in an ordinary clue.
    play.nextOnTV();
    play.nextOnTV();
    play.nextOnTV();
    play.nextOnTV();
    play.key(Qt::Key_2);
    expected << QStringLiteral("tv 'NO'") << QStringLiteral("tv 'FQ|-1'") << QStringLiteral("tv 'NO'")
             << QStringLiteral("tv 'SA|-1'") << QStringLiteral("reply") << QStringLiteral("tv ''")
             << QStringLiteral("closed") << QStringLiteral("score 2 100 = 100 wager");

    play.press(1);
    QVERIFY(play.closed());
    expected << QStringLiteral("over 1:600 2:100");

    // Comparing the whole list at the end makes an extra, missing or reordered signal fail, not
    // just a wrong value.
    QCOMPARE(log.lines, expected);
}

// At every step of a round, what the model holds is what the board shows.
void SessionFromBoardTest::theModelMatchesTheBoard()
{
    BoardPlay play({0.05, 0.45});
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(3);
    QVERIFY(board);
    const GameSession &session = play.game->context.session;
    // A cell in play must have a caption and every other cell an empty one. Teams count from 1 in
    // the session but from 0 in the board's Scores.
    auto check = [&] {
        for (int i = 0; i < 30; ++i)
            QCOMPARE(session.cell(i) == CellState::InPlay, !board->vseQuestion[i]->caption().isEmpty());
        QCOMPARE(pryx::TvMarkerText(session.tv()), board->TvMarker());
        QCOMPARE(session.clearedCells(), int(play.play().ClearedCells));
        for (int t = 1; t <= 3; ++t)
            QCOMPARE(session.score(t), play.play().Scores[t - 1]);
    };
    check();
    // The cells run down a diagonal, 7 apart, so each one lies in a new row and a new column.
    for (int cell : {0, 7, 14, 21, 28}) {
        play.press(cell);
        check();
        // A marker starting with "SQ" means a daily double whose clue is not up yet. Without this
        // extra step, the two below would stop at the reply and leave the clue open.
        if (board->TvMarker().startsWith(QLatin1String("SQ")))
            play.nextOnTV();
        play.nextOnTV();
        play.nextOnTV();
        play.key(Qt::Key_3);
        check();
    }
    // Cell 1 was not played in the loop, so one override takes it from in play to out. Its
    // category title must survive that.
    play.override(1);
    check();
    QCOMPARE(session.cell(1), CellState::Out);
    QCOMPARE(session.categoryTitle(1), QStringLiteral("R1C1"));
}

// The .moc include below is needed because the Q_OBJECT class is defined in this .cpp file, and it
// has to come after the class.
QTEST_MAIN(SessionFromBoardTest)
#include "tst_sessionfromboard.moc"
