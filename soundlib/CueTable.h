#pragma once
// The eight sounds: their numbers and exact sizes in bytes (raw unsigned
// 8-bit mono PCM at 11025 samples per second).
#include <array>
#include <cstddef>
#include <cstdint>

namespace pryxsnd {

inline constexpr int kSampleRate = 11025;
inline constexpr uint8_t kSilence = 128;

struct CueInfo {
    uint16_t id;
    std::size_t bytes;
};

inline constexpr std::array<CueInfo, 8> kCueTable{{
    {101, 25022},  // daily double
    {102, 23616},  // round 1 cleared
    {103, 30835},  // a round is set up
    {104, 15357},  // final category revealed
    {105, 345261}, // thinking time
    {106, 161492}, // game over
    {107, 38699},  // a game starts
    {108, 5280},   // time is up
}};

} // namespace pryxsnd
