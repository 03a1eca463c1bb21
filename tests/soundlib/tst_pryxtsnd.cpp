// The built library on OpenAL's null output: the exports as the game binds
// them, real playback timing, and unloading with the device open.
#include "RealSoundLibrary.h"

#include <QThread>
#include <QtTest>

// Drives the built library through its bound exports, checking return codes, handles and real
// playback. One loaded library serves all the slots: initTestCase() binds it once, and cleanup()
// shuts the device down after each slot or data row, so each test starts uninitialised and has to
// call PRYX_InitSound itself. Calls outside that span answer -1, whatever the handle. A status of
// 1 means playing and 0 means loaded but silent.
class tst_PryxTSnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(sound.load(), qPrintable(sound.library.errorString())); }
    void cleanup() { sound.api.PRYX_Shutdown(); }

    void initTwiceAndRefusalsOutsideInit()
    {
        // An arbitrary non-zero value, so that a refused call writing to the caller's variable
        // would be noticed.
        int32_t handle = 31;
        QCOMPARE(api().PRYX_LoadSound(101, &handle), -1);
        QCOMPARE(handle, 31);
        QCOMPARE(api().PRYX_InitSound(1), 0);
        // A second init while the device is open must succeed too, even with a different argument.
        QCOMPARE(api().PRYX_InitSound(2), 0);
        api().PRYX_Shutdown();
        QCOMPARE(api().PRYX_PlaySound(1), -1);
        QCOMPARE(api().PRYX_GetSoundStatus(1), -1);
        QCOMPARE(api().PRYX_UnloadSound(&handle), -1);
        QCOMPARE(handle, 31);
    }

    void loadsEverySoundByNumber_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("code");
        for (int id = 101; id <= 108; ++id)
            QTest::newRow(qPrintable(QString::number(id))) << id << 0;
        // 65637 is 65536 + 101, so its low 16 bits are 101, and the load must succeed.
        QTest::newRow("65637") << 65637 << 0;
        QTest::newRow("100") << 100 << -2;
        QTest::newRow("109") << 109 << -2;
    }
    void loadsEverySoundByNumber()
    {
        QFETCH(int, id);
        QFETCH(int, code);
        QCOMPARE(api().PRYX_InitSound(1), 0);
        int32_t handle = 5000;
        QCOMPARE(api().PRYX_LoadSound(id, &handle), code);
        if (code < 0) {
            QCOMPARE(handle, 5000);
            return;
        }
        QVERIFY(handle > 0);
        QCOMPARE(api().PRYX_GetSoundStatus(handle), 0);
        QCOMPARE(api().PRYX_UnloadSound(&handle), 0);
        QCOMPARE(handle, 0);
    }

    void shortSoundPlaysAndFinishes()
    {
        QCOMPARE(api().PRYX_InitSound(1), 0);
        int32_t handle = 0;
        QCOMPARE(api().PRYX_LoadSound(108, &handle), 0);
        QCOMPARE(api().PRYX_PlaySound(handle), 0);
        QCOMPARE(api().PRYX_GetSoundStatus(handle), 1);
        // The macro calls the status export again until it gives 0. Sound 108 lasts about half a
        // second, so five seconds leave ample room on a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(api().PRYX_GetSoundStatus(handle), 0, 5000);
        // A finished sound plays again from its start.
        QCOMPARE(api().PRYX_PlaySound(handle), 0);
        QCOMPARE(api().PRYX_GetSoundStatus(handle), 1);
        QCOMPARE(api().PRYX_UnloadSound(&handle), 0);
    }

    void unloadStopsAPlayingSoundAndForgetsItsHandle()
    {
        QCOMPARE(api().PRYX_InitSound(1), 0);
        int32_t handle = 0;
        QCOMPARE(api().PRYX_LoadSound(105, &handle), 0);
        QCOMPARE(api().PRYX_PlaySound(handle), 0);
        // Unloading sets the caller's variable to 0, so the old number is kept to show that it is
        // dead: status then answers -3 and play -4.
        const int32_t old = handle;
        QCOMPARE(api().PRYX_UnloadSound(&handle), 0);
        QCOMPARE(handle, 0);
        QCOMPARE(api().PRYX_GetSoundStatus(old), -3);
        QCOMPARE(api().PRYX_PlaySound(old), -4);
    }

    void handlesDieWithShutdownAndInitRepeats()
    {
        int32_t stale = 0;
        for (int round = 0; round < 4; ++round) {
            QCOMPARE(api().PRYX_InitSound(1), 0);
            // The first round has no earlier handle to try. Later rounds try the previous round's
            // handle before loading anything, when no handle can be valid.
            if (stale != 0) {
                QCOMPARE(api().PRYX_PlaySound(stale), -4);
                QCOMPARE(api().PRYX_GetSoundStatus(stale), -3);
                // A copy goes in, so that stale keeps its number for the comparison after the
                // refusal.
                int32_t variable = stale;
                QCOMPARE(api().PRYX_UnloadSound(&variable), -3);
                QCOMPARE(variable, stale);
            }
            QCOMPARE(api().PRYX_LoadSound(101, &stale), 0);
            QCOMPARE(api().PRYX_PlaySound(stale), 0);
            api().PRYX_Shutdown();
            // The second shutdown finds nothing open and must do no harm.
            api().PRYX_Shutdown();
        }
    }

    // The game frees the library at exit, perhaps with the device still open
    // and a sound playing: the library must close the device itself.
    void unloadingTheLibraryWithTheDeviceOpen()
    {
        QCOMPARE(api().PRYX_InitSound(1), 0);
        int32_t handle = 0;
        QCOMPARE(api().PRYX_LoadSound(106, &handle), 0);
        QCOMPARE(api().PRYX_PlaySound(handle), 0);
        // This clears the bound pointers before the library goes, so no export may be called until
        // load() has bound them again.
        sound.unload();
        QVERIFY(!sound.library.isLoaded());
        QThread::msleep(100); // an orphaned mixer would crash in this time
        // Reloading is also needed by cleanup(), which calls PRYX_Shutdown through the same
        // pointers.
        QVERIFY(sound.load());
        // The fresh library knows nothing of the earlier init, so the answer is -1 and not the -3
        // of an unknown handle.
        QCOMPARE(api().PRYX_GetSoundStatus(handle), -1);
        QCOMPARE(api().PRYX_InitSound(1), 0);
        QCOMPARE(api().PRYX_LoadSound(108, &handle), 0);
    }

private:
    const pryx::SoundApi &api() const { return sound.api; }
    pryxsndtest::RealSoundLibrary sound;
};

QTEST_GUILESS_MAIN(tst_PryxTSnd)
#include "tst_pryxtsnd.moc"
