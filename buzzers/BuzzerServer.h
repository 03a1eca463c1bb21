#pragma once
// Phones as buzzers: a small web server on the game's event loop that serves
// one page and talks JSON with it over a WebSocket. It follows the game model
// and reports buzzes to it; a phone can only buzz, never score or open a clue.
//
// Off until start(); while on it listens on the LAN addresses (and
// loopback), and each game gets a new four-digit PIN. A phone that joined is
// given a token and rejoins with it after a lost connection, never with the
// PIN again. Views (the board's join panel, the host console) read the
// address, its QR code, the PIN, the players and the warning about wrong PINs
// through the properties below and follow the signals.
#include "buzzers/BuzzerSettings.h"
#include "buzzers/PinGuard.h"

#include <QHostAddress>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <map>
#include <memory>

namespace pryx {
class GameSession;
class Random;
struct BuzzState;
} // namespace pryx

namespace pryx::buzzers {

class BuzzerConnection;
class ConnectionPool;

struct BuzzerPlayer {
    int id = 0; // one per phone for the whole game, kept when it rejoins by its token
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
    Q_PROPERTY(QString pinWarning READ pinWarning NOTIFY pinWarningChanged)
public:
    // The PIN is drawn from random (four digits; a new one for every game).
    BuzzerServer(GameSession &session, Random &random, BuzzerSettings settings = {}, QObject *parent = nullptr);
    ~BuzzerServer() override;

    // Listens and turns the game's buzzers on; false with errorString() when
    // no address could be bound (the port taken, say).
    bool start();
    // Closes every socket, stops listening and turns the buzzers off; the
    // phones' tokens die with it.
    void stop();
    bool isRunning() const { return pool_ != nullptr; }
    QString errorString() const { return error_; }

    quint16 port() const { return port_; }
    // The join address ("http://192.168.1.20:8765/"); empty while off.
    QString address() const;
    // The address as a QR code (QrCodeImage: scale by whole numbers).
    QImage qrImage() const { return qr_; }
    // The game's PIN; empty while off or while no game runs.
    QString pin() const { return pin_; }
    // Draws a new PIN for the game that runs: the old one lets nobody in
    // from now on, while the phones that joined stay in the game and keep
    // their tokens; the warning about wrong PINs is cleared. False while off
    // or without a game.
    bool newPin();
    // The phones connected now.
    QVector<BuzzerPlayer> players() const;
    // Each player as {"id", "team", "nickname", "address"}.
    QVariantList playerList() const;
    // The phone that won the buzz on this clue, 0 for none.
    int winnerPlayer() const { return winnerPlayer_; }
    // "many wrong PINs — someone may be guessing" once wrong PINs come
    // faster than a room types them (every new PIN then waits its turn);
    // empty otherwise, and again after newPin() or a new game.
    QString pinWarning() const { return pinWarning_; }
    // Open WebSockets, joined or not (for tests and figures).
    int socketCount() const { return int(clients_.size()); }
    // Every connection that counts toward the limits, HTTP ones too.
    int connectionCount() const;
    // The most output any connection had waiting (for tests and figures).
    qsizetype peakQueuedBytes() const;
    const BuzzerSettings &settings() const { return settings_; }

signals:
    void runningChanged(bool running);
    void joinInfoChanged();
    void playersChanged();
    void pinWarningChanged();
    // A phone won the buzz.
    void buzzed(int team, const QString &nickname, int player);

private:
    struct Client;
    struct Player {
        int id = 0;
        int team = 0;
        QString nickname;
        QString address;
        QByteArray tokenHash;                   // SHA-256 of its token; the token itself is kept nowhere
        BuzzerConnection *connection = nullptr; // null while it is away
    };

    qint64 now() const;
    Client *clientOf(BuzzerConnection *connection) const;
    void onWebSocketOpened(BuzzerConnection *connection);
    void onConnectionClosed(BuzzerConnection *connection);
    void onText(BuzzerConnection *connection, const QByteArray &utf8);
    void onPin(Client &client, const QString &pin);
    void onToken(Client &client, const QByteArray &token);
    void onJoin(Client &client, int team, const QString &nickname);
    void onBuzz(Client &client);
    void sendTo(Client &client, const QByteArray &message);
    void refuse(Client &client, const QString &reason, int retryAfterSeconds = 0);
    void seat(Client &client, Player &player, const QByteArray &token);
    Player &newPlayer(Client &client, int team, const QString &nickname, QByteArray *token);
    QByteArray newToken() const;
    void setPinWarning(bool on);
    void dropEveryone();
    void newGame();
    void endGame();
    void broadcastState();
    void onBuzzChanged(const BuzzState &state);
    int joinedCount() const;

    GameSession &session_;
    Random &random_;
    BuzzerSettings settings_;
    std::unique_ptr<ConnectionPool> pool_;
    QHostAddress shown_;
    quint16 port_ = 0;
    QString error_;
    QString pin_;
    QImage qr_;
    QString pinWarning_;
    PinGuard guard_;
    std::map<BuzzerConnection *, Client *> clients_; // owned; deleted later, never inside their own signals
    std::map<int, Player> players_;                  // by id, for the whole game
    std::map<QByteArray, int> tokens_;               // token hash -> player id
    int nextPlayer_ = 1;
    int winnerPlayer_ = 0;
    int buzzingPlayer_ = 0; // the phone whose buzz the game is judging
    QByteArray lastState_;
};

} // namespace pryx::buzzers
