/*
 * Carries the game between the phones' WebSockets and the GameSession. start() opens a
 * ConnectionPool, whose signals bring in sockets, texts and closings; onText() sends each valid
 * message to its handler, and the session's signals go back out through broadcastState(). A socket
 * must give the right PIN and join, or show a token, before it holds a seat. clients_ holds the
 * live sockets, players_ the seats, which outlast a lost connection, and tokens_ leads from a
 * token's hash to a seat. pool_ is set only while the server runs and doubles as the test for
 * that.
 */
#include "buzzers/BuzzerServer.h"

#include "buzzers/BuzzerConnection.h"
#include "buzzers/BuzzerProtocol.h"
#include "buzzers/ConnectionPool.h"
#include "buzzers/LanAddresses.h"
#include "buzzers/PeerAddress.h"
#include "buzzers/QrCode.h"
#include "core/rules/Random.h"
#include "core/session/GameSession.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimer>
#include <QVariantMap>
#include <cmath>

namespace pryx::buzzers {

namespace {

const QString kPinWarning = QStringLiteral("many wrong PINs — someone may be guessing");

// Players remembered per game, joined or away, as a multiple of the room.
constexpr int kPlayerRecordsPerPlace = 4;
// A new PIN is drawn again this often at most while it equals the old one.
constexpr int kPinDraws = 16;

qint64 SteadyNow()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// Only the hash is kept here; the token itself goes to the phone and is hashed again when it comes
// back.
QByteArray TokenHash(const QByteArray &token)
{
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256);
}

PinLimits LimitsOf(const BuzzerSettings &s)
{
    PinLimits limits;
    limits.perGroupPerMinute = s.wrongPinsPerAddress;
    limits.groupWaitMs = s.wrongPinWaitMs;
    limits.globalPerMinute = s.wrongPinsPerMinute;
    limits.firstDelayMs = s.guardFirstDelayMs;
    limits.maxDelayMs = s.guardMaxDelayMs;
    limits.relaxMs = s.guardRelaxMs;
    return limits;
}

} // namespace

// A WebSocket, from its handshake until it closes. A QObject, so that its
// timers go with it once their signals have returned.
struct BuzzerServer::Client : QObject {
    BuzzerConnection *connection = nullptr; // owned by the pool
    QString address;
    // Wrong PINs are counted per group, not per socket, so reconnecting does not start the count
    // afresh.
    QByteArray group;
    bool authenticated = false; // the right PIN, or a token of this game
    int player = 0;             // the seat it holds, once joined
    qint64 lockedUntil = 0;
    // Runs from the opening and is stopped by the right PIN or a seat, not restarted by messages.
    QTimer pinTimer;
    QTimer idleTimer;
};

// guard_ is built from the member settings_, as the parameter has been moved from by then;
// settings_ therefore has to be declared before guard_. The connections to the session stay for
// the object's life, and their handlers send nothing while pool_ is null.
BuzzerServer::BuzzerServer(GameSession &session, Random &random, BuzzerSettings settings, QObject *parent)
    : QObject(parent), session_(session), random_(random), settings_(std::move(settings)), guard_(LimitsOf(settings_))
{
    // A game begins started or resumed: either way it gets a PIN of its own.
    connect(&session_, &GameSession::gameBegun, this, [this] { newGame(); });
    connect(&session_, &GameSession::gameEnded, this, [this] { endGame(); });
    connect(&session_, &GameSession::buzzChanged, this, &BuzzerServer::onBuzzChanged);
    connect(&session_, &GameSession::clueOpened, this, [this] { broadcastState(); });
    connect(&session_, &GameSession::replyShown, this, [this] { broadcastState(); });
    connect(&session_, &GameSession::clueClosed, this, [this] { broadcastState(); });
    connect(&session_, &GameSession::scoreChanged, this, [this] { broadcastState(); });
    connect(&session_, &GameSession::roundBegun, this, [this] { broadcastState(); });
}

BuzzerServer::~BuzzerServer()
{
    blockSignals(true); // views hear nothing from a server half gone
    dropEveryone();
}

qint64 BuzzerServer::now() const
{
    return settings_.clock ? settings_.clock() : SteadyNow();
}

