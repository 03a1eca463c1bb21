#pragma once
// The limits on wrong PINs. Per group of addresses (an IPv4 address, an IPv6
// /64): a room behind one NAT address types its PINs from one address, so
// the limit is a minute's worth of a whole room's typing mistakes, and then
// that group waits. From anywhere: an attacker with endless addresses meets
// the global budget; beyond it every PIN attempt waits its turn, and each
// further wrong PIN doubles the wait, so guessing one of 10,000 PINs takes
// far longer than a game. Phones that joined rejoin by their token and never
// meet these limits.
#include <QByteArray>
#include <deque>
#include <map>

namespace pryx::buzzers {

struct PinLimits {
    int perGroupPerMinute = 50;
    int groupWaitMs = 30'000;
    int globalPerMinute = 20;
    int firstDelayMs = 1'000;
    int maxDelayMs = 300'000;
    int relaxMs = 600'000;
    // Groups remembered at once; more live ones than this fail closed.
    size_t maxGroups = 4096;
};

class PinGuard {
public:
    explicit PinGuard(PinLimits limits = {}) : limits_(limits) {}

    // Whether a PIN from group may be checked now; if not, the whole
    // seconds to wait (at least 1).
    int waitBeforeCheck(const QByteArray &group, qint64 now);

    struct Wrong {
        int waitSeconds = 0;   // > 0: the group waits from now
        bool guessing = false; // the global budget is spent: someone may be guessing
    };
    Wrong recordWrong(const QByteArray &group, qint64 now);

    bool guarding() const { return delayMs_ > 0; }
    qint64 delayMs() const { return delayMs_; }
    size_t groupsRemembered() const { return groups_.size(); }

private:
    struct Group {
        std::deque<qint64> wrong; // within the last minute
        qint64 waitUntil = 0;
    };
    void relax(qint64 now);
    static void forgetBefore(std::deque<qint64> &times, qint64 since);
    Group *groupFor(const QByteArray &group, qint64 now);

    PinLimits limits_;
    std::map<QByteArray, Group> groups_;
    std::deque<qint64> recent_; // every wrong PIN of the last minute
    qint64 delayMs_ = 0;
    qint64 nextCheckAt_ = 0;
    qint64 quietSince_ = 0; // the last wrong PIN, or the last time the delay halved
};

} // namespace pryx::buzzers
