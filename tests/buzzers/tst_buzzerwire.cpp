// The buzzer server's wire on its own, without sockets: request heads as
// they are read, WebSocket frames as they are read, the handshake's key,
// strict UTF-8, which Host and Origin names pass, the group a peer counts
// in, and what each route answers to every shape of request.
#include "buzzers/BuzzerPages.h"
#include "buzzers/HttpRequest.h"
#include "buzzers/PeerAddress.h"
#include "buzzers/ServedHosts.h"
#include "buzzers/WebSocketFrames.h"

#include <QtTest>

using namespace pryx::buzzers;

// The heads table keeps this enum in a test column, so Qt's meta-type system has to know it. The
// macro must stand at global scope, outside the namespace below, and before the first addColumn
// that names the type.
Q_DECLARE_METATYPE(HttpHead::Result)

namespace {

// A client's frame: masked unless told otherwise.
QByteArray Frame(int opcode, const QByteArray &payload, bool fin = true, bool masked = true, quint8 rsv = 0)
{
    QByteArray frame;
    // The top bit marks a message's last frame, and the low four bits carry the opcode. rsv comes
    // in already shifted to its place: a final text frame starts with 0x81, or with 0xc1 when rsv
    // is 0x40.
    frame.append(char((fin ? 0x80 : 0) | rsv | opcode));
    const char mask = masked ? char(0x80) : char(0);
    // Up to 125 bytes the length sits beside the mask bit. Above that, 126 is written there and
    // two big-endian bytes follow, so 1025 becomes 0x04 0x01. The eight-byte form is not built
    // here: a payload must stay below 65536 bytes or the upper part of its length is lost.
    if (payload.size() < 126) {
        frame.append(char(mask | payload.size()));
    } else {
        frame.append(char(mask | 126));
        frame.append(char(payload.size() >> 8)).append(char(payload.size() & 0xff));
    }
    if (!masked)
        return frame + payload;
    // A fixed key makes the same call give the same bytes each run. Masking is an XOR with the key
    // repeated every four bytes, so 'a' (0x61) in first place goes out as 0x6b and the reader
    // undoes it with the same XOR.
    const char key[4] = {0x0a, 0x1b, 0x2c, 0x3d};
    frame.append(key, 4);
    for (qsizetype i = 0; i < payload.size(); ++i)
        frame.append(char(payload[i] ^ key[i % 4]));
    return frame;
}

// Builds a close frame's payload, not the frame: the code in two big-endian bytes (1000 is 0x03
// 0xe8), then the reason as raw bytes, which lets a row pass a reason that is not UTF-8.
QByteArray CloseCode(quint16 code, const QByteArray &reason = QByteArray())
{
    return QByteArray(1, char(code >> 8)) + char(code & 0xff) + reason;
}

// What a reader makes of bytes: "Kind" per event, "Error 1002" for errors.
QStringList Events(const QByteArray &bytes, qsizetype chunk)
{
    // Rows in frames_data are sized around this limit of 1024 bytes. Changing it means changing
    // the 1 KiB rows and their expected errors too.
    WebSocketReader reader(1024);
    QStringList events;
    qsizetype at = 0;
    // Events are drained before more bytes go in, because one append can complete several frames.
    // The loop ends only when the reader wants more and none are left, or at an error; a close
    // does not end it.
    for (;;) {
        const WsEvent event = reader.next();
        switch (event.kind) {
        case WsEvent::Kind::NeedMore: {
            // A frame still unfinished when the bytes run out adds nothing to the list, so it
            // shows up in a comparison as a missing entry.
            if (at >= bytes.size())
                return events;
            // The piece is cut to what the reader will take, so even a chunk as long as the input
            // may go in over several turns. This relies on room() being above zero whenever the
            // reader asks for more; with n at 0 the loop would spin without end.
            const qsizetype n = std::min({chunk, reader.room(), bytes.size() - at});
            reader.append(QByteArrayView(bytes).sliced(at, n));
            at += n;
            continue;
        }
        // An unfinished piece is noted without its bytes. The text appears once, joined, in the
        // event for the message's last frame.
        case WsEvent::Kind::Fragment:
            events << QStringLiteral("Fragment");
            break;
        case WsEvent::Kind::Text:
            events << QStringLiteral("Text ") + QString::fromUtf8(event.payload);
            break;
        case WsEvent::Kind::Binary:
            events << QStringLiteral("Binary %1").arg(event.payload.size());
            break;
        case WsEvent::Kind::Ping:
            events << QStringLiteral("Ping ") + QString::fromLatin1(event.payload);
            break;
        case WsEvent::Kind::Pong:
            events << QStringLiteral("Pong");
            break;
        case WsEvent::Kind::Close:
            events << QStringLiteral("Close %1").arg(event.closeCode);
            break;
        case WsEvent::Kind::Error:
            // next() is not called again after an error, so an error is the last entry of its
            // list.
            events << QStringLiteral("Error %1").arg(event.closeCode);
            return events;
        }
    }
}

// The sample key from RFC 6455: 24 base64 characters, two of them padding, for the 16 bytes a key
// must hold. handshakeKeys and routes both expect the accept value that belongs to it, so the key
// and those two strings change together.
const QByteArray kKey = "dGhlIHNhbXBsZSBub25jZQ==";

// Only the blank line that ends the head is added here, so fields must already end in CRLF.
// Without that, its last field would run into the blank line and the head would not be complete.
QByteArray Upgrade(const QByteArray &fields, const QByteArray &line = "GET /ws HTTP/1.1")
{
    return line + "\r\n" + fields + "\r\n";
}

// routes_data edits this text by position and by spelling. Host must stay first and 22 bytes long
// with its CRLF, since one row cuts it off with mid(22), and the other fields must keep their
// exact wording or a replace() finds nothing and leaves a valid handshake.
QByteArray GoodUpgradeFields()
{
    return "Host: 127.0.0.1:8765\r\nConnection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
           "Sec-WebSocket-Key: " +
           kKey + "\r\n";
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds, and
// fetches the columns by name. A new case is therefore mostly a new row; the slots without such a
// partner hold their inputs themselves.
class BuzzerWireTest : public QObject {
    Q_OBJECT
private slots:
    void heads_data();
    void heads();
    void headsByteByByte();
    void fieldTokens_data();
    void fieldTokens();
    void frames_data();
    void frames();
    void aDeclaredGiantIsRefusedBeforeItsBytes();
    void serverFrames();
    void utf8_data();
    void utf8();
    void handshakeKeys();
    void servedHosts_data();
    void servedHosts();
    void peerGroups_data();
    void peerGroups();
    void routes_data();
    void routes();
    void headAndGetAgree();
};

// Status is 0 unless the head is Bad, and then it is the HTTP status to answer with. The bytes of
// a Complete row must be exactly one head, because heads() compares the parsed length with the
// whole input.
void BuzzerWireTest::heads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<HttpHead::Result>("result");
    QTest::addColumn<int>("status");
    using R = HttpHead::Result;
    const QByteArray host = "Host: 127.0.0.1\r\n";
    QTest::newRow("a GET") << QByteArray("GET /buzz.js HTTP/1.1\r\n" + host + "\r\n") << R::Complete << 0;
    QTest::newRow("lines ending in LF alone") << QByteArray("GET / HTTP/1.1\nHost: a\n\n") << R::Complete << 0;
    // The skipped blank lines still count in the head's length. If they did not, a caller dropping
    // that many bytes would leave the end of this head to be read as the next request.
    QTest::newRow("blank lines before it")
        << QByteArray("\r\n\r\nGET / HTTP/1.1\r\n" + host + "\r\n") << R::Complete << 0;
    QTest::newRow("HTTP/1.0 without Host") << QByteArray("GET / HTTP/1.0\r\n\r\n") << R::Complete << 0;
    QTest::newRow("bytes above ASCII in a value")
        << QByteArray("GET / HTTP/1.1\r\n" + host + "X-Name: Zo\xc3\xab\r\n\r\n") << R::Complete << 0;
    QTest::newRow("half a head") << QByteArray("GET / HTTP/1.1\r\nHost: 12") << R::Incomplete << 0;
    QTest::newRow("half a request line") << QByteArray("GET /bu") << R::Incomplete << 0;
    QTest::newRow("HTTP/1.1 without Host") << QByteArray("GET / HTTP/1.1\r\n\r\n") << R::Bad << 400;
    QTest::newRow("two Hosts") << QByteArray("GET / HTTP/1.1\r\n" + host + host + "\r\n") << R::Bad << 400;
    // A well-formed version that is not supported gets 505, while the lower-case spelling in the
    // next row is a malformed request line and gets 400.
    QTest::newRow("HTTP/2.0") << QByteArray("GET / HTTP/2.0\r\n" + host + "\r\n") << R::Bad << 505;
    QTest::newRow("version in lower case") << QByteArray("GET / http/1.1\r\n" + host + "\r\n") << R::Bad << 400;
    QTest::newRow("two blanks in the request line")
        << QByteArray("GET  / HTTP/1.1\r\n" + host + "\r\n") << R::Bad << 400;
    QTest::newRow("no version") << QByteArray("GET /\r\n" + host + "\r\n") << R::Bad << 400;
    QTest::newRow("an absolute URL") << QByteArray("GET http://evil.example/ HTTP/1.1\r\n" + host + "\r\n") << R::Bad
                                     << 400;
    QTest::newRow("an asterisk") << QByteArray("OPTIONS * HTTP/1.1\r\n" + host + "\r\n") << R::Bad << 400;
    QTest::newRow("a method with a slash") << QByteArray("GE/T / HTTP/1.1\r\n" + host + "\r\n") << R::Bad << 400;
    QTest::newRow("a folded line") << QByteArray("GET / HTTP/1.1\r\n" + host + "X-A: b\r\n c\r\n\r\n") << R::Bad << 400;
    QTest::newRow("a blank before the colon") << QByteArray("GET / HTTP/1.1\r\nHost : a\r\n\r\n") << R::Bad << 400;
    QTest::newRow("no colon") << QByteArray("GET / HTTP/1.1\r\n" + host + "Nonsense\r\n\r\n") << R::Bad << 400;
    QTest::newRow("a control character in a value")
        << QByteArray("GET / HTTP/1.1\r\n" + host + "X-A: b\x01\r\n\r\n") << R::Bad << 400;
    // The length is given because a plain literal would stop at the NUL. It counts 12 bytes: six
    // up to the b, the NUL, the c and two CRLFs.
    QTest::newRow("a NUL") << (QByteArray("GET / HTTP/1.1\r\n") + host + QByteArray("X-A: b\0c\r\n\r\n", 12)) << R::Bad
                           << 400;
    QTest::newRow("a lone CR") << QByteArray("GET / HTTP/1.1\r\n" + host + "X-A: b\rc\r\n\r\n") << R::Bad << 400;
    QTest::newRow("lengths that differ") << QByteArray("POST / HTTP/1.1\r\n" + host +
                                                       "Content-Length: 2\r\nContent-Length: 3\r\n\r\n")
                                         << R::Bad << 400;
    QTest::newRow("a length that is no number")
        << QByteArray("POST / HTTP/1.1\r\n" + host + "Content-Length: -1\r\n\r\n") << R::Bad << 400;
    // The two fields give different ends for the body, and so different places for the next
    // request on the connection. The head is refused rather than one of them preferred.
    QTest::newRow("a length and chunks") << QByteArray("POST / HTTP/1.1\r\n" + host +
                                                       "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n")
                                         << R::Bad << 400;
    // There is no closing blank line here, so the size alone must turn the answer from Incomplete
    // to Bad. Otherwise a caller would go on collecting bytes for a head that does not end.
    QTest::newRow("a head that never ends within 8 KiB")
        << QByteArray("GET / HTTP/1.1\r\n" + host + "X-A: " + QByteArray(9000, 'a')) << R::Bad << 431;
    // Host and the 64 added fields make 65. Together they come to about 600 bytes, far below 8
    // KiB, so it is the number of fields that is refused here and not the size.
    QByteArray many = "GET / HTTP/1.1\r\n" + host;
    for (int i = 0; i < 64; ++i)
        many += "X-" + QByteArray::number(i) + ": 1\r\n";
    QTest::newRow("65 fields") << QByteArray(many + "\r\n") << R::Bad << 431;
}

void BuzzerWireTest::heads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(HttpHead::Result, result);
    QFETCH(int, status);
    const HttpHead head = ParseHttpHead(bytes);
    QCOMPARE(head.result, result);
    QCOMPARE(head.status, status);
    if (result == HttpHead::Result::Complete)
        QCOMPARE(head.length, bytes.size());
}

