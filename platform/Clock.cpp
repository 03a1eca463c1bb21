/*
 * Reads the standard steady clock in milliseconds and cuts that down to whole seconds, so 1999 ms
 * gives 1.
 */
#include "platform/Clock.h"

#include <chrono>

namespace pryx {

qint64 SteadyClock::nowSeconds()
{
    return nowMilliseconds() / 1000;
}

qint64 SteadyClock::nowMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace pryx
