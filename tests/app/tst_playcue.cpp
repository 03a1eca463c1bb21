// PlayCue against the fake sound library: what it loads, plays, reads and
// unloads, including cues played by handlers that run during a wait.
#include "FakeSound.h"
#include "game/GameState.h"
#include "game/PlayCue.h"
#include "game/Startup.h"
#include "tests/support/ScriptedSeams.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

using pryx::PlayCue;

// The tests compare the fake library's call log as a whole, so an extra, missing or reordered call
// fails them. init and cleanup run around each test and around each data row, so no cue or failure
// setting is meant to carry over.
class tst_PlayCue : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        state = pryx::GameState{};
        QVERIFY(sound.install(state));
        QCOMPARE(state.Sound.PRYX_InitSound(1), 0);
        // Opening the device is logged too; clearing the log lets each expected list start with
        // the cue's own calls.
        sound.clearCalls();
    }

    void withoutLibraryNothingHappensAndNothingWaits()
    {
        // This state has no sound library installed, so each cue must return at once even though a
        // wait is asked for. The fake is installed only in the other state, and its log must stay
        // empty.
        pryx::GameState silent;
        for (int cue = 101; cue <= 108; ++cue)
            PlayCue(silent, sleeper, cue, true);
        QCOMPARE(silent.CurrentSound, 0);
        QVERIFY(sound.calls().isEmpty());
    }

    void oneCue_data()
    {
        // A loadResult or statusResult of 0 means success, and a negative one is what the fake
        // returns instead. readsWhilePlaying counts the status reads that still answer 1 before
        // the sound ends, and -1 keeps it playing until finishNow().
        QTest::addColumn<bool>("wait");
        QTest::addColumn<int>("loadResult");
        QTest::addColumn<int>("statusResult");
        QTest::addColumn<int>("readsWhilePlaying");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("currentAfter");

        // Without a wait the status is never read, and the handle stays in CurrentSound so that a
        // later cue can stop and unload it.
        QTest::newRow("no wait: plays on and stays loaded")
            << false << 0 << 0 << -1 << QStringList{"load 101 -> 1", "play 1"} << 1;
        // Two reads answer 1 and the third answers 0. A sound that ended by itself is unloaded
        // without a stop.
        QTest::newRow("wait: reads until the end, then unloads")
            << true << 0 << 0 << 2
            << QStringList{"load 101 -> 1", "play 1", "status 1 -> 1", "status 1 -> 1", "status 1 -> 0", "unload 1"}
            << 0;
        // This failure yields no handle, so there is nothing to unload either.
        QTest::newRow("no such sound: nothing plays") << true << -2 << 0 << -1 << QStringList{"load 101 -> -2"} << 0;
        QTest::newRow("buffer not created: nothing plays")
            << true << -5 << 0 << -1 << QStringList{"load 101 -> -5"} << 0;
        // Here the load fails but has already given out handle 1. It must be unloaded, or the
        // sound would stay loaded with nobody knowing its handle.
        QTest::newRow("sound left unfilled is unloaded")
            << true << -6 << 0 << -1 << QStringList{"load 101 -> -6 (handle 1)", "unload 1"} << 0;
        // The same clean-up must happen without a wait, so it cannot depend on the waiting code.
        QTest::newRow("any negative load result skips the cue")
            << false << -7 << 0 << -1 << QStringList{"load 101 -> -7 (handle 1)", "unload 1"} << 0;
        // After a failed read the sound may still be playing, so it is stopped before it is
        // unloaded, unlike at a normal end.
        QTest::newRow("failed status read ends the wait and unloads")
            << true << 0 << -3 << -1 << QStringList{"load 101 -> 1", "play 1", "status 1 -> -3", "stop 1", "unload 1"}
            << 0;
    }
    void oneCue()
    {
        QFETCH(bool, wait);
        QFETCH(int, loadResult);
        QFETCH(int, statusResult);
        QFETCH(int, readsWhilePlaying);
        QFETCH(QStringList, expected);
        QFETCH(int, currentAfter);
        sound.failLoads(loadResult);
        sound.failStatus(statusResult);
        sound.finishAfterReads(readsWhilePlaying);

        PlayCue(state, sleeper, 101, wait);

        QCOMPARE(sound.calls(), expected);
        QCOMPARE(state.CurrentSound, currentAfter);
        // CurrentSound and the library must agree: either one sound is loaded and its handle is
        // remembered, or neither is the case.
        QCOMPARE(sound.loadedCount(), currentAfter == 0 ? 0 : 1);
    }

    void deviceNotOpenSkipsTheCue()
    {
        // With the device shut down but the functions still bound, the cue does reach the library,
        // and the load itself reports the failure.
        state.Sound.PRYX_Shutdown();
        sound.clearCalls();
        PlayCue(state, sleeper, 107, true);
        QCOMPARE(sound.calls(), QStringList{"load 107 -> -1"});
        QCOMPARE(state.CurrentSound, 0);
    }

    void newCueCutsOffThePlayingOne()
    {
        sound.finishAfterReads(-1);
        PlayCue(state, sleeper, 101, false);
        PlayCue(state, sleeper, 108, false);
        // The old sound is stopped and unloaded before the new one is loaded, so two cues are
        // never loaded at once.
        QCOMPARE(sound.calls(),
                 QStringList({"load 101 -> 1", "play 1", "stop 1", "unload 1", "load 108 -> 2", "play 2"}));
        QCOMPARE(state.CurrentSound, 2);
        QCOMPARE(sound.playingHandle(), 2);
        QCOMPARE(sound.loadedCount(), 1);
    }

    // A handler run by the wait's event handling plays a cue without wait:
    // the outer wait goes on with that cue and unloads it at its end.
    void nestedCueWithoutWaitIsWaitedForByTheOuterWait()
    {
        sound.finishAfterReads(-1);
        int reads = 0;
        // Read 1 finds handle 1 playing and queues the handler, which swaps in handle 2. Read 2
        // still answers 1 for handle 2 although it calls finishNow(), so only read 3 sees the end.
        // The nested cue is queued with a zero timer so that it runs from the wait's event
        // handling and not inside the status call.
        sound.onStatusRead([&](int32_t) {
            if (++reads == 1)
                QTimer::singleShot(0, this, [this] { PlayCue(state, sleeper, 103, false); });
            if (reads == 2)
                sound.finishNow();
        });
        PlayCue(state, sleeper, 102, true);
        QCOMPARE(sound.calls(), QStringList({"load 102 -> 1", "play 1", "status 1 -> 1", "stop 1", "unload 1",
                                             "load 103 -> 2", "play 2", "status 2 -> 1", "status 2 -> 0", "unload 2"}));
        QCOMPARE(state.CurrentSound, 0);
        QCOMPARE(sound.loadedCount(), 0);
    }

    // A nested cue with wait leaves no cue loaded, so the outer wait ends at
    // its next read.
    void nestedCueWithWaitEndsTheOuterWait()
    {
        bool nested = false;
        sound.finishAfterReads(-1);
        // The flag lets only the first read queue the nested cue. The first read of handle 2 then
        // ends that cue, so the nested call unloads it and returns to the outer wait.
        sound.onStatusRead([&](int32_t handle) {
            if (!nested) {
                nested = true;
                QTimer::singleShot(0, this, [this] { PlayCue(state, sleeper, 104, true); });
            } else if (handle == 2) {
                sound.finishNow();
            }
        });
        PlayCue(state, sleeper, 105, true);
        // The last entry is the outer wait reading CurrentSound, which is 0 by now. The negative
        // answer ends it, and with no handle left there is no further stop or unload.
        QCOMPARE(sound.calls(),
                 QStringList({"load 105 -> 1", "play 1", "status 1 -> 1", "stop 1", "unload 1", "load 104 -> 2",
                              "play 2", "status 2 -> 1", "status 2 -> 0", "unload 2", "status 0 -> -2"}));
        QCOMPARE(state.CurrentSound, 0);
        QCOMPARE(sound.loadedCount(), 0);
    }

    // The board closes (device shut down, CurrentSound forgotten) or the
    // libraries are released while a cue is waited for.
    void soundGoesAwayDuringTheWait_data()
    {
        QTest::addColumn<bool>("releaseLibraries");
        QTest::addColumn<QStringList>("expected");
        // The functions stay bound here, so the wait reads once more, for handle 0, and the closed
        // device answers -1.
        QTest::newRow("board closes") << false
                                      << QStringList{"load 107 -> 1", "play 1", "status 1 -> 1", "shutdown",
                                                     "status 0 -> -1"};
        // After the release no library function may be called any more, so the log has to end with
        // the shutdown.
        QTest::newRow("libraries released")
            << true << QStringList{"load 107 -> 1", "play 1", "status 1 -> 1", "shutdown"};
    }
    void soundGoesAwayDuringTheWait()
    {
        QFETCH(bool, releaseLibraries);
        QFETCH(QStringList, expected);
        sound.finishAfterReads(-1);
        bool closed = false;
        sound.onStatusRead([&](int32_t) {
            if (closed)
                return;
            closed = true;
            // The closing is queued, so it runs between two status reads and never while the
            // library is still answering one.
            QTimer::singleShot(0, this, [this, releaseLibraries] {
                if (releaseLibraries) {
                    pryx::ReleaseLibraries(state);
                } else {
                    state.Sound.PRYX_Shutdown();
                    state.CurrentSound = 0;
                }
            });
        });
        PlayCue(state, sleeper, 107, true);
        QCOMPARE(sound.calls(), expected);
        QCOMPARE(state.CurrentSound, 0);
    }

    // The built library on the null output: the wait lasts as long as the
    // sound, timers keep firing meanwhile, and the cue is unloaded at its end.
    void waitsForTheRealLibraryWhileEventsAreHandled()
    {
        const QString folder = pryx::WithTrailingSeparator(qEnvironmentVariable("PRYX_PROGRAM_DIR"));
        pryx::GameState real;
        real.SoundLibrary = std::make_unique<QLibrary>(pryx::SoundLibraryPath(folder));
        QVERIFY2(real.SoundLibrary->load(), qPrintable(real.SoundLibrary->errorString()));
        QVERIFY(real.Sound.bind(*real.SoundLibrary));
        QCOMPARE(real.Sound.PRYX_InitSound(1), 0);

        int ticks = 0;
        QTimer timer;
        // The ticks can only come from events handled while PlayCue is still waiting, because
        // nothing else runs the event loop between start and stop.
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start(20);
        PlayCue(real, realSleeper, 108, true);
        timer.stop();

        QVERIFY(ticks > 0);
        QCOMPARE(real.CurrentSound, 0);
        // The device is shut down while the library's code is still there; unloading comes last.
        real.Sound.PRYX_Shutdown();
        real.SoundLibrary->unload();
    }

    // The real wait sleeps through most of a cue and reads its status a few
    // times near the end, not hundreds of times a second; a timer still
    // fires on time meanwhile.
    void realWaitReadsTheStatusRarely()
    {
        auto real = openRealLibrary();
        QVERIFY(real);
        // The library's own function must be saved before the next statement replaces it. The
        // replacement is a plain function pointer and cannot capture anything, so the saved
        // function and the counter live in statics.
        countedStatus() = real->Sound.PRYX_GetSoundStatus;
        real->Sound.PRYX_GetSoundStatus = [](int32_t handle) {
            ++statusReads();
            return countedStatus()(handle);
        };
        statusReads() = 0;
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start(100);
        PlayCue(*real, realSleeper, 101, true); // 2.27 s
        timer.stop();
        QCOMPARE(real->CurrentSound, 0);
        // Fewer than 60 reads in 2.27 s is at most about 26 a second. The 100 ms timer could fire
        // some 22 times in that span, and the test asks for at least 10.
        QVERIFY2(statusReads() < 60, qPrintable(QString::number(statusReads())));
        QVERIFY(ticks >= 10);
        closeRealLibrary(*real);
    }

    // A handler's cue with wait during the real wait for the 31-second cue:
    // the outer wait notices at once that nothing plays any more, instead of
    // sleeping on to the end the first cue would have had.
    void realWaitEndsWithANestedWaitedCue()
    {
        auto real = openRealLibrary();
        QVERIFY(real);
        // The timer can only fire once the outer PlayCue below is handling events, so the 108 cue
        // always cuts into the 105 cue.
        QTimer::singleShot(50, this, [&] { PlayCue(*real, realSleeper, 108, true); });
        QElapsedTimer clock;
        clock.start();
        PlayCue(*real, realSleeper, 105, true);
        // The limit is less than half of the first cue's 31 seconds, so sleeping on to its
        // original end would fail clearly.
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(real->CurrentSound, 0);
        closeRealLibrary(*real);
    }

    // The callbacks capture local variables of the test by reference. The fake outlives the test,
    // so they are removed before a later call could use them.
    void cleanup() { sound.onStatusRead(nullptr); }

