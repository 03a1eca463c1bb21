// The buzzer server attacked from the room's Wi-Fi, byte by byte on
// loopback (from any of 127.0.0.0/8): malformed upgrades, connections that
// come and go by the hundred, PINs guessed from endless addresses, floods
// that never read, half-sent requests, rebound DNS names, and the finer
// points of HTTP and WebSocket. After each, the server's books are in order
// and real phones still join, play and come back by their token.
#include "BuzzerRoom.h"
#include "WireClient.h"

#include <QJsonArray>
#include <QSignalSpy>

using namespace pryxtest;
using pryx::buzzers::BuzzerSettings;

namespace {

// The PIN the tests join with at first. After a restart or newPin() it may no longer hold, so such
// tests ask the server or use the new value.
const QString kRightPin = QStringLiteral("4271");

QHostAddress Loopback(int a, int b, int c = 1)
{
    return QHostAddress(QStringLiteral("127.%1.%2.%3").arg(a).arg(b).arg(c));
}

QJsonObject PinMessage(const QString &pin)
{
    return {{QStringLiteral("type"), QStringLiteral("pin")}, {QStringLiteral("pin"), pin}};
}

QJsonObject TokenMessage(const QByteArray &token)
{
    return {{QStringLiteral("type"), QStringLiteral("token")}, {QStringLiteral("token"), QString::fromLatin1(token)}};
}

// An object without a reason, such as the empty one after a wait that ran out, gives an empty
// string. The comparison in the test then fails cleanly.
QString Reason(const QJsonObject &refused)
{
    return refused.value(QLatin1String("reason")).toString();
}

// Handshake, PIN and team over the raw wire: the token joined gives, or empty.
QByteArray JoinByPin(WireClient &phone, quint16 port, int team = 1, const QString &pin = kRightPin)
{
    // Each step waits for the server's answer before the next message goes out, and the first one
    // missing ends the attempt with an empty token. The connection belongs to the caller, who can
    // go on playing, drop it or let it go stale.
    if (!phone.openWebSocket(port))
        return {};
    phone.sendJson(PinMessage(pin));
    if (phone.waitForMessage(QStringLiteral("teams")).isEmpty())
        return {};
    phone.sendJson({{QStringLiteral("type"), QStringLiteral("join")}, {QStringLiteral("team"), team}});
    return phone.waitForMessage(QStringLiteral("joined")).value(QLatin1String("token")).toString().toLatin1();
}

// What the server said to a PIN on a fresh connection: "teams", or the refusal's reason.
QString TryPin(quint16 port, const QString &pin, const QHostAddress &from = QHostAddress(), int *retryAfter = nullptr)
{
    // The client lives only for this call, so each guess is a connection of its own that ends on
    // return. Limits on guesses must then be remembered by the server outside the connection.
    WireClient phone(from);
    if (!phone.openWebSocket(port))
        return QStringLiteral("no handshake");
    phone.sendJson(PinMessage(pin));
    // Waits for either outcome at once. Waiting for "teams" alone would use up its whole timeout
    // on each refusal. The calls with timeout 0 below then only pick out the message that has
    // already come.
    const bool answered = AwaitWire(
        [&] {
            for (const QJsonObject &m : phone.messages())
                if (m.value(QLatin1String("type")) == QLatin1String("teams") ||
                    m.value(QLatin1String("type")) == QLatin1String("refused"))
                    return true;
            return false;
        },
        3000);
    if (!answered)
        return QStringLiteral("no answer");
    if (!phone.waitForMessage(QStringLiteral("teams"), 0).isEmpty())
        return QStringLiteral("teams");
    const QJsonObject refused = phone.waitForMessage(QStringLiteral("refused"), 0);
    // Written only on a refusal, so callers start it at 0. A refusal that names no time also gives
    // 0.
    if (retryAfter)
        *retryAfter = refused.value(QLatin1String("retryAfter")).toInt();
    return Reason(refused);
}

QString Substituted(QByteArray text, quint16 port)
{
    return QString::fromLatin1(text.replace("PORT", QByteArray::number(port)));
}

} // namespace

// Each test builds its own BuzzerRoom, so no count, PIN or budget passes from one to the next and
// their order does not matter. Two kinds of time are in play: the tests move room.now by hand for
// the PIN waits and the message rate, while the connection deadlines run in real milliseconds.
class BuzzerAttacksTest : public QObject {
    Q_OBJECT
private slots:
    void malformedUpgradesLeaveNoTrace_data();
    void malformedUpgradesLeaveNoTrace();
    void closedConnectionsLeaveTheCountAtOnce_data();
    void closedConnectionsLeaveTheCountAtOnce();
    void aClosingConnectionLeavesTheCountAtOnce();
    void aRoomRejoinsByTokenRoundAfterRound();

    void wrongPinsFromEverywhereMeetTheGlobalBudget();
    void anAddressWaitsAfterFiftyWrongPins();
    void aNewPinLocksTheOldOneOutAndKeepsThePhones();
    void tokensBelongToOneGame_data();
    void tokensBelongToOneGame();
    void aTokenReplacesItsStaleSocket();

    void aFloodThatDoesNotReadIsCut_data();
    void aFloodThatDoesNotReadIsCut();
    void pipelinedRequestsWithoutReadingAreBounded();
    void controlFramesCountTowardTheRate();

    void halfSentHeadsMeetTheirDeadline();
    void oneAddressCannotFillTheWaitingRoom();
    void aFloodFromManyAddressesCrowdsOutOnlyItself();
    void idleKeptAliveConnectionsMakeRoom();
    void joinedPhonesKeepTheirRoom();

    void onlyServedNamesMayCallIn_data();
    void onlyServedNamesMayCallIn();

    void connectionCloseIsHonoured_data();
    void connectionCloseIsHonoured();
    void idleKeptAliveConnectionsClose();
    void headAnswersWithoutABody();
    void pipelinedRequestsAreAnsweredInOrder();
    void unmaskedFramesClose();
};

