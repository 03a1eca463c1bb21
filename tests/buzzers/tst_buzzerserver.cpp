// The buzzer server with real WebSocket clients on loopback: joining, the
// PIN and its limits, who wins a buzz, the lock-outs, the states in which
// buzzers are closed, and every kind of bad input from the network.
#include "BuzzerRoom.h"

#include <QJsonArray>
#include <QSignalSpy>

using namespace pryxtest;
using pryx::buzzers::BuzzerSettings;

namespace {

// For tests that open a socket by hand and need to stop at the PIN step; tests that want a phone
// already in a team call join instead.
QJsonObject Pin(const QString &pin)
{
    return {{QStringLiteral("type"), QStringLiteral("pin")}, {QStringLiteral("pin"), pin}};
}

} // namespace

// Each test builds its own BuzzerRoom, so players, PINs and wrong-PIN counts do not carry over to
// the next. Phones talk to the server over sockets, so a test has to wait for a message or a phase
// before it checks what the phone knows, while the game itself is driven directly through
// room.session and room.game. Lock-outs, PIN waits and the message allowance follow room.now,
// which tests move by hand; the PIN and header timeouts pass in real time.
class BuzzerServerTest : public QObject {
    Q_OBJECT
private slots:
    void joinsAndWinsABuzz();
    void everyPhoneLearnsWhoBuzzed();
    void exactlyOneOfManyWins();
    void wrongPinIsRefusedAndClosed();
    void fiveWrongPinsMakeTheAddressWait();
    void aSocketWithoutPinIsClosed();
    void noGameNoEntry();
    void earlyBuzzLocksThePhoneOut();
    void wrongReplyOpensForTheOthers();
    void closedStates_data();
    void closedStates();
    void badMessages_data();
    void badMessages();
    void oversizedAndBinaryFramesClose_data();
    void oversizedAndBinaryFramesClose();
    void floodsAreDroppedThenClosed();
    void aSteadyPhoneIsNeverCut();
    void onlyFixedRoutes_data();
    void onlyFixedRoutes();
    void thePageAndItsHeaders();
    void webSocketOnlyOnItsPathAndOrigin();
    void slowHttpClientsAreCut();
    void atMostSoManyPlayers();
    void idleSocketsAreClosed();
    void aNewGameHasANewPin();
    void aResumedGameHasAPin();
    void stopClosesEverything();
};

void BuzzerServerTest::joinsAndWinsABuzz()
{
    BuzzerRoom room;
    QVERIFY(room.started);
    // PINs are predictable here: 4271 for the room's first game and 9001 for the one after it, so
    // tests can write them out.
    QCOMPARE(room.server->pin(), QStringLiteral("4271"));
    QVERIFY(room.server->address().startsWith(QStringLiteral("http://127.0.0.1:")));
    QVERIFY(!room.server->qrImage().isNull());
    // A spy records signals from its construction on, so both have to exist before the join and
    // the buzz.
    QSignalSpy players(room.server.get(), &pryx::buzzers::BuzzerServer::playersChanged);
    QSignalSpy buzzed(room.server.get(), &pryx::buzzers::BuzzerServer::buzzed);

    Phone phone;
    QVERIFY(phone.join(room, 2, QStringLiteral("  Ada  ")));
    // The teams message comes after the right PIN and before the join. Its array starts at 0, so
    // index 1 is team 2.
    const QJsonArray teams = phone.last(QStringLiteral("teams")).value(QLatin1String("teams")).toArray();
    QCOMPARE(teams.size(), 3);
    QCOMPARE(teams[1].toObject().value(QLatin1String("name")).toString(), QStringLiteral("Team 2"));
    const QJsonObject joined = phone.last(QStringLiteral("joined"));
    QCOMPARE(joined.value(QLatin1String("team")).toInt(), 2);
    // The phone asked for "  Ada  "; the spaces around the name are gone both in the reply and in
    // the server's own list.
    QCOMPARE(joined.value(QLatin1String("nickname")).toString(), QStringLiteral("Ada"));
    QCOMPARE(phone.last(QStringLiteral("state")).value(QLatin1String("phase")).toString(), QStringLiteral("idle"));
    QCOMPARE(room.server->players().size(), 1);
    QCOMPARE(room.server->players()[0].nickname, QStringLiteral("Ada"));
    QVERIFY(players.size() >= 1);

    room.openClue();
    QVERIFY(room.session.buzz().open);
    QVERIFY(phone.waitForPhase(QStringLiteral("open")));
    phone.buzz();
    QVERIFY(phone.waitForPhase(QStringLiteral("buzzed")));
    const QJsonObject winner = phone.last(QStringLiteral("state")).value(QLatin1String("winner")).toObject();
    QCOMPARE(winner.value(QLatin1String("team")).toInt(), 2);
    QCOMPARE(winner.value(QLatin1String("nickname")).toString(), QStringLiteral("Ada"));
    // Several phones can sit in one team, so the winner also carries the player number that this
    // phone was given when it joined.
    QCOMPARE(winner.value(QLatin1String("player")).toInt(), joined.value(QLatin1String("player")).toInt());
    QCOMPARE(room.session.buzz().winner, 2);
    QVERIFY(!room.session.buzz().open);
    QCOMPARE(buzzed.size(), 1);
    QCOMPARE(room.server->winnerPlayer(), joined.value(QLatin1String("player")).toInt());
}

