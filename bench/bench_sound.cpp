// The sound library and PlayCue: loading the longest cue, the delay from
// PlayCue to the start of the sound, the processor time a wait uses, and
// what an idle device costs with and without pausing it between sounds.
// Runs on OpenAL's null output unless ALSOFT_DRIVERS says otherwise.
#include "OpenAlDevice.h"
#include "SoundLibrary.h"
#include "game/GameState.h"
#include "game/PlayCue.h"
#include "platform/Sleeper.h"

#include <QCoreApplication>
#include <QLibrary>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The game's own wait between status reads.
pryx::EventLoopSleeper sleeper;

std::unique_ptr<pryx::GameState> OpenSound()
{
    auto state = std::make_unique<pryx::GameState>();
    auto library = std::make_unique<QLibrary>(QStringLiteral(PRYX_SOUND_LIBRARY_PATH));
    if (!library->load() || !state->Sound.bind(*library) || state->Sound.PRYX_InitSound(1) != 0)
        return nullptr;
    state->SoundLibrary = std::move(library);
    return state;
}

void BM_LoadSound105(benchmark::State &bench)
{
    auto state = OpenSound();
    if (!state) {
        bench.SkipWithError("sound library not available");
        return;
    }
    for (auto _ : bench) {
        int32_t handle = 0;
        const auto start = Clock::now();
        const int32_t result = state->Sound.PRYX_LoadSound(105, &handle);
        const auto end = Clock::now();
        if (result != 0) {
            bench.SkipWithError("PRYX_LoadSound failed");
            break;
        }
        state->Sound.PRYX_UnloadSound(&handle);
        bench.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    bench.SetBytesProcessed(int64_t(bench.iterations()) * 345261);
    state->Sound.PRYX_Shutdown();
}
BENCHMARK(BM_LoadSound105)->UseManualTime()->Unit(benchmark::kMicrosecond);

// PlayCue's play call, timed as it happens.
Clock::time_point playCalledAt;
pryx::SoundApi::PlayFn realPlay = nullptr;
int32_t TimedPlay(int32_t handle)
{
    playCalledAt = Clock::now();
    return realPlay(handle);
}

// From PlayCue to the play call: unloading the last cue, loading this one.
void BM_PlayCueToPlayCall(benchmark::State &bench)
{
    auto state = OpenSound();
    if (!state) {
        bench.SkipWithError("sound library not available");
        return;
    }
    realPlay = state->Sound.PRYX_PlaySound;
    state->Sound.PRYX_PlaySound = &TimedPlay;
    const auto cue = int32_t(bench.range(0));
    for (auto _ : bench) {
        const auto start = Clock::now();
        pryx::PlayCue(*state, sleeper, cue, false);
        bench.SetIterationTime(std::chrono::duration<double>(playCalledAt - start).count());
    }
    pryx::PlayCue(*state, sleeper, 108, false);
    state->Sound.PRYX_Shutdown();
    state->CurrentSound = 0;
}
BENCHMARK(BM_PlayCueToPlayCall)->Arg(108)->Arg(101)->Arg(105)->UseManualTime()->Unit(benchmark::kMicrosecond);

double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Status reads, counted: each one is a wake-up of the waiting thread.
pryx::SoundApi::StatusFn realStatus = nullptr;
int statusReads = 0;
int32_t CountedStatus(int32_t handle)
{
    ++statusReads;
    return realStatus(handle);
}

// A waited cue of 2.142 s (102): processor time of the waiting thread, and
// of the whole process (the audio mixer included), as a share of one core;
// and how often the wait woke up to read the status.
void BM_WaitForTwoSecondCue(benchmark::State &bench)
{
    auto state = OpenSound();
    if (!state) {
        bench.SkipWithError("sound library not available");
        return;
    }
    realStatus = state->Sound.PRYX_GetSoundStatus;
    state->Sound.PRYX_GetSoundStatus = &CountedStatus;
    statusReads = 0;
    double wall = 0, thread = 0, process = 0;
    for (auto _ : bench) {
        const auto start = Clock::now();
        const double thread0 = CpuSeconds(RUSAGE_THREAD);
        const double process0 = CpuSeconds(RUSAGE_SELF);
        pryx::PlayCue(*state, sleeper, 102, true);
        thread += CpuSeconds(RUSAGE_THREAD) - thread0;
        process += CpuSeconds(RUSAGE_SELF) - process0;
        wall += std::chrono::duration<double>(Clock::now() - start).count();
    }
    bench.counters["wait_thread_cpu_pct"] = 100.0 * thread / wall;
    bench.counters["process_cpu_pct"] = 100.0 * process / wall;
    bench.counters["status_reads_per_s"] = statusReads / wall;
    state->Sound.PRYX_Shutdown();
}
BENCHMARK(BM_WaitForTwoSecondCue)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor for the wait: the same cue on the bare device while this thread
// simply sleeps through it. What the process uses then is the mixer's.
void BM_BareDevicePlayingTwoSecondCue(benchmark::State &bench)
{
    auto state = OpenSound();
    if (!state) {
        bench.SkipWithError("sound library not available");
        return;
    }
    double wall = 0, process = 0;
    for (auto _ : bench) {
        int32_t handle = 0;
        const auto start = Clock::now();
        const double process0 = CpuSeconds(RUSAGE_SELF);
        if (state->Sound.PRYX_LoadSound(102, &handle) != 0) {
            bench.SkipWithError("PRYX_LoadSound failed");
            break;
        }
        state->Sound.PRYX_PlaySound(handle);
        std::this_thread::sleep_for(std::chrono::milliseconds(2142 + 20));
        state->Sound.PRYX_UnloadSound(&handle);
        process += CpuSeconds(RUSAGE_SELF) - process0;
        wall += std::chrono::duration<double>(Clock::now() - start).count();
    }
    bench.counters["process_cpu_pct"] = 100.0 * process / wall;
    state->Sound.PRYX_Shutdown();
}
BENCHMARK(BM_BareDevicePlayingTwoSecondCue)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The library over the real device, built in, so a benchmark can compare
// pausing the device between sounds with mixing on.
struct CoreSound {
    explicit CoreSound(bool pauseWhenIdle) : device(pauseWhenIdle) {}
    pryxsnd::OpenAlDevice device;
    pryxsnd::EmbeddedCues cues;
    pryxsnd::SoundLibrary library{device, cues};
};

// Processor time of the whole process (the mixer thread included) over two
// seconds of wall time in which nobody calls the library, as a share of one
// core.
double IdleCpuPercent()
{
    const auto start = Clock::now();
    const double process0 = CpuSeconds(RUSAGE_SELF);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double process = CpuSeconds(RUSAGE_SELF) - process0;
    return 100.0 * process / std::chrono::duration<double>(Clock::now() - start).count();
}

// An initialised device between cues: nothing loaded (0), or the last cue
// ended and its end seen by a status read (1), or the last cue, played
// without a wait, ended unseen (2), which the library only learns at the
// next call. Arg 1 pauses the device between sounds, 0 mixes on.
void BM_IdleDevice(benchmark::State &bench)
{
    const bool pausing = bench.range(0) != 0;
    const auto before = bench.range(1);
    CoreSound sound(pausing);
    if (sound.library.InitSound(1) != 0) {
        bench.SkipWithError("no sound device");
        return;
    }
    int32_t handle = 0;
    if (before != 0) {
        sound.library.LoadSound(108, &handle);
        sound.library.PlaySound(handle);
        std::this_thread::sleep_for(std::chrono::milliseconds(700)); // 0.479 s and the mixer's latency
        if (before == 1 && sound.library.GetSoundStatus(handle) != 0) {
            bench.SkipWithError("the sound did not end");
            return;
        }
    }
    double cpu = 0;
    for (auto _ : bench)
        cpu += IdleCpuPercent();
    bench.counters["idle_process_cpu_pct"] = cpu / double(bench.iterations());
    bench.counters["device_pauses"] = sound.device.canPause() ? 1 : 0;
    sound.library.Shutdown();
}
BENCHMARK(BM_IdleDevice)
    ->ArgNames({"pausing", "before"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One PlaySound of a loaded cue from an idle library, with the device
// paused (it is resumed first) or mixing on; the cue is unloaded afterwards,
// which pauses the device again.
void BM_PlayFromIdle(benchmark::State &bench)
{
    CoreSound sound(bench.range(0) != 0);
    if (sound.library.InitSound(1) != 0) {
        bench.SkipWithError("no sound device");
        return;
    }
    for (auto _ : bench) {
        int32_t handle = 0;
        sound.library.LoadSound(108, &handle);
        const auto start = Clock::now();
        const int32_t result = sound.library.PlaySound(handle);
        const auto end = Clock::now();
        sound.library.UnloadSound(&handle);
        if (result != 0) {
            bench.SkipWithError("PlaySound failed");
            break;
        }
        bench.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    sound.library.Shutdown();
}
BENCHMARK(BM_PlayFromIdle)->ArgName("pausing")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
