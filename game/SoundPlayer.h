#pragma once
// The game's sounds as the windows use them: the device opened and closed
// with the board, and the eight cues by meaning. The real player drives the
// sound library that start-up loaded (GameState::SoundLibrary); tests may
// hand in one of their own.
#include "core/rules/Cue.h"

#include <QTimer>
#include <cstdint>
#include <optional>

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
    // Closes the device; a cue still loaded dies with it, except the closing
    // march, which plays to its end first.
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
    // `pollMilliseconds`: how often a closed board's march is asked whether
    // it has ended.
    LibrarySoundPlayer(GameState &state, Sleeper &sleeper, int pollMilliseconds = 250);

    bool hasLibrary() const override;
    int32_t openDevice(int32_t window) override;
    void closeDevice() override;
    void play(Cue cue) override;
    void playToEnd(Cue cue) override;
    void cutWaitShort() override;

    // The device is still open for the closing march of a board that closed.
    bool finishingMarch() const { return marchTimer_.isActive(); }
    // When the cue last started without a wait is asked whether it has ended
    // (milliseconds from its start; -1 when no question is due), and the
    // question itself.
    int cueEndCheckMilliseconds() const { return endTimer_.isActive() ? endTimer_.interval() : -1; }
    void askWhetherTheCueEnded();

private:
    void shutDown();
    void shutDownOnceTheMarchEnds();

    GameState &state_;
    Sleeper &sleeper_;
    std::optional<Cue> loadedCue_; // the cue last started, while it may still play
    QTimer marchTimer_;
    // Once a cue that nobody waits for should have ended, its status is read:
    // that is how the sound library learns it may rest its output.
    QTimer endTimer_;
    int waits_ = 0;         // playToEnd calls on the stack
    bool cutShort_ = false; // the innermost wait is to end at its next look
};

} // namespace pryx
