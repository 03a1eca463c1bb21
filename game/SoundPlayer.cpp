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
    ++waits_;
    PlayCue(state_, sleeper_, CueId(cue), true, &cutShort_);
    // A cut ends only the innermost wait; an outer one then finds its cue
    // gone, as after any nested waiting cue.
    cutShort_ = false;
    --waits_;
}

void LibrarySoundPlayer::cutWaitShort()
{
    if (waits_ > 0)
        cutShort_ = true;
}

} // namespace pryx
