#pragma once
// The pictures built into the library: PNG bytes by picture number.
#include <cstdint>

namespace pryxbmp {

struct EmbeddedPicture {
    int32_t id;
    const uint8_t *data;
    int32_t size;
};

extern const EmbeddedPicture kEmbeddedPictures[];
extern const int kEmbeddedPictureCount;

} // namespace pryxbmp
