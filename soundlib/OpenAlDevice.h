#pragma once
// The real device: OpenAL Soft on the system's default output.
#include "SoundDevice.h"

#include <AL/alc.h>

namespace pryxsnd {

class OpenAlDevice final : public SoundDevice {
public:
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

private:
    ALCdevice *device_ = nullptr;
    ALCcontext *context_ = nullptr;
};

} // namespace pryxsnd
