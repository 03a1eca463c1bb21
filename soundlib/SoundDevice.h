#pragma once
// The audio operations the library is written over, one per step that can
// fail, so tests can make any of them fail and check the code it gives.
#include <cstddef>
#include <cstdint>
#include <span>

namespace pryxsnd {

// One playable sound on the device: a source with its own buffer.
struct Voice {
    uint32_t source = 0;
    uint32_t buffer = 0;
};

class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    // Opening, in this order; each returns true on success.
    virtual bool openDevice() = 0;
    virtual bool attachToWindow(int32_t window) = 0;
    virtual bool createOutput() = 0;
    virtual bool configureOutput() = 0;
    virtual bool startOutput() = 0;
    // Releases whatever the opening steps created; safe to call at any time.
    virtual void close() = 0;

    virtual bool createVoice(std::size_t bytes, Voice &voice) = 0;
    // 8-bit unsigned mono at 11025 Hz.
    virtual bool fillVoice(const Voice &voice, std::span<const uint8_t> samples) = 0;
    // Full volume, centred.
    virtual bool setVolumeAndPan(const Voice &voice) = 0;
    virtual bool rewind(const Voice &voice) = 0;
    virtual bool start(const Voice &voice) = 0;
    virtual bool readPlaying(const Voice &voice, bool &playing) = 0;
    virtual bool stop(const Voice &voice) = 0;
    // Frees the voice; returns how many references to it remain (0 = gone).
    virtual int release(const Voice &voice) = 0;

    // Mixing stops while nothing plays and starts again before a sound
    // does. A device that cannot pause mixes on: pause() does nothing and
    // resume() succeeds. A voice started while paused would never end.
    virtual void pause() = 0;
    virtual bool resume() = 0;
};

} // namespace pryxsnd
