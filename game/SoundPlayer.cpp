#include "game/SoundPlayer.h"

#include "game/GameState.h"
#include "game/PlayCue.h"

namespace pryx {

LibrarySoundPlayer::LibrarySoundPlayer(GameState &state, Sleeper &sleeper, int pollMilliseconds)
    : state_(state), sleeper_(sleeper)
{
    marchTimer_.setInterval(pollMilliseconds);
    QObject::connect(&marchTimer_, &QTimer::timeout, &marchTimer_, [this] { shutDownOnceTheMarchEnds(); });
    endTimer_.setSingleShot(true);
    QObject::connect(&endTimer_, &QTimer::timeout, &endTimer_, [this] { askWhetherTheCueEnded(); });
}

void LibrarySoundPlayer::askWhetherTheCueEnded()
{
    endTimer_.stop();
    if (state_.CurrentSound == 0 || !state_.SoundLibrary || !state_.Sound.PRYX_GetSoundStatus)
        return;
    if (state_.Sound.PRYX_GetSoundStatus(state_.CurrentSound) == 1)
        endTimer_.start(marchTimer_.interval()); // a little longer than its length
}

bool LibrarySoundPlayer::hasLibrary() const
{
    return state_.SoundLibrary && state_.Sound.PRYX_InitSound;
}

int32_t LibrarySoundPlayer::openDevice(int32_t window)
{
    // A new game cuts the last game's march short: the board opens a
    // device that is not open.
    if (marchTimer_.isActive())
        shutDown();
    return hasLibrary() ? state_.Sound.PRYX_InitSound(window) : 0;
}

void LibrarySoundPlayer::closeDevice()
{
    // The march starts just before the board closes; shutting the device
    // down then would silence it at once.
    const bool marchPlays = loadedCue_ == Cue::Closing && state_.CurrentSound != 0 && state_.SoundLibrary &&
                            state_.Sound.PRYX_GetSoundStatus &&
                            state_.Sound.PRYX_GetSoundStatus(state_.CurrentSound) == 1;
    if (marchPlays)
        marchTimer_.start();
    else
        shutDown();
}

void LibrarySoundPlayer::shutDownOnceTheMarchEnds()
{
    const bool stillPlays = state_.CurrentSound != 0 && state_.SoundLibrary && state_.Sound.PRYX_GetSoundStatus &&
                            state_.Sound.PRYX_GetSoundStatus(state_.CurrentSound) == 1;
    if (!stillPlays)
        shutDown();
}

void LibrarySoundPlayer::shutDown()
{
    marchTimer_.stop();
    endTimer_.stop();
    if (state_.SoundLibrary && state_.Sound.PRYX_Shutdown)
        state_.Sound.PRYX_Shutdown();
    // The loaded cue died with the device; it is not unloaded.
    state_.CurrentSound = 0;
    loadedCue_.reset();
}

void LibrarySoundPlayer::play(Cue cue)
{
    PlayCue(state_, sleeper_, CueId(cue), false);
    loadedCue_ = cue;
    constexpr int kMarginMilliseconds = 100;
    endTimer_.start(CueLengthMilliseconds(cue) + kMarginMilliseconds);
}

void LibrarySoundPlayer::playToEnd(Cue cue)
{
    endTimer_.stop(); // this wait reads the status to the end itself
    ++waits_;
    PlayCue(state_, sleeper_, CueId(cue), true, &cutShort_);
    // A cut ends only the innermost wait; an outer one then finds its cue
    // gone, as after any nested waiting cue.
    cutShort_ = false;
    --waits_;
    loadedCue_.reset();
}

void LibrarySoundPlayer::cutWaitShort()
{
    if (waits_ > 0)
        cutShort_ = true;
}

} // namespace pryx
