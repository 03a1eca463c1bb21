#include "game/SoundPlayer.h"

#include "game/GameState.h"
#include "game/PlayCue.h"

namespace pryx {

bool LibrarySoundPlayer::hasLibrary() const
{
    return state_.SoundLibrary && state_.Sound.PRYX_InitSound;
}

int32_t LibrarySoundPlayer::openDevice(int32_t window)
{
    return hasLibrary() ? state_.Sound.PRYX_InitSound(window) : 0;
}

void LibrarySoundPlayer::closeDevice()
{
    if (state_.SoundLibrary && state_.Sound.PRYX_Shutdown)
        state_.Sound.PRYX_Shutdown();
    // The loaded cue died with the device; it is not unloaded.
    state_.CurrentSound = 0;
}

void LibrarySoundPlayer::play(Cue cue)
{
    PlayCue(state_, sleeper_, CueId(cue), false);
}

void LibrarySoundPlayer::playToEnd(Cue cue)
{
    PlayCue(state_, sleeper_, CueId(cue), true);
}

} // namespace pryx
