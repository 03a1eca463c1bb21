#pragma once
// The state of play by its own names: the round, the scores, the daily
// doubles and how many cells are off the board. The game session holds it
// and alone changes it; everyone else reads it.
#include <array>
#include <cstdint>

namespace pryx {

struct PlayState {
    // 1 and 2 normal rounds, 3 final; anything else means the game is over.
    int16_t CurrentRound = 1;
    std::array<int32_t, 10> Scores{}; // team t at t - 1
    std::array<int16_t, 2> DailyDoubleCells{};
    int16_t ClearedCells = 0;
};

} // namespace pryx