void BuzzerServerTest::everyPhoneLearnsWhoBuzzed()
{
    BuzzerRoom room;
    Phone a, b, c;
    QVERIFY(a.join(room, 1));
    QVERIFY(b.join(room, 2, QStringLiteral("Bo")));
    QVERIFY(c.join(room, 3));
    room.session.correctScore(2, 300);
    room.openClue();
    // No wait for "open" is needed first: openClue has opened the buzzers in the session by the
    // time it returns, so a buzz sent after it finds them open.
    b.buzz();
    for (Phone *p : {&a, &b, &c}) {
        QVERIFY(p->waitForPhase(QStringLiteral("buzzed")));
        const QJsonObject state = p->last(QStringLiteral("state"));
        QCOMPARE(state.value(QLatin1String("winner")).toObject().value(QLatin1String("name")).toString(),
                 QStringLiteral("Team 2"));
        // Every state message carries the scores, indexed from 0: the 300 points given to team 2
        // above are at index 1.
        QCOMPARE(state.value(QLatin1String("scores")).toArray()[1].toInt(), 300);
    }
    room.showReply();
    QVERIFY(a.waitForPhase(QStringLiteral("buzzed"))); // the winner stays shown with the reply
    room.closeClue();
    QVERIFY(a.waitForPhase(QStringLiteral("idle")));
}

void BuzzerServerTest::exactlyOneOfManyWins()
{
    BuzzerRoom room;
    std::vector<std::unique_ptr<Phone>> phones;
    for (int i = 0; i < 12; ++i) {
        phones.push_back(std::make_unique<Phone>());
        // 1 + i % 3 deals the phones out as teams 1, 2, 3, 1 and so on, four to a team. The
        // winner's three teammates therefore lose the race as well.
        QVERIFY(phones.back()->join(room, 1 + i % 3));
    }
    QSignalSpy won(&room.session, &pryx::GameSession::buzzWon);
    room.openClue();
    // Waiting for all phones before the first buzz makes this a race between open buzzers, not
    // between phones still learning of the clue.
    for (auto &p : phones)
        QVERIFY(p->waitForPhase(QStringLiteral("open")));
    for (auto &p : phones)
        p->buzz();
    for (auto &p : phones)
        QVERIFY(p->waitForPhase(QStringLiteral("buzzed")));
    // Each loser is told once, so twelve phones give 12 - 1 = 11 lockouts. Reaching 11 also shows
    // that the server has handled every buzz, which makes the count of wins below final.
    QVERIFY(Await([&] {
        int lockouts = 0;
        for (auto &p : phones)
            lockouts += p->count(QStringLiteral("lockout"));
        return lockouts == 11;
    }));
    QCOMPARE(won.size(), 1);
}

void BuzzerServerTest::wrongPinIsRefusedAndClosed()
{
    BuzzerRoom room;
    Phone phone;
    QVERIFY(phone.open(room.socketUrl()));
    phone.send(Pin(QStringLiteral("1111")));
    QVERIFY(phone.waitClosed());
    // The reason is sent before the socket closes, so it can be read after the close. No teams
    // message means that nothing about the game was told to a phone without the PIN.
    QCOMPARE(phone.last(QStringLiteral("refused")).value(QLatin1String("reason")).toString(), QStringLiteral("pin"));
    QCOMPARE(phone.count(QStringLiteral("teams")), 0);
    QCOMPARE(room.server->players().size(), 0);
}

