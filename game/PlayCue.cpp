#include "game/PlayCue.h"

#include "game/GameState.h"

#include "platform/Sleeper.h"

namespace pryx {

namespace {

// Between two status reads: handle every pending event, then give the
// processor away for a moment instead of spinning through a 31-second cue.
constexpr int kPollPauseMs = 2;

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
    if (!wait)
        return;

    // Each read asks about whatever CurrentSound holds now: a nested cue
    // started by a handler is waited for in its turn.
    while (!(cutShort && *cutShort) && currentStillPlays(state))
        sleeper.handleEventsFor(kPollPauseMs);
    unloadCurrent(state);
}

} // namespace pryx
