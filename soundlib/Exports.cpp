// The library's six exports over the one library instance of the process.
#include "OpenAlDevice.h"
#include "SoundLibrary.h"

#define PRYX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Built on first use; its destructor runs when the library is unloaded or
// the process ends, and shuts the device down before OpenAL goes away.
struct Instance {
    pryxsnd::OpenAlDevice device;
    pryxsnd::EmbeddedCues cues;
    pryxsnd::SoundLibrary library{device, cues};
};

pryxsnd::SoundLibrary &library()
{
    static Instance instance;
    return instance.library;
}

} // namespace

PRYX_EXPORT int32_t PRYX_InitSound(int32_t window)
{
    return library().InitSound(window);
}

PRYX_EXPORT int32_t PRYX_LoadSound(int32_t id, int32_t *handle)
{
    return library().LoadSound(id, handle);
}

PRYX_EXPORT int32_t PRYX_PlaySound(int32_t handle)
{
    return library().PlaySound(handle);
}

PRYX_EXPORT int32_t PRYX_GetSoundStatus(int32_t handle)
{
    return library().GetSoundStatus(handle);
}

PRYX_EXPORT int32_t PRYX_UnloadSound(int32_t *handle)
{
    return library().UnloadSound(handle);
}

PRYX_EXPORT void PRYX_Shutdown(void)
{
    library().Shutdown();
}
