#pragma once
// The eight moments the game marks with a sound, and where each lives in the
// sound library.
#include <array>
#include <cstdint>

namespace pryx {

enum class Cue {
    DailyDouble,   // a daily-double cell was chosen
    RoundCleared,  // the last cell of round 1 closed
    BoardFill,     // a normal round's values appear
    FinalCategory, // the final category is revealed
    ThinkingMusic, // the final answer stands on the TV
    Closing,       // the game is over
    Opening,       // a game starts
    TimesUp,       // the answer time ran out
};

struct CueInfo {
    Cue cue;
    int32_t id;           // the sound library's number of the cue
    int32_t milliseconds; // how long it plays
};

inline constexpr std::array<CueInfo, 8> kCues{{
    {Cue::DailyDouble, 101, 2270},
    {Cue::RoundCleared, 102, 2142},
    {Cue::BoardFill, 103, 2797},
    {Cue::FinalCategory, 104, 1393},
    {Cue::ThinkingMusic, 105, 31316},
    {Cue::Closing, 106, 14648},
    {Cue::Opening, 107, 3510},
    {Cue::TimesUp, 108, 479},
}};

constexpr const CueInfo &InfoOf(Cue cue)
{
    return kCues[static_cast<std::size_t>(cue)];
}

constexpr int32_t CueId(Cue cue)
{
    return InfoOf(cue).id;
}

constexpr int32_t CueLengthMilliseconds(Cue cue)
{
    return InfoOf(cue).milliseconds;
}

// The table is in the enumeration's order.
static_assert([] {
    for (std::size_t i = 0; i < kCues.size(); ++i)
        if (static_cast<std::size_t>(kCues[i].cue) != i || kCues[i].id != int32_t(101 + i))
            return false;
    return true;
}());

} // namespace pryx
