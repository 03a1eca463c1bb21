// Several threads calling the sound library at once: every call must return
// one of its own result codes, nothing may crash or race, and a shutdown at
// the end must leave nothing behind. Run over the scripted device (which
// also notices two device calls overlapping) and over the built library on
// OpenAL's null output.
#include "ScriptedDevice.h"
#include "SoundLibrary.h"

#include <QLibrary>
#include <QtTest>
#include <atomic>
#include <functional>
#include <latch>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifndef PRYX_SOUND_LIBRARY_PATH
#error "PRYX_SOUND_LIBRARY_PATH must name the built sound library"
#endif

namespace {

// The six calls, whichever library answers them.
struct SoundCalls {
    std::function<int32_t(int32_t)> init;
    std::function<int32_t(int32_t, int32_t *)> load;
    std::function<int32_t(int32_t)> play;
    std::function<int32_t(int32_t)> status;
    std::function<int32_t(int32_t *)> unload;
    std::function<void()> shutdown;
};

struct Tally {
    std::vector<std::string> faults;
    int loaded = 0, played = 0, reported = 0, unloaded = 0, shutdowns = 0;
};

bool OneOf(int32_t result, std::initializer_list<int32_t> allowed)
{
    return std::find(allowed.begin(), allowed.end(), result) != allowed.end();
}

// One thread's share: a fixed, seeded mix of calls on its own sounds, on a
// sound another thread loaded last, and on handle 0. Shutdowns and inits
// from any thread kill the others' handles at any moment, so each result
// only has to be one that its function can give.
void Hammer(const SoundCalls &sound, int seed, int iterations, std::atomic<int32_t> &shared, Tally &tally)
{
    std::minstd_rand random{unsigned(seed)};
    std::vector<int32_t> mine;
    const auto fault = [&](const char *call, int32_t result) {
        tally.faults.push_back(std::string(call) + " returned " + std::to_string(result));
    };
    const auto pick = [&]() -> int32_t {
        const unsigned r = random() % 8;
        if (r == 0)
            return 0;
        if (r == 1 || mine.empty())
            return shared.load();
        return mine[random() % mine.size()];
    };
    for (int i = 0; i < iterations; ++i) {
        const unsigned r = random() % 100;
        if (r < 2) {
            sound.shutdown();
            ++tally.shutdowns;
        } else if (r < 8) {
            if (const int32_t result = sound.init(1); result != 0)
                fault("InitSound", result);
        } else if (r < 32) {
            const int32_t id = 100 + int32_t(random() % 10);
            int32_t handle = -77;
            const int32_t result = sound.load(id, &handle);
            if (!OneOf(result, {0, -1, -2}))
                fault("LoadSound", result);
            else if (result == 0 && handle <= 0)
                fault("LoadSound gave handle", handle);
            else if (result < 0 && handle != -77)
                fault("failed LoadSound touched the handle", result);
            if (result == 0) {
                mine.push_back(handle);
                shared.store(handle);
                ++tally.loaded;
            }
        } else if (r < 52) {
            const int32_t result = sound.play(pick());
            if (!OneOf(result, {0, -1, -2, -4}))
                fault("PlaySound", result);
            tally.played += result == 0;
        } else if (r < 76) {
            const int32_t result = sound.status(pick());
            if (!OneOf(result, {0, 1, -1, -2, -3}))
                fault("GetSoundStatus", result);
            tally.reported += result >= 0;
        } else if (!mine.empty()) {
            const std::size_t at = random() % mine.size();
            int32_t handle = mine[at];
            const int32_t before = handle;
            const int32_t result = sound.unload(&handle);
            if (!OneOf(result, {0, -1, -3}))
                fault("UnloadSound", result);
            else if (handle != (result == 0 ? 0 : before))
                fault("UnloadSound left the variable at", handle);
            // Unloaded, or already dead with a shutdown: either way gone.
            mine.erase(mine.begin() + std::ptrdiff_t(at));
            tally.unloaded += result == 0;
        }
    }
}

// Runs `threads` hammers at once and checks what each saw.
void RunTogether(const SoundCalls &sound, int threads, int iterations)
{
    std::vector<Tally> tallies(static_cast<std::size_t>(threads));
    std::atomic<int32_t> shared{0};
    std::latch start(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            start.arrive_and_wait();
            Hammer(sound, 1000 + t, iterations, shared, tallies[std::size_t(t)]);
        });
    for (std::thread &worker : workers)
        worker.join();
    sound.shutdown();

