#pragma once
// The server's side of WebSocket framing (RFC 6455): the opening handshake's
// key, the frames a client sends, read one at a time from a bounded buffer,
// and the frames the server sends. A client's frame must be masked; a
// message (one frame or its fragments) is at most maxMessageBytes; text must
// be UTF-8. Anything else is an error with the close code that names it.
#include <QByteArray>
#include <QByteArrayView>

namespace pryx::buzzers {

namespace WsOpcode {
inline constexpr int Continuation = 0x0;
inline constexpr int Text = 0x1;
inline constexpr int Binary = 0x2;
inline constexpr int Close = 0x8;
inline constexpr int Ping = 0x9;
inline constexpr int Pong = 0xa;
} // namespace WsOpcode

namespace WsClose {
inline constexpr quint16 Normal = 1000;
inline constexpr quint16 GoingAway = 1001;
inline constexpr quint16 ProtocolError = 1002;
inline constexpr quint16 UnsupportedData = 1003;
inline constexpr quint16 NoStatus = 1005;
inline constexpr quint16 InvalidData = 1007;
inline constexpr quint16 PolicyViolation = 1008;
inline constexpr quint16 TooBig = 1009;
} // namespace WsClose

inline constexpr qsizetype kMaxControlPayload = 125;

// A Sec-WebSocket-Key is 16 bytes in base64 (24 characters).
bool IsWebSocketKey(QByteArrayView key);
// The Sec-WebSocket-Accept answer to a key.
QByteArray WebSocketAccept(QByteArrayView key);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(QByteArrayView bytes);

struct WsEvent {
    enum class Kind {
        NeedMore, // append more bytes
        Fragment, // a frame of a message not yet whole (counted, nothing to do)
        Text,
        Binary,
        Ping,
        Pong,
        Close,
        Error, // close with closeCode; read nothing more
    };
    Kind kind = Kind::NeedMore;
    QByteArray payload;    // the message, or a control frame's payload
    quint16 closeCode = 0; // Close: the client's code (NoStatus when none); Error: ours
};

class WebSocketReader {
public:
    explicit WebSocketReader(qsizetype maxMessageBytes);

    // How many bytes may be appended now: the buffer never holds more
    // than one frame of the largest size allowed.
    qsizetype room() const;
    // At most room() bytes; more is an error.
    void append(QByteArrayView bytes);
    // The next frame, once it is all there.
    WsEvent next();

private:
    WsEvent error(quint16 code);
    WsEvent complete(int opcode, bool fin, QByteArray payload);

    qsizetype maxMessage_;
    qsizetype capacity_;
    QByteArray buffer_;
    QByteArray message_;    // the fragments of a message so far
    int messageOpcode_ = 0; // Text or Binary while fragments come; 0 otherwise
    bool failed_ = false;
};

// A frame from the server: final, unmasked.
QByteArray WsFrame(int opcode, QByteArrayView payload);
// A close frame with its code and a reason cut to what fits.
QByteArray WsCloseFrame(quint16 code, QByteArrayView reason = {});

} // namespace pryx::buzzers
