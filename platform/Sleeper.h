#pragma once
// The program's two kinds of waiting. The TV animations pause: the real one
// keeps the window painting and the timers running, and discards the clicks
// and keys made meanwhile. A cue played to its end waits while every window
// event is handled.

namespace pryx {

class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleep(int milliseconds) = 0;
    // Handles the pending window events, then gives the processor away for
    // at most this long. The real one waits in the event loop: events that
    // come meanwhile are handled at once and end the wait early, so that the
    // caller looks again at what it waits for.
    virtual void handleEventsFor(int milliseconds) = 0;
};

class EventLoopSleeper final : public Sleeper {
public:
    void sleep(int milliseconds) override;
    void handleEventsFor(int milliseconds) override;
};

} // namespace pryx