bool BuzzerServer::start()
{
    if (pool_)
        return true;
    error_.clear();
    const QList<QHostAddress> addresses = settings_.addresses.isEmpty() ? LanAddresses() : settings_.addresses;
    // Kept local until listening works, so a failed start leaves the server stopped, with error_
    // for the reason.
    auto pool = std::make_unique<ConnectionPool>(settings_);
    const quint16 port = pool->listenOn(addresses, settings_.port, &error_);
    if (port == 0)
        return false;
    connect(pool.get(), &ConnectionPool::webSocketOpened, this, &BuzzerServer::onWebSocketOpened);
    connect(pool.get(), &ConnectionPool::textReceived, this, &BuzzerServer::onText);
    connect(pool.get(), &ConnectionPool::connectionClosed, this, &BuzzerServer::onConnectionClosed);
    pool_ = std::move(pool);
    port_ = port;
    shown_ = AddressToShow(addresses);
    // address() is empty without pool_, and reads shown_ and port_, so the QR code has to come
    // after all three.
    qr_ = QrCodeImage(address());
    lastState_.clear();
    guard_ = PinGuard(LimitsOf(settings_));
    // Without a running game pin_ stays empty and phones are refused with "nogame" until newGame()
    // draws one.
    if (session_.isGameRunning())
        pin_ = PinFromDraw(random_.next());
    session_.setBuzzersEnabled(true);
    emit runningChanged(true);
    emit joinInfoChanged();
    return true;
}

void BuzzerServer::stop()
{
    if (!pool_)
        return;
    // Resets pool_ first, so whatever the session signals when buzzers are switched off finds no
    // phones to send to.
    dropEveryone();
    port_ = 0;
    pin_.clear();
    qr_ = QImage();
    setPinWarning(false);
    session_.setBuzzersEnabled(false);
    emit runningChanged(false);
    emit joinInfoChanged();
    emit playersChanged();
}

QString BuzzerServer::address() const
{
    return pool_ ? JoinUrl(shown_, port_) : QString();
}

bool BuzzerServer::newPin()
{
    if (!pool_ || pin_.isEmpty())
        return false;
    QString drawn = pin_;
    for (int draw = 0; draw < kPinDraws && drawn == pin_; ++draw)
        drawn = PinFromDraw(random_.next());
    // Reached when the generator keeps giving the same PIN. Adding half the range moves the draw:
    // 0.04275 becomes 0.54275, so "0427" turns into "5427".
    if (drawn == pin_)
        drawn = PinFromDraw(std::fmod(random_.next() + 0.5, 1.0));
    pin_ = drawn;
    setPinWarning(false);
    emit joinInfoChanged();
    return true;
}

QVector<BuzzerPlayer> BuzzerServer::players() const
{
    QVector<BuzzerPlayer> list;
    for (const auto &[id, player] : players_)
        if (player.connection)
            list << BuzzerPlayer{player.id, player.team, player.nickname, player.address};
    return list;
}

QVariantList BuzzerServer::playerList() const
{
    QVariantList list;
    for (const BuzzerPlayer &p : players())
        list << QVariantMap{{QStringLiteral("id"), p.id},
                            {QStringLiteral("team"), p.team},
                            {QStringLiteral("nickname"), p.nickname},
                            {QStringLiteral("address"), p.address}};
    return list;
}

int BuzzerServer::connectionCount() const
{
    return pool_ ? pool_->openConnections() : 0;
}

qsizetype BuzzerServer::peakQueuedBytes() const
{
    return pool_ ? pool_->peakQueuedBytes() : 0;
}

int BuzzerServer::joinedCount() const
{
    int joined = 0;
    for (const auto &[id, player] : players_)
        joined += player.connection != nullptr;
    return joined;
}

void BuzzerServer::setPinWarning(bool on)
{
    const QString warning = on ? kPinWarning : QString();
    if (warning == pinWarning_)
        return;
    pinWarning_ = warning;
    emit pinWarningChanged();
}

// ---- Sockets ---------------------------------------------------------------

BuzzerServer::Client *BuzzerServer::clientOf(BuzzerConnection *connection) const
{
    const auto found = clients_.find(connection);
    return found == clients_.end() ? nullptr : found->second;
}

