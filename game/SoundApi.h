#pragma once
// The six exports of the sound library, bound by name from the loaded module.
#include <cstdint>

class QLibrary;

namespace pryx {

struct SoundApi {
    using InitFn = int32_t (*)(int32_t window);
    using LoadFn = int32_t (*)(int32_t id, int32_t *handle);
    using PlayFn = int32_t (*)(int32_t handle);
    using StatusFn = int32_t (*)(int32_t handle);
    using UnloadFn = int32_t (*)(int32_t *handle);
    using ShutdownFn = void (*)();

    InitFn PRYX_InitSound = nullptr;
    LoadFn PRYX_LoadSound = nullptr;
    PlayFn PRYX_PlaySound = nullptr;
    StatusFn PRYX_GetSoundStatus = nullptr;
    UnloadFn PRYX_UnloadSound = nullptr;
    ShutdownFn PRYX_Shutdown = nullptr;

    // Binds all six; false (and nothing bound) when one is missing.
    bool bind(QLibrary &library);
    void clear() { *this = SoundApi{}; }
};

// The picture library's one export: the embedded image bytes of a picture.
struct PictureApi {
    using GetPictureFn = int32_t (*)(int32_t id, const uint8_t **data, int32_t *size);
    GetPictureFn PRYX_GetPicture = nullptr;

    bool bind(QLibrary &library);
    void clear() { *this = PictureApi{}; }
};

} // namespace pryx
