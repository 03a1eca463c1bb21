#pragma once
// One game as a model, without widgets: the round, every cell, the clue on
// the TV, the TV's step, the scores and the answer timer. The board drives it
// as it plays and follows it; other views (a host console, phones) only read
// it and listen to its signals.
//
// Scores, the round, the daily doubles and the cleared count live in the
// shared PlayState the session is given; the session is the one place that
// changes a score, so every change is announced.
#include "core/rules/PlayRules.h"
#include "core/rules/TvStep.h"
#include "core/session/PlayState.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>

namespace pryx {

enum class CellState {
    Unused, // its column has no category this round (and every cell of the final)
    InPlay, // shows its value
    Taken,  // chosen: its clue is on the TV or has been played
    Out,    // taken off the board by the host
};

// Why a score changed.
enum class ScoreReason {
    TeamKey, // a team's number key after an ordinary clue (with Shift: taken away)
    Wager,   // a team key after a daily double or in the final: one step of 100
    // The host console's ways to change a score.
    ConsoleButton, // a "+ value" or "- value" button: one step, as a team key
    TypedWager,    // a typed wager, won or lost
    Correction,    // a typed score replaces the old one
    Undo,          // takes back an earlier entry of the score log
    Redo,          // makes an undone entry again
};

struct Clue {
    int round = 0;
    int cell = rules::kFinalCell; // 0..29, or -1 for the final
    QString category;
    int32_t value = 0; // the cell's dollars (the final: 0)
    QString answer;    // the clue the room sees first
    QString question;  // the reply
    bool dailyDouble = false;
    bool final = false;

    friend bool operator==(const Clue &, const Clue &) = default;
};

// One entry of the score log: every change to a score makes one.
struct ScoreEntry {
    int number = 0;      // 1, 2, ... in the order of the log
    qint64 time = 0;     // milliseconds on the game's clock
    qint64 gameTime = 0; // milliseconds since the game began
    int team = 0;        // 1..10
    // The clue the score was entered for (round 0: before the first clue).
    int round = 0;
    QString category;
    int32_t value = 0; // the cell's dollars (the final: 0)
    bool dailyDouble = false;
    bool final = false;
    int32_t change = 0; // as applied (the 32-bit limits may shorten it)
    int32_t total = 0;  // the team's score afterwards
    ScoreReason reason = ScoreReason::TeamKey;
    int target = 0; // Undo and Redo: the number of the entry taken back or made again

    friend bool operator==(const ScoreEntry &, const ScoreEntry &) = default;
};

// What the model holds that outlives a crash: what the journal records and
// what a resumed game is restored from.
struct SessionSnapshot {
    int teams = 0;
    int round = 1;                                   // 1, 2 or 3 (the final)
    std::array<QString, rules::kColumnCount> titles; // empty: the column has no category
    std::array<CellState, rules::kCellCount> cells{};
    std::array<int16_t, 2> dailyDoubles{};
    int clearedCells = 0;
    std::array<int32_t, 10> scores{}; // team t at t - 1
    // The last clue opened in the game (round 0 before the first); team keys
    // score its value. The journal keeps no texts: round, cell and kind only.
    Clue clue;
    bool clueOpen = false;

    friend bool operator==(const SessionSnapshot &, const SessionSnapshot &) = default;
};

// The phones' buzzers as the game sees them. Off unless the host turns them
// on; then they open when an ordinary clue's answer is on the TV and close
// when a team has buzzed, the reply is shown or the clue closes.
struct BuzzState {
    bool enabled = false;   // the host turned buzzers on
    bool open = false;      // a buzz now wins
    int winner = 0;         // the team that buzzed first on this clue, 0 = none
    QString nickname;       // the winning phone's nickname (plain text, may be empty)
    uint16_t lockedOut = 0; // teams whose reply was wrong on this clue: bit t - 1

    bool isLockedOut(int team) const { return team >= 1 && team <= 16 && (lockedOut >> (team - 1)) & 1u; }

    friend bool operator==(const BuzzState &, const BuzzState &) = default;
};

class GameSession : public QObject {
    Q_OBJECT
public:
    explicit GameSession(PlayState &play, QObject *parent = nullptr);

