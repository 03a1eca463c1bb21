#pragma once
// Test helper for the fake sound library (target FakePryxTSnd).
//
// CMake: link the interface target `FakeSound`; it builds the fake, puts this
// folder on the include path and defines PRYX_FAKE_SOUND_PATH as the fake's
// full file name. The fake itself is never linked into the test, only loaded:
//
//   pryx_add_qtest(tst_board SOURCES tst_board.cpp LIBS PryxUi FakeSound)
//
// In the test:
//
//   #include "FakeSound.h"
//   pryxtest::FakeSound sound;          // one per test (or per test case)
//   QVERIFY(sound.install(game.context.state)); // loads, resets, binds state.Sound
//   sound.finishAfterReads(-1);         // sounds play until finishNow()
//   sound.onStatusRead([&](int32_t) { QTest::mouseClick(...); });
//   ... run the game ...
//   QCOMPARE(sound.calls(), QStringList({"init", "load 107 -> 1", "play 1",
//                                        "status 1 -> 0", "unload 1"}));
//
// The call log, one string per call ("N" a number):
//   "init" | "init -> -7"                   PRYX_InitSound (result when not 0)
//   "load 107 -> 3"                          loaded into handle 3
//   "load 107 -> -2"                         failed, handle variable as set by the code
//   "load 107 -> -6 (handle 3)"              failed but left a sound (-6, -7)
//   "play 3" | "play 3 -> -4"                PRYX_PlaySound
//   "status 3 -> 1"                          every status read with its answer
//   "stop 3"                                 an unload stopped a sound that still played
//   "unload 3" | "unload 0" | "unload -> -1" | "unload 9 -> -2"
//   "shutdown"
// Handles count up from 1 after a reset and are never reused.
//
// The fake keeps its state in the process; install() resets it. Uninitialised,
// it refuses loads, plays, status reads and unloads with -1 like the real one,
// so call PRYX_InitSound (the board does) before playing cues.
#include "FakeSoundExports.h"
#include "game/GameState.h"

#include <QLibrary>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#ifndef PRYX_FAKE_SOUND_PATH
#error "Link the CMake target FakeSound, which defines PRYX_FAKE_SOUND_PATH"
#endif

namespace pryxtest {

class FakeSound {
public:
    FakeSound() = default;
    FakeSound(const FakeSound &) = delete;
    FakeSound &operator=(const FakeSound &) = delete;
    ~FakeSound()
    {
        if (setHook_)
            setHook_(nullptr, nullptr);
        own_.unload();
    }

    static QString libraryPath() { return QStringLiteral(PRYX_FAKE_SOUND_PATH); }

    // Loads the fake, resets it and installs it as the game's sound library:
    // state.SoundLibrary holds it and state.Sound is bound to its exports.
    // Own reference: the fake stays mapped while this object lives, even if
    // the game releases its libraries.
    bool install(pryx::GameState &state)
    {
        if (!bindControls())
            return false;
        reset();
        auto library = std::make_unique<QLibrary>(libraryPath());
        if (!library->load() || !state.Sound.bind(*library))
            return false;
        state.SoundLibrary = std::move(library);
        state.CurrentSound = 0;
        return true;
    }

    // Only the controls, for a test that installs the library itself.
    bool bindControls()
    {
        if (setHook_)
            return true;
        own_.setFileName(libraryPath());
        // Mapped until the process ends: a game that released its libraries
        // before this object (or after it) never calls into an unmapped fake.
        own_.setLoadHints(QLibrary::PreventUnloadHint);
        if (!own_.load())
            return false;
        return resolve("FAKE_Reset", reset_) && resolve("FAKE_ScriptInitResult", scriptInit_) &&
               resolve("FAKE_SetLoadResult", setLoad_) && resolve("FAKE_SetStatusResult", setStatus_) &&
               resolve("FAKE_FinishPlaying", finish_) && resolve("FAKE_FinishAfterReads", finishAfter_) &&
               resolve("FAKE_LogCount", logCount_) && resolve("FAKE_LogEntry", logEntry_) &&
               resolve("FAKE_ClearLog", clearLog_) && resolve("FAKE_IsInitialised", initialised_) &&
               resolve("FAKE_LoadedCount", loaded_) && resolve("FAKE_PlayingHandle", playing_) &&
               resolve("FAKE_SetStatusHook", setHook_);
    }

    // Uninitialised, no sounds, empty log, no scripts, no hook; sounds end at
    // their first status read.
    void reset()
    {
        reset_();
        hook_ = nullptr;
    }
    // The next `calls` device openings return `result` (e.g. -7 twice, then
    // the next one succeeds: Retry, Retry, success).
    void scriptInit(int32_t result, int32_t calls = 1) { scriptInit_(result, calls); }
    // Loads of `cue` (0 = every cue) fail with `result`; 0 makes them work again.
    void failLoads(int32_t result, int32_t cue = 0) { setLoad_(cue, result); }
    // Every status read returns `result` (negative); 0 makes them work again.
    void failStatus(int32_t result) { setStatus_(result); }
    // The sound that plays now reaches its end.
    void finishNow() { finish_(); }
    // Each sound reports 1 for `reads` status reads after its play, then 0;
    // -1 = until finishNow(). Default 0: every wait ends at its first read.
    void finishAfterReads(int32_t reads) { finishAfter_(reads); }
    // Runs after every status read (between two reads of a wait).
    void onStatusRead(std::function<void(int32_t handle)> hook)
    {
        hook_ = std::move(hook);
        if (!bindControls())
            qFatal("fake sound library not loadable: %s", qPrintable(libraryPath()));
        setHook_(hook_ ? &FakeSound::trampoline : nullptr, this);
    }

    QStringList calls() const
    {
        QStringList log;
        for (int32_t i = 0, n = logCount_(); i < n; ++i)
            log << QString::fromUtf8(logEntry_(i));
        return log;
    }
    void clearCalls() { clearLog_(); }
    bool isInitialised() const { return initialised_() != 0; }
    int loadedCount() const { return loaded_(); }
    int32_t playingHandle() const { return playing_(); }

private:
    template <typename Fn> bool resolve(const char *name, Fn &target)
    {
        target = reinterpret_cast<Fn>(own_.resolve(name));
        return target != nullptr;
    }
    static void trampoline(int32_t handle, void *context)
    {
        auto *self = static_cast<FakeSound *>(context);
        if (self->hook_)
            self->hook_(handle);
    }

    QLibrary own_;
    std::function<void(int32_t)> hook_;
    void (*reset_)() = nullptr;
    void (*scriptInit_)(int32_t, int32_t) = nullptr;
    void (*setLoad_)(int32_t, int32_t) = nullptr;
    void (*setStatus_)(int32_t) = nullptr;
    void (*finish_)() = nullptr;
    void (*finishAfter_)(int32_t) = nullptr;
    int32_t (*logCount_)() = nullptr;
    const char *(*logEntry_)(int32_t) = nullptr;
    void (*clearLog_)() = nullptr;
    int32_t (*initialised_)() = nullptr;
    int32_t (*loaded_)() = nullptr;
    int32_t (*playing_)() = nullptr;
    void (*setHook_)(FakeStatusHook, void *) = nullptr;
};

} // namespace pryxtest