// However the bytes are cut up, the head reads the same, and what follows
// it (a pipelined request) is not part of it.
void BuzzerWireTest::headsByteByByte()
{
    const QByteArray first = "GET /buzz.css?v=2 HTTP/1.1\r\nHost: 127.0.0.1:8765\r\nConnection: keep-alive\r\n\r\n";
    const QByteArray stream = first + "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // Each proper prefix, even one that lacks only the last LF, must ask for more bytes and not be
    // called Bad. A request arriving in small reads would otherwise be turned away halfway.
    for (qsizetype n = 1; n < first.size(); ++n)
        QCOMPARE(ParseHttpHead(stream.left(n)).result, HttpHead::Result::Incomplete);
    const HttpHead head = ParseHttpHead(stream);
    QCOMPARE(head.result, HttpHead::Result::Complete);
    QCOMPARE(head.length, first.size());
    QCOMPARE(head.request.method, QByteArray("GET"));
    QCOMPARE(head.request.target, QByteArray("/buzz.css?v=2"));
    QCOMPARE(head.request.path(), QByteArray("/buzz.css"));
    // The field was sent as "Host" and is found by its lower-case name.
    QCOMPARE(head.request.value("host"), QByteArray("127.0.0.1:8765"));
    QCOMPARE(head.request.value("connection"), QByteArray("keep-alive"));
}