void BuzzerServerTest::fiveWrongPinsMakeTheAddressWait()
{
    // The limit is set here so that the loop below does not depend on the default.
    BuzzerRoom room([](BuzzerSettings &s) { s.wrongPinsPerAddress = 5; });
    // A wrong PIN closes its socket, so each attempt needs a new one, and the count has to be kept
    // for the address. Attempts 1 to 4 are answered with "pin"; the fifth already gets "wait" and
    // the time to wait.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        Phone phone;
        QVERIFY(phone.open(room.socketUrl()));
        phone.send(Pin(QStringLiteral("0000")));
        QVERIFY(phone.waitClosed());
        const QJsonObject refused = phone.last(QStringLiteral("refused"));
        QCOMPARE(refused.value(QLatin1String("reason")).toString(),
                 attempt < 5 ? QStringLiteral("pin") : QStringLiteral("wait"));
        if (attempt == 5)
            QCOMPARE(refused.value(QLatin1String("retryAfter")).toInt(), 30);
    }
    {
        Phone phone; // even the right PIN waits
        QVERIFY(phone.open(room.socketUrl()));
        phone.send(Pin(QStringLiteral("4271")));
        QVERIFY(phone.waitClosed());
        QCOMPARE(phone.last(QStringLiteral("refused")).value(QLatin1String("reason")).toString(),
                 QStringLiteral("wait"));
    }
    // room.now is in milliseconds, retryAfter in seconds: 30 * 1000 = 30'000. At exactly that
    // moment the address may try again.
    room.now += 30'000;
    Phone phone;
    QVERIFY(phone.join(room, 1));
}

void BuzzerServerTest::aSocketWithoutPinIsClosed()
{
    // This timeout runs in real time: room.now never moves in this test, yet both sockets are
    // closed.
    BuzzerRoom room([](BuzzerSettings &s) { s.pinTimeoutMs = 150; });
    Phone silent, chatty;
    QVERIFY(silent.open(room.socketUrl()));
    QVERIFY(chatty.open(room.socketUrl()));
    // Messages other than the PIN do not keep a socket in.
    chatty.send({{QStringLiteral("type"), QStringLiteral("ping")}});
    chatty.buzz();
    QVERIFY(silent.waitClosed());
    QVERIFY(chatty.waitClosed());
    QCOMPARE(silent.last(QStringLiteral("refused")).value(QLatin1String("reason")).toString(),
             QStringLiteral("timeout"));
    // The server may notice a closed socket later than the phone does, so its count is polled
    // instead of compared once.
    QVERIFY(Await([&] { return room.server->socketCount() == 0; }));
}

void BuzzerServerTest::noGameNoEntry()
{
    BuzzerRoom room;
    // Ending the game clears the PIN. The socket is still accepted, and the old PIN is answered
    // with "nogame" instead of "pin", so a phone can tell a missing game from a typing error.
    room.session.boardClosed();
    QVERIFY(room.server->pin().isEmpty());
    Phone phone;
    QVERIFY(phone.open(room.socketUrl()));
    phone.send(Pin(QStringLiteral("4271")));
    QVERIFY(phone.waitClosed());
    QCOMPARE(phone.last(QStringLiteral("refused")).value(QLatin1String("reason")).toString(), QStringLiteral("nogame"));
}

