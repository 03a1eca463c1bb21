// The OpenAL device on the null output, pausing between sounds and not (as
// where OpenAL lacks the pause): a sound plays to its end, plays and ends
// again after the device was paused, and an unload cuts it off.
#include "OpenAlDevice.h"
#include "SoundLibrary.h"

#include <QtTest>

class tst_OpenAlDevice : public QObject {
    Q_OBJECT

private slots:
    void soundsPlayAndEndAroundPauses_data()
    {
        QTest::addColumn<bool>("pauseWhenIdle");
        QTest::newRow("pausing") << true;
        QTest::newRow("mixing on") << false;
    }
    void soundsPlayAndEndAroundPauses()
    {
        QFETCH(bool, pauseWhenIdle);
        pryxsnd::EmbeddedCues cues;
        pryxsnd::OpenAlDevice device(pauseWhenIdle);
        pryxsnd::SoundLibrary library(device, cues);
        QCOMPARE(library.InitSound(1), 0);
        QCOMPARE(device.canPause(), pauseWhenIdle); // OpenAL Soft has the pause

        int32_t handle = 0;
        QCOMPARE(library.LoadSound(108, &handle), 0);
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(library.PlaySound(handle), 0);
            QCOMPARE(library.GetSoundStatus(handle), 1);
            // A sound handed to a paused device would report 1 for ever.
            QTRY_COMPARE_WITH_TIMEOUT(library.GetSoundStatus(handle), 0, 5000);
        }
        QCOMPARE(library.PlaySound(handle), 0);
        QCOMPARE(library.UnloadSound(&handle), 0);
        QCOMPARE(handle, 0);

        QCOMPARE(library.LoadSound(104, &handle), 0);
        QCOMPARE(library.PlaySound(handle), 0);
        QCOMPARE(library.GetSoundStatus(handle), 1);
        library.Shutdown();
        QVERIFY(!device.canPause());
    }
};

QTEST_GUILESS_MAIN(tst_OpenAlDevice)
#include "tst_openaldevice.moc"
