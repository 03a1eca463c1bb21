// The library's rules over a scripted device: the result code of every
// failing step, the state each leaves, how handles are checked, and when the
// output is paused between sounds.
#include "ScriptedDevice.h"
#include "SoundLibrary.h"

#include <QtTest>
#include <memory>

using pryxsnd::SoundLibrary;
using pryxsndtest::ScriptedDevice;

namespace {

// A catalogue whose every sound is found but cannot be read.
class FailingCatalog final : public pryxsnd::CueCatalog {
public:
    // The code must be nonzero: with 0, `find` would report success while leaving the caller's
    // span as it was. `loadStepFailures` hands this catalogue to the library only for its rows
    // with a catalogue code.
    explicit FailingCatalog(int32_t code) : code_(code) {}
    int32_t find(uint16_t, std::span<const uint8_t> &) const override { return code_; }

private:
    int32_t code_;
};

// Lets the expected calls be written as a plain QStringList, for which QCOMPARE names the first
// entry that differs; for a std::vector it could only say that the two are not the same.
QStringList toList(const std::vector<std::string> &calls)
{
    QStringList list;
    for (const std::string &c : calls)
        list << QString::fromStdString(c);
    return list;
}

} // namespace

// Each test, and each row of a table, gets a device and a library of its own, so handles and
// scripted voices start at 1 again and the expected calls can name voice 1 outright.
class tst_SoundLibrary : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The device comes first because the library is built on a reference to it.
        device = std::make_unique<ScriptedDevice>();
        library = std::make_unique<SoundLibrary>(*device, cues);
    }
    void cleanup()
    {
        // The library goes before the checks because destroying it closes the device, and whatever
        // that does to the sounds must be counted too. It also has to go before the device it
        // refers to.
        library.reset();
        // Whatever a test did, no sound started on a paused output and no
        // pause cut a sound off.
        QCOMPARE(device->startsWhilePaused, 0);
        // If one of these checks fails, the function returns here and the device stays until the
        // next `init` replaces it. That is harmless, as the library using it is already gone.
        QCOMPARE(device->pausesWhilePlaying, 0);
        device.reset();
    }

    void initStepFailureLeavesTheLibraryUninitialised_data()
    {
        // `stepsRun` counts the failing step as well, so a failure in `createOutput`, the third
        // step, has 3. The codes climb from -7 for the first step to -2 for the last, so each
        // tells how far the init came.
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("stepsRun");
        QTest::newRow("device") << "openDevice" << -7 << 1;
        QTest::newRow("window") << "attachToWindow" << -5 << 2;
        QTest::newRow("output") << "createOutput" << -4 << 3;
        QTest::newRow("format") << "configureOutput" << -3 << 4;
        QTest::newRow("start") << "startOutput" << -2 << 5;
    }
    void initStepFailureLeavesTheLibraryUninitialised()
    {
        QFETCH(QString, step);
        QFETCH(int, code);
        QFETCH(int, stepsRun);
        // Steps are named here without their arguments, although the log holds them with it:
        // `attachToWindow` fails the step that is logged as "attachToWindow 9".
        device->failing = {step.toStdString()};
        QCOMPARE(library->InitSound(9), code);
        QVERIFY(!library->isReady());
        // The one extra call is the `close` that undoes a partial init. For the "output" row that
        // makes 4 calls: openDevice, attachToWindow, createOutput, close.
        QCOMPARE(int(device->calls.size()), stepsRun + 1);
        QCOMPARE(device->calls.back(), std::string("close"));
        // 5 is just a value that a load would not leave by chance; a refused load must not write
        // to the caller's variable.
        int32_t handle = 5;
        QCOMPARE(library->LoadSound(101, &handle), -1);
        QCOMPARE(handle, 5);

        // The same library is tried again, so the failed init must have left both it and the
        // device fit for a full new start.
        device->failing.clear();
        QCOMPARE(library->InitSound(9), 0);
        QVERIFY(library->isReady());
    }

    void secondInitChangesNothing()
    {
        QCOMPARE(library->InitSound(4), 0);
        // This is a copy, so calls logged by the second init cannot slip into the expected list.
        const auto callsAfterFirst = device->calls;
        QCOMPARE(library->InitSound(8), 0);
        QCOMPARE(device->calls, callsAfterFirst);
        // The window is still 4: the 8 of the second call never reaches the device. The pause that
        // follows an init is missing here because pauses and resumes are logged in `output`, not
        // in `calls`.
        QCOMPARE(toList(device->calls),
                 QStringList({"openDevice", "attachToWindow 4", "createOutput", "configureOutput", "startOutput"}));
    }

    void everyCallIsRefusedWhileUninitialised_data()
    {
        QTest::addColumn<bool>("afterShutdown");
        QTest::newRow("before init") << false;
        QTest::newRow("after shutdown") << true;
    }
    void everyCallIsRefusedWhileUninitialised()
    {
        QFETCH(bool, afterShutdown);
        // This stays 0 in the "before init" row, where 1 is asked for instead. After a shutdown
        // the handle of a sound that did exist is used, so that a library still keeping it would
        // be caught.
        int32_t loaded = 0;
        if (afterShutdown) {
            library->InitSound(1);
            library->LoadSound(101, &loaded);
            library->Shutdown();
        }
        int32_t handle = 42;
        // The readiness check must come before the handle check: once initialised, an unknown
        // handle such as 42 gives -3 from `UnloadSound`, but here it has to be -1.
        QCOMPARE(library->LoadSound(101, &handle), -1);
        QCOMPARE(handle, 42);
        QCOMPARE(library->PlaySound(loaded ? loaded : 1), -1);
        QCOMPARE(library->GetSoundStatus(loaded ? loaded : 1), -1);
        QCOMPARE(library->UnloadSound(&handle), -1);
        QCOMPARE(handle, 42);
    }

    void soundsAreFoundByTheLow16BitsOfTheirNumber_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("bytes");
        QTest::newRow("101") << 101 << 0 << 25022;
        QTest::newRow("105") << 105 << 0 << 345261;
        QTest::newRow("108") << 108 << 0 << 5280;
        // 65637 is 65536 + 101, so its low 16 bits give 101 and the size must equal that of the
        // first row. In the same way 65636 comes down to 100, which is not found.
        QTest::newRow("65637 is 101") << 65637 << 0 << 25022;
        // As an int this is -65429. Its low 16 bits are 0x006B, which is 107, so the sign must
        // play no part in the lookup.
        QTest::newRow("negative with 107 below") << int(0xFFFF006B) << 0 << 38699;
        QTest::newRow("100") << 100 << -2 << 0;
        QTest::newRow("109") << 109 << -2 << 0;
        QTest::newRow("65636 is 100") << 65636 << -2 << 0;
        QTest::newRow("0") << 0 << -2 << 0;
    }
    void soundsAreFoundByTheLow16BitsOfTheirNumber()
    {
        QFETCH(int, id);
        QFETCH(int, code);
        QFETCH(int, bytes);
        library->InitSound(1);
        int32_t handle = 77;
        QCOMPARE(library->LoadSound(id, &handle), code);
        if (code == 0) {
            QVERIFY(handle > 0);
            // The size of voice 1 tells which sound was loaded; the result code alone would also
            // accept a wrong one.
            QCOMPARE(device->sizes.at(1), std::size_t(bytes));
        } else {
            QCOMPARE(handle, 77);
            QCOMPARE(int(library->loadedCount()), 0);
        }
    }

    void loadStepFailures_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("catalogCode");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("handleFilled");
        // At most one of the two flags is true. With neither, the caller's variable keeps its 99;
        // a voice that could not be created sets it to 0; a failure after the voice exists still
        // hands over a real handle.
        QTest::addColumn<bool>("handleZeroed");
        QTest::newRow("resource not loaded") << "" << -3 << -3 << false << false;
        QTest::newRow("resource not reached") << "" << -4 << -4 << false << false;
        QTest::newRow("buffer not created") << "createVoice" << 0 << -5 << false << true;
        QTest::newRow("buffer not filled") << "fillVoice" << 0 << -6 << true << false;
        QTest::newRow("volume or pan not set") << "setVolumeAndPan" << 0 << -7 << true << false;
    }
    void loadStepFailures()
    {
        QFETCH(QString, step);
        QFETCH(int, catalogCode);
        QFETCH(int, code);
        QFETCH(bool, handleFilled);
        QFETCH(bool, handleZeroed);
        FailingCatalog failingCues(catalogCode);
        // The cast gives both arms of the conditional the same base type, as neither catalogue
        // class converts to the other. This library shares the device with the fixture's own,
        // which stays uninitialised throughout this test and so does not disturb it.
        SoundLibrary lib(*device, catalogCode ? static_cast<const pryxsnd::CueCatalog &>(failingCues) : cues);
        device->failing = {step.toStdString()};
        QCOMPARE(lib.InitSound(1), 0);
        int32_t handle = 99;
        QCOMPARE(lib.LoadSound(104, &handle), code);
        if (handleFilled) {
            // A negative result does not always mean that there is no sound: after -6 and -7 the
            // caller owns one, and dropping the handle would leave it loaded until the shutdown.
            QVERIFY(handle > 0 && handle != 99);
            QCOMPARE(int(lib.loadedCount()), 1);
            // The caller can still play it and must unload it.
            device->failing.clear();
            QCOMPARE(lib.PlaySound(handle), 0);
            QCOMPARE(lib.UnloadSound(&handle), 0);
            QCOMPARE(handle, 0);
        } else {
            QCOMPARE(handle, handleZeroed ? 0 : 99);
        }
        // Both ways end with nothing loaded, either because the load kept nothing or because the
        // caller has unloaded the sound.
        QCOMPARE(int(lib.loadedCount()), 0);
        QCOMPARE(device->voicesAlive(), 0);
    }

    // Two loads of one number must not share a voice, or unloading the first handle would take the
    // sound away from the second.
    void everyLoadMakesAFreshSound()
    {
        library->InitSound(1);
        int32_t first = 0, second = 0;
        QCOMPARE(library->LoadSound(102, &first), 0);
        QCOMPARE(library->LoadSound(102, &second), 0);
        QVERIFY(first != second);
        QCOMPARE(device->voicesAlive(), 2);
        QCOMPARE(library->UnloadSound(&first), 0);
        QCOMPARE(library->GetSoundStatus(second), 0);
    }

    void playStepFailures_data()
    {
        // The steps run in the order rewind, start, readPlaying. A failure in the last comes after
        // the sound has started, so `PlaySound` returns -5 while the sound is heard: a negative
        // code does not prove silence.
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("playingAfter");
        QTest::newRow("plays") << "" << 0 << true;
        QTest::newRow("rewind fails") << "rewind" << -4 << false;
        QTest::newRow("start fails") << "start" << -3 << false;
        QTest::newRow("status read fails") << "readPlaying" << -5 << true;
    }
    void playStepFailures()
    {
        QFETCH(QString, step);
        QFETCH(int, code);
        QFETCH(bool, playingAfter);
        library->InitSound(1);
        int32_t handle = 0;
        library->LoadSound(103, &handle);
        device->failing = {step.toStdString()};
        // Drops the calls of the init and the load, so that the first entry below is the first
        // thing the play does.
        device->calls.clear();
        QCOMPARE(library->PlaySound(handle), code);
        QCOMPARE(device->playing.at(1), playingAfter);
        QCOMPARE(device->calls.front(), std::string("rewind 1"));
    }

    void playRestartsFromTheStart()
    {
        library->InitSound(1);
        int32_t handle = 0;
        library->LoadSound(105, &handle);
        library->PlaySound(handle);
        device->calls.clear();
        QCOMPARE(library->PlaySound(handle), 0);
        // A sound that is still playing is rewound and started again on the same voice, with no
        // stop in between.
        QCOMPARE(toList(device->calls), QStringList({"rewind 1", "start 1", "readPlaying 1"}));
        QCOMPARE(library->GetSoundStatus(handle), 1);
    }

    void statusIsOneWhilePlayingAndZeroOnceFinished()
    {
        library->InitSound(1);
        int32_t handle = 0;
        library->LoadSound(108, &handle);
        QCOMPARE(library->GetSoundStatus(handle), 0);
        library->PlaySound(handle);
        QCOMPARE(library->GetSoundStatus(handle), 1);
        device->finish(1);
        QCOMPARE(library->GetSoundStatus(handle), 0);
        // The sound has already ended, so a library that took an unreadable status for "not
        // playing" would answer 0 here and hide the failure.
        device->failing = {"readPlaying"};
        QCOMPARE(library->GetSoundStatus(handle), -3);
    }

    // Handles that name no sound are refused with the failing step's code
    // and never reach the device.
    void unknownHandlesAreRefused_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<int>("play");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("unload");
        // Handle 0 is a case of its own: play and status refuse it with -2, while an unload takes
        // it as nothing to do and succeeds.
        QTest::newRow("zero") << 0 << -2 << -2 << 0;
        QTest::newRow("never issued") << 12345 << -4 << -3 << -3;
        QTest::newRow("negative") << -1 << -4 << -3 << -3;
        // 1 and 2 are numbers the test body really gives out: 1 is unloaded at once, 2 is still
        // loaded when the library shuts down.
        QTest::newRow("unloaded") << 1 << -4 << -3 << -3;
        QTest::newRow("from before a shutdown") << 2 << -4 << -3 << -3;
    }
    void unknownHandlesAreRefused()
    {
        QFETCH(int, handle);
        QFETCH(int, play);
        QFETCH(int, status);
        QFETCH(int, unload);
        library->InitSound(1);
        int32_t first = 0, second = 0;
        library->LoadSound(101, &first);
        library->UnloadSound(&first);     // handle 1 is gone
        library->LoadSound(101, &second); // handle 2 dies with the shutdown
        library->Shutdown();
        library->InitSound(1);
        int32_t fresh = 0;
        library->LoadSound(101, &fresh);
        // If numbering began again after the shutdown, an old handle 1 kept by a caller would
        // quietly reach the new sound.
        QVERIFY(fresh != 1 && fresh != 2); // numbers are not reused
        device->calls.clear();

        QCOMPARE(library->PlaySound(handle), play);
        QCOMPARE(library->GetSoundStatus(handle), status);
        int32_t variable = handle;
        QCOMPARE(library->UnloadSound(&variable), unload);
        QCOMPARE(variable, handle);
        // The codes alone would not prove a refusal: a failed rewind also gives -4 from a play, a
        // failed status read -3, and a failed stop -3 from an unload. The empty log shows that the
        // device was not asked.
        QVERIFY(device->calls.empty());
    }

    void unloadStopsAPlayingSound()
    {
        library->InitSound(1);
        int32_t handle = 0;
        library->LoadSound(106, &handle);
        library->PlaySound(handle);
        device->calls.clear();
        QCOMPARE(library->UnloadSound(&handle), 0);
        QCOMPARE(handle, 0);
        // The status is read first, then the sound is stopped and only then released.
        QCOMPARE(toList(device->calls), QStringList({"readPlaying 1", "stop 1", "release 1"}));
        QCOMPARE(int(library->loadedCount()), 0);
    }

    void unloadFailures_data()
    {
        QTest::addColumn<QString>("failingStep");
        QTest::addColumn<int>("references");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("calls");
        // A sound that cannot be stopped is not released, so the list ends at the stop.
        QTest::newRow("stop fails") << "stop" << 0 << -3 << QStringList{"readPlaying 1", "stop 1"};
        QTest::newRow("status unreadable, stopped anyway")
            << "readPlaying" << 0 << 0 << QStringList{"readPlaying 1", "stop 1", "release 1"};
        // Here the release does run, but with a reference left the unload reports -2 and the
        // library keeps the sound.
        QTest::newRow("references remain") << "" << 1 << -2 << QStringList{"readPlaying 1", "stop 1", "release 1"};
    }
    void unloadFailures()
    {
        QFETCH(QString, failingStep);
        QFETCH(int, references);
        QFETCH(int, code);
        QFETCH(QStringList, calls);
        library->InitSound(1);
        int32_t handle = 0;
        library->LoadSound(101, &handle);
        library->PlaySound(handle);
        device->failing = {failingStep.toStdString()};
        device->remainingReferences = references;
        device->calls.clear();
        QCOMPARE(library->UnloadSound(&handle), code);
        QCOMPARE(toList(device->calls), calls);
        // The variable and the library have to agree: on success both forget the sound, on failure
        // the variable keeps handle 1 and the sound stays counted.
        QCOMPARE(handle, code == 0 ? 0 : 1);
        QCOMPARE(int(library->loadedCount()), code == 0 ? 0 : 1);
    }

    void unloadOfNothingDoesNothing()
    {
        library->InitSound(1);
        int32_t none = 0;
        QCOMPARE(library->UnloadSound(&none), 0);
        QCOMPARE(none, 0);
        // A null pointer counts as nothing to unload, just as a variable holding 0 does.
        QCOMPARE(library->UnloadSound(nullptr), 0);
    }

    void shutdownReleasesEverySoundAndCanBeRepeated()
    {
        // Later rounds show that a shutdown leaves a device that can be opened again. One sound is
        // playing and the other was never played, so both kinds have to be released.
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(library->InitSound(1), 0);
            int32_t a = 0, b = 0;
            library->LoadSound(101, &a);
            library->LoadSound(102, &b);
            library->PlaySound(a);
            library->Shutdown();
            QVERIFY(!library->isReady());
            QCOMPARE(int(library->loadedCount()), 0);
            QCOMPARE(device->voicesAlive(), 0);
            QVERIFY(!device->open);
            // A second shutdown in a row must do no harm; the init of the next round would fail if
            // it did.
            library->Shutdown();
        }
    }

    void destroyingTheLibraryClosesTheDevice()
    {
        library->InitSound(1);
        int32_t handle = 0;
        library->LoadSound(105, &handle);
        library->PlaySound(handle);
        // The library is destroyed without a shutdown, in the middle of a sound. The `reset` in
        // `cleanup` then finds nothing left to do.
        library.reset();
        QVERIFY(!device->open);
        QCOMPARE(device->voicesAlive(), 0);
    }

    // A script of calls, one word each: init, shutdown, load:a (into the
    // variable named a), play:a, status:a, unload:a, end:a (the device ends
    // a's sound, unasked; handles and scripted voices are both numbered from
    // 1 in the order of loading), fail:<step> (that device step fails from
    // now on).
    // The output must be paused whenever a status read, an init or a failed
    // start has shown that no sound can be playing; loads and unloads leave
    // it as it is, since the next cue's play follows them at once.
    void outputPausesWhileNothingPlays_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("output");
        QTest::newRow("after init") << "init" << QStringList{"pause"};
        QTest::newRow("a load changes nothing") << "init load:a" << QStringList{"pause"};
        QTest::newRow("a play resumes") << "init load:a play:a" << QStringList{"pause", "resume"};
        QTest::newRow("a replay while playing") << "init load:a play:a play:a" << QStringList{"pause", "resume"};
        QTest::newRow("read while playing") << "init load:a play:a status:a" << QStringList{"pause", "resume"};
        QTest::newRow("ended, read as ended")
            << "init load:a play:a end:a status:a" << QStringList{"pause", "resume", "pause"};
        // The library learns of an ending only through a status read, so without one the output
        // keeps running.
        QTest::newRow("ended, nobody asked") << "init load:a play:a end:a" << QStringList{"pause", "resume"};
        QTest::newRow("ended, then unloaded") << "init load:a play:a end:a unload:a" << QStringList{"pause", "resume"};
        QTest::newRow("stopped by an unload") << "init load:a play:a unload:a" << QStringList{"pause", "resume"};
        QTest::newRow("the next cue after an unload")
            << "init load:a play:a unload:a load:b play:b" << QStringList{"pause", "resume"};
        // The unload stops the one sound that was playing but does not pause. Reading b, which was
        // never started, then shows that nothing plays.
        QTest::newRow("unloaded, then a read of another")
            << "init load:a play:a unload:a load:b status:b" << QStringList{"pause", "resume", "pause"};
        QTest::newRow("played again after a pause")
            << "init load:a play:a end:a status:a play:a" << QStringList{"pause", "resume", "pause", "resume"};
        QTest::newRow("one of two ended")
            << "init load:a load:b play:a play:b end:a status:a" << QStringList{"pause", "resume"};
        // Reading a as ended is not enough while b plays; the second pause comes only with the
        // read of b.
        QTest::newRow("both ended") << "init load:a load:b play:a play:b end:a status:a end:b status:b"
                                    << QStringList{"pause", "resume", "pause"};
        QTest::newRow("the other one unloaded")
            << "init load:a load:b play:a end:a status:a unload:b" << QStringList{"pause", "resume", "pause"};
        // The resume comes before the start, so a failed start has to be followed by a new pause.
        // A rewind comes before the resume, so in the next row its failure leaves the output
        // paused as it was.
        QTest::newRow("start fails") << "init load:a fail:start play:a" << QStringList{"pause", "resume", "pause"};
        QTest::newRow("rewind fails") << "init load:a fail:rewind play:a" << QStringList{"pause"};
        // An unreadable status proves nothing about the sound, and a pause might cut it off, so
        // the output keeps running.
        QTest::newRow("status unreadable")
            << "init load:a play:a fail:readPlaying status:a" << QStringList{"pause", "resume"};
        QTest::newRow("stop fails at unload")
            << "init load:a play:a fail:stop unload:a" << QStringList{"pause", "resume"};
        // The shutdown itself adds no entry; the last pause belongs to the second init.
        QTest::newRow("shutdown while playing, init again")
            << "init load:a play:a shutdown init" << QStringList{"pause", "resume", "pause"};
        QTest::newRow("refused calls") << "load:a play:a status:a unload:a" << QStringList{};
    }
    void outputPausesWhileNothingPlays()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, output);
        std::map<QString, int32_t> handles;
        for (const QString &word : script.split(' ')) {
            const QString verb = word.section(':', 0, 0);
            const QString name = word.section(':', 1);
            // A name seen for the first time gets handle 0. Words without a name, such as init,
            // share the entry of the empty name and do not use it.
            int32_t &handle = handles[name];
            // Only the result of an init is checked. The other calls are meant to fail in some
            // scripts, and what matters is the effect on the output.
            if (verb == "init")
                QCOMPARE(library->InitSound(1), 0);
            else if (verb == "shutdown")
                library->Shutdown();
            else if (verb == "load")
                library->LoadSound(101, &handle);
            else if (verb == "play")
                library->PlaySound(handle);
            else if (verb == "status")
                library->GetSoundStatus(handle);
            else if (verb == "unload")
                library->UnloadSound(&handle);
            else if (verb == "end")
                device->finish(uint32_t(handle));
            else if (verb == "fail")
                device->failing.insert(name.toStdString());
            else
                QFAIL(qPrintable("unknown word " + word));
        }
        QCOMPARE(toList(device->output), output);
        // The device's own state must match the last entry: paused after "pause", running after
        // "resume" and when nothing was logged.
        QCOMPARE(device->paused, !output.isEmpty() && output.back() == "pause");
    }

    // A device that does not come back from its pause must not be handed the
    // sound: it would never end. The play fails as a failed start does, and
    // the next play tries again.
    void playOnADeviceThatFailsToResume()
    {
        library->InitSound(1);
        int32_t handle = 0;
        library->LoadSound(108, &handle);
        device->failing = {"resume"};
        device->calls.clear();
        QCOMPARE(library->PlaySound(handle), -3);
        // The play stops between the rewind and the start. The attempt to resume is logged in
        // `output`, so it does not show here.
        QCOMPARE(toList(device->calls), QStringList({"rewind 1"}));
        QCOMPARE(library->GetSoundStatus(handle), 0);
        device->failing.clear();
        QCOMPARE(library->PlaySound(handle), 0);
        QCOMPARE(library->GetSoundStatus(handle), 1);
        // The first resume is the one that failed. No pause stands between the two, since the
        // output never left its pause and the library must still know that it has to resume.
        QCOMPARE(toList(device->output), QStringList({"pause", "resume", "resume"}));
    }

private:
    // Members are destroyed in reverse order, so the library goes first, then the device, and the
    // cues it was built on last.
    pryxsnd::EmbeddedCues cues;
    std::unique_ptr<ScriptedDevice> device;
    std::unique_ptr<SoundLibrary> library;
};

// Runs without a display, as nothing here needs more than a QCoreApplication.
QTEST_GUILESS_MAIN(tst_SoundLibrary)
#include "tst_soundlibrary.moc"
