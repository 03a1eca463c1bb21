#pragma once
// The HTTP side of the buzzer server: Qt's HTTP server with fixed routes
// (the page, its script, its style, its icon and the WebSocket), served from
// the program's resources; every other request answers 404. Below it, a TCP
// server that limits how many connections are open and how long a plain HTTP
// connection may live, so that a slow client cannot hold a place for ever.
#include "buzzers/BuzzerSettings.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QTcpServer>
#include <map>

class QTcpSocket;
class QTimer;
class QWebSocket;

namespace pryx::buzzers {

class GuardedTcpServer;

class HttpFront final : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit HttpFront(const BuzzerSettings &settings, QObject *parent = nullptr);
    ~HttpFront() override;

    // Listens on every address, on port (0: the first address picks a free
    // port and the others take the same). Returns the port, or 0 with error
    // when no address could be bound.
    quint16 listenOn(const QList<QHostAddress> &addresses, quint16 port, QString *error);
    // The connection under this WebSocket is no longer a plain HTTP one: its
    // time limit no longer applies.
    void adoptWebSocket(const QWebSocket &socket);
    int openConnections() const;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Page {
        QByteArray body;
        QByteArray type;
    };
    const BuzzerSettings &settings_;
    std::map<QByteArray, Page> pages_;
    std::vector<GuardedTcpServer *> servers_;
};

class GuardedTcpServer final : public QTcpServer {
    Q_OBJECT
public:
    GuardedTcpServer(int maxConnections, int httpTimeoutMs, QObject *parent);
    ~GuardedTcpServer() override;
    bool adopt(const QHostAddress &peer, quint16 peerPort);
    int openConnections() const { return int(open_.size()); }

protected:
    void incomingConnection(qintptr handle) override;

private:
    struct Entry {
        QTimer *deadline = nullptr;
        bool upgraded = false;
    };
    int maxConnections_;
    int httpTimeoutMs_;
    std::map<QTcpSocket *, Entry> open_;
};

} // namespace pryx::buzzers
