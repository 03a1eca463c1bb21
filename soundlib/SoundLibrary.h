#pragma once
// The behaviour behind the six exports. A sound handle is a small positive
// number naming a slot of this library's table: the caller's 32-bit handle
// can never hold a pointer, and an unknown or stale number is refused
// instead of being followed.
//
// A library is called by whoever loads it, from any thread: one lock guards
// the table and the device, so each call runs whole before the next begins.
//
// While no sound can be playing the device is paused, so it does not mix
// silence between cues. The library learns that a sound has ended only when
// a call shows it (a status read of 0, a stop, an unload), so every call
// ends by pausing the device if none of its sounds may still play; a play
// resumes it first.
#include "CueCatalog.h"
#include "SoundDevice.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace pryxsnd {

class SoundLibrary {
public:
    SoundLibrary(SoundDevice &device, const CueCatalog &cues);
    ~SoundLibrary(); // shuts down, so no device outlives the library
    SoundLibrary(const SoundLibrary &) = delete;
    SoundLibrary &operator=(const SoundLibrary &) = delete;

    int32_t InitSound(int32_t window);
    int32_t LoadSound(int32_t id, int32_t *handle);
    int32_t PlaySound(int32_t handle);
    int32_t GetSoundStatus(int32_t handle);
    int32_t UnloadSound(int32_t *handle);
    void Shutdown();

    bool isReady() const;
    std::size_t loadedCount() const;

private:
    struct Slot {
        Voice voice;
        bool mayPlay = false; // started, and not seen to have ended since
    };

    // The calls' bodies, run with the lock held.
    int32_t init(int32_t window);
    int32_t load(int32_t id, int32_t *handle);
    int32_t play(int32_t handle);
    int32_t status(int32_t handle);
    int32_t unload(int32_t *handle);
    void shutdown();

    void pauseIfIdle();
    void releaseEverything();
    int32_t newHandle();
    Slot *slotFor(int32_t handle);

    mutable std::mutex mutex_;
    SoundDevice &device_;
    const CueCatalog &cues_;
    bool ready_ = false;
    bool paused_ = false; // paused, and not resumed since
    std::map<int32_t, Slot> slots_;
    // Numbers are not reused, so a handle kept past its unload or a shutdown
    // names no sound.
    int32_t lastHandle_ = 0;
};

} // namespace pryxsnd
