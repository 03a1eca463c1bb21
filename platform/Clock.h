#pragma once
// Time in whole seconds on a monotonic clock: a change of the wall clock
// never locks the TV or lets a click through early.
#include <QtGlobal>

namespace pryx {

class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 nowSeconds() = 0;
    // Milliseconds on the same clock, for seeding and for measurements.
    virtual qint64 nowMilliseconds() = 0;
};

class SteadyClock final : public Clock {
public:
    qint64 nowSeconds() override;
    qint64 nowMilliseconds() override;
};

} // namespace pryx
