#pragma once
// A game model with a buzzer server on 127.0.0.1 (any free port), a clock
// moved by hand, and phones that are real QWebSocket clients on loopback.
#include "buzzers/BuzzerProtocol.h"
#include "buzzers/BuzzerServer.h"
#include "core/session/GameSession.h"
#include "tests/support/ScriptedRandom.h"
#include "tests/support/SessionGame.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QWebSocket>
#include <QtTest>
#include <functional>
#include <memory>

namespace pryxtest {

// Runs the event loop until done() holds or the time is up.
inline bool Await(const std::function<bool()> &done, int timeoutMs = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qSleep(1);
    }
    return true;
}

struct BuzzerRoom {
    explicit BuzzerRoom(const std::function<void(pryx::buzzers::BuzzerSettings &)> &adjust = {}, int teams = 3)
    {
        settings.addresses = {QHostAddress(QHostAddress::LocalHost)};
        settings.port = 0;
        settings.clock = [this] { return now; };
        if (adjust)
            adjust(settings);
        server = std::make_unique<pryx::buzzers::BuzzerServer>(session, random, settings);
        started = server->start();
        game.start(teams);
    }

    QUrl socketUrl(const QString &path = QStringLiteral("/ws")) const
    {
        return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(server->port()).arg(path));
    }

    // A clue with its answer on the TV: an ordinary one (buzzers open when
    // on), the daily double's or the final's.
    void openClue(int cell = 7, bool dailyDouble = false, bool final = false)
    {
        if (final) {
            game.finalOn();
            game.nextOnTv(); // the category
        } else if (dailyDouble) {
            game.dailyDoubleOn();
        } else {
            game.answerOn(cell);
            return;
        }
        game.nextOnTv(); // the answer
    }
    void showReply() { game.nextOnTv(); }
    void closeClue() { game.closeTv(); }
    // What the host's Shift with the buzzed team's key does.
    void judgeWrong() { session.teamKey(session.buzz().winner, true); }

    SessionGame game;
    pryx::GameSession &session = game.session;
    pryx::ScriptedRandom random{{0.42715, 0.9001}}; // PINs 4271, then 9001
    qint64 now = 1'000'000;
    pryx::buzzers::BuzzerSettings settings;
    std::unique_ptr<pryx::buzzers::BuzzerServer> server;
    bool started = false;
};

// A phone: a WebSocket client that keeps every message it was sent.
struct Phone {
    QWebSocket socket;
    QList<QJsonObject> received;
    bool disconnected = false;

    Phone()
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString &text) { received << QJsonDocument::fromJson(text.toUtf8()).object(); });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { disconnected = true; });
    }

    bool open(const QUrl &url, const QString &origin = QString())
    {
        QNetworkRequest request(url);
        if (!origin.isEmpty())
            request.setRawHeader("Origin", origin.toLatin1());
        socket.open(request);
        return Await([this] { return socket.state() == QAbstractSocket::ConnectedState || disconnected; }) &&
               socket.state() == QAbstractSocket::ConnectedState;
    }

    void send(const QJsonObject &message)
    {
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }
    void sendRaw(const QByteArray &text) { socket.sendTextMessage(QString::fromUtf8(text)); }

    int count(const QString &type) const
    {
        int n = 0;
        for (const QJsonObject &m : received)
            n += m.value(QLatin1String("type")).toString() == type;
        return n;
    }
    QJsonObject last(const QString &type) const
    {
        for (auto it = received.crbegin(); it != received.crend(); ++it)
            if (it->value(QLatin1String("type")).toString() == type)
                return *it;
        return {};
    }
    bool waitFor(const QString &type, int atLeast = 1, int timeoutMs = 3000)
    {
        return Await([&] { return count(type) >= atLeast; }, timeoutMs);
    }
    // The last state's phase, once it is the one wanted.
    bool waitForPhase(const QString &phase, int timeoutMs = 3000)
    {
        return Await([&] { return last(QStringLiteral("state")).value(QLatin1String("phase")).toString() == phase; },
                     timeoutMs);
    }
    bool waitClosed(int timeoutMs = 3000)
    {
        return Await([this] { return disconnected; }, timeoutMs);
    }

    // PIN, team and nickname: a phone in the game.
    bool join(BuzzerRoom &room, int team, const QString &nickname = QString(),
              const QString &pin = QStringLiteral("4271"))
    {
        if (!open(room.socketUrl()))
            return false;
        send({{QStringLiteral("type"), QStringLiteral("pin")}, {QStringLiteral("pin"), pin}});
        if (!waitFor(QStringLiteral("teams")))
            return false;
        send({{QStringLiteral("type"), QStringLiteral("join")},
              {QStringLiteral("team"), team},
              {QStringLiteral("nickname"), nickname}});
        return waitFor(QStringLiteral("joined")) && waitFor(QStringLiteral("state"));
    }
    void buzz() { send({{QStringLiteral("type"), QStringLiteral("buzz")}}); }
};

// One raw HTTP exchange on loopback, without blocking the server's loop:
// the status code, the headers (lower-case names) and the body.
struct HttpReply {
    int status = 0;
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
    bool closed = false;
};

inline HttpReply RawHttp(quint16 port, const QByteArray &request, int timeoutMs = 3000)
{
    HttpReply reply;
    QTcpSocket socket;
    QByteArray data;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { data += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { reply.closed = true; });
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!Await([&] { return socket.state() == QAbstractSocket::ConnectedState; }, timeoutMs))
        return reply;
    socket.write(request);
    const bool headOnly = request.startsWith("HEAD "); // the length of a body that does not come
    auto complete = [&] {
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0)
            return reply.closed;
        const QList<QByteArray> lines = data.left(end).split('\n');
        qsizetype length = 0;
        for (const QByteArray &line : lines)
            if (!headOnly && line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        return data.size() >= end + 4 + length || reply.closed;
    };
    Await(complete, timeoutMs);
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return reply;
    const QList<QByteArray> lines = data.left(end).split('\n');
    const QList<QByteArray> statusLine = lines.value(0).split(' ');
    reply.status = statusLine.value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            reply.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    reply.body = data.mid(end + 4);
    return reply;
}

} // namespace pryxtest
