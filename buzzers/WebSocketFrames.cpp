/*
 * Checks the handshake key, turns a client's byte stream into events and builds the server's
 * frames. The caller appends at most room() bytes, then calls next() until it returns NeedMore.
 * next() checks one frame's header, waits for the whole frame, unmasks it and passes it to
 * complete(), which joins fragments and reports messages and control frames. Incomplete frames
 * stay in buffer_ and incomplete messages in message_. After an error both are emptied, and
 * further calls of next() report an error again.
 */
#include "buzzers/WebSocketFrames.h"

#include <QCryptographicHash>

namespace pryx::buzzers {

namespace {

constexpr QByteArrayView kHandshakeGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

bool IsKnownOpcode(int opcode)
{
    return opcode == WsOpcode::Continuation || opcode == WsOpcode::Text || opcode == WsOpcode::Binary ||
           opcode == WsOpcode::Close || opcode == WsOpcode::Ping || opcode == WsOpcode::Pong;
}

// The codes a peer may send in a close frame (RFC 6455, 7.4).
bool IsSendableCloseCode(quint16 code)
{
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

quint64 BigEndian(QByteArrayView bytes)
{
    quint64 value = 0;
    for (const char c : bytes)
        value = (value << 8) | static_cast<unsigned char>(c);
    return value;
}

} // namespace

bool IsWebSocketKey(QByteArrayView key)
{
    if (key.size() != 24)
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(key.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    // Encoding the bytes again must give the same text, which refuses a key whose last character
    // carries stray bits although it decodes to 16 bytes.
    return decoded && decoded.decoded.size() == 16 && decoded.decoded.toBase64() == key;
}

QByteArray WebSocketAccept(QByteArrayView key)
{
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    // The key goes in as the text the client sent, not as its 16 decoded bytes, and before the
    // GUID; another order would give a different answer.
    sha1.addData(key);
    sha1.addData(kHandshakeGuid);
    return sha1.result().toBase64();
}

bool IsUtf8(QByteArrayView bytes)
{
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        char32_t value = 0, least = 0;
        if (c >= 0xc2 && c <= 0xdf) {
            more = 1, value = c & 0x1f, least = 0x80;
        } else if (c >= 0xe0 && c <= 0xef) {
            more = 2, value = c & 0x0f, least = 0x800;
        } else if (c >= 0xf0 && c <= 0xf4) {
            more = 3, value = c & 0x07, least = 0x10000;
        } else {
            return false; // a continuation byte first, an overlong lead, or beyond U+10FFFF
        }
        for (int k = 1; k <= more; ++k) {
            if (i + k >= n)
                return false;
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3f);
        }
        // Well-formed continuation bytes are not enough: e0 80 80 yields 0, below the least value
        // 0x800 for three bytes, and ed a0 80 yields the surrogate 0xd800.
        if (value < least || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return false;
        i += more + 1;
    }
    return true;
}

// The 14 bytes are the longest header of a client's frame: 2 fixed, 8 of extended length and 4 of
// mask. The maximum keeps room for a full control frame even when messages are limited to fewer
// than 125 bytes.
WebSocketReader::WebSocketReader(qsizetype maxMessageBytes)
    : maxMessage_(maxMessageBytes), capacity_(14 + std::max(maxMessageBytes, kMaxControlPayload))
{
}

qsizetype WebSocketReader::room() const
{
    return failed_ ? 0 : capacity_ - buffer_.size();
}

void WebSocketReader::append(QByteArrayView bytes)
{
    if (bytes.size() > room()) {
        failed_ = true; // the caller broke the bound; nothing more is read
        return;
    }
    buffer_.append(bytes);
}

WsEvent WebSocketReader::error(quint16 code)
{
    failed_ = true;
    buffer_.clear();
    message_.clear();
    WsEvent event;
    event.kind = WsEvent::Kind::Error;
    event.closeCode = code;
    return event;
}

WsEvent WebSocketReader::next()
{
    // An append beyond room() only sets the flag, so its error reaches the caller here.
    if (failed_)
        return error(WsClose::ProtocolError);
    if (buffer_.size() < 2)
        return {};
    const auto b0 = static_cast<unsigned char>(buffer_[0]);
    const auto b1 = static_cast<unsigned char>(buffer_[1]);
    const bool fin = b0 & 0x80;
    const int opcode = b0 & 0x0f;
    const bool control = opcode & 0x08;
    const qsizetype shortLength = b1 & 0x7f;
    if ((b0 & 0x70) || !IsKnownOpcode(opcode))
        return error(WsClose::ProtocolError); // no extension was agreed
    if (!(b1 & 0x80))
        return error(WsClose::ProtocolError); // a client must mask every frame
    // The length markers 126 and 127 also exceed 125, so the extended lengths below are read for
    // data frames only.
    if (control && (!fin || shortLength > kMaxControlPayload))
        return error(WsClose::ProtocolError);

    qsizetype header = 2;
    quint64 length = quint64(shortLength);
    if (shortLength == 126) {
        if (buffer_.size() < 4)
            return {};
        length = BigEndian(QByteArrayView(buffer_).sliced(2, 2));
        header = 4;
        if (length < 126)
            return error(WsClose::ProtocolError); // not the shortest form
    } else if (shortLength == 127) {
        if (buffer_.size() < 10)
            return {};
        length = BigEndian(QByteArrayView(buffer_).sliced(2, 8));
        header = 10;
        // A set top bit is not allowed in the 64-bit form, and lengths up to 65535 belong in the
        // shorter ones.
        if (length >> 63 || length < 65536)
            return error(WsClose::ProtocolError);
    }
    if (opcode == WsOpcode::Continuation && messageOpcode_ == 0)
        return error(WsClose::ProtocolError); // nothing to continue
    if ((opcode == WsOpcode::Text || opcode == WsOpcode::Binary) && messageOpcode_ != 0)
        return error(WsClose::ProtocolError); // a new message inside a fragmented one
    // This is decided from the header, before the payload arrives: a frame larger than the buffer
    // could never become complete. Fragments count together, so with a limit of 1000 and 900 bytes
    // held, a frame of 101 is refused. Control frames are exempt because they may come between
    // fragments and do not add to the message.
    if (!control && length > quint64(maxMessage_ - message_.size()))
        return error(WsClose::TooBig);

    header += 4;
    if (quint64(buffer_.size()) < quint64(header) + length)
        return {};
    // The mask is read in place from buffer_, so unmasking must finish before the frame is removed
    // below.
    const char *mask = buffer_.constData() + header - 4;
    QByteArray payload = buffer_.mid(header, qsizetype(length));
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char(payload[i] ^ mask[i % 4]);
    buffer_.remove(0, header + qsizetype(length));
    return complete(opcode, fin, std::move(payload));
}

WsEvent WebSocketReader::complete(int opcode, bool fin, QByteArray payload)
{
    WsEvent event;
    switch (opcode) {
    case WsOpcode::Close:
        if (payload.size() == 1)
            return error(WsClose::ProtocolError);
        event.kind = WsEvent::Kind::Close;
        // The first two bytes are the code, high byte first: 03 e8 is 1000. A payload of one byte
        // was refused above, so first(2) stays in range.
        event.closeCode = payload.isEmpty() ? WsClose::NoStatus : quint16(BigEndian(QByteArrayView(payload).first(2)));
        if (!payload.isEmpty() && !IsSendableCloseCode(event.closeCode))
            return error(WsClose::ProtocolError);
        if (!IsUtf8(QByteArrayView(payload).sliced(std::min<qsizetype>(2, payload.size()))))
            return error(WsClose::InvalidData);
        return event;
    case WsOpcode::Ping:
        event.kind = WsEvent::Kind::Ping;
        event.payload = std::move(payload);
        return event;
    case WsOpcode::Pong:
        event.kind = WsEvent::Kind::Pong;
        return event;
    case WsOpcode::Continuation:
        message_ += payload;
        break;
    default: // Text or Binary: the first frame of a message
        messageOpcode_ = opcode;
        message_ = std::move(payload);
        break;
    }
    // Control frames have returned by now without touching message_ or messageOpcode_, so a ping
    // between two fragments leaves the message intact.
    if (!fin) {
        event.kind = WsEvent::Kind::Fragment;
        return event;
    }
    const int kind = messageOpcode_;
    messageOpcode_ = 0;
    event.payload = std::move(message_);
    message_.clear();
    if (kind == WsOpcode::Binary) {
        event.kind = WsEvent::Kind::Binary;
        return event;
    }
    // Text is checked only when whole, since a fragment may end in the middle of a character.
    if (!IsUtf8(event.payload))
        return error(WsClose::InvalidData);
    event.kind = WsEvent::Kind::Text;
    return event;
}

QByteArray WsFrame(int opcode, QByteArrayView payload)
{
    QByteArray frame;
    frame.reserve(payload.size() + 10);
    frame.append(char(0x80 | (opcode & 0x0f)));
    const qsizetype n = payload.size();
    // A length byte of 126 or 127 announces two or eight more length bytes. A payload of 125 bytes
    // is written as 125, one of 126 as 126, 0, 126. The mask bit stays clear in all three forms.
    if (n < 126) {
        frame.append(char(n));
    } else if (n < 65536) {
        frame.append(char(126));
        frame.append(char((n >> 8) & 0xff)).append(char(n & 0xff));
    } else {
        frame.append(char(127));
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.append(char((quint64(n) >> shift) & 0xff));
    }
    frame.append(payload);
    return frame;
}

QByteArray WsCloseFrame(quint16 code, QByteArrayView reason)
{
    QByteArray payload;
    payload.append(char(code >> 8)).append(char(code & 0xff));
    // The code takes 2 of the 125 bytes a control frame may hold, which leaves 123 for the reason.
    payload.append(reason.first(std::min<qsizetype>(reason.size(), kMaxControlPayload - 2)));
    return WsFrame(WsOpcode::Close, payload);
}

} // namespace pryx::buzzers
