// A stand-in for the sound library in tests: the same six exports and result
// codes, no device, sounds that end when the test says so, and a log of every
// call.
#include "FakeSoundExports.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

// Keeps the whole fake in one process-wide state: the PRYX_ calls act on it and append to its log,
// while the FAKE_ calls script it or read it back. A load stores a sound under a fresh handle, a
// play gives it a budget of status reads, and status reads spend that budget until the sound ends.
// Until initialisation succeeds, loads, plays, status reads and unloads answer -1.
struct FakeSoundState {
    bool initialised = false;
    std::deque<int32_t> initScript;
    std::map<int32_t, int32_t> loadResults; // cue (0 = any) -> result
    int32_t statusResult = 0;
    // Copied into a sound at each play, so a change leaves a running sound alone.
    int32_t finishAfterReads = 0;
    FakeStatusHook hook = nullptr;
    void *hookContext = nullptr;

    struct Sound {
        int32_t cue = 0;
        bool playing = false;
        int32_t readsLeft = 0;
    };
    std::map<int32_t, Sound> sounds; // handle -> sound
    int32_t nextHandle = 1;          // never reused, so a stale handle stays unknown
    std::vector<std::string> log;
};

FakeSoundState &fake()
{
    static FakeSoundState state;
    return state;
}

void record(std::string entry)
{
    fake().log.push_back(std::move(entry));
}

std::string withResult(std::string entry, int32_t result)
{
    return result == 0 ? entry : entry + " -> " + std::to_string(result);
}

bool isCue(int32_t id)
{
    return id >= 101 && id <= 108;
}

int32_t loadResultFor(int32_t cue)
{
    const auto &results = fake().loadResults;
    // A 0 stored for the cue falls through to the entry for 0: with 103 set to 0 and 0 set to -2,
    // cue 103 still gets -2.
    if (auto it = results.find(cue); it != results.end() && it->second != 0)
        return it->second;
    if (auto it = results.find(0); it != results.end())
        return it->second;
    return 0;
}

int32_t newSound(int32_t cue)
{
    const int32_t handle = fake().nextHandle++;
    fake().sounds[handle] = FakeSoundState::Sound{cue, false, 0};
    return handle;
}

int32_t load(int32_t id, int32_t *handle)
{
    if (!fake().initialised)
        return -1;
    // Only the low 16 bits pick the cue, so 65643 (0x1006B) loads 107.
    const int32_t cue = id & 0xFFFF;
    if (!isCue(cue))
        return -2;
    const int32_t result = loadResultFor(cue);
    // Returned before the pointer is looked at, so the caller's variable keeps its old value.
    if (result == -2 || result == -3 || result == -4)
        return result;
    if (handle == nullptr)
        return -5;
    if (result == -5) {
        *handle = 0;
        return result;
    }
    *handle = newSound(cue);
    // -6 and -7 also arrive here with a sound stored, so the caller holds a handle to unload
    // despite the failure.
    return result;
}

} // namespace

int32_t PRYX_InitSound(int32_t)
{
    auto &state = fake();
    int32_t result = 0;
    // Scripted results are used up only while uninitialised; a repeated call after success returns
    // 0 and leaves the queue alone.
    if (!state.initialised) {
        if (!state.initScript.empty()) {
            result = state.initScript.front();
            state.initScript.pop_front();
        }
        state.initialised = result == 0;
    }
    record(withResult("init", result));
    return result;
}

int32_t PRYX_LoadSound(int32_t id, int32_t *handle)
{
    const int32_t result = load(id, handle);
    // With these results load() has written through the pointer; for others it may be null, so
    // *handle is not read.
    const bool filled = result == 0 || result == -6 || result == -7;
    std::string entry = "load " + std::to_string(id) + " -> ";
    entry += filled && result == 0 ? std::to_string(*handle) : std::to_string(result);
    if (filled && result != 0)
        entry += " (handle " + std::to_string(*handle) + ")";
    record(entry);
    return result;
}