    // ---- What a view reads
    int teams() const { return teams_; }
    int round() const { return play_.CurrentRound; }
    CellState cell(int i) const;
    const std::array<CellState, rules::kCellCount> &cells() const { return cells_; }
    // The round's category title of a column (empty when it has none).
    QString categoryTitle(int column) const;
    // The clue on the TV, or the last one played (scores are entered for it).
    const Clue &clue() const { return clue_; }
    bool isClueOpen() const { return clueOpen_; }
    bool isReplyShown() const { return replyShown_; }
    TvState tv() const { return tv_; }
    int32_t score(int team) const;
    std::array<int16_t, 2> dailyDoubles() const { return play_.DailyDoubleCells; }
    int clearedCells() const { return play_.ClearedCells; }
    // When the answer time runs out, in milliseconds on the game's clock;
    // 0 while no answer timer runs.
    qint64 answerDeadline() const { return answerDeadline_; }
    SessionSnapshot snapshot() const;
    // From a game's start until its board closes.
    bool isGameRunning() const { return gameRunning_; }
    const BuzzState &buzz() const { return buzz_; }
    // True while this clue is one the phones may buzz on: an ordinary
    // clue's answer on the TV (never a daily double or the final).
    bool isBuzzableAnswerShown() const;

    // ---- What the board reports as it plays
    // A game starts: every score is 0.
    void beginGame(int teams);
    // A round is set up: its titles, its cells and (normal rounds) its daily
    // doubles, already in the play state.
    void beginRound(const std::array<QString, rules::kColumnCount> &titles,
                    const std::array<CellState, rules::kCellCount> &cells);
    void setCell(int i, CellState state);
    // The host put a cell back or took it off.
    void overrideCell(int i, CellState state);
    void openClue(const Clue &clue);
    void showReply();
    void closeClue();
    void setTv(const TvState &state);
    void setAnswerDeadline(qint64 milliseconds);
    // Adds delta to the team's score (1..10), stopping at the 32-bit limits;
    // returns the new total.
    int32_t changeScore(int team, int32_t delta, ScoreReason reason);
    void endGame();
    // The board closed, at the end or before.
    void closeGame();
    // The host ended the game before its end (Shift+Alt+Ctrl+Q); the board
    // closes next.
    void quitGame();
    // A game comes back from its journal after a crash: the whole model is
    // replaced at once, scores and round included.
    void restore(const SessionSnapshot &game);

    // ---- For the host console
    // Where the time of each score log entry comes from (the game's clock).
    void setTimeSource(std::function<qint64()> nowMilliseconds);
    // Dollars one team key adds now (0 until the first cell is chosen).
    int32_t currentValue() const { return currentValue_; }
    void setCurrentValue(int32_t dollars);
    // The TV covers the board (a clue, a category, a picture).
    bool isTvShown() const { return tvShown_; }
    void setTvShown(bool shown);
    // From when the TV takes the next click (the 3-second rule), in
    // milliseconds on the game's clock.
    qint64 nextClickAt() const { return nextClickAt_; }
    void setNextClickAt(qint64 milliseconds);
    // When the final's thinking music ends; 0 while it does not play.
    qint64 musicDeadline() const { return musicDeadline_; }
    void setMusicDeadline(qint64 milliseconds);

    // Typed wagers for the clue in play, a daily double or the final; -1
    // while a team has none. Cleared when the next clue opens.
    int32_t wager(int team) const;
    // The most the team may wager on the clue in play (-1: no wager now).
    int32_t wagerLimit(int team) const;
    // Refused (false) outside a daily double or the final, for a team not
    // in the game, and for an amount below 0 or above wagerLimit(). -1
    // removes the team's wager.
    bool setWager(int team, int32_t amount);

    // The score log, oldest first.
    const QVector<ScoreEntry> &scoreLog() const { return log_; }
    // The entry that undo would take back, and the one redo would make
    // again; null when there is none.
    const ScoreEntry *undoTarget() const;
    const ScoreEntry *redoTarget() const;
    // Takes back the newest entry not yet undone (its change in reverse);
    // redo applies the newest undone entry again. Both are entries of the
    // log themselves. False when there is nothing to do.
    bool undoScore();
    bool redoScore();

