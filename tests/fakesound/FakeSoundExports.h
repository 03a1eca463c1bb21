#pragma once
// The C interface of the fake sound library: the six sound exports of the
// real library plus the controls a test drives it with. Shared by the fake
// itself and by FakeSound.h, which binds the controls by name.
#include <cstdint>

#if defined(PRYX_FAKE_SOUND_BUILD)
#define PRYX_FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define PRYX_FAKE_EXPORT extern "C"
#endif

// Called at the end of every PRYX_GetSoundStatus, after its answer is worked
// out and logged, so a test can click or press keys (or play a nested cue)
// between two status reads of a wait, as events would.
using FakeStatusHook = void (*)(int32_t handle, void *context);

PRYX_FAKE_EXPORT int32_t PRYX_InitSound(int32_t window);
PRYX_FAKE_EXPORT int32_t PRYX_LoadSound(int32_t id, int32_t *handle);
PRYX_FAKE_EXPORT int32_t PRYX_PlaySound(int32_t handle);
PRYX_FAKE_EXPORT int32_t PRYX_GetSoundStatus(int32_t handle);
PRYX_FAKE_EXPORT int32_t PRYX_UnloadSound(int32_t *handle);
PRYX_FAKE_EXPORT void PRYX_Shutdown(void);

// Back to a fresh process: uninitialised, no sounds, empty log, no scripts,
// sounds end at their first status read, no hook.
PRYX_FAKE_EXPORT void FAKE_Reset(void);
// The next `calls` PRYX_InitSound calls that would open the device return
// `result` instead (queued after earlier scripts); a negative result leaves
// the fake uninitialised.
PRYX_FAKE_EXPORT void FAKE_ScriptInitResult(int32_t result, int32_t calls);
// Loads of `cue` (0 = every cue) fail with `result` until set back to 0.
// As in the real library: -2..-4 leave the handle variable untouched, -5
// sets it to 0, -6 leaves an unfilled sound in it, -7 loads it anyway.
PRYX_FAKE_EXPORT void FAKE_SetLoadResult(int32_t cue, int32_t result);
// Every status read returns `result` (negative) until set back to 0.
PRYX_FAKE_EXPORT void FAKE_SetStatusResult(int32_t result);
// Every sound that plays now reaches its end.
PRYX_FAKE_EXPORT void FAKE_FinishPlaying(void);
// A sound reports 1 for `reads` status reads after each play, then ends;
// -1 = never (until FAKE_FinishPlaying). The default after a reset is 0.
PRYX_FAKE_EXPORT void FAKE_FinishAfterReads(int32_t reads);
PRYX_FAKE_EXPORT void FAKE_SetStatusHook(FakeStatusHook hook, void *context);
PRYX_FAKE_EXPORT int32_t FAKE_LogCount(void);
// Entry `index` of the call log (valid until the log changes), or null.
PRYX_FAKE_EXPORT const char *FAKE_LogEntry(int32_t index);
PRYX_FAKE_EXPORT void FAKE_ClearLog(void);
PRYX_FAKE_EXPORT int32_t FAKE_IsInitialised(void);
// Sounds loaded and not yet unloaded (shutdown releases them all).
PRYX_FAKE_EXPORT int32_t FAKE_LoadedCount(void);
// The handle of a sound that plays now, or 0.
PRYX_FAKE_EXPORT int32_t FAKE_PlayingHandle(void);
