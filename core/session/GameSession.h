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
    void buzzChanged(const pryx::BuzzState &state);
    // A team won the buzz (after buzzChanged has told the new state).
    void buzzWon(int team, const QString &nickname);

private:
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
    bool gameRunning_ = false;
    BuzzState buzz_;
};

} // namespace pryx

Q_DECLARE_METATYPE(pryx::CellState)
Q_DECLARE_METATYPE(pryx::ScoreReason)
Q_DECLARE_METATYPE(pryx::Clue)
Q_DECLARE_METATYPE(pryx::TvState)
Q_DECLARE_METATYPE(pryx::BuzzState)
Q_DECLARE_METATYPE(pryx::rules::RankedTeam)
