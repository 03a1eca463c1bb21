/*
 * Slows PIN guessing with a wait for each group and one delay shared by all groups.
 * waitBeforeCheck has to be asked first, and a PIN checked only when it returns 0; recordWrong
 * then sets the waits that the next query reads. The caller supplies the time in milliseconds, so
 * all calls need the same clock.
 */
#include "buzzers/PinGuard.h"

#include <algorithm>

namespace pryx::buzzers {

namespace {

constexpr qint64 kMinuteMs = 60'000;

int WholeSeconds(qint64 ms)
{
    // Rounds up: 1000 ms gives 1 second and 1001 ms gives 2.
    return int(std::max<qint64>(1, (ms + 999) / 1000));
}

} // namespace

void PinGuard::forgetBefore(std::deque<qint64> &times, qint64 since)
{
    while (!times.empty() && times.front() <= since)
        times.pop_front();
}

void PinGuard::relax(qint64 now)
{
    // Catches up on several quiet periods at once. With the default limits, 20 quiet minutes bring
    // a delay of 8000 ms down to 2000 ms.
    while (delayMs_ > 0 && now - quietSince_ >= limits_.relaxMs) {
        quietSince_ += limits_.relaxMs;
        delayMs_ /= 2;
        if (delayMs_ < limits_.firstDelayMs)
            delayMs_ = 0;
    }
}

PinGuard::Group *PinGuard::groupFor(const QByteArray &group, qint64 now)
{
    const auto found = groups_.find(group);
    if (found != groups_.end())
        return &found->second;
    if (groups_.size() >= limits_.maxGroups) {
        // Only groups whose counts no longer matter are forgotten.
        for (auto it = groups_.begin(); it != groups_.end();) {
            forgetBefore(it->second.wrong, now - kMinuteMs);
            const bool done = it->second.wrong.empty() && it->second.waitUntil <= now;
            it = done ? groups_.erase(it) : std::next(it);
        }
        if (groups_.size() >= limits_.maxGroups)
            return nullptr;
    }
    return &groups_[group];
}

int PinGuard::waitBeforeCheck(const QByteArray &group, qint64 now)
{
    relax(now);
    const auto found = groups_.find(group);
    if (found != groups_.end() && now < found->second.waitUntil)
        return WholeSeconds(found->second.waitUntil - now);
    if (delayMs_ > 0 && now < nextCheckAt_)
        return WholeSeconds(nextCheckAt_ - now);
    // A full table is swept here; null means that no remembered group could be dropped.
    if (found == groups_.end() && groups_.size() >= limits_.maxGroups && !groupFor(group, now))
        return WholeSeconds(limits_.groupWaitMs); // no room to count this group's mistakes
    return 0;
}

PinGuard::Wrong PinGuard::recordWrong(const QByteArray &group, qint64 now)
{
    Wrong result;
    quietSince_ = now;
    if (Group *g = groupFor(group, now)) {
        forgetBefore(g->wrong, now - kMinuteMs);
        g->wrong.push_back(now);
        if (int(g->wrong.size()) >= limits_.perGroupPerMinute) {
            // The default wait is shorter than a minute, so without this the first mistake after
            // the wait would start another one.
            g->wrong.clear();
            g->waitUntil = now + limits_.groupWaitMs;
            result.waitSeconds = WholeSeconds(limits_.groupWaitMs);
        }
    }
    forgetBefore(recent_, now - kMinuteMs);
    recent_.push_back(now);
    if (delayMs_ > 0) {
        delayMs_ = std::min<qint64>(2 * delayMs_, limits_.maxDelayMs);
        result.guessing = true;
    } else if (int(recent_.size()) >= limits_.globalPerMinute) {
        delayMs_ = limits_.firstDelayMs;
        result.guessing = true;
    }
    if (delayMs_ > 0)
        nextCheckAt_ = now + delayMs_;
    while (int(recent_.size()) > limits_.globalPerMinute + 1)
        recent_.pop_front(); // only whether the budget is spent matters
    return result;
}

} // namespace pryx::buzzers
