#pragma once
// The game's sounds as the windows use them: the device opened and closed
// with the board, and the eight cues by meaning. The real player drives the
// sound library that start-up loaded (GameState::SoundLibrary); tests may
// hand in one of their own.
#include "core/rules/Cue.h"

#include <cstdint>

namespace pryx {

struct GameState;
class Sleeper;

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // A sound library is there: the board opens the device for its window.
    virtual bool hasLibrary() const = 0;
    // Opens the device; 0 when it is ready, else the library's code.
    virtual int32_t openDevice(int32_t window) = 0;
    // Closes the device; a cue still loaded dies with it.
    virtual void closeDevice() = 0;

    // Starts the cue, cutting off the one before; returns at once.
    virtual void play(Cue cue) = 0;
    // Plays the cue to its end while window events keep being handled.
    virtual void playToEnd(Cue cue) = 0;
    // Called from a handler that runs during playToEnd: the cue waited for
    // stops now and the wait ends as it does at the cue's end. Does nothing
    // while no wait runs.
    virtual void cutWaitShort() = 0;
};

class LibrarySoundPlayer final : public SoundPlayer {
public:
    LibrarySoundPlayer(GameState &state, Sleeper &sleeper) : state_(state), sleeper_(sleeper) {}

    bool hasLibrary() const override;
    int32_t openDevice(int32_t window) override;
    void closeDevice() override;
    void play(Cue cue) override;
    void playToEnd(Cue cue) override;
    void cutWaitShort() override;

private:
    GameState &state_;
    Sleeper &sleeper_;
    int waits_ = 0;         // playToEnd calls on the stack
    bool cutShort_ = false; // the innermost wait is to end at its next look
};

} // namespace pryx
