#pragma once
// The generated sound bytes (CueData.cpp is written at build time by
// PryxCueGen).
#include <array>
#include <cstddef>
#include <cstdint>

namespace pryxsnd {

struct EmbeddedCue {
    uint16_t id;
    const uint8_t *data;
    std::size_t size;
};

extern const std::array<EmbeddedCue, 8> kEmbeddedCues;

} // namespace pryxsnd