void BuzzerWireTest::fieldTokens_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("keepAlive");
    QTest::addColumn<bool>("upgrade");
    QTest::addColumn<bool>("body");
    QTest::newRow("1.1 plain") << QByteArray() << 1 << true << false << false;
    QTest::newRow("1.1 close") << QByteArray("Connection: close\r\n") << 1 << false << false << false;
    // The list is split at commas and compared without regard to case. Both tokens count: close
    // ends the keep-alive that HTTP/1.1 has by default, and the upgrade is still seen.
    QTest::newRow("1.1 Close, in a list")
        << QByteArray("Connection: Upgrade, CLOSE\r\n") << 1 << false << true << false;
    QTest::newRow("1.0 plain") << QByteArray() << 0 << false << false << false;
    QTest::newRow("1.0 keep-alive") << QByteArray("Connection: Keep-Alive\r\n") << 0 << true << false << false;
    // Repeated Connection fields read as one list. Looking at the first field alone would miss the
    // upgrade.
    QTest::newRow("upgrade split over two fields")
        << QByteArray("Connection: keep-alive\r\nConnection: upgrade\r\n") << 1 << true << true << false;
    // A length of zero announces no bytes to follow, so it is not a body. Chunks count as one in
    // the row below, since their size is not known from the head.
    QTest::newRow("a zero length") << QByteArray("Content-Length: 0\r\n") << 1 << true << false << false;
    QTest::newRow("a length") << QByteArray("Content-Length: 12\r\n") << 1 << true << false << true;
    QTest::newRow("chunks") << QByteArray("Transfer-Encoding: chunked\r\n") << 1 << true << false << true;
}

