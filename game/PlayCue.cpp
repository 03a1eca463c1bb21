#include "game/PlayCue.h"

#include "core/rules/Cue.h"
#include "game/GameState.h"

#include "platform/Sleeper.h"

#include <QElapsedTimer>

namespace pryx {

namespace {

// A waited cue is slept through up to its known end less this margin; from
// then on, and for a cue of unknown length, the status is read at the coarse
// pace below. Events that come meanwhile are handled at once and followed by
// a status read, so a handler's own cue is noticed straight away.
constexpr int kEndMarginMs = 50;
constexpr int kPollPauseMs = 10;

// The cue CurrentSound holds, as the last PlayCue started it.
struct StartedCue {
    const GameState *state = nullptr;
    int32_t handle = 0;
    int32_t lengthMs = -1; // unknown
    QElapsedTimer since;
};

StartedCue &startedCue()
{
    static StartedCue started;
    return started;
}

int32_t LengthOfCue(int32_t cue)
{
    for (const CueInfo &info : kCues)
        if (info.id == cue)
            return info.milliseconds;
    return -1;
}

// How long the wait may give the processor away before the next read.
int PauseBeforeNextRead(const GameState &state)
{
    const StartedCue &started = startedCue();
    if (started.state != &state || started.handle != state.CurrentSound || started.lengthMs < 0)
        return kPollPauseMs;
    const qint64 untilNearEnd = started.lengthMs - kEndMarginMs - started.since.elapsed();
    return untilNearEnd > kPollPauseMs ? int(untilNearEnd) : kPollPauseMs;
}

// A handler that ran during a wait may have released the libraries.
bool soundAvailable(const GameState &state)
{
    return state.SoundLibrary && state.Sound.PRYX_LoadSound && state.Sound.PRYX_PlaySound &&
           state.Sound.PRYX_GetSoundStatus && state.Sound.PRYX_UnloadSound;
}

void unloadCurrent(GameState &state)
{
    if (state.CurrentSound != 0 && soundAvailable(state))
        state.Sound.PRYX_UnloadSound(&state.CurrentSound);
    state.CurrentSound = 0;
}

bool currentStillPlays(const GameState &state)
{
    return soundAvailable(state) && state.Sound.PRYX_GetSoundStatus(state.CurrentSound) == 1;
}

} // namespace

void PlayCue(GameState &state, Sleeper &sleeper, int32_t cue, bool wait, const bool *cutShort)
{
    if (!soundAvailable(state))
        return;
    if (state.CurrentSound != 0)
        unloadCurrent(state);

    if (state.Sound.PRYX_LoadSound(cue, &state.CurrentSound) < 0) {
        // A sound created but not filled must not stay behind.
        if (state.CurrentSound != 0)
            state.Sound.PRYX_UnloadSound(&state.CurrentSound);
        return;
    }
    state.Sound.PRYX_PlaySound(state.CurrentSound);
    StartedCue &started = startedCue();
    started.state = &state;
    started.handle = state.CurrentSound;
    started.lengthMs = LengthOfCue(cue);
    started.since.start();
    if (!wait)
        return;

    // Each read asks about whatever CurrentSound holds now: a nested cue
    // started by a handler is waited for in its turn.
    while (!(cutShort && *cutShort) && currentStillPlays(state))
        sleeper.handleEventsFor(PauseBeforeNextRead(state));
    unloadCurrent(state);
}

} // namespace pryx
