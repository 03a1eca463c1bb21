#pragma once
// Time in whole seconds on a monotonic clock: a change of the wall clock
// never locks the TV or lets a click through early. The game reads every
// time through this seam, so tests move the clock by hand.
#include <QtGlobal>

namespace pryx {

class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 nowSeconds() = 0;
    // Milliseconds on the same clock, for seeding, deadlines and measurements.
    virtual qint64 nowMilliseconds() = 0;
};

} // namespace pryx
