#pragma once
// Every connection the buzzer server accepts, and the one owner of each,
// from its accept to its last byte, whatever happens to it on the way (an
// upgrade, a refusal, a reset). A connection leaves every count the moment
// it closes. Joined phones have a room of their own that nothing else takes;
// all other connections share a waiting room with a cap per IPv4 address or
// IPv6 /64. When the waiting room is full, a newcomer takes the place of an
// idle kept-alive connection, else of the oldest unfinished request of the
// address that holds the most places: a flood from a few addresses crowds
// out only itself.
#include "buzzers/BuzzerConnection.h"
#include "buzzers/BuzzerPages.h"
#include "buzzers/BuzzerSettings.h"

#include <QObject>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;

namespace pryx::buzzers {

class ConnectionPool final : public QObject {
    Q_OBJECT
public:
    explicit ConnectionPool(const BuzzerSettings &settings, QObject *parent = nullptr);
    ~ConnectionPool() override;

    // Listens on every address, on port (0: the first address picks a free
    // port and the others take the same). Returns the port, or 0 with error
    // when no address could be bound.
    quint16 listenOn(const QList<QHostAddress> &addresses, quint16 port, QString *error);
    // The addresses it listens on.
    QList<QHostAddress> servedAddresses() const { return served_; }

    // Connections that count: waiting ones and joined phones'.
    int openConnections() const { return waiting_ + players_; }
    int waitingConnections() const { return waiting_; }
    int playerConnections() const { return players_; }
    // Closing connections, not counted, on their way out.
    int lingeringConnections() const;
    // The most output any connection ever had waiting (tests, figures).
    qsizetype peakQueuedBytes() const;

    // The connection is a joined phone's: it moves to the players' room.
    void admit(BuzzerConnection *connection);
    // The connection gave the right PIN: it is never made room for.
    void protect(BuzzerConnection *connection);

signals:
    void webSocketOpened(pryx::buzzers::BuzzerConnection *connection);
    void textReceived(pryx::buzzers::BuzzerConnection *connection, const QByteArray &utf8);
    void connectionClosed(pryx::buzzers::BuzzerConnection *connection);

private:
    struct Entry {
        std::unique_ptr<BuzzerConnection> connection;
        QByteArray group;
        bool counted = true;
        bool player = false;
        bool shielded = false;
    };

    void accept(qintptr descriptor);
    bool makeRoom(const QByteArray &group);
    BuzzerConnection *victimIn(const QByteArray &group) const;
    BuzzerConnection *oldestIdle() const;
    QByteArray heaviestGroup() const;
    void uncount(Entry &entry);
    void onClosed(BuzzerConnection *connection);
    void onFinished(BuzzerConnection *connection);
    void capLingering();

    const BuzzerSettings &settings_;
    QList<QHostAddress> served_;
    std::optional<BuzzerPages> pages_;
    std::vector<std::unique_ptr<QTcpServer>> listeners_;
    std::map<BuzzerConnection *, Entry> entries_;
    std::vector<std::unique_ptr<BuzzerConnection>> finished_; // deleted once their signal has returned
    std::map<QByteArray, int> waitingPerGroup_;
    int waiting_ = 0;
    int players_ = 0;
    quint64 nextSerial_ = 1;
    qsizetype peakQueued_ = 0;
};

} // namespace pryx::buzzers