// ---- One owner for every socket ------------------------------------------------

void BuzzerAttacksTest::malformedUpgradesLeaveNoTrace_data()
{
    QTest::addColumn<QByteArray>("request");
    // A positive status is the answer the client must get. With 0 the client closes after sending,
    // with -1 it resets, and in neither case is an answer looked for.
    QTest::addColumn<int>("status");
    // The pieces of a correct upgrade. The rows leave one out, repeat it or spoil it, so that a
    // refusal can be traced to that one defect.
    const QByteArray host = "Host: 127.0.0.1:PORT\r\n";
    const QByteArray rest = "Connection: Upgrade\r\nUpgrade: websocket\r\n";
    const QByteArray version = "Sec-WebSocket-Version: 13\r\n";
    const QByteArray key = "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
    const QByteArray get = "GET /ws HTTP/1.1\r\n";
    QTest::newRow("no key") << QByteArray(get + host + rest + version + "\r\n") << 400;
    QTest::newRow("an empty key") << QByteArray(get + host + rest + version + "Sec-WebSocket-Key:\r\n\r\n") << 400;
    QTest::newRow("a key that is no base64")
        << QByteArray(get + host + rest + version + "Sec-WebSocket-Key: ????????????????????????\r\n\r\n") << 400;
    QTest::newRow("two keys") << QByteArray(get + host + rest + version + key + key + "\r\n") << 400;
    // A missing version is treated like a wrong one: 426 says that another protocol version is
    // needed, where the other handshake defects give 400.
    QTest::newRow("no version") << QByteArray(get + host + rest + key + "\r\n") << 426;
    QTest::newRow("version 8") << QByteArray(get + host + rest + "Sec-WebSocket-Version: 8\r\n" + key + "\r\n") << 426;
    QTest::newRow("no Connection: upgrade")
        << QByteArray(get + host + "Upgrade: websocket\r\n" + version + key + "\r\n") << 400;
    QTest::newRow("HTTP/1.0") << QByteArray("GET /ws HTTP/1.0\r\n" + host + rest + version + key + "\r\n") << 400;
    QTest::newRow("POST") << QByteArray("POST /ws HTTP/1.1\r\n" + host + rest + version + key + "\r\n") << 405;
    QTest::newRow("another path") << QByteArray("GET /wss HTTP/1.1\r\n" + host + rest + version + key + "\r\n") << 404;
    QTest::newRow("a foreign page") << QByteArray(get + host + rest + version + key +
                                                  "Origin: http://evil.example\r\n\r\n")
                                    << 403;
    QTest::newRow("a rebound name") << QByteArray(get + "Host: evil.example:PORT\r\n" + rest + version + key + "\r\n")
                                    << 421;
    QTest::newRow("a body") << QByteArray(get + host + rest + version + key + "Content-Length: 5\r\n\r\nhello") << 400;
    // No blank line ever ends this head, so the 431 has to come from its size alone, before the
    // request is complete.
    QTest::newRow("a head too large") << QByteArray(get + host + rest + "X-Pad: " + QByteArray(9000, 'p')) << 431;
    // The two spaces after the path are the defect.
    QTest::newRow("a broken request line")
        << QByteArray("GET /ws  HTTP/1.1\r\n" + host + rest + version + key + "\r\n") << 400;
    // The value starts on a continuation line, the old way of folding a header field. It must be
    // refused and not joined into a key.
    QTest::newRow("a folded key") << QByteArray(get + host + rest + version + "Sec-WebSocket-Key:\r\n " + key + "\r\n")
                                  << 400;
    QTest::newRow("cut off in the head") << QByteArray(get + host + rest) << 0;
    QTest::newRow("reset right after the head") << QByteArray(get + host + rest + version + key + "\r\n") << -1;
    // The handshake itself is correct, so 101 comes first. The frame arrives in the same write,
    // which checks that bytes after the head are handled as frames. Clients have to mask their
    // frames, so this one closes the connection.
    QTest::newRow("an unmasked frame with the head")
        << QByteArray(get + host + rest + version + key + "\r\n" +
                      WireClient::FrameBytes(1, R"({"type":"pin","pin":"4271"})", false))
        << 101;
}

// Whatever the upgrade's shape, the connection leaves the books the moment
// it closes; the next handshake works, and turning buzzers off and on again
// meets nothing freed (ASan and valgrind watch this one).
void BuzzerAttacksTest::malformedUpgradesLeaveNoTrace()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    BuzzerRoom room;
    const quint16 port = room.server->port();
    // The second round meets the same server, so anything the first left behind would show.
    for (int round = 0; round < 2; ++round) {
        WireClient bad;
        QVERIFY(bad.connectTo(port));
        bad.write(Substituted(request, port).toLatin1());
        if (status > 0) {
            QCOMPARE(bad.status(), status);
            QVERIFY(bad.waitClosed());
            // 1002 is the WebSocket code for a protocol error.
            if (status == 101)
                QCOMPARE(bad.closeCode(), 1002);
        } else {
            // Gives the head time to reach the server, so that the close or the reset finds it
            // there and not still on its way.
            QTest::qWait(20);
            if (status < 0)
                bad.socket.abort();
            else
                bad.socket.disconnectFromHost();
        }
        // Both counts must reach zero: a connection that is no longer counted while its socket is
        // still held would otherwise go unnoticed.
        QVERIFY(Await([&] { return room.server->connectionCount() == 0 && room.server->socketCount() == 0; }));
    }
    WireClient phone;
    QVERIFY(!JoinByPin(phone, port).isEmpty());
    QCOMPARE(room.server->players().size(), 1);
    // Stopping has to close the joined phone as well. Port and PIN are read anew after the
    // restart, since either may have changed.
    room.server->stop();
    QVERIFY(phone.waitClosed());
    QVERIFY(room.server->start());
    WireClient again;
    QVERIFY(!JoinByPin(again, room.server->port(), 1, room.server->pin()).isEmpty());
}

