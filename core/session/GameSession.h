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
    void gameQuit();
    // restore() replaced the whole model: read all of it again.
    void gameResumed();

private:
    PlayState &play_;
    int teams_ = 0;
    std::array<CellState, rules::kCellCount> cells_{};
    std::array<QString, rules::kColumnCount> titles_;
    Clue clue_;
    bool clueOpen_ = false;
    bool replyShown_ = false;
    TvState tv_;
    qint64 answerDeadline_ = 0;
};

} // namespace pryx

Q_DECLARE_METATYPE(pryx::CellState)
Q_DECLARE_METATYPE(pryx::ScoreReason)
Q_DECLARE_METATYPE(pryx::Clue)
Q_DECLARE_METATYPE(pryx::TvState)
Q_DECLARE_METATYPE(pryx::rules::RankedTeam)
Q_DECLARE_METATYPE(pryx::SessionSnapshot)
