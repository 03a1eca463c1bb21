#pragma once
// Where the library finds the bytes of a sound by its number.
#include <cstdint>
#include <span>

namespace pryxsnd {

class CueCatalog {
public:
    virtual ~CueCatalog() = default;
    // 0 and the bytes; -2 no such sound, -3 it could not be loaded,
    // -4 its bytes could not be reached.
    virtual int32_t find(uint16_t id, std::span<const uint8_t> &bytes) const = 0;
};

// The eight sounds built into the library.
class EmbeddedCues final : public CueCatalog {
public:
    int32_t find(uint16_t id, std::span<const uint8_t> &bytes) const override;
};

} // namespace pryxsnd