void BuzzerServerTest::earlyBuzzLocksThePhoneOut()
{
    BuzzerRoom room;
    Phone early, other;
    QVERIFY(early.join(room, 1));
    QVERIFY(other.join(room, 2));
    // Counting room.now from this buzz, the lock-out lasts until 250. The clue opens at 100, where
    // a second buzz is ignored; the third comes at 100 + 151 = 251, just past the end, and wins.
    early.buzz(); // no clue yet
    QVERIFY(early.waitFor(QStringLiteral("lockout")));
    QCOMPARE(early.last(QStringLiteral("lockout")).value(QLatin1String("ms")).toInt(), 250);
    room.now += 100;
    room.openClue();
    // A locked-out phone is still sent the state; the lock-out affects its buzz, not what it is
    // told.
    QVERIFY(early.waitForPhase(QStringLiteral("open")));
    early.buzz(); // 100 ms after the early one: still locked out, ignored
    other.send({{QStringLiteral("type"), QStringLiteral("ping")}});
    QVERIFY(other.waitFor(QStringLiteral("pong"))); // the server has seen both by now
    QCOMPARE(room.session.buzz().winner, 0);
    // The ignored buzz gets no second message and does not start the lock-out again. Had it done
    // so at 100, the phone would be locked until 350 and the buzz at 251 would fail.
    QCOMPARE(early.count(QStringLiteral("lockout")), 1);
    room.now += 151;
    early.buzz();
    QVERIFY(early.waitForPhase(QStringLiteral("buzzed")));
    QCOMPARE(room.session.buzz().winner, 1);
}

void BuzzerServerTest::wrongReplyOpensForTheOthers()
{
    // With two teams, two wrong replies are enough to leave nobody who may buzz.
    BuzzerRoom room({}, 2);
    Phone one, two;
    QVERIFY(one.join(room, 1));
    QVERIFY(two.join(room, 2));
    room.openClue();
    QVERIFY(one.waitForPhase(QStringLiteral("open")));
    one.buzz();
    QVERIFY(two.waitForPhase(QStringLiteral("buzzed")));

    room.judgeWrong(); // what the host's Shift+1 does
    QVERIFY(two.waitForPhase(QStringLiteral("open")));
    QCOMPARE(two.last(QStringLiteral("state")).value(QLatin1String("lockedOut")).toArray(), QJsonArray({1}));
    // A whole second is longer than the 250 ms lock-out for an early buzz, so the refusal that
    // follows comes from team 1's wrong reply and not from timing.
    room.now += 1000;
    one.buzz(); // team 1 sits out this clue
    QVERIFY(one.waitFor(QStringLiteral("lockout")));
    QCOMPARE(room.session.buzz().winner, 0);
    two.buzz();
    QVERIFY(one.waitForPhase(QStringLiteral("buzzed")));
    QCOMPARE(room.session.buzz().winner, 2);

    room.judgeWrong(); // wrong again: nobody is left, buzzers stay closed
    // "clue" means that a clue is still up but closed to buzzes, unlike "idle", which phones see
    // once it is gone.
    QVERIFY(one.waitForPhase(QStringLiteral("clue")));
    QVERIFY(!room.session.buzz().open);

    room.closeClue();
    room.openClue(8); // a new clue: everyone may buzz again
    QVERIFY(one.waitForPhase(QStringLiteral("open")));
    QCOMPARE(one.last(QStringLiteral("state")).value(QLatin1String("lockedOut")).toArray().size(), 0);
}

void BuzzerServerTest::closedStates_data()
{
    QTest::addColumn<QString>("when");
    // Each string picks a branch in closedStates. "idle" has none, because a new room has no clue
    // up.
    QTest::newRow("no clue") << "idle";
    QTest::newRow("the zoom, before the answer") << "zoom";
    QTest::newRow("the reply is shown") << "reply";
    QTest::newRow("the clue closed") << "closed";
    QTest::newRow("a daily double") << "dailydouble";
    QTest::newRow("the final") << "final";
    QTest::newRow("buzzers turned off") << "off";
}

void BuzzerServerTest::closedStates()
{
    QFETCH(QString, when);
    BuzzerRoom room;
    Phone phone;
    QVERIFY(phone.join(room, 3));
    if (when == QLatin1String("zoom")) {
        room.game.showSteps = false; // the zoom has not yet ended
        room.session.chooseCell(4);
    } else if (when == QLatin1String("reply")) {
        room.openClue();
        room.showReply();
    } else if (when == QLatin1String("closed")) {
        room.openClue();
        room.closeClue();
    } else if (when == QLatin1String("dailydouble")) {
        // The flag after the cell makes the clue a daily double; the one after that, used in the
        // next branch, makes it the final.
        room.openClue(5, true);
    } else if (when == QLatin1String("final")) {
        room.openClue(0, false, true);
    } else if (when == QLatin1String("off")) {
        room.openClue();
        // The clue is opened first, so turning buzzers off has to close ones that are already
        // open.
        room.session.setBuzzersEnabled(false);
    }
    QVERIFY(!room.session.buzz().open);
    phone.buzz();
    // A buzz in a closed state is answered, not silently dropped, so the phone can show that it
    // was too early.
    QVERIFY(phone.waitFor(QStringLiteral("lockout")));
    QCOMPARE(room.session.buzz().winner, 0);
}

