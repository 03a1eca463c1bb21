#pragma once
// The platform's clock: steady, never moved by a change of the wall clock.
#include "core/rules/Clock.h"

namespace pryx {

class SteadyClock final : public Clock {
public:
    qint64 nowSeconds() override;
    qint64 nowMilliseconds() override;
};

} // namespace pryx
