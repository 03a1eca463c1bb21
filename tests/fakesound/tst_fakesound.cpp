// The fake sound library behaves like the real one where game tests rely on
// it, and its controls and log say what the helper promises.
#include "FakeSound.h"

#include <QtTest>

// Calls the fake through the exports bound in state.Sound, steers it through the FakeSound helper,
// and compares results, handle variables and log text. init() runs before each test and reinstalls
// the fake, so a test starts uninitialised, with an empty log and handles counting from 1. Tests
// that load or play successfully therefore call PRYX_InitSound first.
class tst_FakeSound : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        state = pryx::GameState{};
        QVERIFY(sound.install(state));
    }

    void refusesEverythingUntilInitialised()
    {
        // A value no load would give here, so an untouched variable can be told from one set to 0
        // or to a new handle.
        int32_t handle = 77;
        QCOMPARE(state.Sound.PRYX_LoadSound(101, &handle), -1);
        QCOMPARE(handle, 77);
        QCOMPARE(state.Sound.PRYX_PlaySound(1), -1);
        QCOMPARE(state.Sound.PRYX_GetSoundStatus(1), -1);
        QCOMPARE(state.Sound.PRYX_UnloadSound(&handle), -1);
        QCOMPARE(handle, 77);
    }

    void scriptedInitFailsThenSucceeds()
    {
        // Queues -7 twice; the third call finds the queue empty and succeeds.
        sound.scriptInit(-7, 2);
        QCOMPARE(state.Sound.PRYX_InitSound(1), -7);
        QCOMPARE(state.Sound.PRYX_InitSound(1), -7);
        QVERIFY(!sound.isInitialised());
        QCOMPARE(state.Sound.PRYX_InitSound(1), 0);
        QVERIFY(sound.isInitialised());
        QCOMPARE(sound.calls(), QStringList({"init -> -7", "init -> -7", "init"}));
    }

    void soundPlaysForTheGivenNumberOfReads()
    {
        state.Sound.PRYX_InitSound(1);
        // Must come before the play, which copies the count. The reads find 2, 1 and 0 left and
        // answer 1, 1 and 0.
        sound.finishAfterReads(2);
        int32_t handle = 0;
        // The high bits are masked off to find cue 107, but the log keeps the full id, 65643.
        QCOMPARE(state.Sound.PRYX_LoadSound(0x10000 + 107, &handle), 0);
        QCOMPARE(handle, 1);
        state.Sound.PRYX_PlaySound(handle);
        QCOMPARE(sound.playingHandle(), 1);
        QCOMPARE(state.Sound.PRYX_GetSoundStatus(handle), 1);
        QCOMPARE(state.Sound.PRYX_GetSoundStatus(handle), 1);
        QCOMPARE(state.Sound.PRYX_GetSoundStatus(handle), 0);
        QCOMPARE(state.Sound.PRYX_UnloadSound(&handle), 0);
        QCOMPARE(handle, 0);
        QCOMPARE(sound.loadedCount(), 0);
        QCOMPARE(sound.calls(), QStringList({"init", "load 65643 -> 1", "play 1", "status 1 -> 1", "status 1 -> 1",
                                             "status 1 -> 0", "unload 1"}));
    }

    void loadFailuresTreatTheHandleLikeTheRealLibrary_data()
    {
        QTest::addColumn<int32_t>("code");
        QTest::addColumn<int32_t>("handleAfter");
        QTest::addColumn<QString>("entry");
        // The variable starts at 55: -2 leaves it, -5 clears it, and -6 and -7 replace it with the
        // first handle, 1.
        QTest::newRow("resource missing") << -2 << 55 << "load 103 -> -2";
        QTest::newRow("buffer not created") << -5 << 0 << "load 103 -> -5";
        QTest::newRow("buffer not filled") << -6 << 1 << "load 103 -> -6 (handle 1)";
        QTest::newRow("volume not set") << -7 << 1 << "load 103 -> -7 (handle 1)";
    }
    void loadFailuresTreatTheHandleLikeTheRealLibrary()
    {
        QFETCH(int32_t, code);
        QFETCH(int32_t, handleAfter);
        QFETCH(QString, entry);
        state.Sound.PRYX_InitSound(1);
        sound.failLoads(code, 103);
        int32_t handle = 55;
        QCOMPARE(state.Sound.PRYX_LoadSound(103, &handle), code);
        QCOMPARE(handle, handleAfter);
        QCOMPARE(sound.calls().last(), entry);
        // The failure was set for cue 103 alone, so 104 still loads.
        handle = 0;
        QCOMPARE(state.Sound.PRYX_LoadSound(104, &handle), 0);
    }

    void hookRunsBetweenReadsAndStatusFailureIsReported()
    {
        state.Sound.PRYX_InitSound(1);
        sound.finishAfterReads(-1);
        int32_t handle = 0;
        state.Sound.PRYX_LoadSound(105, &handle);
        state.Sound.PRYX_PlaySound(handle);
        QStringList seen;
        // The read is already logged when the hook runs, so last() is its own entry. It still
        // answers 1; finishNow() makes the next one answer 0. The captured locals stay valid for
        // every read in this test.
        sound.onStatusRead([&](int32_t h) {
            seen << sound.calls().last() + QString(" @%1").arg(h);
            sound.finishNow();
        });
        QCOMPARE(state.Sound.PRYX_GetSoundStatus(handle), 1);
        QCOMPARE(state.Sound.PRYX_GetSoundStatus(handle), 0);
        QCOMPARE(seen, QStringList({"status 1 -> 1 @1", "status 1 -> 0 @1"}));
        sound.failStatus(-3);
        QCOMPARE(state.Sound.PRYX_GetSoundStatus(handle), -3);
    }

    void shutdownReleasesSoundsAndStopLogsAPlayingUnload()
    {
        state.Sound.PRYX_InitSound(1);
        sound.finishAfterReads(-1);
        int32_t a = 0, b = 0;
        state.Sound.PRYX_LoadSound(101, &a);
        state.Sound.PRYX_PlaySound(a);
        QCOMPARE(state.Sound.PRYX_UnloadSound(&a), 0);
        // Skips the init, load and play entries.
        QCOMPARE(sound.calls().mid(3), QStringList({"stop 1", "unload 1"}));
        // This sound gets handle 2. The shutdown drops it but not the counter, so after the new
        // init handle 2 is unknown and play gives -4.
        state.Sound.PRYX_LoadSound(102, &b);
        state.Sound.PRYX_Shutdown();
        QCOMPARE(sound.loadedCount(), 0);
        QVERIFY(!sound.isInitialised());
        state.Sound.PRYX_InitSound(1);
        QCOMPARE(state.Sound.PRYX_PlaySound(b), -4); // stale handle after shutdown
    }

private:
    pryxtest::FakeSound sound;
    pryx::GameState state;
};

QTEST_GUILESS_MAIN(tst_FakeSound)
#include "tst_fakesound.moc"
