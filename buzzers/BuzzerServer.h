#pragma once
// Phones as buzzers: a small web server on the game's event loop that serves
// one page and talks JSON with it over a WebSocket. It follows the game model
// and reports buzzes to it; a phone can only buzz, never score or open a clue.
//
// Off until start(); while on it listens on the LAN addresses (and
// loopback), and each game gets a new four-digit PIN. Views (the board's join
// panel, the host console) read the address, its QR code, the PIN and the
// players through the properties below and follow the signals.
#include "buzzers/BuzzerSettings.h"

#include <QHostAddress>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <map>
#include <memory>

class QWebSocket;

namespace pryx {
class GameSession;
class Random;
struct BuzzState;
} // namespace pryx

namespace pryx::buzzers {

class HttpFront;

struct BuzzerPlayer {
    int id = 0; // new for every connection of a game
    int team = 0;
    QString nickname; // plain text
    QString address;  // the phone's network address
};

class BuzzerServer final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)
    Q_PROPERTY(quint16 port READ port NOTIFY runningChanged)
    Q_PROPERTY(QString address READ address NOTIFY joinInfoChanged)
    Q_PROPERTY(QImage qrImage READ qrImage NOTIFY joinInfoChanged)
    Q_PROPERTY(QString pin READ pin NOTIFY joinInfoChanged)
    Q_PROPERTY(QVariantList players READ playerList NOTIFY playersChanged)
    Q_PROPERTY(int winnerPlayer READ winnerPlayer NOTIFY buzzed)
public:
    // The PIN is drawn from random (four digits; a new one for every game).
    BuzzerServer(GameSession &session, Random &random, BuzzerSettings settings = {}, QObject *parent = nullptr);
    ~BuzzerServer() override;

    // Listens and turns the game's buzzers on; false with errorString() when
    // no address could be bound (the port taken, say).
    bool start();
    // Closes every socket, stops listening and turns the buzzers off.
    void stop();
    bool isRunning() const { return front_ != nullptr; }
    QString errorString() const { return error_; }

    quint16 port() const { return port_; }
    // The join address ("http://192.168.1.20:8765/"); empty while off.
    QString address() const;
    // The address as a QR code (QrCodeImage: scale by whole numbers).
    QImage qrImage() const { return qr_; }
    // The game's PIN; empty while off or while no game runs.
    QString pin() const { return pin_; }
    QVector<BuzzerPlayer> players() const;
    // Each player as {"id", "team", "nickname", "address"}.
    QVariantList playerList() const;
    // The phone that won the buzz on this clue, 0 for none.
    int winnerPlayer() const { return winnerPlayer_; }
    // Open WebSockets, joined or not (for tests and figures).
    int socketCount() const { return int(clients_.size()); }
    const BuzzerSettings &settings() const { return settings_; }

signals:
    void runningChanged(bool running);
    void joinInfoChanged();
    void playersChanged();
    // A phone won the buzz.
    void buzzed(int team, const QString &nickname, int player);

private:
    struct Client;
    struct AddressRecord {
        int wrongPins = 0;
        qint64 waitUntil = 0;
    };

    qint64 now() const;
    void acceptWebSocket(QWebSocket *socket);
    void onText(Client &client, const QString &text);
    void onPin(Client &client, const QString &pin);
    void onJoin(Client &client, int team, const QString &nickname);
    void onBuzz(Client &client);
    bool withinRate(Client &client);
    void refuse(Client &client, const QString &reason, int retryAfterSeconds = 0);
    void closeClient(Client &client, int code, const QString &reason);
    void forget(QWebSocket *socket);
    void dropEveryone();
    void newGame();
    void endGame();
    void broadcastState();
    void onBuzzChanged(const BuzzState &state);
    int joinedCount() const;
    int waitingCount() const;
    void pruneAddressRecords();

    GameSession &session_;
    Random &random_;
    BuzzerSettings settings_;
    std::unique_ptr<HttpFront> front_;
    QHostAddress shown_;
    quint16 port_ = 0;
    QString error_;
    QString pin_;
    QImage qr_;
    std::map<QWebSocket *, std::unique_ptr<Client>> clients_;
    std::map<QString, AddressRecord> addresses_;
    int nextPlayer_ = 1;
    int winnerPlayer_ = 0;
    int buzzingPlayer_ = 0; // the phone whose buzz the game is judging
    QByteArray lastState_;
};

} // namespace pryx::buzzers