void BuzzerServer::onWebSocketOpened(BuzzerConnection *connection)
{
    // Owned through clients_ and freed in onConnectionClosed() or dropEveryone(). The timer
    // lambdas may hold the bare pointer because the timers are its members and end with it.
    auto *client = new Client;
    client->connection = connection;
    client->address = PeerText(connection->peer());
    client->group = PeerGroup(connection->peer());
    clients_[connection] = client;

    client->pinTimer.setSingleShot(true);
    client->pinTimer.setInterval(settings_.pinTimeoutMs);
    connect(&client->pinTimer, &QTimer::timeout, this, [this, client] { refuse(*client, QStringLiteral("timeout")); });
    client->pinTimer.start();
    client->idleTimer.setSingleShot(true);
    client->idleTimer.setInterval(settings_.idleTimeoutMs);
    connect(&client->idleTimer, &QTimer::timeout, this,
            [client] { client->connection->closeWebSocket(WsClose::Normal, "idle"); });
    client->idleTimer.start();
}

void BuzzerServer::onConnectionClosed(BuzzerConnection *connection)
{
    Client *client = clientOf(connection);
    if (!client)
        return;
    clients_.erase(connection);
    // deleteLater() leaves the client alive until the event loop gets to it; a timer still running
    // could fire in between and use a connection that is gone.
    client->pinTimer.stop();
    client->idleTimer.stop();
    client->deleteLater();
    const auto seat = players_.find(client->player);
    // The id alone is not enough: the seat may have passed to a newer socket of the same phone,
    // and endGame() starts ids over at 1. A late closing must not mark that seat as away.
    if (seat != players_.end() && seat->second.connection == connection) {
        seat->second.connection = nullptr; // away: it may come back with its token
        emit playersChanged();
    }
}

void BuzzerServer::dropEveryone()
{
    const bool hadPlayers = joinedCount() > 0;
    // Works from a copy because a closing may come back through onConnectionClosed() and erase
    // from clients_ under the loop; clientOf() then skips a socket that has gone meanwhile.
    std::vector<BuzzerConnection *> sockets;
    for (const auto &[connection, client] : clients_)
        sockets.push_back(connection);
    for (BuzzerConnection *connection : sockets)
        if (clientOf(connection))
            connection->closeNow(WsClose::GoingAway, "buzzers off");
    for (auto &[connection, client] : clients_)
        delete client;
    clients_.clear();
    pool_.reset(); // every connection closes at once, without a word to us
    players_.clear();
    tokens_.clear();
    winnerPlayer_ = 0;
    buzzingPlayer_ = 0;
    if (hadPlayers)
        emit playersChanged();
}

void BuzzerServer::sendTo(Client &client, const QByteArray &message)
{
    client.connection->sendText(message);
}

void BuzzerServer::refuse(Client &client, const QString &reason, int retryAfterSeconds)
{
    // Sent ahead of the close frame, as WebSocket allows no data after it.
    sendTo(client, RefusedMessage(reason, retryAfterSeconds));
    client.connection->closeWebSocket(WsClose::PolicyViolation, reason.toLatin1());
}

// ---- Messages ----------------------------------------------------------------

void BuzzerServer::onText(BuzzerConnection *connection, const QByteArray &utf8)
{
    Client *client = clientOf(connection);
    if (!client)
        return;
    const ClientMessage message = ParseClientMessage(utf8, session_.teams());
    if (message.type == ClientMessageType::Invalid)
        return; // dropped; a flood of them meets the rate limit
    // Once the socket is open, only valid messages put off the idle timeout; pings count, so a
    // quiet phone can stay connected by sending them.
    client->idleTimer.start();
    switch (message.type) {
    case ClientMessageType::Pin:
        onPin(*client, message.pin);
        break;
    case ClientMessageType::Token:
        onToken(*client, message.token);
        break;
    case ClientMessageType::Join:
        onJoin(*client, message.team, message.nickname);
        break;
    case ClientMessageType::Buzz:
        onBuzz(*client);
        break;
    case ClientMessageType::Ping:
        sendTo(*client, PongMessage());
        break;
    case ClientMessageType::Invalid:
        break;
    }
}

