#pragma once
// What a question set gives a game, as the board sets its rounds up: which
// rounds it has and the titles of their columns. A journal's game is
// checked against it before it is resumed.
#include "core/rules/PlayRules.h"

#include <QString>
#include <array>

namespace pryx {

class ProfileSnapshot;

struct SetShape {
    // Round 1, round 2 and the final (3) at index round - 1.
    std::array<bool, 3> rounds{};
    // The titles of rounds 1 and 2 as the board shows them (empty: the
    // column has no category).
    std::array<std::array<QString, rules::kColumnCount>, 2> titles;

    bool has(int round) const { return round >= 1 && round <= 3 && rounds[size_t(round - 1)]; }
    // The round that follows `round` (0: the game's first), skipping those
    // the set lacks; 4 when none is left.
    int next(int round) const;
};

// A round the board skips has no titles here, and the round is not had.
SetShape ReadSetShape(const ProfileSnapshot &set);

} // namespace pryx
