/*
 * Searches the built-in table by number, returning a view of the bytes, not a copy; on -2 the
 * caller's span is untouched.
 */
#include "CueCatalog.h"
#include "CueData.h"

namespace pryxsnd {

int32_t EmbeddedCues::find(uint16_t id, std::span<const uint8_t> &bytes) const
{
    for (const EmbeddedCue &cue : kEmbeddedCues) {
        if (cue.id == id) {
            bytes = {cue.data, cue.size};
            return 0;
        }
    }
    return -2;
}

} // namespace pryxsnd