    // ---- A clue's picture that cannot be shown
    // The board found that the clue on the TV cannot show its picture; the
    // text tells the host which clue and why. It goes to the views that
    // listen to pictureProblem(), or to standard error when none does.
    void reportPictureProblem(const QString &text);
    // The last such text for the clue now open; empty when there was none.
    QString lastPictureProblem() const { return pictureProblem_; }

    // ---- Buzzers (the host turns them on; the phones' server reports buzzes)
    void setBuzzersEnabled(bool enabled);
    // A phone of the team buzzed. True when it wins: buzzers were open and
    // the team is in the game and not locked out; they close at once.
    bool buzz(int team, const QString &nickname = QString());
    // The host judged the buzzed team's reply wrong: that team sits out the
    // rest of the clue, and buzzers open again for the others.
    void rejectBuzz();

signals:
    void gameStarted(int teams);
    void roundBegun(int round);
    void cellChanged(int cell, pryx::CellState state);
    void cellOverridden(int cell, pryx::CellState state);
    void clueOpened(const pryx::Clue &clue);
    void replyShown();
    void clueClosed();
    void tvChanged(const pryx::TvState &state);
    void answerTimerChanged(qint64 deadline);
    // delta as applied (the limits may shorten it).
    void scoreChanged(int team, int32_t delta, int32_t total, pryx::ScoreReason reason);
    void gameOver(const QVector<pryx::rules::RankedTeam> &ranking);
    void gameClosed();
    void currentValueChanged(int32_t dollars);
    void tvShownChanged(bool shown);
    void nextClickChanged(qint64 milliseconds);
    void musicChanged(qint64 deadline);
    void wagerChanged(int team, int32_t amount);
    // After scoreChanged, the log's new entry.
    void scoreLogged(const pryx::ScoreEntry &entry);
    void gameQuit();
    // restore() replaced the whole model: read all of it again.
    void gameResumed();
    void buzzChanged(const pryx::BuzzState &state);
    // A team won the buzz (after buzzChanged has told the new state).
    void buzzWon(int team, const QString &nickname);
    // A view that shows the host why a picture is missing connects here.
    void pictureProblem(const QString &text);

private:
    // Changes the score and logs it; announce() then tells the views, once
    // the undo and redo stacks hold the entry.
    ScoreEntry applyScoreChange(int team, int32_t delta, ScoreReason reason, int target);
    void announce(const ScoreEntry &entry);
    qint64 now() const;
    void clearWagers();
    void setBuzz(const BuzzState &state);
    // Buzzers open while enabled on a buzzable answer that nobody has won
    // and some team may still buzz on.
    void updateBuzzersOpen();

    PlayState &play_;
    int teams_ = 0;
    std::array<CellState, rules::kCellCount> cells_{};
    std::array<QString, rules::kColumnCount> titles_;
    Clue clue_;
    bool clueOpen_ = false;
    bool replyShown_ = false;
    TvState tv_;
    qint64 answerDeadline_ = 0;

    std::function<qint64()> nowMilliseconds_;
    qint64 gameStartedAt_ = 0;
    int32_t currentValue_ = 0;
    bool tvShown_ = false;
    qint64 nextClickAt_ = 0;
    qint64 musicDeadline_ = 0;
    std::array<int32_t, 10> wagers_;
    QVector<ScoreEntry> log_;
    QVector<int> undoable_; // log indexes, the newest last
    QVector<int> undone_;   // log indexes undone, the newest last
    bool gameRunning_ = false;
    BuzzState buzz_;
    QString pictureProblem_;
};

} // namespace pryx

Q_DECLARE_METATYPE(pryx::CellState)
Q_DECLARE_METATYPE(pryx::ScoreReason)
Q_DECLARE_METATYPE(pryx::ScoreEntry)
Q_DECLARE_METATYPE(pryx::Clue)
Q_DECLARE_METATYPE(pryx::TvState)
Q_DECLARE_METATYPE(pryx::BuzzState)
Q_DECLARE_METATYPE(pryx::rules::RankedTeam)
Q_DECLARE_METATYPE(pryx::SessionSnapshot)
