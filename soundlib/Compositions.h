#pragma once
// The eight cues, composed for this game and synthesised note by note.
#include <cstdint>
#include <vector>

namespace pryxsnd {

// The raw bytes of cue `id` (101..108), exactly the size of its table entry;
// empty for any other number.
std::vector<uint8_t> ComposeCue(uint16_t id);

} // namespace pryxsnd
