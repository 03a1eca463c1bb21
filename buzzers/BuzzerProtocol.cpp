/*
 * Turns a phone's JSON into a checked ClientMessage and builds the JSON that goes back.
 * ParseClientMessage() returns either a message whose fields hold to their rules or one of type
 * Invalid with the problem named, so callers need only test the type. Outgoing messages all pass
 * through Compact(), and StateMessage() takes its phase from PhaseOf(). The PIN and token helpers
 * produce the same formats the parser accepts. Nothing is kept between calls.
 */
#include "buzzers/BuzzerProtocol.h"

#include "core/session/TeamColours.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <algorithm>
#include <cmath>

namespace pryx::buzzers {

namespace {

ClientMessage Invalid(const QString &problem)
{
    ClientMessage message;
    message.problem = problem;
    return message;
}

// Compares with ASCII '0' to '9' because QChar::isDigit() would also take the digits of other
// scripts.
bool IsPinText(const QString &pin)
{
    if (pin.size() != kPinDigits)
        return false;
    for (QChar c : pin)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Checks the form only; whether the token was issued is for the server to look up. Being pure
// ASCII, it survives toLatin1() unchanged.
bool IsTokenText(const QString &token)
{
    if (token.size() != kTokenCharacters)
        return false;
    for (QChar c : token) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_'))
            return false;
    }
    return true;
}

// Characters that would break the line on the TV or turn the text around.
bool Dropped(char32_t c)
{
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
        return true; // control characters, the line feed among them
    if (c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069))
        return true; // marks and overrides of the writing direction
    if (c == 0x2028 || c == 0x2029 || c == 0xfeff)
        return true; // line and paragraph separators, the byte-order mark
    // Half a surrogate pair on its own, or what broken text was turned into.
    return (c >= 0xd800 && c <= 0xdfff) || c == 0xfffd;
}

// Equal content gives equal bytes, which BuzzerServer relies on to tell whether the state has
// changed.
QByteArray Compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

ClientMessage ParseClientMessage(const QByteArray &utf8, int teams)
{
    if (utf8.size() > kMaxMessageBytes)
        return Invalid(QStringLiteral("longer than 1 KiB"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError)
        return Invalid(QStringLiteral("not JSON: ") + error.errorString());
    if (!document.isObject())
        return Invalid(QStringLiteral("not a JSON object"));
    const QJsonObject object = document.object();
    const QJsonValue type = object.value(QLatin1String("type"));
    if (!type.isString())
        return Invalid(QStringLiteral("no type"));

    ClientMessage message;
    const QString kind = type.toString();
    if (kind == QLatin1String("pin")) {
        // A PIN travels as text since a number would lose its leading zeros: "0427" would become
        // 427.
        const QJsonValue pin = object.value(QLatin1String("pin"));
        if (!pin.isString() || !IsPinText(pin.toString()))
            return Invalid(QStringLiteral("a PIN is four digits"));
        message.type = ClientMessageType::Pin;
        message.pin = pin.toString();
    } else if (kind == QLatin1String("token")) {
        const QJsonValue token = object.value(QLatin1String("token"));
        if (!token.isString() || !IsTokenText(token.toString()))
            return Invalid(QStringLiteral("not a token"));
        message.type = ClientMessageType::Token;
        message.token = token.toString().toLatin1();
    } else if (kind == QLatin1String("join")) {
        const QJsonValue team = object.value(QLatin1String("team"));
        // JSON numbers are doubles: 2.0 passes as team 2, 2.5 fails the floor test. The range is
        // checked before int(number), whose result would be undefined for a value too large. With
        // teams at 0 every join is refused.
        const double number = team.isDouble() ? team.toDouble() : 0.0;
        if (!team.isDouble() || !std::isfinite(number) || number != std::floor(number) || number < 1 || number > teams)
            return Invalid(QStringLiteral("no such team"));
        // Missing or null is allowed and becomes an empty nickname, as toString() gives an empty
        // string for both.
        const QJsonValue nickname = object.value(QLatin1String("nickname"));
        if (!nickname.isUndefined() && !nickname.isNull() && !nickname.isString())
            return Invalid(QStringLiteral("a nickname is text"));
        message.type = ClientMessageType::Join;
        message.team = int(number);
        message.nickname = CleanNickname(nickname.toString());
    } else if (kind == QLatin1String("buzz")) {
        message.type = ClientMessageType::Buzz;
    } else if (kind == QLatin1String("ping")) {
        message.type = ClientMessageType::Ping;
    } else {
        return Invalid(QStringLiteral("unknown type"));
    }
    return message;
}

// Works on whole code points, so an emoji outside the basic plane counts once and is never split.
// Blanks are made and unwanted characters dropped first, then runs of blanks are merged: "
// Ada\n\nB " becomes "Ada B".
QString CleanNickname(const QString &raw)
{
    QList<uint> kept;
    for (uint c : raw.toUcs4()) {
        // Has to come before Dropped(), which would remove these as control characters and glue
        // "Ada\nB" into "AdaB".
        if (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
            kept << uint(' '); // a line break reads as a blank
        else if (!Dropped(char32_t(c)))
            kept << c;
    }
    QString text = QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size());
    text = text.simplified();
    const QList<uint> characters = text.toUcs4();
    if (characters.size() <= kMaxNicknameLength)
        return text;
    // The cut can fall right after a blank, so the end is trimmed again and the result may be
    // shorter than the limit.
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), kMaxNicknameLength).trimmed();
}