private:
    static pryx::SoundApi::StatusFn &countedStatus()
    {
        static pryx::SoundApi::StatusFn fn = nullptr;
        return fn;
    }
    static int &statusReads()
    {
        static int reads = 0;
        return reads;
    }
    // Loads, binds and opens the device in that order, stopping at the first step that fails.
    // Returns null then, which callers must check before use.
    std::unique_ptr<pryx::GameState> openRealLibrary()
    {
        const QString folder = pryx::WithTrailingSeparator(qEnvironmentVariable("PRYX_PROGRAM_DIR"));
        auto real = std::make_unique<pryx::GameState>();
        real->SoundLibrary = std::make_unique<QLibrary>(pryx::SoundLibraryPath(folder));
        if (!real->SoundLibrary->load() || !real->Sound.bind(*real->SoundLibrary) || real->Sound.PRYX_InitSound(1) != 0)
            return nullptr;
        return real;
    }
    // Shutdown goes through the bound pointers, so it comes first. They are cleared next, before
    // the code they lead to is unloaded.
    static void closeRealLibrary(pryx::GameState &real)
    {
        real.Sound.PRYX_Shutdown();
        real.Sound.clear();
        real.SoundLibrary->unload();
    }

    pryxtest::FakeSound sound;
    pryx::GameState state;
    pryx::RecordingSleeper sleeper;
    pryx::EventLoopSleeper realSleeper;
};

// No widgets are involved; timers and the waits need only the core application and its event loop.
QTEST_GUILESS_MAIN(tst_PlayCue)
#include "tst_playcue.moc"
