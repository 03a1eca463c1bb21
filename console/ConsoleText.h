#pragma once
// The host console's texts: the score log's lines, amounts with their sign,
// times into the game, the TV command's caption and the countdowns.
#include "core/rules/TvStep.h"
#include "core/session/GameSession.h"
#include "core/session/Wagers.h"

#include <QString>

namespace pryx {

// "+$300", "−$1,200", "±$0".
QString SignedDollars(int32_t amount);
// "$1,200", "−$300".
QString Dollars(int32_t amount);
// Time into the game: "4:07", "1:02:05".
QString GameTimeText(qint64 milliseconds);
// "Round 1 · Potpourri · $300", with "daily double" or "Final · Potpourri";
// "no clue yet" before the first one.
QString ClueText(int round, const QString &category, int32_t value, bool dailyDouble, bool final);
// How the change was made: "team key", "Shift+team key", "undo of #4" ...
QString ReasonText(const ScoreEntry &entry);
// One line of the log: "#5  4:07  Team 2  +$300 → $1,200  ·  team key  ·  Round 1 · Potpourri · $300".
QString LogLine(const ScoreEntry &entry);

// What a click on the TV does next, as the console's command button says it;
// empty while the TV is not shown.
QString TvCommandText(const TvState &tv, bool shown);
// "12 s" from a remaining time, rounded up to whole seconds, never below 0.
QString SecondsLeft(qint64 milliseconds);
// What the room sees now, for the console's header: "The room sees the answer".
QString TvText(const GameSession &session);
// "Round 1", "Round 2", "Final", "Game over".
QString RoundText(int round);
// Why a typed wager is refused, for the team's limit.
QString WagerProblemText(WagerProblem problem, int team, int32_t limit);

} // namespace pryx