// Collects all differences by OR instead of returning at the first: "0427" against "0437" leaves
// '2' ^ '3' = 1, so the result is false.
bool PinsEqual(const QString &given, const QString &expected)
{
    // Every character of the expected PIN is looked at, whatever matches.
    unsigned difference = unsigned(given.size() ^ expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const char16_t g = i < given.size() ? given.at(i).unicode() : char16_t(0);
        difference |= unsigned(g ^ expected.at(i).unicode());
    }
    // With no PIN set, two empty strings would show no difference; they still must not match.
    return difference == 0 && !expected.isEmpty();
}

QString PinFromDraw(double draw)
{
    // A draw of 0.04275 gives 427.5, floored to 427 and padded to "0427". The clamp keeps a draw
    // of exactly 1.0 at 9999, four digits.
    const int value = std::clamp(int(std::floor(draw * 10000.0)), 0, 9999);
    return QStringLiteral("%1").arg(value, kPinDigits, 10, QLatin1Char('0'));
}

// The sixteen bytes, highest first, make 24 base64 characters of which the last two are '=';
// without them 22 remain, as IsTokenText() demands.
QByteArray TokenFromBits(quint64 high, quint64 low)
{
    QByteArray bits;
    for (const quint64 half : {high, low})
        for (int shift = 56; shift >= 0; shift -= 8)
            bits.append(char((half >> shift) & 0xff));
    return bits.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray TeamsMessage(int teams)
{
    QJsonArray list;
    for (int team = 1; team <= teams; ++team)
        list.append(QJsonObject{{QStringLiteral("team"), team},
                                {QStringLiteral("name"), TeamName(team)},
                                {QStringLiteral("colour"), TeamColour(team)}});
    return Compact({{QStringLiteral("type"), QStringLiteral("teams")}, {QStringLiteral("teams"), list}});
}

QByteArray RefusedMessage(const QString &reason, int retryAfterSeconds)
{
    QJsonObject object{{QStringLiteral("type"), QStringLiteral("refused")}, {QStringLiteral("reason"), reason}};
    if (retryAfterSeconds > 0)
        object.insert(QStringLiteral("retryAfter"), retryAfterSeconds);
    return Compact(object);
}

QByteArray JoinedMessage(int player, int team, const QString &nickname, const QByteArray &token)
{
    return Compact({{QStringLiteral("type"), QStringLiteral("joined")},
                    {QStringLiteral("player"), player},
                    {QStringLiteral("team"), team},
                    {QStringLiteral("name"), TeamName(team)},
                    {QStringLiteral("colour"), TeamColour(team)},
                    {QStringLiteral("nickname"), nickname},
                    {QStringLiteral("token"), QString::fromLatin1(token)}});
}

QString PhaseOf(const GameSession &session)
{
    const BuzzState &buzz = session.buzz();
    if (!session.isGameRunning() || !session.isClueOpen())
        return QStringLiteral("idle");
    // The order decides: a winner counts before the open flag, and open buzzing before a shown
    // reply.
    if (buzz.winner != 0)
        return QStringLiteral("buzzed");
    if (buzz.open)
        return QStringLiteral("open");
    if (session.isReplyShown())
        return QStringLiteral("reply");
    return QStringLiteral("clue");
}

// scores goes by position, team 1 first, while lockedOut holds team numbers. Three teams at 200, 0
// and -100 with team 2 locked out give scores [200,0,-100] and lockedOut [2].
QByteArray StateMessage(const GameSession &session, int winnerPlayer)
{
    const BuzzState &buzz = session.buzz();
    QJsonArray scores;
    for (int team = 1; team <= session.teams(); ++team)
        scores.append(qint64(session.score(team)));
    QJsonArray lockedOut;
    for (int team = 1; team <= session.teams(); ++team)
        if (buzz.isLockedOut(team))
            lockedOut.append(team);
    QJsonObject object{{QStringLiteral("type"), QStringLiteral("state")},
                       {QStringLiteral("phase"), PhaseOf(session)},
                       {QStringLiteral("scores"), scores},
                       {QStringLiteral("lockedOut"), lockedOut}};
    // The field is there in both cases, null without a winner. The player id in it lets a phone
    // tell its own buzz from that of a teammate.
    if (buzz.winner != 0)
        object.insert(QStringLiteral("winner"), QJsonObject{{QStringLiteral("team"), buzz.winner},
                                                            {QStringLiteral("name"), TeamName(buzz.winner)},
                                                            {QStringLiteral("colour"), TeamColour(buzz.winner)},
                                                            {QStringLiteral("nickname"), buzz.nickname},
                                                            {QStringLiteral("player"), winnerPlayer}});
    else
        object.insert(QStringLiteral("winner"), QJsonValue::Null);
    return Compact(object);
}

QByteArray LockoutMessage(int milliseconds)
{
    return Compact({{QStringLiteral("type"), QStringLiteral("lockout")}, {QStringLiteral("ms"), milliseconds}});
}

QByteArray PongMessage()
{
    return Compact({{QStringLiteral("type"), QStringLiteral("pong")}});
}

QByteArray EndedMessage()
{
    return Compact({{QStringLiteral("type"), QStringLiteral("ended")}});
}

} // namespace pryx::buzzers
