#include "buzzers/BuzzerConnection.h"

#include "buzzers/BuzzerProtocol.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <sys/socket.h>

namespace pryx::buzzers {

namespace {

// Qt reads no further ahead than this; the rest waits in the kernel.
constexpr qint64 kReadBufferBytes = 16 * 1024;
// The kernel's share of what a peer has not read yet (Linux doubles it).
constexpr int kSendBufferBytes = 64 * 1024;
constexpr int kMaxRequestsPerConnection = 100;
// What a closing peer may still send before it is cut off.
constexpr qsizetype kMaxDrainedBytes = 256 * 1024;

qint64 SteadyNow()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

QByteArray Authority(const QHostAddress &address, quint16 port)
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

} // namespace

BuzzerConnection::BuzzerConnection(std::unique_ptr<QTcpSocket> socket, const BuzzerPages &pages,
                                   const BuzzerSettings &settings, quint64 serial)
    : socket_(std::move(socket)), pages_(pages), settings_(settings), serial_(serial)
{
    socket_->setReadBufferSize(kReadBufferBytes);
    // A buzz's answer must not wait for the acknowledgement of the last one.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket_->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBufferBytes);
    peer_ = socket_->peerAddress();
    local_ = Authority(socket_->localAddress(), socket_->localPort());
    deadline_.setSingleShot(true);
    writeStall_.setSingleShot(true);
    writeStall_.setInterval(settings_.writeTimeoutMs);
    connect(&deadline_, &QTimer::timeout, this, &BuzzerConnection::onDeadline);
    connect(&writeStall_, &QTimer::timeout, this, &BuzzerConnection::abort); // it does not read
    connect(socket_.get(), &QTcpSocket::readyRead, this, &BuzzerConnection::processInput);
    connect(socket_.get(), &QTcpSocket::bytesWritten, this, &BuzzerConnection::onBytesWritten);
    connect(socket_.get(), &QTcpSocket::disconnected, this, &BuzzerConnection::onDisconnected);
    enter(Phase::AwaitingHead, settings_.headerTimeoutMs);
}

BuzzerConnection::~BuzzerConnection()
{
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
}

qsizetype BuzzerConnection::queuedBytes() const
{
    return socket_ ? socket_->bytesToWrite() : 0;
}

void BuzzerConnection::enter(Phase phase, int deadlineMs)
{
    phase_ = phase;
    if (deadlineMs > 0)
        deadline_.start(deadlineMs);
    else
        deadline_.stop();
}

void BuzzerConnection::leaveCounts()
{
    emit closed(this);
}

// ---- Reading -----------------------------------------------------------------

void BuzzerConnection::processInput()
{
    switch (phase_) {
    case Phase::AwaitingHead:
    case Phase::KeptAlive:
        readHttp();
        break;
    case Phase::WebSocket:
        readWebSocket();
        break;
    case Phase::Lingering:
        // The peer's last words are not listened to, and not for long.
        drained_ += socket_->skip(socket_->bytesAvailable());
        if (drained_ > kMaxDrainedBytes)
            abort();
        break;
    case Phase::Answering: // the next request waits until this answer has gone
    case Phase::Closed:
        break;
    }
}

void BuzzerConnection::readHttp()
{
    while (phase_ == Phase::AwaitingHead || phase_ == Phase::KeptAlive) {
        const qsizetype room = kMaxRequestHeadBytes - head_.size();
        if (room > 0 && socket_->bytesAvailable() > 0)
            head_ += socket_->read(room);
        // Blank lines before a request mean nothing; they never count as its end.
        qsizetype blank = 0;
        while (blank < head_.size() && (head_[blank] == '\r' || head_[blank] == '\n'))
            ++blank;
        if (blank > 0) {
            head_.remove(0, blank);
            scanned_ = 0;
        }
        if (head_.isEmpty())
            return;
        if (phase_ == Phase::KeptAlive)
            enter(Phase::AwaitingHead, settings_.headerTimeoutMs);
        if (!headMayBeComplete() && head_.size() < kMaxRequestHeadBytes)
            return;
        const HttpHead parsed = ParseHttpHead(head_);
        if (parsed.result == HttpHead::Result::Incomplete)
            return;
        if (parsed.result == HttpHead::Result::Bad) {
            respond(BuzzerPages::refusal(parsed.status), true, false);
            return;
        }
        head_.remove(0, parsed.length);
        scanned_ = 0;
        answer(parsed.request);
    }
}

// Whether the blank line that ends a head has come, searching each byte once.
bool BuzzerConnection::headMayBeComplete()
{
    const qsizetype from = std::max<qsizetype>(0, scanned_ - 2);
    scanned_ = head_.size();
    const QByteArrayView rest = QByteArrayView(head_).sliced(from);
    return rest.contains("\n\n") || rest.contains("\n\r\n");
}

void BuzzerConnection::answer(const HttpRequest &request)
{
    ++served_;
    const HttpAnswer answer = pages_.answer(request);
    if (answer.upgrade) {
        write(BuzzerPages::serialize(answer, false, true, local_));
        startWebSocket();
        return;
    }
    const bool keepAlive = !answer.close && request.wantsKeepAlive() && served_ < kMaxRequestsPerConnection;
    respond(answer, request.method != "HEAD", keepAlive);
}

void BuzzerConnection::respond(const HttpAnswer &answer, bool withBody, bool keepAlive)
{
    write(BuzzerPages::serialize(answer, withBody, keepAlive, local_));
    if (!keepAlive) {
        linger();
        return;
    }
    enter(Phase::Answering, 0); // the next request once bytesWritten says this one has gone
}

// ---- WebSocket -------------------------------------------------------------

void BuzzerConnection::startWebSocket()
{
    enter(Phase::WebSocket, 0);
    reader_.emplace(kMaxMessageBytes);
    early_ = std::move(head_);
    head_.clear();
    emit webSocketOpened(this);
    processInput();
}

void BuzzerConnection::readWebSocket()
{
    while (phase_ == Phase::WebSocket) {
        const WsEvent event = reader_->next();
        if (event.kind != WsEvent::Kind::NeedMore) {
            onFrame(event);
            continue;
        }
        const qsizetype room = reader_->room();
        QByteArray chunk;
        if (!early_.isEmpty()) {
            chunk = early_.left(room);
            early_.remove(0, chunk.size());
        } else if (socket_->bytesAvailable() > 0) {
            chunk = socket_->read(room);
        }
        if (chunk.isEmpty())
            return;
        reader_->append(chunk);
    }
}

void BuzzerConnection::onFrame(const WsEvent &event)
{
    using Kind = WsEvent::Kind;
    if (event.kind == Kind::Error) {
        closeWebSocket(event.closeCode, "bad frame");
        return;
    }
    if (event.kind == Kind::Close) {
        // The peer says goodbye: say it back, and the connection ends.
        const quint16 code = event.closeCode == WsClose::NoStatus ? WsClose::Normal : event.closeCode;
        closeWebSocket(code, QByteArrayView());
        return;
    }
    if (!withinRate())
        return;
    switch (event.kind) {
    case Kind::Text:
        emit textReceived(this, event.payload);
        break;
    case Kind::Binary: // the protocol is text; anything binary is not a phone of ours
        closeWebSocket(WsClose::UnsupportedData, "text only");
        break;
    case Kind::Ping:
        sendFrame(WsOpcode::Pong, event.payload);
        break;
    default: // a fragment of a message, a pong: counted, nothing to do
        break;
    }
}

bool BuzzerConnection::withinRate()
{
    const qint64 now = settings_.clock ? settings_.clock() : SteadyNow();
    if (windowStart_ < 0 || now - windowStart_ >= 1000) {
        if (windowCount_ <= settings_.maxMessagesPerSecond)
            dropped_ = 0; // a calm second forgives what came before
        windowStart_ = now;
        windowCount_ = 0;
    }
    if (++windowCount_ <= settings_.maxMessagesPerSecond)
        return true;
    if (++dropped_ >= settings_.droppedBeforeClose)
        closeWebSocket(WsClose::PolicyViolation, "too many messages");
    return false;
}

void BuzzerConnection::sendText(QByteArrayView utf8)
{
    if (phase_ == Phase::WebSocket)
        sendFrame(WsOpcode::Text, utf8);
}

void BuzzerConnection::sendFrame(int opcode, QByteArrayView payload)
{
    const QByteArray frame = WsFrame(opcode, payload);
    if (socket_->bytesToWrite() + frame.size() > settings_.maxQueuedBytes) {
        abort(); // it does not read what it is sent
        return;
    }
    write(frame);
}

void BuzzerConnection::closeWebSocket(quint16 code, QByteArrayView reason)
{
    if (phase_ != Phase::WebSocket)
        return;
    write(WsCloseFrame(code, reason));
    linger();
}

// ---- Writing and closing ---------------------------------------------------------

void BuzzerConnection::write(const QByteArray &bytes)
{
    socket_->write(bytes);
    peakQueued_ = std::max(peakQueued_, socket_->bytesToWrite());
    if (!writeStall_.isActive())
        writeStall_.start();
}

void BuzzerConnection::onBytesWritten()
{
    if (socket_->bytesToWrite() > 0) {
        writeStall_.start(); // it moved: the clock starts again
        return;
    }
    writeStall_.stop();
    if (phase_ == Phase::Answering) {
        enter(Phase::KeptAlive, settings_.keepAliveMs);
        processInput(); // a request that came meanwhile
    } else if (phase_ == Phase::Lingering && !shutDown_) {
        shutDownWrites();
    }
}

void BuzzerConnection::onDeadline()
{
    switch (phase_) {
    case Phase::AwaitingHead:
        if (!head_.isEmpty()) {
            respond(BuzzerPages::refusal(408), true, false);
            return;
        }
        linger(); // connected and said nothing (a browser's spare connection, say)
        return;
    case Phase::KeptAlive:
        linger();
        return;
    default:
        abort(); // a goodbye that the peer never finished
        return;
    }
}

void BuzzerConnection::evict()
{
    if (phase_ == Phase::KeptAlive)
        linger();
    else
        abort();
}

// The last bytes go out, then our side of the connection closes and the
// peer's last bytes are dropped until it closes too: closing at once would
// answer them with a reset that can destroy our last answer on its way.
void BuzzerConnection::linger()
{
    if (!isOpen())
        return;
    enter(Phase::Lingering, settings_.lingerMs);
    head_.clear();
    early_.clear();
    leaveCounts();
    if (phase_ == Phase::Lingering && socket_->bytesToWrite() == 0)
        shutDownWrites();
    if (phase_ == Phase::Lingering)
        processInput();
}

void BuzzerConnection::shutDownWrites()
{
    shutDown_ = true;
    ::shutdown(int(socket_->socketDescriptor()), SHUT_WR);
}

void BuzzerConnection::abort()
{
    if (phase_ == Phase::Closed)
        return;
    const bool wasOpen = isOpen();
    phase_ = Phase::Closed;
    deadline_.stop();
    writeStall_.stop();
    socket_->disconnect(this);
    socket_->abort();
    if (wasOpen)
        leaveCounts();
    emit finished(this);
}

void BuzzerConnection::closeNow(quint16 code, QByteArrayView reason)
{
    if (phase_ == Phase::WebSocket) {
        socket_->write(WsCloseFrame(code, reason));
        socket_->flush();
    }
    abort();
}

void BuzzerConnection::onDisconnected()
{
    if (phase_ == Phase::Closed)
        return;
    const bool wasOpen = isOpen();
    phase_ = Phase::Closed;
    deadline_.stop();
    writeStall_.stop();
    socket_->disconnect(this);
    if (wasOpen)
        leaveCounts();
    emit finished(this);
}

} // namespace pryx::buzzers