void BuzzerWireTest::fieldTokens()
{
    QFETCH(QByteArray, fields);
    QFETCH(int, minor);
    QFETCH(bool, keepAlive);
    QFETCH(bool, upgrade);
    QFETCH(bool, body);
    // Host is sent for both versions because 1.1 is refused without it. Each row's fields carry
    // their own CRLF, so an empty value still leaves a complete head.
    const HttpHead head =
        ParseHttpHead("GET / HTTP/1." + QByteArray::number(minor) + "\r\nHost: a\r\n" + fields + "\r\n");
    QCOMPARE(head.result, HttpHead::Result::Complete);
    QCOMPARE(head.request.wantsKeepAlive(), keepAlive);
    QCOMPARE(head.request.hasToken("connection", "upgrade"), upgrade);
    QCOMPARE(head.request.hasBody(), body);
}

void BuzzerWireTest::frames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("events");
    const QByteArray ping = R"({"type":"ping"})";
    QTest::newRow("a text frame") << Frame(1, ping) << QStringList{"Text " + QString::fromLatin1(ping)};
    QTest::newRow("two in one read") << Frame(1, "a") + Frame(1, "b") << QStringList{"Text a", "Text b"};
    QTest::newRow("unmasked") << Frame(1, ping, true, false) << QStringList{"Error 1002"};
    QTest::newRow("a reserved bit") << Frame(1, ping, true, true, 0x40) << QStringList{"Error 1002"};
    QTest::newRow("an unknown opcode") << Frame(3, "x") << QStringList{"Error 1002"};
    QTest::newRow("a ping, then text") << Frame(9, "hi") + Frame(1, "a") << QStringList{"Ping hi", "Text a"};
    QTest::newRow("a pong") << Frame(10, "") << QStringList{"Pong"};
    // A control frame may carry at most 125 bytes and may not be split, as the next row checks.
    // Its size is well under the reader's 1 KiB limit, so the error is 1002 and not 1009.
    QTest::newRow("a ping of 126 bytes") << Frame(9, QByteArray(126, 'p')) << QStringList{"Error 1002"};
    QTest::newRow("a ping in fragments") << Frame(9, "p", false) << QStringList{"Error 1002"};
    QTest::newRow("a binary frame") << Frame(2, QByteArray(16, 'b')) << QStringList{"Binary 16"};
    QTest::newRow("1 KiB of text") << Frame(1, QByteArray(1024, 'x')) << QStringList{"Text " + QString(1024, 'x')};
    QTest::newRow("1 KiB and a byte of text") << Frame(1, QByteArray(1025, 'x')) << QStringList{"Error 1009"};
    // Frame() picks the short form for three bytes, so the long one is made by hand: the length
    // byte becomes 126 with the mask bit, and 0x00 0x03 goes in before the masking key. A length
    // must use the shortest form that holds it.
    QByteArray longForm = Frame(1, "abc");
    longForm[1] = char(0x80 | 126);
    longForm.insert(2, QByteArray("\x00\x03", 2));
    QTest::newRow("a short length in the long form") << longForm << QStringList{"Error 1002"};
    // 0xff is the mask bit with 127, which announces an eight-byte length. The masking key is left
    // out, so the error has to come from the length alone.
    QTest::newRow("a length with its top bit set")
        << QByteArray("\x81\xff\x80\x00\x00\x00\x00\x00\x00\x00", 10) << QStringList{"Error 1002"};
    QTest::newRow("fragments") << Frame(1, "ab", false) + Frame(0, "c", false) + Frame(0, "d")
                               << QStringList{"Fragment", "Fragment", "Text abcd"};
    // Control frames may come between the pieces of a message. The ping is reported at once and
    // the text collected so far is kept.
    QTest::newRow("a ping between fragments")
        << Frame(1, "ab", false) + Frame(9, "x") + Frame(0, "c") << QStringList{"Fragment", "Ping x", "Text abc"};
    // Each frame is within the limit, but the message would reach 1200 bytes. The limit holds for
    // the joined message, or many small fragments could grow it without bound.
    QTest::newRow("fragments over 1 KiB") << Frame(1, QByteArray(600, 'a'), false) + Frame(0, QByteArray(600, 'b'))
                                          << QStringList{"Fragment", "Error 1009"};
    QTest::newRow("a continuation of nothing") << Frame(0, "x") << QStringList{"Error 1002"};
    QTest::newRow("a new message amid fragments")
        << Frame(1, "a", false) + Frame(1, "b") << QStringList{"Fragment", "Error 1002"};
    QTest::newRow("text that is not UTF-8") << Frame(1, "\xc3\x28") << QStringList{"Error 1007"};
    // The character is e2 82 ac, cut after its second byte. Neither piece is valid UTF-8 on its
    // own, so the text can be judged only when the message is whole.
    QTest::newRow("a character split over fragments")
        << Frame(1, "\xe2\x82", false) + Frame(0, "\xac") << QStringList{"Fragment", QString::fromUtf8("Text €")};
    QTest::newRow("a close") << Frame(8, CloseCode(1000, "bye")) << QStringList{"Close 1000"};
    // 1005 is the value reserved for reporting that no code came. It must not travel in a frame,
    // which is why sending it two rows below is an error.
    QTest::newRow("a close without a code") << Frame(8, "") << QStringList{"Close 1005"};
    QTest::newRow("a close of one byte") << Frame(8, "\x03") << QStringList{"Error 1002"};
    QTest::newRow("a close with a code of our own") << Frame(8, CloseCode(1005)) << QStringList{"Error 1002"};
    QTest::newRow("a close with a broken reason") << Frame(8, CloseCode(1000, "\xff")) << QStringList{"Error 1007"};
    QTest::newRow("nothing after an error") << Frame(1, "a", true, false) + Frame(1, "b") << QStringList{"Error 1002"};
}

