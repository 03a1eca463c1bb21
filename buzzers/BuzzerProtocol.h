#pragma once
// The JSON messages between the phones and the game, one per WebSocket text
// frame. Every message from a phone is checked here before it is used: its
// size, its JSON, its type and each of its fields.
#include "core/session/GameSession.h"

#include <QByteArray>
#include <QString>

namespace pryx::buzzers {

inline constexpr int kMaxMessageBytes = 1024;
inline constexpr int kMaxNicknameLength = 20; // characters, after trimming
inline constexpr int kPinDigits = 4;
inline constexpr int kTokenCharacters = 22; // 128 bits in base64url

enum class ClientMessageType {
    Invalid, // too long, not JSON, not an object, unknown type or a bad field
    Pin,     // {"type":"pin","pin":"0427"}
    Token,   // {"type":"token","token":"..."}: a phone rejoins without its PIN
    Join,    // {"type":"join","team":2,"nickname":"Ada"}
    Buzz,    // {"type":"buzz"}
    Ping,    // {"type":"ping"}
};

struct ClientMessage {
    ClientMessageType type = ClientMessageType::Invalid;
    QString pin;      // Pin: exactly four ASCII digits
    QByteArray token; // Token: 22 characters of base64url
    int team = 0;     // Join: 1..teams
    QString nickname; // Join: cleaned (CleanNickname), may be empty
    QString problem;  // Invalid: what was wrong
};

// One text message from a phone; teams is the game's team count.
ClientMessage ParseClientMessage(const QByteArray &utf8, int teams);

// Trimmed, without control or direction-override characters, cut to 20
// characters (never inside a character). Shown as plain text everywhere.
QString CleanNickname(const QString &raw);

// Compares two PINs in time that does not depend on where they differ.
bool PinsEqual(const QString &given, const QString &expected);

// "0000".."9999" from a draw in [0, 1).
QString PinFromDraw(double draw);

// A phone's token from 128 random bits: 22 characters of base64url.
QByteArray TokenFromBits(quint64 high, quint64 low);

// ---- What the game sends (compact JSON, UTF-8)
// After the right PIN: the teams to pick from.
QByteArray TeamsMessage(int teams);
// The socket is refused and closed: "pin" (wrong), "wait" (too many wrong
// PINs; retryAfter seconds), "full", "nogame", "timeout", "token" (not a
// token of this game: join with the PIN), "replaced" (the phone connected
// again on another socket).
QByteArray RefusedMessage(const QString &reason, int retryAfterSeconds = 0);
// In the game as player; token rejoins it after a lost connection.
QByteArray JoinedMessage(int player, int team, const QString &nickname, const QByteArray &token);
// The game as the phones show it; winnerPlayer is the phone that won the
// buzz (0: none, or a buzz that came from elsewhere).
QByteArray StateMessage(const GameSession &session, int winnerPlayer);
QByteArray LockoutMessage(int milliseconds);
QByteArray PongMessage();
// The game ended or a new one began: the phone must join again.
QByteArray EndedMessage();

// What the phones show of the game: "idle" (no clue), "clue" (a clue
// without buzzing yet or at all), "open", "buzzed", "reply".
QString PhaseOf(const GameSession &session);

} // namespace pryx::buzzers
