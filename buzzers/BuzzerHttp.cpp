/*
 * Answers plain HTTP requests from bodies held in memory and decides which upgrade requests may
 * become WebSockets. An accepted TCP connection is first entered in its server's table with a
 * running timer, then passed to Qt's HTTP code, which calls back with parsed requests. A path that
 * matches nothing falls through to the not-found answer. Once a WebSocket exists, its owner must
 * report it through adoptWebSocket, or the timer still running on the socket below cuts it off.
 * Table entries last until the socket object is destroyed, so upgraded connections keep counting
 * toward the limit.
 */
#include "buzzers/BuzzerHttp.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

namespace pryx::buzzers {

namespace {

using Status = QHttpServerResponder::StatusCode;

// Requests are small: a larger one stalls here and meets its time limit.
constexpr qint64 kReadBufferBytes = 16 * 1024;

QByteArray Resource(const char *name)
{
    QFile file(QStringLiteral(":/buzzers/") + QLatin1String(name));
    // A resource that cannot be opened gives an empty body, which handleRequest treats as an
    // unknown path.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds the host as a browser would write it, because the policy's source must match the page's
// own address. An IPv4 address mapped into IPv6, as a dual-stack socket reports it, becomes dotted
// IPv4 again; real IPv6 gets brackets, so that its colons stay apart from the port's.
QByteArray HostOf(const QHostAddress &address, quint16 port)
{
    QHostAddress bare = address;
    bool mapped = false;
    const quint32 ipv4 = bare.toIPv4Address(&mapped);
    if (mapped)
        bare = QHostAddress(ipv4);
    bare.setScopeId(QString());
    const QByteArray host = bare.toString().toLatin1();
    const QByteArray name = bare.protocol() == QAbstractSocket::IPv6Protocol ? "[" + host + "]" : host;
    return name + ':' + QByteArray::number(port);
}

// The page may run only its own script and style, and talk only to this
// server's WebSocket; nothing from elsewhere, no inline script.
QByteArray SecurityPolicy(const QTcpSocket &socket)
{
    return "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self' ws://" +
           HostOf(socket.localAddress(), socket.localPort()) +
           "; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

void Respond(QHttpServerResponder &&responder, const QTcpSocket &socket, const QByteArray &body, const QByteArray &type,
             Status status)
{
    responder.write(body,
                    {{"Content-Type", type},
                     {"Cache-Control", "no-store"},
                     {"X-Content-Type-Options", "nosniff"},
                     {"Content-Security-Policy", SecurityPolicy(socket)},
                     {"Referrer-Policy", "no-referrer"},
                     {"X-Frame-Options", "DENY"}},
                    status);
}

// A browser names the page that opens a WebSocket; only our own page may.
// Clients that are no browser (a button box) send no origin.
bool OriginAllowed(const QHttpServerRequest &request)
{
    const QByteArray origin = request.value("origin");
    if (origin.isEmpty())
        return true;
    // Host "quiz:8080" admits only an origin with the http scheme, that name and that port; port
    // 9090 on the same name is refused.
    return origin.compare("http://" + request.value("host"), Qt::CaseInsensitive) == 0;
}

} // namespace

HttpFront::HttpFront(const BuzzerSettings &settings, QObject *parent) : QAbstractHttpServer(parent), settings_(settings)
{
    pages_["/"] = {Resource("index.html"), "text/html; charset=utf-8"};
    pages_["/buzz.js"] = {Resource("buzz.js"), "text/javascript; charset=utf-8"};
    pages_["/buzz.css"] = {Resource("buzz.css"), "text/css; charset=utf-8"};
    pages_["/icon.png"] = {Resource("icon.png"), "image/png"};
}

HttpFront::~HttpFront() = default;

quint16 HttpFront::listenOn(const QList<QHostAddress> &addresses, quint16 port, QString *error)
{
    QStringList problems;
    // The limit holds for each listening address separately: with 20 players and 10 waiting, two
    // addresses can hold 60 connections together.
    const int limit = settings_.maxPlayers + settings_.maxWaitingConnections;
    for (const QHostAddress &address : addresses) {
        auto *server = new GuardedTcpServer(limit, settings_.httpTimeoutMs, this);
        if (!server->listen(address, port)) {
            problems << address.toString() + QStringLiteral(": ") + server->errorString();
            delete server;
            continue;
        }
        // If the first address fails, port is still 0 here, so the next one that succeeds picks
        // it.
        if (port == 0)
            port = server->serverPort(); // the others listen on the same port
        bind(server);
        servers_.push_back(server);
    }
    // One working address is enough: failures of the others are then dropped and error stays
    // untouched.
    if (servers_.empty()) {
        if (error)
            *error = problems.join(QStringLiteral("; "));
        return 0;
    }
    return port;
}

void HttpFront::adoptWebSocket(const QWebSocket &socket)
{
    // QWebSocket does not expose its TCP socket, so the peer's address and port identify the
    // connection.
    for (GuardedTcpServer *server : servers_)
        if (server->adopt(socket.peerAddress(), socket.peerPort()))
            return;
}

int HttpFront::openConnections() const
{
    int open = 0;
    for (const GuardedTcpServer *server : servers_)
        open += server->openConnections();
    return open;
}

bool HttpFront::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // The path as it came, still encoded: "/%2e%2e/" or "/a%2Fb" match nothing.
    const QByteArray path = request.url().path(QUrl::FullyEncoded).toLatin1();
    if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
        // Qt makes the handshake when this answers true and writes nothing.
        return path == "/ws" && request.method() == QHttpServerRequest::Method::Get && OriginAllowed(request);
    }
    const auto page = pages_.find(path);
    if (page == pages_.end() || page->second.body.isEmpty())
        return false;
    // HEAD gets this answer too; an unknown path has already left above, whatever its method.
    if (request.method() != QHttpServerRequest::Method::Get) {
        Respond(makeResponder(request, socket), *socket, "Only GET\n", "text/plain; charset=utf-8",
                Status::MethodNotAllowed);
        return true;
    }
    Respond(makeResponder(request, socket), *socket, page->second.body, page->second.type, Status::Ok);
    return true;
}

void HttpFront::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Respond(makeResponder(request, socket), *socket, "Not found\n", "text/plain; charset=utf-8", Status::NotFound);
}

