#include "buzzers/BuzzerServer.h"

#include "buzzers/BuzzerHttp.h"
#include "buzzers/BuzzerProtocol.h"
#include "buzzers/LanAddresses.h"
#include "buzzers/QrCode.h"
#include "core/rules/Random.h"
#include "core/session/GameSession.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QVariantMap>
#include <QWebSocket>

namespace pryx::buzzers {

namespace {

using CloseCode = QWebSocketProtocol::CloseCode;

// Close frames the peer never answers must not keep a socket alive.
constexpr int kCloseGraceMs = 1000;
// Remembered addresses that typed a wrong PIN, at most.
constexpr size_t kMaxAddressRecords = 1024;

qint64 SteadyNow()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

QString AddressText(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(ipv4).toString() : address.toString();
}

} // namespace

struct BuzzerServer::Client {
    QWebSocket *socket = nullptr; // owned by the server while the client is listed
    QString address;
    bool closing = false;
    bool authenticated = false;
    BuzzerPlayer player; // joined once player.id > 0
    QTimer pinTimer;
    QTimer idleTimer;
    qint64 windowStart = 0;
    int windowCount = 0;
    int dropped = 0;
    qint64 lockedUntil = 0;
};

BuzzerServer::BuzzerServer(GameSession &session, Random &random, BuzzerSettings settings, QObject *parent)
    : QObject(parent), session_(session), random_(random), settings_(std::move(settings))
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
    front_.reset();
}

qint64 BuzzerServer::now() const
{
    return settings_.clock ? settings_.clock() : SteadyNow();
}

bool BuzzerServer::start()
{
    if (front_)
        return true;
    error_.clear();
    const QList<QHostAddress> addresses = settings_.addresses.isEmpty() ? LanAddresses() : settings_.addresses;
    auto front = std::make_unique<HttpFront>(settings_);
    const quint16 port = front->listenOn(addresses, settings_.port, &error_);
    if (port == 0)
        return false;
    connect(front.get(), &QAbstractHttpServer::newWebSocketConnection, this, [this] {
        while (front_ && front_->hasPendingWebSocketConnections())
            acceptWebSocket(front_->nextPendingWebSocketConnection().release());
    });
    front_ = std::move(front);
    port_ = port;
    shown_ = AddressToShow(addresses);
    qr_ = QrCodeImage(address());
    lastState_.clear();
    if (session_.isGameRunning())
        pin_ = PinFromDraw(random_.next());
    session_.setBuzzersEnabled(true);
    emit runningChanged(true);
    emit joinInfoChanged();
    return true;
}

void BuzzerServer::stop()
{
    if (!front_)
        return;
    dropEveryone();
    front_.reset();
    port_ = 0;
    pin_.clear();
    qr_ = QImage();
    addresses_.clear();
    session_.setBuzzersEnabled(false);
    emit runningChanged(false);
    emit joinInfoChanged();
    emit playersChanged();
}

QString BuzzerServer::address() const
{
    return front_ ? JoinUrl(shown_, port_) : QString();
}

QVector<BuzzerPlayer> BuzzerServer::players() const
{
    QVector<BuzzerPlayer> list;
    for (const auto &[socket, client] : clients_)
        if (!client->closing && client->player.id > 0)
            list << client->player;
    std::sort(list.begin(), list.end(), [](const BuzzerPlayer &a, const BuzzerPlayer &b) { return a.id < b.id; });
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

int BuzzerServer::joinedCount() const
{
    int joined = 0;
    for (const auto &[socket, client] : clients_)
        joined += !client->closing && client->player.id > 0;
    return joined;
}

int BuzzerServer::waitingCount() const
{
    int waiting = 0;
    for (const auto &[socket, client] : clients_)
        waiting += !client->closing && client->player.id == 0;
    return waiting;
}

// ---- Sockets ---------------------------------------------------------------

void BuzzerServer::acceptWebSocket(QWebSocket *socket)
{
    if (!socket)
        return;
    front_->adoptWebSocket(*socket);
    socket->setParent(nullptr);
    socket->setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
    socket->setMaxAllowedIncomingMessageSize(kMaxMessageBytes);

    auto client = std::make_unique<Client>();
    client->socket = socket;
    client->address = AddressText(socket->peerAddress());
    Client &c = *client;
    clients_[socket] = std::move(client);

    if (waitingCount() > settings_.maxWaitingConnections) {
        refuse(c, QStringLiteral("full"));
        return;
    }
    c.pinTimer.setSingleShot(true);
    c.pinTimer.setInterval(settings_.pinTimeoutMs);
    connect(&c.pinTimer, &QTimer::timeout, this, [this, &c] { refuse(c, QStringLiteral("timeout")); });
    c.pinTimer.start();
    c.idleTimer.setSingleShot(true);
    c.idleTimer.setInterval(settings_.idleTimeoutMs);
    connect(&c.idleTimer, &QTimer::timeout, this, [this, &c] { closeClient(c, CloseCode::CloseCodeNormal, "idle"); });
    c.idleTimer.start();

    connect(socket, &QWebSocket::textMessageReceived, this, [this, &c](const QString &text) {
        if (!c.closing)
            onText(c, text);
    });
    // The protocol is text; anything binary is not a phone of ours.
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, &c] {
        if (!c.closing)
            closeClient(c, CloseCode::CloseCodeDatatypeNotSupported, QStringLiteral("text only"));
    });
    connect(socket, &QWebSocket::disconnected, this, [this, &c] {
        if (!c.closing)
            closeClient(c, CloseCode::CloseCodeNormal, QString());
    });
}

