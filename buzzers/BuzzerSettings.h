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

    int maxPlayers = 64;
    // Sockets that have not joined yet: a whole room may join at once.
    int maxWaitingConnections = 64;

    int pinTimeoutMs = 10'000;   // a socket must send the right PIN by then
    int idleTimeoutMs = 120'000; // a socket without a message for this long is closed
    int httpTimeoutMs = 10'000;  // an HTTP connection (not a WebSocket) lives this long

    int wrongPinsBeforeWait = 5;
    int wrongPinWaitMs = 30'000; // then the address waits this long

    int maxMessagesPerSecond = 20;
    int droppedBeforeClose = 40; // dropped messages since the last calm second

    int earlyBuzzLockoutMs = 250; // a buzz while closed locks the phone out

    // Milliseconds on a monotonic clock; empty: the steady clock. Tests hand
    // in a fake so that rate limits and waits need no real time.
    std::function<qint64()> clock;
};

} // namespace pryx::buzzers