// ---- Connections -----------------------------------------------------------

GuardedTcpServer::GuardedTcpServer(int maxConnections, int httpTimeoutMs, QObject *parent)
    : QTcpServer(parent), maxConnections_(maxConnections), httpTimeoutMs_(httpTimeoutMs)
{
}

GuardedTcpServer::~GuardedTcpServer()
{
    // Plain HTTP connections are ours; a WebSocket owns the one below it.
    std::vector<QTcpSocket *> plain;
    for (const auto &[socket, entry] : open_)
        if (!entry.upgraded)
            plain.push_back(socket);
    // Emptied before the deletions: the sockets to delete are in the separate list, and
    // disconnecting them first keeps their destroyed handler from reaching back into this server.
    open_.clear();
    for (QTcpSocket *socket : plain) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
}

bool GuardedTcpServer::adopt(const QHostAddress &peer, quint16 peerPort)
{
    for (auto &[socket, entry] : open_) {
        if (entry.upgraded || socket->peerPort() != peerPort || socket->peerAddress() != peer)
            continue;
        // The entry stays, only marked: the destructor then leaves the socket to its WebSocket,
        // and a later search passes over it.
        entry.upgraded = true;
        entry.deadline->stop();
        return true;
    }
    return false;
}

void GuardedTcpServer::incomingConnection(qintptr handle)
{
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    // Checked before the new socket is entered: with a limit of 30, the 31st is dropped without an
    // HTTP answer.
    if (int(open_.size()) >= maxConnections_) {
        socket->abort();
        delete socket;
        return;
    }
    socket->setReadBufferSize(kReadBufferBytes);
    // A buzz's answer must not wait for the acknowledgement of the last one.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    auto *deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    deadline->setInterval(httpTimeoutMs_);
    connect(deadline, &QTimer::timeout, socket, [socket] { socket->abort(); });
    // Runs from acceptance and is not restarted by requests, so it bounds the connection's whole
    // plain HTTP life, not its idle time.
    deadline->start();
    open_[socket] = Entry{deadline, false};
    // The place is freed on deletion, not on disconnection. By then only the QObject part is left,
    // so the pointer serves purely as a key.
    connect(socket, &QObject::destroyed, this, [this, socket] { open_.erase(socket); });
    // QTcpServer hands out only sockets queued here, so an override must do this itself; the entry
    // and timer are already in place by then.
    addPendingConnection(socket);
}

} // namespace pryx::buzzers
