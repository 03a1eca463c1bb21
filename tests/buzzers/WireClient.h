#pragma once
// A client that speaks HTTP and WebSocket framing byte by byte, so a test
// can do what no well-behaved client does: bind to any loopback address
// (127.x.y.z), send half a request, leave out a header, send frames
// unmasked, flood pings and never read. It runs on the caller's event loop.
#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTcpSocket>
#include <QThread>
#include <functional>

namespace pryxtest {

inline bool AwaitWire(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

class WireClient {
public:
    struct Frame {
        int opcode = 0;
        QByteArray payload;
    };

    // from: the source address (any of 127.0.0.0/8 on loopback); null: any.
    explicit WireClient(const QHostAddress &from = QHostAddress())
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            if (reading)
                received += socket.readAll();
        });
        QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
        if (!from.isNull())
            socket.bind(from, 0);
    }

    bool connectTo(quint16 port, int timeoutMs = 3000)
    {
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        return AwaitWire([this] { return socket.state() == QAbstractSocket::ConnectedState || closed; }, timeoutMs) &&
               socket.state() == QAbstractSocket::ConnectedState;
    }

    void write(const QByteArray &bytes) { socket.write(bytes); }

    // A client that does not read leaves what comes in the kernel's buffers.
    void stopReading()
    {
        reading = false;
        socket.setReadBufferSize(1);
    }

    static QByteArray UpgradeRequest(quint16 port, const QByteArray &extra = QByteArray(),
                                     const QByteArray &path = "/ws")
    {
        return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
               "\r\nConnection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n" +
               extra + "\r\n";
    }

    // The status of the reply to a request head written before; 0 when none
    // came in time (or the connection closed without one).
    int status(int timeoutMs = 3000)
    {
        AwaitWire([this] { return received.contains("\r\n\r\n") || closed; }, timeoutMs);
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0)
            return 0;
        head = received.left(end + 4);
        received.remove(0, end + 4);
        return head.mid(9, 3).toInt();
    }

    // The next whole answer: its status, its head and as much body as its
    // Content-Length says (none for the answer to HEAD).
    struct Answer {
        int status = 0;
        QByteArray head;
        QByteArray body;
        QByteArray field(const QByteArray &name) const
        {
            for (const QByteArray &line : head.split('\n')) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0 && line.left(colon).trimmed().toLower() == name)
                    return line.mid(colon + 1).trimmed();
            }
            return {};
        }
    };
    Answer answer(bool headOnly = false, int timeoutMs = 3000)
    {
        Answer a;
        a.status = status(timeoutMs);
        a.head = head;
        const qsizetype length = headOnly ? 0 : a.field("content-length").toLongLong();
        AwaitWire([&] { return received.size() >= length || closed; }, timeoutMs);
        a.body = received.left(length);
        received.remove(0, a.body.size());
        return a;
    }

    // Connects and makes the WebSocket handshake; true on 101.
    bool openWebSocket(quint16 port, const QByteArray &extra = QByteArray())
    {
        if (!connectTo(port))
            return false;
        write(UpgradeRequest(port, extra));
        return status() == 101;
    }

    // One frame as a browser sends it: masked, unless told otherwise.
    static QByteArray FrameBytes(int opcode, const QByteArray &payload, bool masked = true, bool fin = true)
    {
        QByteArray frame;
        frame.append(char((fin ? 0x80 : 0) | (opcode & 0x0f)));
        const quint8 mask = masked ? 0x80 : 0;
        const qsizetype n = payload.size();
        if (n < 126) {
            frame.append(char(mask | n));
        } else if (n < 65536) {
            frame.append(char(mask | 126));
            frame.append(char(n >> 8)).append(char(n & 0xff));
        } else {
            frame.append(char(mask | 127));
            for (int shift = 56; shift >= 0; shift -= 8)
                frame.append(char((quint64(n) >> shift) & 0xff));
        }
        if (!masked)
            return frame + payload;
        const char key[4] = {0x12, 0x34, 0x56, 0x78};
        frame.append(key, 4);
        for (qsizetype i = 0; i < n; ++i)
            frame.append(char(payload[i] ^ key[i % 4]));
        return frame;
    }

    void sendFrame(int opcode, const QByteArray &payload, bool masked = true)
    {
        write(FrameBytes(opcode, payload, masked));
    }
    void sendText(const QByteArray &text) { sendFrame(1, text); }
    void sendJson(const QJsonObject &message) { sendText(QJsonDocument(message).toJson(QJsonDocument::Compact)); }

    // The frames the server sent, parsed from what came in so far.
    QList<Frame> frames()
    {
        while (received.size() >= 2) {
            const quint8 b0 = quint8(received[0]), b1 = quint8(received[1]);
            qsizetype length = b1 & 0x7f, at = 2;
            if (length == 126) {
                if (received.size() < 4)
                    break;
                length = (quint8(received[2]) << 8) | quint8(received[3]);
                at = 4;
            } else if (length == 127) {
                if (received.size() < 10)
                    break;
                length = 0;
                for (int i = 2; i < 10; ++i)
                    length = (length << 8) | quint8(received[i]);
                at = 10;
            }
            if (received.size() < at + length)
                break;
            parsed.append(Frame{b0 & 0x0f, received.mid(at, length)});
            received.remove(0, at + length);
        }
        return parsed;
    }
    // The text messages as JSON objects.
    QList<QJsonObject> messages()
    {
        QList<QJsonObject> list;
        for (const Frame &f : frames())
            if (f.opcode == 1)
                list << QJsonDocument::fromJson(f.payload).object();
        return list;
    }
    QJsonObject waitForMessage(const QString &type, int timeoutMs = 3000)
    {
        QJsonObject found;
        AwaitWire(
            [&] {
                for (const QJsonObject &m : messages())
                    if (m.value(QLatin1String("type")).toString() == type) {
                        found = m;
                        return true;
                    }
                return false;
            },
            timeoutMs);
        return found;
    }
    // The close code the server sent, 0 for none yet.
    int closeCode()
    {
        for (const Frame &f : frames())
            if (f.opcode == 8)
                return f.payload.size() >= 2 ? (quint8(f.payload[0]) << 8) | quint8(f.payload[1]) : 1005;
        return 0;
    }
    int count(int opcode)
    {
        int n = 0;
        for (const Frame &f : frames())
            n += f.opcode == opcode;
        return n;
    }
    bool waitClosed(int timeoutMs = 3000)
    {
        return AwaitWire([this] { return closed; }, timeoutMs);
    }

    QTcpSocket socket;
    QByteArray received; // not yet parsed
    QByteArray head;     // the last reply's head
    QList<Frame> parsed;
    bool closed = false;
    bool reading = true;
};

} // namespace pryxtest