void BuzzerWireTest::frames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, events);
    QCOMPARE(Events(bytes, bytes.size()), events);
    QCOMPARE(Events(bytes, 1), events); // a byte at a time reads the same
    // A small masked frame has a header of six bytes, two and the key, so pieces of seven bring
    // the first payload byte along with it. Later cuts then fall at shifting places in the frames
    // that follow.
    QCOMPARE(Events(bytes, 7), events);
}

// The reader never holds more than one frame: a length beyond the limit is
// refused from the frame's first bytes, and room() bounds what is taken in.
void BuzzerWireTest::aDeclaredGiantIsRefusedBeforeItsBytes()
{
    WebSocketReader reader(1024);
    // 14 is the longest header: two bytes, an eight-byte length and a four-byte key.
    QVERIFY(reader.room() <= 1024 + 14);
    reader.append(QByteArray("\x81\xff\x00\x00\x00\x00\x40\x00\x00\x00", 10)); // 1 GiB announced
    const WsEvent event = reader.next();
    QCOMPARE(event.kind, WsEvent::Kind::Error);
    QCOMPARE(event.closeCode, WsClose::TooBig);
    // With no room left after the error, the caller has no reason to read more from that peer.
    QCOMPARE(reader.room(), 0);
}

void BuzzerWireTest::serverFrames()
{
    // A server's frames go out unmasked, so the second byte is the bare length, 0x02, without the
    // 0x80 that Frame() sets for a client.
    QCOMPARE(WsFrame(WsOpcode::Text, "hi"), QByteArray("\x81\x02hi"));
    const QByteArray medium = WsFrame(WsOpcode::Text, QByteArray(300, 'a'));
    // 0x7e is 126, the mark for a two-byte length, and 0x01 0x2c is 300. Those four bytes and the
    // payload give the 304 checked next.
    QCOMPARE(medium.left(4), QByteArray("\x81\x7e\x01\x2c", 4));
    QCOMPARE(medium.size(), 304);
    QCOMPARE(WsCloseFrame(1008, "pin"), QByteArray("\x88\x05\x03\xf0pin", 7));
    // Two header bytes and a payload cut to 125. The code takes two of those, so 123 bytes of the
    // reason remain.
    QCOMPARE(WsCloseFrame(1000, QByteArray(200, 'r')).size(), 2 + 125); // a control frame's payload at most
}

