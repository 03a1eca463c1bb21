/*
 * Binds library exports by name to typed function pointers, all or nothing: a local table is
 * filled first and then replaces the object, or an empty one does.
 */
#include "game/SoundApi.h"

#include <QLibrary>

namespace pryx {

namespace {
template <typename Fn> bool resolve(QLibrary &library, const char *name, Fn &target)
{
    // The cast checks no signature, so Fn must match the export exactly.
    target = reinterpret_cast<Fn>(library.resolve(name));
    return target != nullptr;
}
} // namespace

bool SoundApi::bind(QLibrary &library)
{
    SoundApi api;
    // Stops at the first missing name; a failed rebind also clears pointers bound earlier.
    const bool ok = resolve(library, "PRYX_InitSound", api.PRYX_InitSound) &&
                    resolve(library, "PRYX_LoadSound", api.PRYX_LoadSound) &&
                    resolve(library, "PRYX_PlaySound", api.PRYX_PlaySound) &&
                    resolve(library, "PRYX_GetSoundStatus", api.PRYX_GetSoundStatus) &&
                    resolve(library, "PRYX_UnloadSound", api.PRYX_UnloadSound) &&
                    resolve(library, "PRYX_Shutdown", api.PRYX_Shutdown);
    *this = ok ? api : SoundApi{};
    return ok;
}

bool PictureApi::bind(QLibrary &library)
{
    PictureApi api;
    const bool ok = resolve(library, "PRYX_GetPicture", api.PRYX_GetPicture);
    *this = ok ? api : PictureApi{};
    return ok;
}

} // namespace pryx