void BuzzerServerTest::badMessages_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("not JSON") << QByteArray("buzz!");
    QTest::newRow("half an object") << QByteArray(R"({"type":"buzz")");
    // Valid JSON but not an object, so a successful parse alone is not enough to read a type from
    // it.
    QTest::newRow("null") << QByteArray("null");
    // If the server obeyed this, team 3 would gain 1000 points; the score check in badMessages
    // would then fail.
    QTest::newRow("unknown type") << QByteArray(R"({"type":"score","team":3,"delta":1000})");
    // Well formed and naming a team that exists, but the phone already sits in team 3 and must
    // stay there.
    QTest::newRow("join another team") << QByteArray(R"({"type":"join","team":1})");
    QTest::newRow("team beyond the game") << QByteArray(R"({"type":"join","team":9})");
    // Before entry a wrong PIN closes the socket; from a phone that has already joined it is
    // ignored.
    QTest::newRow("a second PIN") << QByteArray(R"({"type":"pin","pin":"0000"})");
    // The bytes FF and FE never occur in UTF-8. The row also asks for team 1, so accepting it
    // would show up as a changed team.
    QTest::newRow("invalid UTF-8 in a nickname")
        << QByteArray("{\"type\":\"join\",\"team\":1,\"nickname\":\"\xff\xfe\"}");
}

// Checked and dropped: the phone stays in its team, nothing changes.
void BuzzerServerTest::badMessages()
{
    QFETCH(QByteArray, text);
    BuzzerRoom room;
    Phone phone;
    QVERIFY(phone.join(room, 3));
    phone.sendRaw(text);
    // Messages on one socket arrive in the order sent, so the pong shows that the bad text has
    // been dealt with before the checks below.
    phone.send({{QStringLiteral("type"), QStringLiteral("ping")}});
    QVERIFY(phone.waitFor(QStringLiteral("pong")));
    QVERIFY(!phone.disconnected);
    QCOMPARE(room.server->players().size(), 1);
    QCOMPARE(room.server->players()[0].team, 3);
    QCOMPARE(room.session.score(3), 0);
    // The phone has to remain fully usable: it can still win a clue.
    room.openClue();
    phone.buzz();
    QVERIFY(phone.waitForPhase(QStringLiteral("buzzed")));
}

void BuzzerServerTest::oversizedAndBinaryFramesClose_data()
{
    QTest::addColumn<bool>("binary");
    QTest::addColumn<int>("size");
    QTest::newRow("a 2 KiB text frame") << false << 2048;
    QTest::newRow("a 64 KiB text frame") << false << 65536;
    QTest::newRow("a binary frame") << true << 16;
}

void BuzzerServerTest::oversizedAndBinaryFramesClose()
{
    QFETCH(bool, binary);
    QFETCH(int, size);
    BuzzerRoom room;
    Phone phone;
    QVERIFY(phone.join(room, 1));
    // Each kind of frame breaks one rule. The text is a well-formed ping that is merely too long,
    // and the binary frame has just 16 bytes, so there it is the kind that closes the socket.
    if (binary)
        phone.socket.sendBinaryMessage(QByteArray(size, 'b'));
    else
        phone.sendRaw(QByteArray(R"({"type":"ping","pad":")") + QByteArray(size, 'x') + "\"}");
    QVERIFY(phone.waitClosed());
    QCOMPARE(phone.count(QStringLiteral("pong")), 0);
    // Closing also gives up the player's place, which may take a moment on the server's side.
    QVERIFY(Await([&] { return room.server->players().isEmpty(); }));
}