// ---- Every closed connection leaves the count at once --------------------------

void BuzzerAttacksTest::closedConnectionsLeaveTheCountAtOnce_data()
{
    // The value picks the request each client opens with, the settings, and the way it leaves. The
    // row "silent" does nothing at all and leaves the end to the server's PIN deadline.
    QTest::addColumn<QString>("how");
    QTest::newRow("the phone closes") << "close";
    QTest::newRow("the phone resets") << "reset";
    QTest::newRow("the phone says goodbye in a close frame") << "frame";
    QTest::newRow("a wrong PIN is refused") << "pin";
    QTest::newRow("no PIN in time") << "silent";
    QTest::newRow("a page, and the phone closes") << "page";
}

// Five bursts of 40 connections each, gone each its own way: nothing of
// them stays counted, and a phone joins at the end.
void BuzzerAttacksTest::closedConnectionsLeaveTheCountAtOnce()
{
    QFETCH(QString, how);
    const bool silent = how == QLatin1String("silent");
    BuzzerRoom room([&](BuzzerSettings &s) {
        if (silent)
            s.pinTimeoutMs = 100;
        // The row with wrong PINs sends 5 times 40, or 200, from one address. Under the usual
        // limits the later ones would be told to wait, which is another path than the refusal
        // meant here.
        s.wrongPinsPerAddress = 100'000;
        s.wrongPinsPerMinute = 100'000;
    });
    const quint16 port = room.server->port();
    for (int burst = 0; burst < 5; ++burst) {
        std::vector<std::unique_ptr<WireClient>> clients;
        for (int i = 0; i < 40; ++i) {
            clients.push_back(std::make_unique<WireClient>());
            WireClient &c = *clients.back();
            // The page connections stay open after their answer, so they too are among the 40
            // counted below.
            if (how == QLatin1String("page")) {
                QVERIFY(c.connectTo(port));
                c.write("GET /buzz.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
                QCOMPARE(c.answer().status, 200);
            } else {
                QVERIFY(c.openWebSocket(port));
            }
        }
        if (!silent) // (the silent ones may meet their deadline before the last is open)
            QCOMPARE(room.server->connectionCount(), 40);
        // The close frame's two bytes are the code 1000 in network order, 0x03E8, a normal
        // closure. Their length is given outright, as the bytes are data and not text.
        for (auto &c : clients) {
            if (how == QLatin1String("close") || how == QLatin1String("page"))
                c->socket.disconnectFromHost();
            else if (how == QLatin1String("reset"))
                c->socket.abort();
            else if (how == QLatin1String("frame"))
                c->sendFrame(8, QByteArray("\x03\xe8", 2));
            else if (how == QLatin1String("pin"))
                c->sendJson(PinMessage(QStringLiteral("0000")));
        }
        // The client objects still exist here, so the counts fall because of the way chosen by the
        // row and not because the clients were destroyed. The next burst can only count exactly 40
        // if this one has gone completely.
        QVERIFY(Await([&] { return room.server->connectionCount() == 0 && room.server->socketCount() == 0; }));
    }
    WireClient phone;
    QVERIFY(!JoinByPin(phone, port).isEmpty());
}

// Refused, it is on its way out while its peer still holds on (here for
// seconds): it counts no more from the moment it was refused.
void BuzzerAttacksTest::aClosingConnectionLeavesTheCountAtOnce()
{
    // The linger of five seconds is far longer than the one second allowed below. The counts can
    // only pass if they drop at the refusal and not when the linger ends.
    BuzzerRoom room([](BuzzerSettings &s) { s.lingerMs = 5000; });
    const quint16 port = room.server->port();
    WireClient page, socket;
    QVERIFY(page.connectTo(port));
    QVERIFY(socket.openWebSocket(port));
    // Both clients stop reading before they send what gets them refused, so neither takes in the
    // server's goodbye. One is refused for its Host, the other for its PIN, which covers the HTTP
    // and the WebSocket side.
    page.stopReading();
    socket.stopReading();
    page.write("GET / HTTP/1.1\r\nHost: evil.example\r\n\r\n");
    socket.sendJson(PinMessage(QStringLiteral("0000")));
    QVERIFY(Await([&] { return room.server->connectionCount() == 0 && room.server->socketCount() == 0; }, 1000));
}

// A room of 30 phones drops and comes back eight times over; each time
// every phone is back at once, by its token, as the same player.
void BuzzerAttacksTest::aRoomRejoinsByTokenRoundAfterRound()
{
    BuzzerRoom room;
    const quint16 port = room.server->port();
    std::vector<std::unique_ptr<WireClient>> phones;
    std::vector<QByteArray> tokens;
    for (int i = 0; i < 30; ++i) {
        phones.push_back(std::make_unique<WireClient>());
        // Spreads the phones evenly: 1 + i % 3 gives ten of them to each of teams 1, 2 and 3.
        tokens.push_back(JoinByPin(*phones.back(), port, 1 + i % 3));
        QVERIFY(!tokens.back().isEmpty());
    }
    // The ids are compared as a list, so the order in which players() returns them has to survive
    // each round too.
    QVector<int> ids;
    for (const auto &p : room.server->players())
        ids << p.id;
    for (int round = 0; round < 8; ++round) {
        for (auto &p : phones)
            p->socket.abort();
        // All seats must be seen empty first. A token sent while the old connection is still held
        // would replace it, which aTokenReplacesItsStaleSocket covers.
        QVERIFY(Await([&] { return room.server->players().isEmpty(); }));
        // All 30 tokens go out before any answer is awaited, so the server meets the whole room at
        // once.
        for (size_t i = 0; i < phones.size(); ++i) {
            phones[i] = std::make_unique<WireClient>();
            QVERIFY(phones[i]->openWebSocket(port));
            phones[i]->sendJson(TokenMessage(tokens[i]));
        }
        for (auto &p : phones)
            QVERIFY(!p->waitForMessage(QStringLiteral("joined")).isEmpty());
        QCOMPARE(room.server->players().size(), 30);
        QVector<int> now;
        for (const auto &p : room.server->players())
            now << p.id;
        QCOMPARE(now, ids);
    }
    // Eight rounds of 30 phones make 240 returns, and none may count as a guess at the PIN.
    QVERIFY(room.server->pinWarning().isEmpty());
}

// ---- Wrong PINs ------------------------------------------------------------------

void BuzzerAttacksTest::wrongPinsFromEverywhereMeetTheGlobalBudget()
{
    BuzzerRoom room;
    const quint16 port = room.server->port();
    QSignalSpy warned(room.server.get(), &pryx::buzzers::BuzzerServer::pinWarningChanged);
    WireClient player;
    // Joins before the guessing starts, so that there is a player whom the spent budget must not
    // touch.
    const QByteArray token = JoinByPin(player, port, 2);
    QVERIFY(!token.isEmpty());
    for (int i = 1; i <= 20; ++i)
        QCOMPARE(TryPin(port, QStringLiteral("%1").arg(1000 + i), Loopback(1, i)), QStringLiteral("pin"));
    QCOMPARE(room.server->pinWarning(), QStringLiteral("many wrong PINs — someone may be guessing"));
    // The warning is announced once, when it appears, and not again for each guess.
    QCOMPARE(warned.size(), 1);

    int retryAfter = 0; // now every new PIN waits its turn, from any address, the right one too
    QCOMPARE(TryPin(port, kRightPin, Loopback(2, 1), &retryAfter), QStringLiteral("wait"));
    // The time is in seconds, while room.now counts milliseconds: the 1 here matches the 1000
    // added further down.
    QCOMPARE(retryAfter, 1);

    // The phone in the game plays on, and comes back by its token.
    room.openClue();
    player.sendJson({{QStringLiteral("type"), QStringLiteral("buzz")}});
    QVERIFY(Await([&] { return room.session.buzz().winner == 2; }));
    player.socket.abort();
    WireClient back;
    QVERIFY(back.openWebSocket(port));
    back.sendJson(TokenMessage(token));
    QCOMPARE(back.waitForMessage(QStringLiteral("joined")).value(QLatin1String("team")).toInt(), 2);

    room.now += 1000; // its turn
    QCOMPARE(TryPin(port, kRightPin, Loopback(2, 2)), QStringLiteral("teams"));
}

// A room behind one address types its own mistakes: fifty a minute before
// that address waits its thirty seconds.
void BuzzerAttacksTest::anAddressWaitsAfterFiftyWrongPins()
{
    // Lifts the shared budget out of the way, so that the limit for one address is what answers.
    BuzzerRoom room([](BuzzerSettings &s) { s.wrongPinsPerMinute = 100'000; });
    const quint16 port = room.server->port();
    // Guesses 1 to 49 are told "pin". The fiftieth, sent below, is the one that reaches the limit
    // and is told "wait" with 30 seconds.
    for (int i = 1; i < 50; ++i)
        QCOMPARE(TryPin(port, QStringLiteral("0000")), QStringLiteral("pin"));
    int retryAfter = 0;
    QCOMPARE(TryPin(port, QStringLiteral("0000"), QHostAddress(), &retryAfter), QStringLiteral("wait"));
    QCOMPARE(retryAfter, 30);
    // The right PIN has to wait as well. Otherwise a guesser could go on during the wait and
    // recognise the right one by its different answer.
    QCOMPARE(TryPin(port, kRightPin), QStringLiteral("wait"));
    QCOMPARE(TryPin(port, kRightPin, Loopback(0, 0, 2)), QStringLiteral("teams")); // another address does not
    // Exactly the 30 seconds promised, after which the address is heard again.
    room.now += 30'000;
    QCOMPARE(TryPin(port, kRightPin), QStringLiteral("teams"));
}

void BuzzerAttacksTest::aNewPinLocksTheOldOneOutAndKeepsThePhones()
{
    BuzzerRoom room;
    const quint16 port = room.server->port();
    WireClient player;
    const QByteArray token = JoinByPin(player, port, 3);
    QVERIFY(!token.isEmpty());
    // Twenty mistakes from twenty addresses raise the warning. Their answers are not compared
    // here, as the warning checked next shows that they counted.
    for (int i = 1; i <= 20; ++i)
        TryPin(port, QStringLiteral("0000"), Loopback(3, i));
    QVERIFY(!room.server->pinWarning().isEmpty());

    QSignalSpy info(room.server.get(), &pryx::buzzers::BuzzerServer::joinInfoChanged);
    // A new PIN changes what the host shows, so it is announced once, and it clears the warning
    // about guesses at the old one.
    QVERIFY(room.server->newPin());
    QCOMPARE(room.server->pin(), QStringLiteral("9001"));
    QCOMPARE(info.size(), 1);
    QVERIFY(room.server->pinWarning().isEmpty());
    QCOMPARE(room.server->players().size(), 1); // nothing bad for the phone in the game

    // The budget was used up above. The clock moves on before each try, so that the answers speak
    // about the PIN and are not "wait".
    room.now += 1000;
    QCOMPARE(TryPin(port, kRightPin, Loopback(4, 1)), QStringLiteral("pin")); // the old PIN is useless
    room.now += 2000;
    QCOMPARE(TryPin(port, QStringLiteral("9001"), Loopback(4, 2)), QStringLiteral("teams"));
    room.openClue();
    player.sendJson({{QStringLiteral("type"), QStringLiteral("buzz")}});
    QVERIFY(Await([&] { return room.session.buzz().winner == 3; }));
    // The token was given under the old PIN and still brings the phone back. A new PIN shuts out
    // new guests, not players.
    player.socket.abort();
    WireClient back;
    QVERIFY(back.openWebSocket(port));
    back.sendJson(TokenMessage(token));
    QVERIFY(!back.waitForMessage(QStringLiteral("joined")).isEmpty());
}

void BuzzerAttacksTest::tokensBelongToOneGame_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("a new game") << "game";
    QTest::newRow("buzzers off and on") << "restart";
    QTest::newRow("a token made up") << "forged";
}

void BuzzerAttacksTest::tokensBelongToOneGame()
{
    QFETCH(QString, then);
    BuzzerRoom room;
    WireClient player;
    // Not const, because the forged row changes it.
    QByteArray token = JoinByPin(player, room.server->port());
    QVERIFY(!token.isEmpty());
    if (then == QLatin1String("game")) {
        // The board closes before the next game starts, and the server keeps running, so the token
        // must end with the game itself and not with a restart.
        room.session.boardClosed();
        room.game.start(3);
    } else if (then == QLatin1String("restart")) {
        room.server->stop();
        QVERIFY(room.server->start());
    } else {
        // Swaps one character for another that is sure to differ: 'A' becomes 'B', and anything
        // else becomes 'A'. The length stays the same, so the token has to be refused for its
        // content.
        token[3] = token[3] == 'A' ? 'B' : 'A';
    }
    WireClient back;
    QVERIFY(back.openWebSocket(room.server->port()));
    back.sendJson(TokenMessage(token));
    // The phone learns that its token is the trouble, which is a different reason from a wrong
    // PIN, and the connection ends.
    QCOMPARE(Reason(back.waitForMessage(QStringLiteral("refused"))), QStringLiteral("token"));
    QVERIFY(back.waitClosed());
    QVERIFY(room.server->pinWarning().isEmpty()); // a stale token is no guess at the PIN
}

// A phone whose old connection the server still holds comes back on a new
// one: the new one takes the seat, the old is told and closed.
void BuzzerAttacksTest::aTokenReplacesItsStaleSocket()
{
    BuzzerRoom room;
    WireClient stale;
    const QByteArray token = JoinByPin(stale, room.server->port(), 2);
    // value(0) gives a default player when the list is empty, so a failed join shows up as a
    // failed comparison and not as a crash.
    const int id = room.server->players().value(0).id;
    // The stale client is still connected here. That is the difference from the other returns,
    // where the old connection was dropped first.
    WireClient fresh;
    QVERIFY(fresh.openWebSocket(room.server->port()));
    fresh.sendJson(TokenMessage(token));
    const QJsonObject joined = fresh.waitForMessage(QStringLiteral("joined"));
    // Same player id and same token: the seat moves to the new connection, and a later return with
    // this token should find the same player.
    QCOMPARE(joined.value(QLatin1String("player")).toInt(), id);
    QCOMPARE(joined.value(QLatin1String("token")).toString().toLatin1(), token);
    QCOMPARE(Reason(stale.waitForMessage(QStringLiteral("refused"))), QStringLiteral("replaced"));
    QVERIFY(stale.waitClosed());
    QCOMPARE(room.server->players().size(), 1);
    QCOMPARE(room.server->players()[0].id, id);
}

// ---- Memory ----------------------------------------------------------------------

void BuzzerAttacksTest::aFloodThatDoesNotReadIsCut_data()
{
    QTest::addColumn<bool>("rateLimited");
    QTest::newRow("pings beyond the rate") << true;
    QTest::newRow("pings beyond what the queue holds") << false;
}

// Pings sent without ever reading a pong: the rate limit ends it, and
// without one the queue's bound does; the server never holds more than
// the bound for it.
void BuzzerAttacksTest::aFloodThatDoesNotReadIsCut()
{
    QFETCH(bool, rateLimited);
    BuzzerRoom room([&](BuzzerSettings &s) {
        // Both limits go up to a billion, which the test cannot reach. Only the bound on queued
        // bytes is then left to end the flood.
        if (!rateLimited)
            s.maxMessagesPerSecond = s.droppedBeforeClose = 1'000'000'000;
    });
    WireClient flood;
    QVERIFY(!JoinByPin(flood, room.server->port()).isEmpty());
    flood.stopReading();
    // 125 bytes is the largest payload a control frame may have. With its header each batch of
    // 8000 comes to about 1 MB.
    QByteArray pings;
    for (int i = 0; i < 8000; ++i)
        pings += WireClient::FrameBytes(9, QByteArray(125, 'p'));
    qint64 sent = 0;
    QElapsedTimer timer;
    timer.start();
    // A peer that does not read may not see the end either: the server's books tell.
    while (room.server->connectionCount() > 0 && sent < 512ll * 1024 * 1024 && timer.elapsed() < 20'000) {
        // Hands over a new batch only while fewer than four are still unsent, so the test's own
        // memory stays bounded when the server stops taking bytes.
        if (flood.socket.bytesToWrite() < 4 * pings.size()) {
            flood.write(pings);
            sent += pings.size();
        }
        // Client and server share this thread, so without this call neither would send or read,
        // and the loop would only end by its time limit.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QVERIFY2(room.server->connectionCount() == 0, qPrintable(QStringLiteral("%1 MB sent").arg(sent >> 20)));
    // Checks the highest amount ever queued, not the amount at the end, so a brief overshoot would
    // be caught as well.
    QVERIFY(room.server->peakQueuedBytes() <= room.settings.maxQueuedBytes);
    QCOMPARE(room.server->players().size(), 0);
}

// 512 KB of pipelined requests, none of the answers read: one answer at a
// time is queued, and the connection is cut once nothing moves.
void BuzzerAttacksTest::pipelinedRequestsWithoutReadingAreBounded()
{
    // Shortens the time a stuck answer may take, so that the cut comes within the test's patience.
    BuzzerRoom room([](BuzzerSettings &s) { s.writeTimeoutMs = 300; });
    WireClient greedy;
    QVERIFY(greedy.connectTo(room.server->port()));
    greedy.stopReading();
    const QByteArray request = "GET /buzz.js HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    QByteArray requests;
    // One request is 42 bytes, so this makes more than 12,000 of them. Answering them all in
    // advance would queue thousands of copies of the script.
    while (requests.size() < 512 * 1024)
        requests += request;
    greedy.write(requests);
    // Waits until the connection is counted. Without this, the zero checked next would already
    // hold before the server had accepted anything.
    QVERIFY(Await([&] { return room.server->connectionCount() == 1; }));
    QVERIFY(Await([&] { return room.server->connectionCount() == 0; }, 10'000));
    // The fixed limit of 16 KB is far less than the answers to all those requests would need, and
    // leaves room for one answer at a time.
    QVERIFY2(room.server->peakQueuedBytes() < 16 * 1024, qPrintable(QString::number(room.server->peakQueuedBytes())));
}

void BuzzerAttacksTest::controlFramesCountTowardTheRate()
{
    BuzzerRoom room;
    WireClient phone;
    QVERIFY(!JoinByPin(phone, room.server->port()).isEmpty());
    // The messages of the join count toward the rate. A fresh second gives the pings a full
    // allowance, and since the clock then stands still, it is not renewed during the test.
    room.now += 5000; // a fresh second, and the clock stands still
    for (int i = 0; i < 30; ++i)
        phone.sendFrame(9, "p");
    // Opcode 9 is a ping and 10 a pong. Of the 30 pings 20 are answered and the other ten are
    // dropped, without closing the connection.
    QVERIFY(AwaitWire([&] { return phone.count(10) >= 20; }, 3000));
    // Leaves time for a twenty-first pong to arrive, so that the exact count below means
    // something.
    QTest::qWait(50);
    QCOMPARE(phone.count(10), 20);
    QVERIFY(!phone.closed);
    for (int i = 0; i < 40; ++i)
        phone.sendFrame(10, "unasked"); // pongs count too
    QVERIFY(phone.waitClosed());
    // 1008 is the close code for a broken policy. The allowance was already spent, so these 40
    // frames were all over the rate, and enough of that ends the connection.
    QCOMPARE(phone.closeCode(), 1008);
    QCOMPARE(phone.count(10), 20);
}

// ---- Slow and idle connections ----------------------------------------------------

void BuzzerAttacksTest::halfSentHeadsMeetTheirDeadline()
{
    // This deadline runs in real time, so a short one keeps the test quick.
    BuzzerRoom room([](BuzzerSettings &s) { s.headerTimeoutMs = 200; });
    std::vector<std::unique_ptr<WireClient>> slow;
    // Even clients send nothing at all and odd ones stop inside a header field. Each has its own
    // address, so the limit for a single address plays no part.
    for (int i = 0; i < 20; ++i) {
        slow.push_back(std::make_unique<WireClient>(Loopback(5, i)));
        QVERIFY(slow.back()->connectTo(room.server->port()));
        if (i % 2)
            slow.back()->write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
    }
    QElapsedTimer timer;
    timer.start();
    for (size_t i = 0; i < slow.size(); ++i) {
        QVERIFY(slow[i]->waitClosed());
        // Only a client that had begun a request is expected to get the 408. For the silent ones
        // it is enough that they are closed.
        if (i % 2)
            QCOMPARE(slow[i]->status(0), 408);
    }
    // The deadlines have to run side by side. Twenty of 200 ms one after the other would take four
    // seconds.
    QVERIFY(timer.elapsed() < 2000);
    QCOMPARE(room.server->connectionCount(), 0);
}

void BuzzerAttacksTest::oneAddressCannotFillTheWaitingRoom()
{
    // Of 16 waiting places one address may hold 8, so the other 8 stay within reach of everyone
    // else.
    BuzzerRoom room([](BuzzerSettings &s) {
        s.maxWaitingConnections = 16;
        s.maxWaitingPerAddress = 8;
    });
    std::vector<std::unique_ptr<WireClient>> idle;
    // The result of connectTo is not checked, because the server may turn these connections away
    // and that is what is being tested.
    for (int i = 0; i < 40; ++i) {
        idle.push_back(std::make_unique<WireClient>(Loopback(0, 0, 2)));
        idle.back()->connectTo(room.server->port());
        idle.back()->write("GET / HTTP/1.1\r\n");
    }
    // A count of at most 8 could also be seen early, before all 40 had arrived. The pause and the
    // exact comparison after it rule that out.
    QVERIFY(Await([&] { return room.server->connectionCount() <= 8; }));
    QTest::qWait(50);
    QCOMPARE(room.server->connectionCount(), 8);
    WireClient phone;
    QVERIFY(!JoinByPin(phone, room.server->port()).isEmpty());
    QCOMPARE(RawHttp(room.server->port(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").status, 200);
}

// Ten addresses hold the waiting room with half-sent requests and reopen
// each one the moment it drops; phones from elsewhere still join, each
// within two seconds.
void BuzzerAttacksTest::aFloodFromManyAddressesCrowdsOutOnlyItself()
{
    BuzzerRoom room([](BuzzerSettings &s) {
        s.maxWaitingConnections = 16;
        s.maxWaitingPerAddress = 8;
    });
    const quint16 port = room.server->port();
    // Ten addresses with the 8 places each may hold make 80 connections for 16 places, so the
    // flood keeps within the limit per address and still overfills the room.
    std::vector<std::unique_ptr<WireClient>> attack(80);
    // Replaces only slots that are empty or closed. Slot i belongs to address i % 10, so a
    // reopened connection comes from the same address as before.
    const auto reopen = [&] {
        for (size_t i = 0; i < attack.size(); ++i) {
            if (attack[i] && !attack[i]->closed)
                continue;
            attack[i] = std::make_unique<WireClient>(Loopback(6, int(i % 10)));
            // Connects without waiting for the result, so that the flood is not slowed down by its
            // own connections.
            attack[i]->socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
            attack[i]->write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
        }
    };
    reopen();
    QTest::qWait(100);
    for (int n = 0; n < 10; ++n) {
        reopen();
        QElapsedTimer timer;
        timer.start();
        WireClient phone;
        QVERIFY(phone.openWebSocket(port));
        phone.sendJson(PinMessage(kRightPin));
        // Floods again between the phone's PIN and its answer, when the phone has not been let in
        // yet and could still be crowded out.
        reopen();
        QVERIFY(!phone.waitForMessage(QStringLiteral("teams"), 2000).isEmpty());
        // The clock started before the handshake, so the two seconds cover connecting as well as
        // the answer.
        QVERIFY(timer.elapsed() < 2000);
    }
    // 16 waiting connections, plus at most the ten phones of the loop above, whose ends the server
    // may not have noticed yet.
    QVERIFY(room.server->connectionCount() <= 16 + 10);
}

void BuzzerAttacksTest::idleKeptAliveConnectionsMakeRoom()
{
    // With a minute of keep-alive none of the idle connections leaves by itself during the test,
    // so the one that goes has made room.
    BuzzerRoom room([](BuzzerSettings &s) {
        s.maxWaitingConnections = 8;
        s.keepAliveMs = 60'000;
    });
    std::vector<std::unique_ptr<WireClient>> idle;
    // Each one gets a complete answer first, which makes it idle and not half-sent. The eight of
    // them fill the waiting room exactly.
    for (int i = 0; i < 8; ++i) {
        idle.push_back(std::make_unique<WireClient>(Loopback(7, i)));
        QVERIFY(idle.back()->connectTo(room.server->port()));
        idle.back()->write("GET /buzz.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QCOMPARE(idle.back()->answer().status, 200);
    }
    QCOMPARE(room.server->connectionCount(), 8);
    // The ninth connection finds no free place, so it can only join if an idle one is given up for
    // it.
    WireClient phone;
    QVERIFY(!JoinByPin(phone, room.server->port()).isEmpty());
    QVERIFY(idle.front()->waitClosed()); // the oldest idle one made room, with a goodbye
    QCOMPARE(idle.front()->socket.error(), QAbstractSocket::RemoteHostClosedError);
}

void BuzzerAttacksTest::joinedPhonesKeepTheirRoom()
{
    // Four players and four waiting places are counted apart: a full waiting room must not cost a
    // joined phone its seat.
    BuzzerRoom room([](BuzzerSettings &s) {
        s.maxPlayers = 4;
        s.maxWaitingConnections = 4;
        s.maxWaitingPerAddress = 2;
    });
    const quint16 port = room.server->port();
    std::vector<std::unique_ptr<WireClient>> phones;
    for (int i = 0; i < 4; ++i) {
        phones.push_back(std::make_unique<WireClient>());
        QVERIFY(!JoinByPin(*phones.back(), port, 1 + i % 3).isEmpty());
    }
    std::vector<std::unique_ptr<WireClient>> idle;
    for (int i = 0; i < 30; ++i) {
        idle.push_back(std::make_unique<WireClient>(Loopback(8, i % 3)));
        idle.back()->connectTo(port);
        idle.back()->write("GET / HTTP/1.1\r\n");
    }
    // A fixed pause, as there is nothing to wait for: the test is that the flood changes nothing
    // for the players.
    QTest::qWait(100);
    QCOMPARE(room.server->players().size(), 4);
    room.openClue();
    // The phone at index 1 joined team 1 + 1 % 3, which is 2, so its buzz has to make team 2 the
    // winner.
    phones[1]->sendJson({{QStringLiteral("type"), QStringLiteral("buzz")}});
    QVERIFY(Await([&] { return room.session.buzz().winner == 2; }));
    for (auto &p : phones)
        QVERIFY(!p->closed);
}

// ---- Host and Origin --------------------------------------------------------------

void BuzzerAttacksTest::onlyServedNamesMayCallIn_data()
{
    // Holds just the Host and Origin fields. The column webSocket decides whether they go into an
    // upgrade or a plain page request. A wrong Host gives 421 and a wrong Origin 403.
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<bool>("webSocket");
    QTest::addColumn<int>("status");
    QTest::newRow("a rebound name") << QByteArray("Host: evil.example:PORT\r\nOrigin: http://evil.example:PORT\r\n")
                                    << true << 421;
    QTest::newRow("a rebound name, the page") << QByteArray("Host: evil.example:PORT\r\n") << false << 421;
    QTest::newRow("another port") << QByteArray("Host: 127.0.0.1:1\r\n") << false << 421;
    QTest::newRow("a foreign page") << QByteArray("Host: 127.0.0.1:PORT\r\nOrigin: http://evil.example:PORT\r\n")
                                    << true << 403;
    QTest::newRow("a page on another port")
        << QByteArray("Host: 127.0.0.1:PORT\r\nOrigin: http://127.0.0.1:1\r\n") << true << 403;
    QTest::newRow("an opaque origin") << QByteArray("Host: 127.0.0.1:PORT\r\nOrigin: null\r\n") << true << 403;
    QTest::newRow("https") << QByteArray("Host: 127.0.0.1:PORT\r\nOrigin: https://127.0.0.1:PORT\r\n") << true << 403;
    // Once the port is filled in, this origin begins with the right one, so a comparison of
    // beginnings would let it through. It has to be compared whole.
    QTest::newRow("the address inside a name")
        << QByteArray("Host: 127.0.0.1:PORT\r\nOrigin: http://127.0.0.1:PORT.evil.example\r\n") << true << 403;
    QTest::newRow("our own page") << QByteArray("Host: 127.0.0.1:PORT\r\nOrigin: http://127.0.0.1:PORT\r\n") << true
                                  << 101;
    QTest::newRow("our own page as localhost")
        << QByteArray("Host: localhost:PORT\r\nOrigin: http://localhost:PORT\r\n") << true << 101;
    // A client that is not a web page sends no Origin, and its absence is accepted. The value
    // "null" two groups further up is an Origin that is present and is refused.
    QTest::newRow("a button box, no origin") << QByteArray("Host: 127.0.0.1:PORT\r\n") << true << 101;
    QTest::newRow("the page") << QByteArray("Host: 127.0.0.1:PORT\r\n") << false << 200;
    QTest::newRow("the page, no port") << QByteArray("Host: 127.0.0.1\r\n") << false << 200;
}

void BuzzerAttacksTest::onlyServedNamesMayCallIn()
{
    QFETCH(QByteArray, fields);
    QFETCH(bool, webSocket);
    QFETCH(int, status);
    BuzzerRoom room;
    const quint16 port = room.server->port();
    QByteArray request = webSocket ? "GET /ws HTTP/1.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                                     "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                   : "GET / HTTP/1.1\r\n";
    // The fields end with their own line breaks, so the one added here is the blank line that
    // closes the head.
    request += Substituted(fields, port).toLatin1() + "\r\n";
    WireClient client;
    QVERIFY(client.connectTo(port));
    client.write(request);
    QCOMPARE(client.status(), status);
    // Refused connections are closed and leave the count. Those that were answered with 200 or 101
    // may stay open, so nothing is asked of them here.
    if (status >= 400) {
        QVERIFY(client.waitClosed());
        QCOMPARE(room.server->connectionCount(), 0);
    }
}

// ---- HTTP and WebSocket details ---------------------------------------------------

void BuzzerAttacksTest::connectionCloseIsHonoured_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Connection: close") << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
                                       << true;
    // The default turned around between the versions: without a Connection field, HTTP/1.0 closes
    // after the answer and HTTP/1.1 stays open.
    QTest::newRow("HTTP/1.0") << QByteArray("GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n") << true;
    QTest::newRow("HTTP/1.0, kept alive")
        << QByteArray("GET / HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n") << false;
    QTest::newRow("HTTP/1.1") << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n") << false;
}

void BuzzerAttacksTest::connectionCloseIsHonoured()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, closes);
    BuzzerRoom room;
    WireClient client;
    QVERIFY(client.connectTo(room.server->port()));
    client.write(request);
    const WireClient::Answer answer = client.answer();
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.field("connection"), closes ? QByteArray("close") : QByteArray("keep-alive"));
    // waitClosed returns whether the end came in time. A connection that should close gets three
    // seconds, while one that should stay is watched for 300 ms and must give false.
    QCOMPARE(client.waitClosed(closes ? 3000 : 300), closes);
    QCOMPARE(room.server->connectionCount(), closes ? 0 : 1);
}

void BuzzerAttacksTest::idleKeptAliveConnectionsClose()
{
    BuzzerRoom room([](BuzzerSettings &s) { s.keepAliveMs = 200; });
    WireClient client;
    QVERIFY(client.connectTo(room.server->port()));
    client.write("GET /buzz.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QCOMPARE(client.answer().status, 200);
    // The wait for the next request has to start anew with each answer, so this connection lives
    // past the first 200 ms if need be.
    client.write("GET /icon.png HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"); // a second request in time
    QCOMPARE(client.answer().status, 200);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(client.waitClosed());
    // The limit is 200 ms, but the clock here starts only once the answer has been read, after the
    // server began to count. The 50 ms of slack allow for that.
    QVERIFY(timer.elapsed() >= 150);
    QCOMPARE(room.server->connectionCount(), 0);
}

void BuzzerAttacksTest::headAnswersWithoutABody()
{
    BuzzerRoom room;
    WireClient client;
    QVERIFY(client.connectTo(room.server->port()));
    // Both requests go out in one write. If the HEAD answer carried a body, its bytes would stand
    // where the next answer's status line is expected, and the GET would fail to parse.
    client.write("HEAD /buzz.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\nGET /buzz.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // The argument tells the client not to wait for a body, although content-length names one.
    const WireClient::Answer head = client.answer(true);
    const WireClient::Answer get = client.answer();
    QCOMPARE(head.status, 200);
    QCOMPARE(get.status, 200); // the next bytes are the next answer: no body came with HEAD
    // HEAD has to state the length that GET would send, which is taken here from the body really
    // received.
    QCOMPARE(head.field("content-length"), QByteArray::number(get.body.size()));
    QCOMPARE(head.field("content-type"), QByteArray("text/css; charset=utf-8"));
    QVERIFY(get.body.contains(".buzz"));
}

void BuzzerAttacksTest::pipelinedRequestsAreAnsweredInOrder()
{
    BuzzerRoom room;
    WireClient client;
    QVERIFY(client.connectTo(room.server->port()));
    // The unknown path in the middle must not end the connection or disturb the order. Only the
    // last request asks for the close.
    client.write("GET /buzz.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                 "GET /nothing HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                 "GET /buzz.js HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    // The three calls run from left to right, so each variable holds the answer in the order it
    // arrived.
    const WireClient::Answer css = client.answer(), missing = client.answer(), js = client.answer();
    QCOMPARE(css.status, 200);
    QVERIFY(css.body.contains(".buzz"));
    QCOMPARE(missing.status, 404);
    QCOMPARE(js.status, 200);
    QVERIFY(js.body.contains("textContent"));
    QVERIFY(client.waitClosed());
}

void BuzzerAttacksTest::unmaskedFramesClose()
{
    BuzzerRoom room;
    WireClient phone;
    QVERIFY(!JoinByPin(phone, room.server->port()).isEmpty());
    // The message itself would be a correct buzz from a joined phone. The missing mask alone has
    // to end the connection, with the protocol error 1002.
    phone.write(WireClient::FrameBytes(1, R"({"type":"buzz"})", false));
    QVERIFY(phone.waitClosed());
    QCOMPARE(phone.closeCode(), 1002);
    // The phone leaves the list of players as well, though the server may do this slightly after
    // the client has seen the close.
    QVERIFY(Await([&] { return room.server->players().isEmpty(); }));
}

// Sockets and timers need an event loop but no windows, so this test runs without a display.
QTEST_GUILESS_MAIN(BuzzerAttacksTest)
#include "tst_buzzerattacks.moc"