void BuzzerWireTest::utf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ASCII") << QByteArray("buzz") << true;
    QTest::newRow("two bytes") << QByteArray("Zo\xc3\xab") << true;
    QTest::newRow("three bytes") << QByteArray("\xe2\x82\xac") << true;
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << true;
    QTest::newRow("the highest character") << QByteArray("\xf4\x8f\xbf\xbf") << true;
    // The slash is 0x2f and needs one byte; spelling it in two or three must fail, or one
    // character would have several encodings. The valid range ends at f4 8f bf bf, so f4 90 80 80,
    // one code point further, is refused.
    QTest::newRow("an overlong slash") << QByteArray("\xc0\xaf") << false;
    QTest::newRow("an overlong three-byte form") << QByteArray("\xe0\x80\xaf") << false;
    QTest::newRow("a surrogate") << QByteArray("\xed\xa0\x80") << false;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
    // The array is judged as complete text, so a character missing its last byte is invalid and
    // not pending. Callers have to pass a whole message.
    QTest::newRow("cut short") << QByteArray("\xe2\x82") << false;
    QTest::newRow("a stray continuation byte") << QByteArray("a\x80") << false;
    QTest::newRow("a byte never used") << QByteArray("\xff") << false;
}

void BuzzerWireTest::utf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(IsUtf8(bytes), valid);
}

void BuzzerWireTest::handshakeKeys()
{
    QVERIFY(IsWebSocketKey(kKey));
    QCOMPARE(WebSocketAccept(kKey), QByteArray("s3pPLMBiTxaQ9kYGzzhZRbK+xOo=")); // RFC 6455's own example
    QVERIFY(!IsWebSocketKey(""));
    QVERIFY(!IsWebSocketKey("dGhlIHNhbXBsZSBub25jZQ"));    // no padding
    QVERIFY(!IsWebSocketKey("dGhlIHNhbXBsZSBub25jZQ=!"));  // not base64
    QVERIFY(!IsWebSocketKey("dGhlIHNhbXBsZSBub25jZQ===")); // too long
    // This has the right 24 characters and is good base64, but without padding it decodes to 18
    // bytes. The check therefore has to look at the decoded size as well as the text.
    QVERIFY(!IsWebSocketKey("YWJjZGVmZ2hpamtsbW5vcHFy"));  // 18 bytes
}

// The two columns are separate rules: a Host value has no scheme and an Origin needs one, so no
// row passes as both.
void BuzzerWireTest::servedHosts_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("host");
    QTest::addColumn<bool>("origin");
    QTest::newRow("loopback with the port") << QByteArray("127.0.0.1:8765") << true << false;
    QTest::newRow("loopback as an origin") << QByteArray("http://127.0.0.1:8765") << false << true;
    QTest::newRow("loopback without the port") << QByteArray("127.0.0.1") << true << false;
    // An origin without a port means port 80, which is another server than the one on 8765. The
    // Host value in the row above may leave the port out.
    QTest::newRow("an origin without the port") << QByteArray("http://127.0.0.1") << false << false;
    QTest::newRow("another port") << QByteArray("127.0.0.1:8766") << false << false;
    QTest::newRow("another port as an origin") << QByteArray("http://127.0.0.1:8766") << false << false;
    QTest::newRow("localhost") << QByteArray("LocalHost:8765") << true << false;
    QTest::newRow("localhost as an origin") << QByteArray("http://localhost:8765") << false << true;
    QTest::newRow("the LAN address") << QByteArray("192.168.1.20:8765") << true << false;
    QTest::newRow("the LAN address as an origin") << QByteArray("http://192.168.1.20:8765") << false << true;
    QTest::newRow("IPv6 in brackets") << QByteArray("[2001:db8::5]:8765") << true << false;
    QTest::newRow("IPv6 as an origin") << QByteArray("http://[2001:db8::5]:8765") << false << true;
    QTest::newRow("IPv6 without brackets") << QByteArray("2001:db8::5") << false << false;
    // Such a name can resolve to a served address, but the request still carries the name. Names
    // are compared with the served ones and not looked up, so it does not pass.
    QTest::newRow("a rebound name") << QByteArray("evil.example:8765") << false << false;
    QTest::newRow("a rebound name as an origin") << QByteArray("http://evil.example:8765") << false << false;
    // The whole value has to match; comparing only its start would let this one through.
    QTest::newRow("the address inside a name") << QByteArray("127.0.0.1:8765.evil.example") << false << false;
    QTest::newRow("an address not served") << QByteArray("10.0.0.9:8765") << false << false;
    QTest::newRow("a port with a leading zero") << QByteArray("127.0.0.1:08765") << false << false;
    QTest::newRow("https") << QByteArray("https://127.0.0.1:8765") << false << false;
    QTest::newRow("an opaque origin") << QByteArray("null") << false << false;
    QTest::newRow("nothing") << QByteArray() << false << false;
}

