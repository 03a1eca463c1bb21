#pragma once
// A clock that tests move by hand.
#include "platform/Clock.h"

namespace pryx {

class FakeClock final : public Clock {
public:
    qint64 nowSeconds() override { return ms / 1000; }
    qint64 nowMilliseconds() override { return ms; }
    void advanceSeconds(qint64 s) { ms += s * 1000; }
    void advanceMilliseconds(qint64 m) { ms += m; }
    qint64 ms = 1'000'000;
};

} // namespace pryx