int32_t PRYX_PlaySound(int32_t handle)
{
    auto &state = fake();
    int32_t result = 0;
    if (!state.initialised)
        result = -1;
    else if (handle == 0)
        result = -2;
    else if (auto it = state.sounds.find(handle); it == state.sounds.end())
        result = -4;
    else {
        it->second.playing = true;
        it->second.readsLeft = state.finishAfterReads;
    }
    record(withResult("play " + std::to_string(handle), result));
    return result;
}

int32_t PRYX_GetSoundStatus(int32_t handle)
{
    auto &state = fake();
    int32_t result = 0;
    if (!state.initialised)
        result = -1;
    else if (handle == 0)
        result = -2;
    else if (state.statusResult < 0)
        result = state.statusResult;
    else if (auto it = state.sounds.find(handle); it == state.sounds.end())
        result = -3;
    else {
        auto &sound = it->second;
        // Tested before it is spent: a budget of 2 answers 1, 1, 0. A negative one matches neither
        // branch, so the sound plays until FAKE_FinishPlaying, an unload or a shutdown.
        if (sound.playing && sound.readsLeft == 0)
            sound.playing = false;
        else if (sound.playing && sound.readsLeft > 0)
            --sound.readsLeft;
        result = sound.playing ? 1 : 0;
    }
    record("status " + std::to_string(handle) + " -> " + std::to_string(result));
    // Runs after error answers too. The result is already fixed, so a hook that ends the sound
    // changes only the next read.
    if (state.hook)
        state.hook(handle, state.hookContext);
    return result;
}

int32_t PRYX_UnloadSound(int32_t *handle)
{
    auto &state = fake();
    if (!state.initialised) {
        record("unload -> -1");
        return -1;
    }
    if (handle == nullptr || *handle == 0) {
        record("unload 0");
        return 0;
    }
    // Taken now because the handle is zeroed before the last log line.
    const std::string name = std::to_string(*handle);
    auto it = state.sounds.find(*handle);
    if (it == state.sounds.end()) {
        record("unload " + name + " -> -2");
        return -2;
    }
    if (it->second.playing)
        record("stop " + name);
    state.sounds.erase(it);
    *handle = 0;
    record("unload " + name);
    return 0;
}

void PRYX_Shutdown(void)
{
    auto &state = fake();
    state.initialised = false;
    // nextHandle is kept, so a handle from before the shutdown is not found after a new init.
    state.sounds.clear();
    record("shutdown");
}

void FAKE_Reset(void)
{
    // Handle numbering restarts at 1 too, which lets tests expect fixed handles in the log.
    fake() = FakeSoundState{};
}

void FAKE_ScriptInitResult(int32_t result, int32_t calls)
{
    for (int32_t i = 0; i < calls; ++i)
        fake().initScript.push_back(result);
}

void FAKE_SetLoadResult(int32_t cue, int32_t result)
{
    fake().loadResults[cue] = result;
}

void FAKE_SetStatusResult(int32_t result)
{
    fake().statusResult = result;
}

void FAKE_FinishPlaying(void)
{
    for (auto &[handle, sound] : fake().sounds)
        sound.playing = false;
}

void FAKE_FinishAfterReads(int32_t reads)
{
    fake().finishAfterReads = reads;
}

void FAKE_SetStatusHook(FakeStatusHook hook, void *context)
{
    fake().hook = hook;
    fake().hookContext = context;
}

int32_t FAKE_LogCount(void)
{
    return static_cast<int32_t>(fake().log.size());
}

const char *FAKE_LogEntry(int32_t index)
{
    const auto &log = fake().log;
    if (index < 0 || index >= static_cast<int32_t>(log.size()))
        return nullptr;
    return log[static_cast<size_t>(index)].c_str();
}

void FAKE_ClearLog(void)
{
    fake().log.clear();
}

int32_t FAKE_IsInitialised(void)
{
    return fake().initialised ? 1 : 0;
}

int32_t FAKE_LoadedCount(void)
{
    return static_cast<int32_t>(fake().sounds.size());
}

int32_t FAKE_PlayingHandle(void)
{
    // The map is ordered by handle, so the lowest playing one is returned.
    for (const auto &[handle, sound] : fake().sounds)
        if (sound.playing)
            return handle;
    return 0;
}
