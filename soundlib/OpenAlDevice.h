#pragma once
// The real device: OpenAL Soft on the system's default output.
#include "SoundDevice.h"

#include <AL/alc.h>
#include <AL/alext.h>

namespace pryxsnd {

class OpenAlDevice final : public SoundDevice {
public:
    // Pauses the mixer between sounds where OpenAL offers that
    // (ALC_SOFT_pause_device), unless told to mix on (for comparisons).
    explicit OpenAlDevice(bool pauseWhenIdle = true) : pauseWhenIdle_(pauseWhenIdle) {}
    ~OpenAlDevice() override { close(); }

    bool openDevice() override;
    bool attachToWindow(int32_t window) override;
    bool createOutput() override;
    bool configureOutput() override;
    bool startOutput() override;
    void close() override;

    bool createVoice(std::size_t bytes, Voice &voice) override;
    bool fillVoice(const Voice &voice, std::span<const uint8_t> samples) override;
    bool setVolumeAndPan(const Voice &voice) override;
    bool rewind(const Voice &voice) override;
    bool start(const Voice &voice) override;
    bool readPlaying(const Voice &voice, bool &playing) override;
    bool stop(const Voice &voice) override;
    int release(const Voice &voice) override;
    void pause() override;
    bool resume() override;

    // Whether the open device pauses between sounds.
    bool canPause() const { return pauseDevice_ != nullptr; }

private:
    bool pauseWhenIdle_;
    ALCdevice *device_ = nullptr;
    ALCcontext *context_ = nullptr;
    LPALCDEVICEPAUSESOFT pauseDevice_ = nullptr;
    LPALCDEVICERESUMESOFT resumeDevice_ = nullptr;
};

} // namespace pryxsnd
