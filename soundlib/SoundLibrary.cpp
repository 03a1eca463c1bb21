/*
 * Runs the sound calls in two layers: the public methods take the lock, and the private bodies do
 * the work and call one another without it. The mutex is not recursive, so a body must not call a
 * public method. Loading puts a voice in the table under a new number; plays and status reads then
 * keep its mayPlay mark current, and those marks decide when the device is paused.
 */
#include "SoundLibrary.h"

#include <algorithm>
#include <limits>

namespace pryxsnd {

// Both are kept by reference and must outlive the library, whose destructor still calls the
// device.
SoundLibrary::SoundLibrary(SoundDevice &device, const CueCatalog &cues) : device_(device), cues_(cues) {}

SoundLibrary::~SoundLibrary()
{
    Shutdown();
}

int32_t SoundLibrary::InitSound(int32_t window)
{
    const std::lock_guard lock(mutex_);
    const int32_t result = init(window);
    // A first successful start finds the table empty, so the device is paused at once; after a
    // failed one ready_ is false and this does nothing.
    pauseIfIdle();
    return result;
}

int32_t SoundLibrary::LoadSound(int32_t id, int32_t *handle)
{
    // Loads and unloads leave the output as it is: the game unloads the last
    // cue and loads the next just before it plays it, and pausing between
    // (which waits for the mixer to stop) would hold up every cue's start.
    const std::lock_guard lock(mutex_);
    return load(id, handle);
}

int32_t SoundLibrary::PlaySound(int32_t handle)
{
    const std::lock_guard lock(mutex_);
    const int32_t result = play(handle);
    pauseIfIdle();
    return result;
}

int32_t SoundLibrary::GetSoundStatus(int32_t handle)
{
    const std::lock_guard lock(mutex_);
    const int32_t result = status(handle);
    pauseIfIdle();
    return result;
}

int32_t SoundLibrary::UnloadSound(int32_t *handle)
{
    const std::lock_guard lock(mutex_);
    return unload(handle);
}

void SoundLibrary::Shutdown()
{
    const std::lock_guard lock(mutex_);
    shutdown();
}

bool SoundLibrary::isReady() const
{
    const std::lock_guard lock(mutex_);
    return ready_;
}

std::size_t SoundLibrary::loadedCount() const
{
    const std::lock_guard lock(mutex_);
    return slots_.size();
}

int32_t SoundLibrary::init(int32_t window)
{
    if (ready_)
        return 0;
    struct Step {
        bool (*run)(SoundDevice &, int32_t);
        int32_t failure;
    };
    // The first step to fail decides the code: if createOutput() fails, close() undoes the two
    // steps before it and the caller gets -4.
    static constexpr Step steps[] = {
        {[](SoundDevice &d, int32_t) { return d.openDevice(); }, -7},
        {[](SoundDevice &d, int32_t w) { return d.attachToWindow(w); }, -5},
        {[](SoundDevice &d, int32_t) { return d.createOutput(); }, -4},
        {[](SoundDevice &d, int32_t) { return d.configureOutput(); }, -3},
        {[](SoundDevice &d, int32_t) { return d.startOutput(); }, -2},
    };
    for (const Step &step : steps) {
        if (!step.run(device_, window)) {
            device_.close();
            return step.failure;
        }
    }
    ready_ = true;
    paused_ = false;
    return 0;
}

int32_t SoundLibrary::load(int32_t id, int32_t *handle)
{
    if (!ready_)
        return -1;
    std::span<const uint8_t> bytes;
    // Only the low 16 bits count, so 0x10005 finds the same cue as 5. A cue that is not found is
    // reported before a null handle is.
    if (const int32_t found = cues_.find(static_cast<uint16_t>(id & 0xFFFF), bytes); found != 0)
        return found;
    if (handle == nullptr)
        return -5;

    Voice voice;
    const int32_t fresh = newHandle();
    if (fresh == 0 || !device_.createVoice(bytes.size(), voice)) {
        *handle = 0;
        return -5;
    }
    // From here the table owns the voice, so a failure below still leaves the caller a number to
    // unload.
    slots_[fresh] = Slot{voice};
    *handle = fresh;
    if (!device_.fillVoice(voice, bytes))
        return -6; // the caller unloads the empty sound
    return device_.setVolumeAndPan(voice) ? 0 : -7;
}

int32_t SoundLibrary::play(int32_t handle)
{
    if (!ready_)
        return -1;
    if (handle == 0)
        return -2;
    Slot *slot = slotFor(handle);
    if (slot == nullptr || !device_.rewind(slot->voice))
        return -4;
    // A sound started on a paused device would never play nor end.
    if (paused_) {
        if (!device_.resume())
            return -3;
        paused_ = false;
    }
    if (!device_.start(slot->voice))
        return -3;
    // Marked before the state is read: if that read fails, the sound still counts as running and
    // the device is not paused under it.
    slot->mayPlay = true;
    bool playing = false;
    return device_.readPlaying(slot->voice, playing) ? 0 : -5;
}

int32_t SoundLibrary::status(int32_t handle)
{
    if (!ready_)
        return -1;
    if (handle == 0)
        return -2;
    Slot *slot = slotFor(handle);
    bool playing = false;
    if (slot == nullptr || !device_.readPlaying(slot->voice, playing))
        return -3;
    slot->mayPlay = playing;
    return playing ? 1 : 0;
}

int32_t SoundLibrary::unload(int32_t *handle)
{
    if (!ready_)
        return -1;
    if (handle == nullptr || *handle == 0)
        return 0;
    Slot *slot = slotFor(*handle);
    // A playing sound (1) and a failed read (-3) both lead to a stop. An unknown number also gives
    // -3 and returns inside, so slot is not null below.
    if (status(*handle) != 0) {
        if (slot == nullptr || !device_.stop(slot->voice))
            return -3;
        slot->mayPlay = false;
    }
    if (device_.release(slot->voice) != 0)
        return -2;
    // Reached only when the voice is gone; otherwise slot and number stay. The 0 written next
    // makes a second unload return 0.
    slots_.erase(*handle);
    *handle = 0;
    return 0;
}

void SoundLibrary::shutdown()
{
    releaseEverything();
    ready_ = false;
    paused_ = false;
}

void SoundLibrary::pauseIfIdle()
{
    if (!ready_ || paused_)
        return;
    if (std::any_of(slots_.begin(), slots_.end(), [](const auto &entry) { return entry.second.mayPlay; }))
        return;
    device_.pause();
    paused_ = true;
}

void SoundLibrary::releaseEverything()
{
    // Failures are passed over, so one voice cannot keep the rest from being freed. Voices go
    // before the device they belong to.
    for (const auto &[handle, slot] : slots_) {
        device_.stop(slot.voice);
        device_.release(slot.voice);
    }
    slots_.clear();
    device_.close();
}

int32_t SoundLibrary::newHandle()
{
    // After two thousand million loads the numbers start again from 1,
    // skipping any still in use.
    for (int32_t tries = 0; tries < 1024; ++tries) {
        // Going from 2147483647 to 1 avoids signed overflow and keeps 0 free to mean no sound.
        lastHandle_ = lastHandle_ == std::numeric_limits<int32_t>::max() ? 1 : lastHandle_ + 1;
        if (!slots_.contains(lastHandle_))
            return lastHandle_;
    }
    return 0;
}

SoundLibrary::Slot *SoundLibrary::slotFor(int32_t handle)
{
    const auto it = slots_.find(handle);
    return it == slots_.end() ? nullptr : &it->second;
}

} // namespace pryxsnd