void BuzzerWireTest::servedHosts()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, host);
    QFETCH(bool, origin);
    const ServedHosts served({QHostAddress(QStringLiteral("192.168.1.20")), QHostAddress(QStringLiteral("2001:db8::5")),
                              QHostAddress(QHostAddress::LocalHost)},
                             8765);
    QCOMPARE(served.hostAllowed(name), host);
    QCOMPARE(served.originAllowed(name), origin);
}

void BuzzerWireTest::peerGroups_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("one IPv4 address") << "192.168.1.20"
                                      << "192.168.1.20" << true;
    QTest::newRow("two IPv4 addresses") << "192.168.1.20"
                                        << "192.168.1.21" << false;
    // A socket that listens for both families reports IPv4 peers in the mapped form. Without
    // folding the two together, one phone would count in two groups.
    QTest::newRow("IPv4 and the same, mapped") << "192.168.1.20"
                                               << "::ffff:192.168.1.20" << true;
    // The first four groups are the /64. One device can hold many addresses inside it, so counting
    // by full address would let it appear as many peers.
    QTest::newRow("one /64") << "2001:db8:1:2:aaaa::1"
                             << "2001:db8:1:2:bbbb:cccc:dddd:2" << true;
    QTest::newRow("the next /64") << "2001:db8:1:2::1"
                                  << "2001:db8:1:3::1" << false;
}

void BuzzerWireTest::peerGroups()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(PeerGroup(QHostAddress(a)) == PeerGroup(QHostAddress(b)), same);
    QCOMPARE(PeerText(QHostAddress(QStringLiteral("::ffff:10.0.0.7"))), QStringLiteral("10.0.0.7"));
}