void BuzzerServer::onPin(Client &client, const QString &pin)
{
    if (client.authenticated)
        return;
    if (pin_.isEmpty() || session_.teams() < 1) {
        refuse(client, QStringLiteral("nogame"));
        return;
    }
    const qint64 t = now();
    // Asked before the PIN is compared, so during a wait even the right PIN is turned away.
    if (const int wait = guard_.waitBeforeCheck(client.group, t)) {
        refuse(client, QStringLiteral("wait"), wait);
        return;
    }
    if (!PinsEqual(pin, pin_)) {
        const PinGuard::Wrong wrong = guard_.recordWrong(client.group, t);
        if (wrong.guessing)
            setPinWarning(true);
        if (wrong.waitSeconds > 0)
            refuse(client, QStringLiteral("wait"), wrong.waitSeconds);
        else
            refuse(client, QStringLiteral("pin"));
        return;
    }
    client.authenticated = true;
    client.pinTimer.stop();
    pool_->protect(client.connection);
    sendTo(client, TeamsMessage(session_.teams()));
}

void BuzzerServer::onToken(Client &client, const QByteArray &token)
{
    if (client.authenticated)
        return;
    if (pin_.isEmpty() || session_.teams() < 1) {
        refuse(client, QStringLiteral("nogame"));
        return;
    }
    const auto found = tokens_.find(TokenHash(token));
    if (found == tokens_.end()) {
        refuse(client, QStringLiteral("token"));
        return;
    }
    // at() can't miss: tokens_ and players_ gain and lose their entries together, in newPlayer(),
    // endGame() and dropEveryone().
    Player &player = players_.at(found->second);
    if (player.connection) {
        // The same phone again on a new socket: the old one is stale.
        if (Client *stale = clientOf(player.connection))
            refuse(*stale, QStringLiteral("replaced"));
        // Freed before the count below, so a phone taking over its own seat fits in a full room:
        // with 10 of 10 joined, the check sees 9.
        player.connection = nullptr;
    }
    if (joinedCount() >= settings_.maxPlayers) {
        refuse(client, QStringLiteral("full"));
        return;
    }
    seat(client, player, token);
}

void BuzzerServer::onJoin(Client &client, int team, const QString &nickname)
{
    if (!client.authenticated || client.player > 0)
        return;
    if (joinedCount() >= settings_.maxPlayers) {
        refuse(client, QStringLiteral("full"));
        return;
    }
    QByteArray token;
    Player &player = newPlayer(client, team, nickname, &token);
    seat(client, player, token);
}

BuzzerServer::Player &BuzzerServer::newPlayer(Client &client, int team, const QString &nickname, QByteArray *token)
{
    // Phones long gone make room in the book; those here always keep theirs.
    const size_t most = size_t(std::max(1, settings_.maxPlayers) * kPlayerRecordsPerPlace);
    // With maxPlayers at 20 the book holds 80 records. At most 19 phones are joined when a new one
    // gets here, so an away seat can be found. Its token goes with it, and a phone that returns
    // with that token is refused and needs the PIN.
    for (auto it = players_.begin(); players_.size() >= most && it != players_.end();) {
        if (it->second.connection) {
            ++it;
            continue;
        }
        tokens_.erase(it->second.tokenHash);
        it = players_.erase(it);
    }
    *token = newToken();
    Player player;
    player.id = nextPlayer_++;
    player.team = team;
    player.nickname = nickname;
    player.address = client.address;
    player.tokenHash = TokenHash(*token);
    tokens_[player.tokenHash] = player.id;
    // The assignment returns the stored record, so seat() changes the one in players_, not the
    // local copy.
    return players_[player.id] = player;
}

// Both ways in, a fresh join and a token, end here. The connection is set before playersChanged,
// so listeners count this phone; the state is sent directly because broadcastState() would skip it
// as unchanged.
void BuzzerServer::seat(Client &client, Player &player, const QByteArray &token)
{
    client.authenticated = true;
    client.player = player.id;
    client.pinTimer.stop();
    player.connection = client.connection;
    player.address = client.address;
    pool_->admit(client.connection);
    sendTo(client, JoinedMessage(player.id, player.team, player.nickname, token));
    sendTo(client, StateMessage(session_, winnerPlayer_));
    emit playersChanged();
}