void BuzzerServer::closeClient(Client &client, int code, const QString &reason)
{
    if (client.closing)
        return;
    const bool wasPlayer = client.player.id > 0;
    client.closing = true;
    client.pinTimer.stop();
    client.idleTimer.stop();
    QWebSocket *socket = client.socket;
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->close(QWebSocketProtocol::CloseCode(code), reason);
    // The client goes once the signal that brought us here has returned.
    QMetaObject::invokeMethod(
        this, [this, socket] { forget(socket); }, Qt::QueuedConnection);
    if (wasPlayer)
        emit playersChanged();
}

void BuzzerServer::forget(QWebSocket *socket)
{
    const auto found = clients_.find(socket);
    if (found == clients_.end())
        return;
    std::unique_ptr<Client> client = std::move(found->second);
    clients_.erase(found);
    socket->disconnect(this);
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kCloseGraceMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

void BuzzerServer::dropEveryone()
{
    const bool hadPlayers = joinedCount() > 0;
    auto clients = std::move(clients_);
    clients_.clear();
    for (auto &[socket, client] : clients) {
        client->pinTimer.stop();
        client->idleTimer.stop();
        socket->disconnect(this);
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->close(CloseCode::CloseCodeGoingAway, QStringLiteral("buzzers off"));
        socket->abort();
        delete socket;
    }
    winnerPlayer_ = 0;
    buzzingPlayer_ = 0;
    if (hadPlayers)
        emit playersChanged();
}

void BuzzerServer::refuse(Client &client, const QString &reason, int retryAfterSeconds)
{
    client.socket->sendTextMessage(QString::fromUtf8(RefusedMessage(reason, retryAfterSeconds)));
    closeClient(client, CloseCode::CloseCodePolicyViolated, reason);
}

// ---- Messages ----------------------------------------------------------------

bool BuzzerServer::withinRate(Client &client)
{
    const qint64 t = now();
    if (t - client.windowStart >= 1000) {
        if (client.windowCount <= settings_.maxMessagesPerSecond)
            client.dropped = 0; // a calm second forgives what came before
        client.windowStart = t;
        client.windowCount = 0;
    }
    if (++client.windowCount <= settings_.maxMessagesPerSecond)
        return true;
    if (++client.dropped >= settings_.droppedBeforeClose)
        closeClient(client, CloseCode::CloseCodePolicyViolated, QStringLiteral("too many messages"));
    return false;
}

void BuzzerServer::onText(Client &client, const QString &text)
{
    if (!withinRate(client))
        return;
    const ClientMessage message = ParseClientMessage(text.toUtf8(), session_.teams());
    if (message.type == ClientMessageType::Invalid)
        return; // dropped; a flood of them meets the rate limit
    client.idleTimer.start();
    switch (message.type) {
    case ClientMessageType::Pin:
        onPin(client, message.pin);
        break;
    case ClientMessageType::Join:
        onJoin(client, message.team, message.nickname);
        break;
    case ClientMessageType::Buzz:
        onBuzz(client);
        break;
    case ClientMessageType::Ping:
        client.socket->sendTextMessage(QString::fromUtf8(PongMessage()));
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
    pruneAddressRecords();
    AddressRecord &record = addresses_[client.address];
    if (t < record.waitUntil) {
        refuse(client, QStringLiteral("wait"), int((record.waitUntil - t + 999) / 1000));
        return;
    }
    if (!PinsEqual(pin, pin_)) {
        if (++record.wrongPins >= settings_.wrongPinsBeforeWait) {
            record.wrongPins = 0;
            record.waitUntil = t + settings_.wrongPinWaitMs;
            refuse(client, QStringLiteral("wait"), (settings_.wrongPinWaitMs + 999) / 1000);
        } else {
            refuse(client, QStringLiteral("pin"));
        }
        return;
    }
    addresses_.erase(client.address);
    client.authenticated = true;
    client.pinTimer.stop();
    client.socket->sendTextMessage(QString::fromUtf8(TeamsMessage(session_.teams())));
}

void BuzzerServer::onJoin(Client &client, int team, const QString &nickname)
{
    if (!client.authenticated || client.player.id > 0)
        return;
    if (joinedCount() >= settings_.maxPlayers) {
        refuse(client, QStringLiteral("full"));
        return;
    }
    client.player.id = nextPlayer_++;
    client.player.team = team;
    client.player.nickname = nickname;
    client.player.address = client.address;
    client.socket->sendTextMessage(QString::fromUtf8(JoinedMessage(client.player.id, team, nickname)));
    client.socket->sendTextMessage(QString::fromUtf8(StateMessage(session_, winnerPlayer_)));
    emit playersChanged();
}

void BuzzerServer::onBuzz(Client &client)
{
    if (client.player.id == 0)
        return;
    const qint64 t = now();
    if (t < client.lockedUntil)
        return; // still locked out from a buzz too early
    const BuzzState &buzz = session_.buzz();
    if (!buzz.open || buzz.isLockedOut(client.player.team)) {
        client.lockedUntil = t + settings_.earlyBuzzLockoutMs;
        client.socket->sendTextMessage(QString::fromUtf8(LockoutMessage(settings_.earlyBuzzLockoutMs)));
        return;
    }
    buzzingPlayer_ = client.player.id;
    const BuzzerPlayer winner = client.player;
    if (session_.buzz(winner.team, winner.nickname))
        emit buzzed(winner.team, winner.nickname, winner.id);
    buzzingPlayer_ = 0;
}

void BuzzerServer::pruneAddressRecords()
{
    if (addresses_.size() < kMaxAddressRecords)
        return;
    const qint64 t = now();
    for (auto it = addresses_.begin(); it != addresses_.end();)
        it = it->second.waitUntil <= t ? addresses_.erase(it) : std::next(it);
    if (addresses_.size() >= kMaxAddressRecords)
        addresses_.clear();
}

// ---- Following the game --------------------------------------------------------

void BuzzerServer::onBuzzChanged(const BuzzState &state)
{
    if (state.winner == 0)
        winnerPlayer_ = 0;
    else if (winnerPlayer_ == 0)
        winnerPlayer_ = buzzingPlayer_;
    broadcastState();
}

void BuzzerServer::broadcastState()
{
    if (!front_)
        return;
    const QByteArray state = StateMessage(session_, winnerPlayer_);
    if (state == lastState_)
        return;
    lastState_ = state;
    const QString text = QString::fromUtf8(state);
    for (auto &[socket, client] : clients_)
        if (!client->closing && client->player.id > 0)
            socket->sendTextMessage(text);
}

// A new game has a new PIN; the phones of the last one join again.
void BuzzerServer::newGame()
{
    if (!front_)
        return;
    endGame();
    pin_ = PinFromDraw(random_.next());
    lastState_.clear();
    emit joinInfoChanged();
}

void BuzzerServer::endGame()
{
    if (!front_)
        return;
    const QString ended = QString::fromUtf8(EndedMessage());
    std::vector<Client *> everyone;
    for (auto &[socket, client] : clients_)
        if (!client->closing)
            everyone.push_back(client.get());
    for (Client *client : everyone) {
        if (client->authenticated)
            client->socket->sendTextMessage(ended);
        closeClient(*client, CloseCode::CloseCodeNormal, QStringLiteral("game over"));
    }
    nextPlayer_ = 1;
    winnerPlayer_ = 0;
    const bool hadPin = !pin_.isEmpty();
    pin_.clear();
    if (hadPin)
        emit joinInfoChanged();
}

} // namespace pryx::buzzers