// Close is true where the connection must not carry another request: after a refused handshake, an
// unread body or a Host that is not served. A plain 404 or 405 keeps it open.
void BuzzerWireTest::routes_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("close");
    const QByteArray host = "Host: 127.0.0.1:8765\r\n";
    const QByteArray good = GoodUpgradeFields();
    QTest::newRow("the page") << QByteArray("GET / HTTP/1.1\r\n" + host + "\r\n") << 200 << false;
    QTest::newRow("the page by HEAD") << QByteArray("HEAD /buzz.js HTTP/1.1\r\n" + host + "\r\n") << 200 << false;
    QTest::newRow("no such page") << QByteArray("GET /nope HTTP/1.1\r\n" + host + "\r\n") << 404 << false;
    QTest::newRow("POST") << QByteArray("POST / HTTP/1.1\r\n" + host + "\r\n") << 405 << false;
    // The answer goes out without the body being read. On a connection kept open, its two bytes
    // would be taken for the start of the next request.
    QTest::newRow("POST with a body") << QByteArray("POST / HTTP/1.1\r\n" + host + "Content-Length: 2\r\n\r\n") << 405
                                      << true;
    QTest::newRow("a rebound name") << QByteArray("GET / HTTP/1.1\r\nHost: evil.example:8765\r\n\r\n") << 421 << true;
    QTest::newRow("the handshake") << Upgrade(good) << 101 << false;
    QTest::newRow("the handshake from our page") << Upgrade(good + "Origin: http://127.0.0.1:8765\r\n") << 101 << false;
    // mid(22) drops the good Host line so that only the foreign one is left. Host and Origin agree
    // with each other here, and the answer is still 421 and not 403: Host decides first.
    QTest::newRow("the handshake to a rebound name")
        << Upgrade("Host: evil.example:8765\r\nOrigin: http://evil.example:8765\r\n" + good.mid(22)) << 421 << true;
    QTest::newRow("the handshake from a foreign page")
        << Upgrade(good + "Origin: http://evil.example\r\n") << 403 << true;
    // One good Origin does not make up for the other.
    QTest::newRow("the handshake from two pages")
        << Upgrade(good + "Origin: http://127.0.0.1:8765\r\nOrigin: http://evil.example\r\n") << 403 << true;
    // replace() edits in place, so each row works on its own copy of the constant fields.
    QTest::newRow("no key") << Upgrade(QByteArray(good).replace("Sec-WebSocket-Key: " + kKey + "\r\n", "")) << 400
                            << true;
    QTest::newRow("an empty key") << Upgrade(QByteArray(good).replace(kKey, "")) << 400 << true;
    QTest::newRow("a key that is no base64")
        << Upgrade(QByteArray(good).replace(kKey, "not a key at all!!!!!!!")) << 400 << true;
    QTest::newRow("two keys") << Upgrade(good + "Sec-WebSocket-Key: " + kKey + "\r\n") << 400 << true;
    QTest::newRow("no version") << Upgrade(QByteArray(good).replace("Sec-WebSocket-Version: 13\r\n", "")) << 426
                                << true;
    QTest::newRow("version 8") << Upgrade(QByteArray(good).replace("Version: 13", "Version: 8")) << 426 << true;
    QTest::newRow("no Connection: upgrade")
        << Upgrade(QByteArray(good).replace("Connection: Upgrade\r\n", "")) << 400 << true;
    QTest::newRow("a body") << Upgrade(good + "Content-Length: 5\r\n") << 400 << true;
    QTest::newRow("HTTP/1.0") << Upgrade(good, "GET /ws HTTP/1.0") << 400 << true;
    QTest::newRow("POST") << Upgrade(good, "POST /ws HTTP/1.1") << 405 << true;
    QTest::newRow("another path") << Upgrade(good, "GET /other HTTP/1.1") << 404 << true;
    QTest::newRow("the path with a query") << Upgrade(good, "GET /ws?x=1 HTTP/1.1") << 101 << false;
}

void BuzzerWireTest::routes()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(bool, close);
    const HttpHead head = ParseHttpHead(request);
    QCOMPARE(head.result, HttpHead::Result::Complete);
    const BuzzerPages pages(ServedHosts({QHostAddress(QHostAddress::LocalHost)}, 8765));
    const HttpAnswer answer = pages.answer(head.request);
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.close, close);
    QCOMPARE(answer.upgrade, status == 101);
    const QByteArray bytes = BuzzerPages::serialize(answer, true, !close, "127.0.0.1:8765");
    QVERIFY(bytes.startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '));
    if (status == 101) {
        QVERIFY(bytes.contains("\r\nSec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"));
        QVERIFY(bytes.endsWith("\r\n\r\n"));
    } else {
        QVERIFY(bytes.contains("\r\nX-Content-Type-Options: nosniff\r\n"));
        QVERIFY(bytes.contains(close ? "\r\nConnection: close\r\n" : "\r\nConnection: keep-alive\r\n"));
    }
    if (status == 426)
        QVERIFY(bytes.contains("\r\nSec-WebSocket-Version: 13\r\n"));
    // The POST row on /ws is also a 405 but is left out of this check, which covers only the
    // page's own methods.
    if (status == 405 && !request.contains("/ws"))
        QVERIFY(bytes.contains("\r\nAllow: GET, HEAD\r\n"));
}

// HEAD gives GET's head, its length among it, and no body.
void BuzzerWireTest::headAndGetAgree()
{
    const BuzzerPages pages(ServedHosts({QHostAddress(QHostAddress::LocalHost)}, 8765));
    for (const QByteArray path : {"/", "/buzz.js", "/buzz.css", "/icon.png"}) {
        // The answer to HEAD still holds the body, and serialize() leaves it out when its second
        // argument is false. Whoever sends the answer has to pass that according to the method.
        const HttpAnswer answer =
            pages.answer(ParseHttpHead("HEAD " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").request);
        const QByteArray head = BuzzerPages::serialize(answer, false, true, "127.0.0.1:8765");
        const QByteArray get = BuzzerPages::serialize(answer, true, true, "127.0.0.1:8765");
        // Without this, a page with nothing in it would pass the comparison below.
        QVERIFY(!answer.body.isEmpty());
        QCOMPARE(get, head + answer.body);
        QVERIFY(head.contains("\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\n"));
    }
}

// The guiless main creates no GUI application, so this test runs without a display.
QTEST_GUILESS_MAIN(BuzzerWireTest)
#include "tst_buzzerwire.moc"
