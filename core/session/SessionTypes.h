#pragma once
// The values the game session speaks in: the state of a cell, the score log,
// what the phones' buzzers do, the steps the board shows, how a game ends,
// and why a command was refused.
#include "core/rules/PlayRules.h"
#include "core/rules/TvStep.h"
#include "core/session/Clue.h"

#include <QMetaType>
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
    // The host console's ways to change a score.
    ConsoleButton, // a "+ value" or "- value" button: one step, as a team key
    TypedWager,    // a typed wager, won or lost
    Correction,    // a typed score replaces the old one
    Undo,          // takes back an earlier entry of the score log
    Redo,          // makes an undone entry again
};

// Where a team's step of the value comes from: the board's number key, or
// the console's "+ value"/"- value", which also works while the TV shows a
// daily double or the final.
enum class ScoreSource { Key, Console };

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
    int cell = -1;  // the clue's cell (-1: the final, or before the first clue)

    friend bool operator==(const ScoreEntry &, const ScoreEntry &) = default;
};

// What the game holds that outlives a crash: what the journal records and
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

// How the host has the board shown: the room's scoreboard along the board
// and the TV, and the board full screen or in a window.
struct ViewSettings {
    bool roomView = false;
    bool fullScreen = false;

    friend bool operator==(const ViewSettings &, const ViewSettings &) = default;
};

// What a resumed game brings back beside its state: the score log (so its
// undo and redo) and the host's view settings.
struct GameHistory {
    QVector<ScoreEntry> log;
    ViewSettings view;

    friend bool operator==(const GameHistory &, const GameHistory &) = default;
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

// What the board shows or plays while the game waits for it. The session
// starts a step and is busy until the board reports it shown (stepShown);
// steps nest, the newest first, as the waits that show them do.
enum class StepKind {
    Opening,           // cue 107 to its end, before the first round
    ZoomToAnswer,      // an ordinary cell: the TV grows out of it with its value, then the header and answer
    ZoomToDailyDouble, // a daily double: the TV grows out of the cell with the daily-double picture
    DailyDoubleAnswer, // the daily-double picture turns to the header and answer
    ZoomToFinal,       // the TV grows out of cell 14 with the final's picture
    FinalCategory,     // the final's picture turns to the final category
    FinalAnswer,       // the category turns to the final answer
    ThinkingMusic,     // cue 105 to its end, or until the host ends it
    RevealTitle,       // one title of the reveal grows out of its panel and stands 2.5 s; then the TV hides
    RoundCleared,      // cue 102 to its end after the first round is cleared
    ScoresBox,         // the ranked scores until the host closes the box
    CloseBoard,        // the game is over: the board closes (never reported shown)
};

struct Step {
    StepKind kind = StepKind::Opening;
    int cell = -1;   // the cell of a clue step (-1: the final)
    int column = -1; // the column of a reveal step
    int round = 0;   // the round of a RoundCleared step

    friend bool operator==(const Step &, const Step &) = default;
};

// True for the steps during which every command waits: the TV moves, or
// the game is over. During the cue waits the game goes on.
bool StepHoldsInput(StepKind kind);

enum class GameEnd {
    Finished,  // past the last round: the scores are shown
    Quit,      // the host ended it (Shift+Alt+Ctrl+Q)
    Abandoned, // the board closed mid-game: the journal keeps it for a resume
};

// Why the session did not do what a command asked.
enum class Refusal {
    None,
    NoGame,        // no game is running
    NotReady,      // the game is starting (the opening cue plays)
    Busy,          // a step is being shown
    TvShown,       // the TV covers the board
    TvHidden,      // the TV is not shown
    TooSoon,       // the 3-second rule
    NoSuchCell,    // not a cell of the board
    NotInPlay,     // the cell is not in play
    NoTeams,       // the game keeps no scores
    NoSuchTeam,    // the team is not in the game
    NoValue,       // no clue chosen yet: a team key adds nothing
    NoWagerNow,    // neither a daily double nor the final
    WagerInvalid,  // below 0 or above the team's limit
    NoWagerTyped,  // judging needs a wager
    AlreadyJudged, // a wager is judged once
    OutOfRange,    // a corrected score outside 32 bits
    NothingToUndo,
    NothingToRedo,
    NoMusic,  // the thinking music does not play
    BadName,  // a team name with nothing but blanks, or control characters
    NameTaken // another team has that name
};

// A short phrase a view can show or speak.
QString RefusalText(Refusal refusal);

// What a command came to: done, or refused and why.
struct Outcome {
    Refusal refusal = Refusal::None;
    bool ok() const { return refusal == Refusal::None; }
    explicit operator bool() const { return ok(); }
    QString reason() const { return RefusalText(refusal); }
};

} // namespace pryx

Q_DECLARE_METATYPE(pryx::CellState)
Q_DECLARE_METATYPE(pryx::ScoreReason)
Q_DECLARE_METATYPE(pryx::ScoreEntry)
Q_DECLARE_METATYPE(pryx::TvState)
Q_DECLARE_METATYPE(pryx::BuzzState)
Q_DECLARE_METATYPE(pryx::rules::RankedTeam)
Q_DECLARE_METATYPE(pryx::SessionSnapshot)
Q_DECLARE_METATYPE(pryx::Step)
Q_DECLARE_METATYPE(pryx::GameEnd)
Q_DECLARE_METATYPE(pryx::GameHistory)