void BuzzerServerTest::floodsAreDroppedThenClosed()
{
    BuzzerRoom room;
    Phone flood;
    QVERIFY(flood.join(room, 1));
    room.now += 5000; // a fresh second
    // room.now stands still, so all 30 pings fall within the same second: 20 are answered and 10
    // are dropped.
    for (int i = 0; i < 30; ++i)
        flood.send({{QStringLiteral("type"), QStringLiteral("ping")}});
    QVERIFY(flood.waitFor(QStringLiteral("pong"), 20));
    // A 21st pong would need time to arrive; without this pause the count could pass too early.
    QTest::qWait(50);
    QCOMPARE(flood.count(QStringLiteral("pong")), 20); // the rest of the second is dropped
    QVERIFY(!flood.disconnected);
    // Still the same second, now with 90 pings in all. Dropping turns into closing, and none of
    // these gets a pong.
    for (int i = 0; i < 60; ++i)
        flood.send({{QStringLiteral("type"), QStringLiteral("ping")}});
    QVERIFY(flood.waitClosed()); // it kept going
    QCOMPARE(flood.count(QStringLiteral("pong")), 20);
}

void BuzzerServerTest::aSteadyPhoneIsNeverCut()
{
    BuzzerRoom room;
    Phone phone;
    QVERIFY(phone.join(room, 2));
    for (int second = 1; second <= 5; ++second) {
        room.now += 1000;
        // Twenty a second is exactly the allowance that the flood test measures. Moving the clock
        // by 1000 first renews it each round, so every ping is answered and the total grows by 20
        // a round, to 100.
        for (int i = 0; i < 20; ++i)
            phone.send({{QStringLiteral("type"), QStringLiteral("ping")}});
        QVERIFY(phone.waitFor(QStringLiteral("pong"), 20 * second));
    }
    QVERIFY(!phone.disconnected);
}

void BuzzerServerTest::onlyFixedRoutes_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("a file's name") << QByteArray("/index.html");
    // The script is served as /buzz.js, so a correct file name under another folder must not find
    // it.
    QTest::newRow("the resource folder") << QByteArray("/web/buzz.js");
    QTest::newRow("dot dot") << QByteArray("/../../etc/passwd");
    QTest::newRow("dot dot, encoded") << QByteArray("/%2e%2e/%2e%2e/etc/passwd");
    // %2F is an encoded slash. Decoding it must not turn the path into one that is served.
    QTest::newRow("an encoded slash") << QByteArray("/buzzers%2Fbuzz.js");
    QTest::newRow("a NUL") << QByteArray("/buzz.js%00.png");
    QTest::newRow("a double slash") << QByteArray("//etc/passwd");
    QTest::newRow("a trailing slash") << QByteArray("/buzz.js/");
    // This path takes WebSocket handshakes; a plain GET without the upgrade headers finds nothing
    // there.
    QTest::newRow("the WebSocket's path as a page") << QByteArray("/ws");
    QTest::newRow("a qrc path") << QByteArray("/:/buzzers/index.html");
    // At 4001 bytes the path still gets a proper 404 and not just a dropped connection.
    QTest::newRow("a long path") << (QByteArray("/") + QByteArray(4000, 'a'));
}

