#pragma once
// The buzzer server's limits. The defaults are the ones a game runs with;
// tests shorten the time-outs and bind to loopback on any free port.
#include <QHostAddress>
#include <QList>
#include <functional>

namespace pryx::buzzers {

inline constexpr quint16 kDefaultPort = 8765;

struct BuzzerSettings {
    quint16 port = kDefaultPort; // 0: any free port
    // Where to listen; empty: the machine's LAN addresses and loopback.
    QList<QHostAddress> addresses;

    // Joined phones have room of their own: no other connection takes it.
    int maxPlayers = 64;
    // Every other connection (page loads, WebSockets that have not joined
    // yet): a whole room may join at once.
    int maxWaitingConnections = 128;
    // Of those, per IPv4 address or IPv6 /64: high enough for a room behind
    // one NAT address.
    int maxWaitingPerAddress = 64;

    int pinTimeoutMs = 10'000;            // a WebSocket must send the right PIN (or its token) by then
    int idleTimeoutMs = 120'000;          // a WebSocket without a message for this long is closed
    int headerTimeoutMs = 3'000;          // a request's head must have come by then
    int keepAliveMs = 5'000;              // an idle kept-alive HTTP connection closes after this
    int writeTimeoutMs = 10'000;          // a connection whose output does not move for this long is closed
    int lingerMs = 1'000;                 // a closing connection's last bytes, and the peer's goodbye
    qsizetype maxQueuedBytes = 64 * 1024; // a WebSocket's unsent output, at most

    // Wrong PINs per IPv4 address or IPv6 /64 in any minute; then it waits.
    int wrongPinsPerAddress = 50;
    int wrongPinWaitMs = 30'000;
    // Wrong PINs from anywhere in any minute; beyond, every PIN attempt
    // waits its turn, the first after guardFirstDelayMs, each further wrong
    // PIN doubling the delay up to guardMaxDelayMs; each guardRelaxMs
    // without a wrong PIN halves it again.
    int wrongPinsPerMinute = 20;
    int guardFirstDelayMs = 1'000;
    int guardMaxDelayMs = 300'000;
    int guardRelaxMs = 600'000;

    int maxMessagesPerSecond = 20; // frames of every kind, pings too
    int droppedBeforeClose = 40;   // dropped frames since the last calm second

    int earlyBuzzLockoutMs = 250; // a buzz while closed locks the phone out

    // Milliseconds on a monotonic clock; empty: the steady clock. Tests hand
    // in a fake so that rate limits and waits need no real time.
    std::function<qint64()> clock;
    // 64 bits from a cryptographic source, for the phones' tokens; empty:
    // the system's (QRandomGenerator::system()).
    std::function<quint64()> secureRandom;
};

} // namespace pryx::buzzers
