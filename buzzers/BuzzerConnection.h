#pragma once
// One accepted TCP connection of the buzzer server, from its first byte to
// its last. It reads HTTP request heads one at a time (a short deadline for
// each, a few seconds' grace when kept alive between requests), answers
// them from the fixed routes, and after a WebSocket handshake reads frames.
// What it holds is bounded both ways: it reads no more than one request head
// or one frame ahead, sends the next answer only once the last has gone, and
// a peer that does not read what it is sent is cut off. Frames of every kind
// count toward its rate limit. It owns its socket; the pool owns it.
#include "buzzers/BuzzerPages.h"
#include "buzzers/BuzzerSettings.h"
#include "buzzers/WebSocketFrames.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

namespace pryx::buzzers {

class BuzzerConnection final : public QObject {
    Q_OBJECT
public:
    enum class Phase {
        AwaitingHead, // a request's head is due
        KeptAlive,    // between requests, nothing of the next one yet
        Answering,    // an answer is on its way; the next request waits for it
        WebSocket,
        Lingering, // saying goodbye: last bytes out, the peer's last bytes dropped
        Closed,
    };

    BuzzerConnection(std::unique_ptr<QTcpSocket> socket, const BuzzerPages &pages, const BuzzerSettings &settings,
                     quint64 serial);
    ~BuzzerConnection() override;

    Phase phase() const { return phase_; }
    // Still counted: neither lingering nor closed.
    bool isOpen() const { return phase_ < Phase::Lingering; }
    bool isWebSocket() const { return phase_ == Phase::WebSocket; }
    quint64 serial() const { return serial_; } // the order connections came in
    const QHostAddress &peer() const { return peer_; }
    qsizetype queuedBytes() const;
    // The most output this connection ever had waiting (for tests and figures).
    qsizetype peakQueuedBytes() const { return peakQueued_; }

    // One text frame; a peer that lets more than the limit pile up is cut off.
    void sendText(QByteArrayView utf8);
    // A close frame, then goodbye.
    void closeWebSocket(quint16 code, QByteArrayView reason);
    // Made room for another: an idle kept-alive connection says goodbye,
    // anything else is cut off.
    void evict();
    // At once, without a goodbye.
    void abort();
    // At once, but a WebSocket is sent its close frame first, as far as the
    // system takes it without waiting.
    void closeNow(quint16 code, QByteArrayView reason);

signals:
    void webSocketOpened(pryx::buzzers::BuzzerConnection *connection);
    void textReceived(pryx::buzzers::BuzzerConnection *connection, const QByteArray &utf8);
    // No longer open: it leaves every count at once.
    void closed(pryx::buzzers::BuzzerConnection *connection);
    // The socket is done with; the connection may be deleted.
    void finished(pryx::buzzers::BuzzerConnection *connection);

private:
    void processInput();
    void readHttp();
    bool headMayBeComplete();
    void answer(const HttpRequest &request);
    void respond(const HttpAnswer &answer, bool withBody, bool keepAlive);
    void startWebSocket();
    void readWebSocket();
    void onFrame(const WsEvent &event);
    bool withinRate();
    void sendFrame(int opcode, QByteArrayView payload);
    void write(const QByteArray &bytes);
    void onBytesWritten();
    void onDeadline();
    void linger();
    void shutDownWrites();
    void onDisconnected();
    void enter(Phase phase, int deadlineMs);
    void leaveCounts();

    std::unique_ptr<QTcpSocket> socket_;
    const BuzzerPages &pages_;
    const BuzzerSettings &settings_;
    quint64 serial_;
    QHostAddress peer_;
    QByteArray local_; // "ADDRESS:PORT" the peer reached
    Phase phase_ = Phase::AwaitingHead;
    QTimer deadline_;
    QTimer writeStall_;
    QByteArray head_;       // received, not yet answered
    qsizetype scanned_ = 0; // how far head_ was searched for its end
    int served_ = 0;
    std::optional<WebSocketReader> reader_;
    QByteArray early_; // frames that came with the handshake
    bool shutDown_ = false;
    qsizetype drained_ = 0;
    qsizetype peakQueued_ = 0;
    qint64 windowStart_ = -1;
    int windowCount_ = 0;
    int dropped_ = 0;
};

} // namespace pryx::buzzers
