#pragma once
// What the host may type into the console: a wager for a daily double or the
// final, and a corrected score. The typed wager has a cap; the one-key-per-
// $100 entry of the team keys has none and keeps working beside it.
#include "core/session/Clue.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace pryx {

// The most a team may wager on the clue: on a daily double the larger of its
// score and the round's top value ($500 in round 1, $1,000 in round 2); in
// the final its score when positive, else 0. -1 for a clue that takes no
// wager.
int32_t WagerLimit(const Clue &clue, int32_t score);

// A typed amount of dollars: blanks around it, an optional "$", an optional
// minus sign and the digits, which may be grouped by commas ("1,500").
// Empty when the text is not a whole number or lies outside 32 bits.
std::optional<int32_t> ParseDollars(const QString &text);

enum class WagerProblem {
    None,
    NotWholeNumber, // empty, letters, a fraction, too large for a score
    Negative,
    AboveLimit,
    NoWagerNow, // the clue is neither a daily double nor the final
};

struct WagerCheck {
    WagerProblem problem = WagerProblem::None;
    int32_t amount = 0; // valid when problem is None
};

// The typed wager against the rules; `limit` as WagerLimit gives it.
WagerCheck CheckWager(const QString &text, int32_t limit);

} // namespace pryx