QByteArray BuzzerServer::newToken() const
{
    const auto draw = [this] {
        return settings_.secureRandom ? settings_.secureRandom() : QRandomGenerator::system()->generate64();
    };
    // Drawn in a statement of its own: C++ leaves the order of calls within one argument list
    // open, and the halves could swap with a settings_.secureRandom that gives fixed numbers.
    const quint64 high = draw();
    return TokenFromBits(high, draw());
}

void BuzzerServer::onBuzz(Client &client)
{
    const auto seat = players_.find(client.player);
    if (seat == players_.end())
        return;
    const Player &player = seat->second;
    const qint64 t = now();
    if (t < client.lockedUntil)
        return; // still locked out from a buzz too early
    const BuzzState &buzz = session_.buzz();
    // A press too early or by a locked-out team starts the lockout. At t = 1000 with a setting of
    // 250 the phone is ignored up to 1249 and heard again at 1250; presses in between don't extend
    // it.
    if (!buzz.open || buzz.isLockedOut(player.team)) {
        client.lockedUntil = t + settings_.earlyBuzzLockoutMs;
        sendTo(client, LockoutMessage(settings_.earlyBuzzLockoutMs));
        return;
    }
    // Set just around the call below, during which onBuzzChanged() reads it to learn which phone
    // won. A buzz from elsewhere finds 0 here.
    buzzingPlayer_ = player.id;
    // A copy, since handlers of the signals raised by the call may change players_.
    const BuzzerPlayer winner{player.id, player.team, player.nickname, player.address};
    if (session_.buzz(winner.team, winner.nickname))
        emit buzzed(winner.team, winner.nickname, winner.id);
    buzzingPlayer_ = 0;
}

// ---- Following the game --------------------------------------------------------

void BuzzerServer::onBuzzChanged(const BuzzState &state)
{
    // The winning phone is kept until the winner is cleared, as a later signal for the same winner
    // can arrive with buzzingPlayer_ back at 0.
    if (state.winner == 0)
        winnerPlayer_ = 0;
    else if (winnerPlayer_ == 0)
        winnerPlayer_ = buzzingPlayer_;
    broadcastState();
}

void BuzzerServer::broadcastState()
{
    if (!pool_)
        return;
    const QByteArray state = StateMessage(session_, winnerPlayer_);
    // One step in the game can raise several signals; phones get the state only when its bytes
    // differ from the last one sent.
    if (state == lastState_)
        return;
    lastState_ = state;
    std::vector<BuzzerConnection *> joined;
    for (const auto &[id, player] : players_)
        if (player.connection)
            joined.push_back(player.connection);
    for (BuzzerConnection *connection : joined)
        if (clientOf(connection)) // a phone that stopped reading is cut off on the way
            connection->sendText(state);
}

// A new game has a new PIN; the phones of the last one join again.
void BuzzerServer::newGame()
{
    if (!pool_)
        return;
    // Comes first, since it clears the PIN and the seats; the other way round the new PIN would be
    // lost.
    endGame();
    pin_ = PinFromDraw(random_.next());
    // Otherwise the new game's first state could equal the last one and go unsent.
    lastState_.clear();
    emit joinInfoChanged();
}

void BuzzerServer::endGame()
{
    if (!pool_)
        return;
    std::vector<BuzzerConnection *> everyone;
    for (const auto &[connection, client] : clients_)
        everyone.push_back(connection);
    for (BuzzerConnection *connection : everyone) {
        Client *client = clientOf(connection);
        if (!client)
            continue;
        if (client->authenticated)
            sendTo(*client, EndedMessage());
        connection->closeWebSocket(WsClose::Normal, "game over");
    }
    const bool hadPlayers = !players_.empty();
    players_.clear();
    tokens_.clear();
    nextPlayer_ = 1;
    winnerPlayer_ = 0;
    setPinWarning(false);
    const bool hadPin = !pin_.isEmpty();
    pin_.clear();
    if (hadPlayers)
        emit playersChanged();
    if (hadPin)
        emit joinInfoChanged();
}

} // namespace pryx::buzzers
