#include "SoundLibrary.h"

#include <limits>

namespace pryxsnd {

SoundLibrary::SoundLibrary(SoundDevice &device, const CueCatalog &cues) : device_(device), cues_(cues) {}

SoundLibrary::~SoundLibrary()
{
    Shutdown();
}

int32_t SoundLibrary::InitSound(int32_t window)
{
    const std::lock_guard lock(mutex_);
    if (ready_)
        return 0;
    struct Step {
        bool (*run)(SoundDevice &, int32_t);
        int32_t failure;
    };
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
    return 0;
}

int32_t SoundLibrary::LoadSound(int32_t id, int32_t *handle)
{
    const std::lock_guard lock(mutex_);
    if (!ready_)
        return -1;
    std::span<const uint8_t> bytes;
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
    voices_[fresh] = voice;
    *handle = fresh;
    if (!device_.fillVoice(voice, bytes))
        return -6; // the caller unloads the empty sound
    return device_.setVolumeAndPan(voice) ? 0 : -7;
}

int32_t SoundLibrary::PlaySound(int32_t handle)
{
    const std::lock_guard lock(mutex_);
    if (!ready_)
        return -1;
    if (handle == 0)
        return -2;
    const Voice *voice = voiceFor(handle);
    if (voice == nullptr || !device_.rewind(*voice))
        return -4;
    if (!device_.start(*voice))
        return -3;
    bool playing = false;
    return device_.readPlaying(*voice, playing) ? 0 : -5;
}

int32_t SoundLibrary::GetSoundStatus(int32_t handle)
{
    const std::lock_guard lock(mutex_);
    return statusOf(handle);
}

int32_t SoundLibrary::statusOf(int32_t handle)
{
    if (!ready_)
        return -1;
    if (handle == 0)
        return -2;
    const Voice *voice = voiceFor(handle);
    bool playing = false;
    if (voice == nullptr || !device_.readPlaying(*voice, playing))
        return -3;
    return playing ? 1 : 0;
}

int32_t SoundLibrary::UnloadSound(int32_t *handle)
{
    const std::lock_guard lock(mutex_);
    if (!ready_)
        return -1;
    if (handle == nullptr || *handle == 0)
        return 0;
    const Voice *voice = voiceFor(*handle);
    if (statusOf(*handle) != 0 && (voice == nullptr || !device_.stop(*voice)))
        return -3;
    if (device_.release(*voice) != 0)
        return -2;
    voices_.erase(*handle);
    *handle = 0;
    return 0;
}

void SoundLibrary::Shutdown()
{
    const std::lock_guard lock(mutex_);
    shutdown();
}

void SoundLibrary::shutdown()
{
    releaseEverything();
    ready_ = false;
}

bool SoundLibrary::isReady() const
{
    const std::lock_guard lock(mutex_);
    return ready_;
}

std::size_t SoundLibrary::loadedCount() const
{
    const std::lock_guard lock(mutex_);
    return voices_.size();
}

void SoundLibrary::releaseEverything()
{
    for (const auto &[handle, voice] : voices_) {
        device_.stop(voice);
        device_.release(voice);
    }
    voices_.clear();
    device_.close();
}

int32_t SoundLibrary::newHandle()
{
    // After two thousand million loads the numbers start again from 1,
    // skipping any still in use.
    for (int32_t tries = 0; tries < 1024; ++tries) {
        lastHandle_ = lastHandle_ == std::numeric_limits<int32_t>::max() ? 1 : lastHandle_ + 1;
        if (!voices_.contains(lastHandle_))
            return lastHandle_;
    }
    return 0;
}

const Voice *SoundLibrary::voiceFor(int32_t handle) const
{
    const auto it = voices_.find(handle);
    return it == voices_.end() ? nullptr : &it->second;
}

} // namespace pryxsnd
