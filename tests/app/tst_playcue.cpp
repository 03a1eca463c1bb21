// PlayCue against the fake sound library: what it loads, plays, reads and
// unloads, including cues played by handlers that run during a wait.
#include "FakeSound.h"
#include "game/GameState.h"
#include "game/PlayCue.h"
#include "game/Startup.h"
#include "tests/support/ScriptedSeams.h"

#include <QTimer>
#include <QtTest>

using pryx::PlayCue;

class tst_PlayCue : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        state = pryx::GameState{};
        QVERIFY(sound.install(state));
        QCOMPARE(state.Sound.PRYX_InitSound(1), 0);
        sound.clearCalls();
    }

    void withoutLibraryNothingHappensAndNothingWaits()
    {
        pryx::GameState silent;
        for (int cue = 101; cue <= 108; ++cue)
            PlayCue(silent, sleeper, cue, true);
        QCOMPARE(silent.CurrentSound, 0);
        QVERIFY(sound.calls().isEmpty());
    }

    void oneCue_data()
    {
        QTest::addColumn<bool>("wait");
        QTest::addColumn<int>("loadResult");
        QTest::addColumn<int>("statusResult");
        QTest::addColumn<int>("readsWhilePlaying");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("currentAfter");

        QTest::newRow("no wait: plays on and stays loaded")
            << false << 0 << 0 << -1 << QStringList{"load 101 -> 1", "play 1"} << 1;
        QTest::newRow("wait: reads until the end, then unloads")
            << true << 0 << 0 << 2
            << QStringList{"load 101 -> 1", "play 1", "status 1 -> 1", "status 1 -> 1", "status 1 -> 0", "unload 1"}
            << 0;
        QTest::newRow("no such sound: nothing plays") << true << -2 << 0 << -1 << QStringList{"load 101 -> -2"} << 0;
        QTest::newRow("buffer not created: nothing plays")
            << true << -5 << 0 << -1 << QStringList{"load 101 -> -5"} << 0;
        QTest::newRow("sound left unfilled is unloaded")
            << true << -6 << 0 << -1 << QStringList{"load 101 -> -6 (handle 1)", "unload 1"} << 0;
        QTest::newRow("any negative load result skips the cue")
            << false << -7 << 0 << -1 << QStringList{"load 101 -> -7 (handle 1)", "unload 1"} << 0;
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
        QCOMPARE(sound.loadedCount(), currentAfter == 0 ? 0 : 1);
    }

    void deviceNotOpenSkipsTheCue()
    {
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
        sound.onStatusRead([&](int32_t handle) {
            if (!nested) {
                nested = true;
                QTimer::singleShot(0, this, [this] { PlayCue(state, sleeper, 104, true); });
            } else if (handle == 2) {
                sound.finishNow();
            }
        });
        PlayCue(state, sleeper, 105, true);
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
        QTest::newRow("board closes") << false
                                      << QStringList{"load 107 -> 1", "play 1", "status 1 -> 1", "shutdown",
                                                     "status 0 -> -1"};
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
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start(20);
        PlayCue(real, realSleeper, 108, true);
        timer.stop();

        QVERIFY(ticks > 0);
        QCOMPARE(real.CurrentSound, 0);
        real.Sound.PRYX_Shutdown();
        real.SoundLibrary->unload();
    }

    void cleanup() { sound.onStatusRead(nullptr); }

private:
    pryxtest::FakeSound sound;
    pryx::GameState state;
    pryx::RecordingSleeper sleeper;
    pryx::EventLoopSleeper realSleeper;
};

QTEST_GUILESS_MAIN(tst_PlayCue)
#include "tst_playcue.moc"