void BuzzerServerTest::onlyFixedRoutes()
{
    QFETCH(QByteArray, path);
    BuzzerRoom room;
    // The request is written out by hand so that the path goes over the wire as it stands; many
    // HTTP clients resolve the dots in a path before sending it.
    const HttpReply reply = RawHttp(room.server->port(), "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QCOMPARE(reply.status, 404);
    QCOMPARE(reply.headers.value("x-content-type-options"), QByteArray("nosniff"));
}

void BuzzerServerTest::thePageAndItsHeaders()
{
    BuzzerRoom room;
    struct Route {
        QByteArray path, type, contains;
    };
    // The second route shows that a query does not change which page is served. For the icon,
    // "PNG" is part of the signature with which every PNG file starts.
    for (const Route &route :
         {Route{"/", "text/html; charset=utf-8", "<script src=\"/buzz.js\""},
          Route{"/?from=qr", "text/html; charset=utf-8", "pinForm"},
          Route{"/buzz.js", "text/javascript; charset=utf-8", "textContent"},
          Route{"/buzz.css", "text/css; charset=utf-8", ".buzz"}, Route{"/icon.png", "image/png", "PNG"}}) {
        const HttpReply reply =
            RawHttp(room.server->port(), "GET " + route.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.headers.value("content-type"), route.type);
        QVERIFY2(reply.body.contains(route.contains), route.path.constData());
        QCOMPARE(reply.headers.value("cache-control"), QByteArray("no-store"));
        QCOMPARE(reply.headers.value("x-content-type-options"), QByteArray("nosniff"));
        const QByteArray policy = reply.headers.value("content-security-policy");
        QVERIFY(policy.startsWith("default-src 'self'; script-src 'self'"));
        QVERIFY(!policy.contains("unsafe-inline"));
        // Not every browser lets 'self' cover ws: addresses, so the policy has to name the
        // socket's address with the port actually in use.
        QVERIFY(policy.contains("connect-src 'self' ws://127.0.0.1:" + QByteArray::number(room.server->port())));
    }
    // The page itself holds no inline script and names nothing outside.
    const QByteArray page = RawHttp(room.server->port(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").body;
    // A tag with a src attribute does not contain this text, so the link to /buzz.js passes while
    // a bare tag fails. The policy checked above would keep inline code from running anyway.
    QVERIFY(!page.contains("<script>"));
    QVERIFY(!page.contains("http://") && !page.contains("https://"));
    // The path exists but the method is not allowed, hence 405 where an unknown path gives 404.
    const HttpReply post =
        RawHttp(room.server->port(), "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\n{}");
    QCOMPARE(post.status, 405);
}

void BuzzerServerTest::webSocketOnlyOnItsPathAndOrigin()
{
    BuzzerRoom room;
    const QString own = QStringLiteral("http://127.0.0.1:%1").arg(room.server->port());
    Phone elsewhere, foreign, ours, box;
    // Each refused handshake breaks one rule: the first has the wrong path, the second the right
    // path but another site's origin.
    QVERIFY(!elsewhere.open(room.socketUrl(QStringLiteral("/other"))));
    QVERIFY(!foreign.open(room.socketUrl(), QStringLiteral("http://evil.example")));
    QVERIFY(ours.open(room.socketUrl(), own));
    QVERIFY(box.open(room.socketUrl())); // no browser, no origin: a button box
    // The same wrong path once more, with complete upgrade headers, to see the refusal as an HTTP
    // status.
    const HttpReply upgrade =
        RawHttp(room.server->port(), "GET /other HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\n"
                                     "Upgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
                                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
    QCOMPARE(upgrade.status, 404);
}

void BuzzerServerTest::slowHttpClientsAreCut()
{
    BuzzerRoom room([](BuzzerSettings &s) { s.headerTimeoutMs = 200; });
    // Headers that never end, and a body far larger than any request here.
    QTcpSocket slow, big;
    bool slowClosed = false, bigClosed = false;
    // Connected before the sockets start, so that a close cannot be missed however soon it comes.
    QObject::connect(&slow, &QTcpSocket::disconnected, [&] { slowClosed = true; });
    QObject::connect(&big, &QTcpSocket::disconnected, [&] { bigClosed = true; });
    slow.connectToHost(QHostAddress::LocalHost, room.server->port());
    big.connectToHost(QHostAddress::LocalHost, room.server->port());
    QVERIFY(Await([&] {
        return slow.state() == QAbstractSocket::ConnectedState && big.state() == QAbstractSocket::ConnectedState;
    }));
    // No blank line follows, so these headers never end and the timeout has to close the socket.
    slow.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
    big.write("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000000\r\n\r\n");
    const QByteArray chunk(64 * 1024, 'z');
    // At most 16 chunks of 64 KiB are sent, 1 MiB in all against the 100,000,000 bytes announced,
    // so the server has to close without ever having the whole body. The short waits run the event
    // loop, which sends the data and delivers the disconnect.
    for (int i = 0; i < 16 && !bigClosed; ++i) {
        big.write(chunk);
        QTest::qWait(5);
    }
    QVERIFY(Await([&] { return slowClosed && bigClosed; }));
    // The place is free again: a page still loads.
    QCOMPARE(RawHttp(room.server->port(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").status, 200);
}

void BuzzerServerTest::atMostSoManyPlayers()
{
    BuzzerRoom room([](BuzzerSettings &s) { s.maxPlayers = 3; });
    Phone a, b, c, d;
    QVERIFY(a.join(room, 1));
    QVERIFY(b.join(room, 2));
    QVERIFY(c.join(room, 3));
    QVERIFY(d.open(room.socketUrl()));
    d.send(Pin(QStringLiteral("4271")));
    // The limit counts players, not sockets: a fourth phone still gets past the PIN and sees the
    // teams, and is refused when it tries to join.
    QVERIFY(d.waitFor(QStringLiteral("teams")));
    d.send({{QStringLiteral("type"), QStringLiteral("join")}, {QStringLiteral("team"), 1}});
    QVERIFY(d.waitClosed());
    QCOMPARE(d.last(QStringLiteral("refused")).value(QLatin1String("reason")).toString(), QStringLiteral("full"));
    QCOMPARE(room.server->players().size(), 3);
}

void BuzzerServerTest::idleSocketsAreClosed()
{
    BuzzerRoom room([](BuzzerSettings &s) { s.idleTimeoutMs = 300; });
    Phone quiet, pinging;
    QVERIFY(quiet.join(room, 1));
    QVERIFY(pinging.join(room, 2));
    QElapsedTimer timer;
    timer.start();
    // The loop lasts twice the idle limit and moves room.now along with real time. One phone is
    // silent throughout, while the other is never quiet for much longer than 60 ms.
    while (timer.elapsed() < 600) {
        pinging.send({{QStringLiteral("type"), QStringLiteral("ping")}});
        QTest::qWait(60);
        room.now += 60;
    }
    QVERIFY(quiet.waitClosed());
    QVERIFY(!pinging.disconnected);
}

void BuzzerServerTest::aNewGameHasANewPin()
{
    BuzzerRoom room;
    QSignalSpy info(room.server.get(), &pryx::buzzers::BuzzerServer::joinInfoChanged);
    Phone phone;
    QVERIFY(phone.join(room, 1));
    room.session.boardClosed();
    // The new game brings a new PIN. Phones from the old game are told "ended" once and closed,
    // and have to join again.
    room.game.start(2);
    QCOMPARE(room.server->pin(), QStringLiteral("9001"));
    QVERIFY(info.size() >= 1);
    QVERIFY(phone.waitClosed());
    QCOMPARE(phone.count(QStringLiteral("ended")), 1);
    Phone stale, fresh;
    QVERIFY(stale.open(room.socketUrl()));
    // The old game's PIN no longer lets anyone in.
    stale.send(Pin(QStringLiteral("4271")));
    QVERIFY(stale.waitClosed());
    QVERIFY(fresh.join(room, 2, QString(), QStringLiteral("9001")));
}

void BuzzerServerTest::stopClosesEverything()
{
    BuzzerRoom room;
    // Read before the stop, so that the probe below tries the port that was in use.
    const quint16 port = room.server->port();
    Phone phone;
    QVERIFY(phone.join(room, 1));
    QVERIFY(room.session.buzz().enabled);
    room.server->stop();
    QVERIFY(phone.waitClosed());
    QVERIFY(!room.session.buzz().enabled);
    QVERIFY(room.server->address().isEmpty());
    QVERIFY(room.server->pin().isEmpty());
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    // connectToHost takes the socket out of this state, so being back in it means the connection
    // failed: nothing listens on the port any more.
    QVERIFY(Await([&] { return probe.state() == QAbstractSocket::UnconnectedState; }));
    QVERIFY(room.server->start()); // and on again
    QVERIFY(room.session.buzz().enabled);
    // The game kept running through the stop, so starting the server again is enough to get a PIN.
    QVERIFY(!room.server->pin().isEmpty());
}

// A game brought back from its journal with buzzers on gets a PIN as a
// started game does, and phones join it.
void BuzzerServerTest::aResumedGameHasAPin()
{
    BuzzerRoom room({}, 2);
    room.game.playClue(3);
    // Taken while the game is still running, since boardClosed on the next line ends it.
    const pryx::SessionSnapshot saved = room.session.snapshot();
    room.session.boardClosed(); // the program stopped mid-game
    QVERIFY(room.server->pin().isEmpty());

    QVERIFY(room.session.resumeGame(saved, room.game.setPath()));
    // Resuming counts as a new start for the PIN: it is the room's second one, and phones cannot
    // return with 4271.
    QCOMPARE(room.server->pin(), QStringLiteral("9001"));
    Phone phone;
    QVERIFY(phone.join(room, 2, QString(), QStringLiteral("9001")));
    room.openClue(8);
    QVERIFY(phone.waitForPhase(QStringLiteral("open")));
}

QTEST_GUILESS_MAIN(BuzzerServerTest)
#include "tst_buzzerserver.moc"
