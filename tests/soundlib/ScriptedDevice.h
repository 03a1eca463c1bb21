#pragma once
// A sound device for tests: records every call, fails the steps it is told
// to, and lets the test end or keep playing each voice. Pauses and resumes
// of the output are logged on their own. It also counts what the library
// must never let happen: calls that overlap one another, a voice started on
// a paused output, and a pause while a voice plays.
#include "SoundDevice.h"

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace pryxsndtest {

class ScriptedDevice final : public pryxsnd::SoundDevice {
public:
    std::set<std::string> failing; // names of the calls that fail
    int remainingReferences = 0;   // what release() reports
    std::vector<std::string> calls;
    std::map<uint32_t, bool> playing;      // by source
    std::map<uint32_t, std::size_t> sizes; // bytes each voice was created for
    bool open = false;
    int endAfterReads = 0;           // a playing voice ends at this status read (0 = never)
    std::vector<std::string> output; // "pause" and "resume", in order
    bool paused = false;
    std::atomic<int> overlaps{0}; // calls that began while another was running
    int startsWhilePaused = 0;
    int pausesWhilePlaying = 0;

    bool openDevice() override
    {
        return step("openDevice", [&] { open = true; });
    }
    bool attachToWindow(int32_t window) override
    {
        return step(
            "attachToWindow " + std::to_string(window), [] {}, "attachToWindow");
    }
    bool createOutput() override { return step("createOutput"); }
    bool configureOutput() override { return step("configureOutput"); }
    bool startOutput() override { return step("startOutput"); }
    void close() override
    {
        const Busy busy(*this);
        calls.push_back("close");
        open = false;
        paused = false;
    }

    bool createVoice(std::size_t bytes, pryxsnd::Voice &voice) override
    {
        return step("createVoice", [&] {
            ++lastSource_;
            voice = pryxsnd::Voice{lastSource_, lastSource_ + 1000};
            sizes[lastSource_] = bytes;
            playing[lastSource_] = false;
        });
    }
    bool fillVoice(const pryxsnd::Voice &, std::span<const uint8_t>) override { return step("fillVoice"); }
    bool setVolumeAndPan(const pryxsnd::Voice &) override { return step("setVolumeAndPan"); }
    bool rewind(const pryxsnd::Voice &v) override
    {
        return step(
            "rewind " + id(v), [] {}, "rewind");
    }
    bool start(const pryxsnd::Voice &v) override
    {
        return step(
            "start " + id(v),
            [&] {
                startsWhilePaused += paused;
                playing[v.source] = true;
                reads_[v.source] = 0;
            },
            "start");
    }
    bool readPlaying(const pryxsnd::Voice &v, bool &isPlaying) override
    {
        return step(
            "readPlaying " + id(v),
            [&] {
                if (playing[v.source] && endAfterReads > 0 && ++reads_[v.source] >= endAfterReads)
                    playing[v.source] = false;
                isPlaying = playing[v.source];
            },
            "readPlaying");
    }
    bool stop(const pryxsnd::Voice &v) override
    {
        return step(
            "stop " + id(v), [&] { playing[v.source] = false; }, "stop");
    }
    int release(const pryxsnd::Voice &v) override
    {
        const Busy busy(*this);
        calls.push_back("release " + id(v));
        if (remainingReferences == 0)
            playing.erase(v.source);
        return remainingReferences;
    }

    void pause() override
    {
        const Busy busy(*this);
        output.push_back("pause");
        for (const auto &[source, isPlaying] : playing)
            pausesWhilePlaying += isPlaying;
        paused = true;
    }
    bool resume() override
    {
        const Busy busy(*this);
        output.push_back("resume");
        if (failing.contains("resume"))
            return false;
        paused = false;
        return true;
    }

    void finish(uint32_t source) { playing[source] = false; }
    int voicesAlive() const { return static_cast<int>(playing.size()); }

private:
    struct Busy {
        explicit Busy(ScriptedDevice &d) : device(d)
        {
            if (device.busy_.fetch_add(1) != 0)
                ++device.overlaps;
        }
        ~Busy() { device.busy_.fetch_sub(1); }
        ScriptedDevice &device;
    };

    static std::string id(const pryxsnd::Voice &v) { return std::to_string(v.source); }

    template <typename Effect = void (*)()>
    bool step(
        const std::string &call, Effect effect = [] {}, const std::string &name = {})
    {
        const Busy busy(*this);
        calls.push_back(call);
        if (failing.contains(name.empty() ? call : name))
            return false;
        effect();
        return true;
    }

    uint32_t lastSource_ = 0;
    std::map<uint32_t, int> reads_; // status reads since each voice's start
    std::atomic<int> busy_{0};
};

} // namespace pryxsndtest
