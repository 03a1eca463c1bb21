#include "OpenAlDevice.h"

#include "CueTable.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <string_view>

namespace pryxsnd {

namespace {

// Clears the error state before a step, so the step's own error is seen.
void clearAlError()
{
    alGetError();
}
bool alSucceeded()
{
    return alGetError() == AL_NO_ERROR;
}

// OpenAL's wave writer (the output that records to a file) fixes up its
// file header when it is paused and then goes on writing over it: a
// recording has to run unpaused. Some versions name the open device's
// output only under the full list's specifier.
bool isWaveWriter(ALCdevice *device)
{
    for (const ALCenum specifier : {ALC_DEVICE_SPECIFIER, ALC_ALL_DEVICES_SPECIFIER}) {
        const ALCchar *name = alcGetString(device, specifier);
        if (name != nullptr && std::string_view(name) == "Wave File Writer")
            return true;
    }
    return false;
}

} // namespace

bool OpenAlDevice::openDevice()
{
    device_ = alcOpenDevice(nullptr);
    if (device_ == nullptr)
        return false;
    if (pauseWhenIdle_ && !isWaveWriter(device_) &&
        alcIsExtensionPresent(device_, "ALC_SOFT_pause_device") == ALC_TRUE) {
        pauseDevice_ = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
        resumeDevice_ = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
        if (pauseDevice_ == nullptr || resumeDevice_ == nullptr) {
            pauseDevice_ = nullptr;
            resumeDevice_ = nullptr;
        }
    }
    return true;
}

// An OpenAL context is what binds the caller to the device; there is no
// window to hand it.
bool OpenAlDevice::attachToWindow(int32_t)
{
    context_ = alcCreateContext(device_, nullptr);
    return context_ != nullptr;
}

bool OpenAlDevice::createOutput()
{
    return alcMakeContextCurrent(context_) == ALC_TRUE;
}

// Sounds play at their own level wherever they are: no distance attenuation,
// a listener at full gain in the origin.
bool OpenAlDevice::configureOutput()
{
    clearAlError();
    alDistanceModel(AL_NONE);
    alListenerf(AL_GAIN, 1.0f);
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    return alSucceeded();
}

bool OpenAlDevice::startOutput()
{
    alcGetError(device_);
    alcProcessContext(context_);
    return alcGetError(device_) == ALC_NO_ERROR;
}

void OpenAlDevice::close()
{
    if (context_ != nullptr) {
        if (alcGetCurrentContext() == context_)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        context_ = nullptr;
    }
    if (device_ != nullptr) {
        alcCloseDevice(device_);
        device_ = nullptr;
    }
    pauseDevice_ = nullptr;
    resumeDevice_ = nullptr;
}

bool OpenAlDevice::createVoice(std::size_t bytes, Voice &voice)
{
    if (bytes == 0 || bytes > 0x7FFFFFFF)
        return false;
    clearAlError();
    ALuint source = 0;
    ALuint buffer = 0;
    alGenSources(1, &source);
    if (!alSucceeded())
        return false;
    alGenBuffers(1, &buffer);
    if (!alSucceeded()) {
        alDeleteSources(1, &source);
        return false;
    }
    voice = Voice{source, buffer};
    return true;
}

bool OpenAlDevice::fillVoice(const Voice &voice, std::span<const uint8_t> samples)
{
    clearAlError();
    alBufferData(voice.buffer, AL_FORMAT_MONO8, samples.data(), static_cast<ALsizei>(samples.size()), kSampleRate);
    if (!alSucceeded())
        return false;
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(voice.buffer));
    return alSucceeded();
}

bool OpenAlDevice::setVolumeAndPan(const Voice &voice)
{
    clearAlError();
    alSourcei(voice.source, AL_LOOPING, AL_FALSE);
    alSourcef(voice.source, AL_GAIN, 1.0f);
    alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(voice.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    return alSucceeded();
}

bool OpenAlDevice::rewind(const Voice &voice)
{
    clearAlError();
    alSourceRewind(voice.source);
    return alSucceeded();
}

bool OpenAlDevice::start(const Voice &voice)
{
    clearAlError();
    alSourcePlay(voice.source);
    return alSucceeded();
}

bool OpenAlDevice::readPlaying(const Voice &voice, bool &playing)
{
    clearAlError();
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    if (!alSucceeded())
        return false;
    playing = state == AL_PLAYING;
    return true;
}

bool OpenAlDevice::stop(const Voice &voice)
{
    clearAlError();
    alSourceStop(voice.source);
    return alSucceeded();
}

int OpenAlDevice::release(const Voice &voice)
{
    clearAlError();
    alDeleteSources(1, &voice.source);
    alDeleteBuffers(1, &voice.buffer);
    return alSucceeded() ? 0 : 1;
}

void OpenAlDevice::pause()
{
    if (pauseDevice_ != nullptr)
        pauseDevice_(device_);
}

// A device that fails to restart is reported, so the sound is not started
// on a device that does not mix and never ends.
bool OpenAlDevice::resume()
{
    if (resumeDevice_ == nullptr)
        return true;
    alcGetError(device_);
    resumeDevice_(device_);
    return alcGetError(device_) == ALC_NO_ERROR;
}

} // namespace pryxsnd
