// The picture library's one export.
#include "picturelib/EmbeddedPictures.h"

#include <cstdint>

// Returns 0 for the first table entry with this id, or -1 with both outputs untouched. Either
// pointer may be null; data receives the table's own bytes, not a copy.
extern "C" __attribute__((visibility("default"))) int32_t PRYX_GetPicture(int32_t id, const uint8_t **data,
                                                                          int32_t *size)
{
    for (int i = 0; i < pryxbmp::kEmbeddedPictureCount; ++i) {
        const auto &picture = pryxbmp::kEmbeddedPictures[i];
        if (picture.id != id)
            continue;
        if (data)
            *data = picture.data;
        if (size)
            *size = picture.size;
        return 0;
    }
    return -1;
}