    for (const Tally &tally : tallies) {
        for (const std::string &fault : tally.faults)
            qWarning("%s", fault.c_str());
        QVERIFY(tally.faults.empty());
        // The mix did reach the device, not only the uninitialised refusals.
        QVERIFY(tally.loaded > 0);
        QVERIFY(tally.played > 0);
        QVERIFY(tally.reported > 0);
        QVERIFY(tally.unloaded > 0);
        QVERIFY(tally.shutdowns > 0);
    }
}

} // namespace

class tst_SoundThreads : public QObject {
    Q_OBJECT

private slots:
    void scriptedDevice_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("endAfterReads");
        QTest::newRow("two threads, sounds end when stopped") << 2 << 0;
        QTest::newRow("four threads, sounds end after three reads") << 4 << 3;
    }
    void scriptedDevice()
    {
        QFETCH(int, threads);
        QFETCH(int, endAfterReads);
        pryxsnd::EmbeddedCues cues;
        pryxsndtest::ScriptedDevice device;
        device.endAfterReads = endAfterReads;
        pryxsnd::SoundLibrary library(device, cues);
        SoundCalls sound{
            [&](int32_t w) { return library.InitSound(w); },
            [&](int32_t id, int32_t *h) { return library.LoadSound(id, h); },
            [&](int32_t h) { return library.PlaySound(h); },
            [&](int32_t h) { return library.GetSoundStatus(h); },
            [&](int32_t *h) { return library.UnloadSound(h); },
            [&] { library.Shutdown(); },
        };
        RunTogether(sound, threads, 3000);
        QCOMPARE(device.overlaps.load(), 0);
        // The output was paused and resumed in step with the sounds.
        QCOMPARE(device.startsWhilePaused, 0);
        QCOMPARE(device.pausesWhilePlaying, 0);
        QVERIFY(device.output.size() > 2);
        QVERIFY(!library.isReady());
        QCOMPARE(int(library.loadedCount()), 0);
        QCOMPARE(device.voicesAlive(), 0);
        QVERIFY(!device.open);
    }

    // The built library, bound by name as any program that loads it would.
    void builtLibraryOnTheNullOutput()
    {
        QLibrary module(QStringLiteral(PRYX_SOUND_LIBRARY_PATH));
        QVERIFY2(module.load(), qPrintable(module.errorString()));
        using Init = int32_t (*)(int32_t);
        using Load = int32_t (*)(int32_t, int32_t *);
        using Unload = int32_t (*)(int32_t *);
        using Shutdown = void (*)();
        const auto init = reinterpret_cast<Init>(module.resolve("PRYX_InitSound"));
        const auto load = reinterpret_cast<Load>(module.resolve("PRYX_LoadSound"));
        const auto play = reinterpret_cast<Init>(module.resolve("PRYX_PlaySound"));
        const auto status = reinterpret_cast<Init>(module.resolve("PRYX_GetSoundStatus"));
        const auto unload = reinterpret_cast<Unload>(module.resolve("PRYX_UnloadSound"));
        const auto shutdown = reinterpret_cast<Shutdown>(module.resolve("PRYX_Shutdown"));
        QVERIFY(init && load && play && status && unload && shutdown);
        QCOMPARE(init(1), 0); // the null output is there
        RunTogether(SoundCalls{init, load, play, status, unload, shutdown}, 2, 600);
        // Still usable afterwards, from this thread.
        QCOMPARE(init(1), 0);
        int32_t handle = 0;
        QCOMPARE(load(108, &handle), 0);
        QCOMPARE(play(handle), 0);
        QCOMPARE(status(handle), 1);
        QCOMPARE(unload(&handle), 0);
        shutdown();
        QVERIFY(module.unload());
    }
};

QTEST_GUILESS_MAIN(tst_SoundThreads)
#include "tst_soundthreads.moc"
