// The buzzer server under attack from the room's Wi-Fi, each attack for a
// while, with real phones joining meanwhile. The server runs here, on this
// process's event loop as in the game, with a 10 ms timer standing in for
// the board; the attackers and the phones run in a second process (this
// program again, with --client), on loopback, from 127.0.0.0/8 addresses of
// their own, so that this process's memory is the server's alone.
//
// Measured per attack: joins during it (and how long each took), the peak
// growth of resident memory over its start, the worst lateness of the
// 10 ms timer, and what the attack got done. A join slower than 2 s, a join
// that failed, or memory more than 20 MiB over the start is an error.
//   bench_buzzerload [--benchmark_filter=Slowloris]
#include "BenchSupport.h"

#include "buzzers/BuzzerServer.h"
#include "core/rules/Random.h"
#include "core/session/GameSession.h"
#include "tests/buzzers/WireClient.h"
#include "tests/support/SessionGame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using pryxtest::AwaitWire;
using pryxtest::WireClient;

// This is the pass mark for the slowest join in RunAttack. The waits for single answers use twice
// as much, so a join of 3000 ms is still measured and reported as slow instead of being cut off at
// the limit.
constexpr int kJoinLimitMs = 2000;
constexpr double kMemoryLimitMiB = 20.0;

QHostAddress Loopback(int a, int n)
{
    return QHostAddress(QStringLiteral("127.%1.%2.%3").arg(a).arg(n / 250 % 250).arg(n % 250 + 1));
}

QByteArray Json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The second field of statm counts resident pages, so it is multiplied by the page size: 5120
// pages of 4096 bytes make 20 MiB. Returns -1 when the file cannot be opened.
double ResidentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// ---- The client process --------------------------------------------------------

void Stat(const char *name, double value)
{
    // RunAttack splits these lines at spaces and uses the name as a counter's name, so a name must
    // not contain a space. The flush matters because stdout is a pipe here and would otherwise
    // hold lines back until its buffer fills or the process ends.
    printf("STAT %s %.3f\n", name, value);
    fflush(stdout);
}

// The time is printed for failures too, but RunAttack only counts those and leaves their times out
// of the figures.
void Join(qint64 ms, bool ok)
{
    printf("JOIN %lld %s\n", static_cast<long long>(ms), ok ? "ok" : "fail");
    fflush(stdout);
}

// A phone in the room: handshake, PIN, team; its token, empty on failure.
QByteArray JoinByPin(WireClient &phone, quint16 port, const QString &pin, int team = 1)
{
    if (!phone.openWebSocket(port))
        return {};
    // The PIN and the team are two exchanges, each with its own wait of up to 4 s, so after the
    // handshake a join can take about 8 s before it is given up as failed.
    phone.sendJson({{"type", "pin"}, {"pin", pin}});
    if (phone.waitForMessage(QStringLiteral("teams"), kJoinLimitMs * 2).isEmpty())
        return {};
    phone.sendJson({{"type", "join"}, {"team", team}});
    return phone.waitForMessage(QStringLiteral("joined"), kJoinLimitMs * 2)
        .value(QLatin1String("token"))
        .toString()
        .toLatin1();
}

// A token stands for both PIN and team, so coming back takes one message and one answer on a new
// connection.
bool Rejoin(WireClient &phone, quint16 port, const QByteArray &token)
{
    if (!phone.openWebSocket(port))
        return false;
    phone.sendJson({{"type", "token"}, {"token", QString::fromLatin1(token)}});
    return !phone.waitForMessage(QStringLiteral("joined"), kJoinLimitMs * 2).isEmpty();
}

// A fresh phone joins by PIN every so often while the attack goes on.
void ProbeWithPins(quint16 port, const QString &pin, int seconds)
{
    QElapsedTimer clock;
    clock.start();
    // The time is checked only between joins, so a slow last join runs past the limit. Each phone
    // stays connected through the pause after its join and leaves at the end of the turn.
    while (clock.elapsed() < seconds * 1000) {
        QElapsedTimer took;
        took.start();
        WireClient phone;
        const bool ok = !JoinByPin(phone, port, pin).isEmpty();
        Join(took.elapsed(), ok);
        // A condition that is never true makes this a plain pause of 300 ms.
        AwaitWire([] { return false; }, 300);
    }
}

// Connections that open, send an opening (maybe nothing), trickle a byte now
// and then, and come back reopenMs after each drop.
class Holders : public QObject {
public:
    // Connection i uses address i % addresses, so 200 connections over 20 addresses put 10 on
    // each. The sockets and the timer belong to the constructing thread, which must run an event
    // loop afterwards, or nothing connects. A trickleMs of 0 leaves the timer stopped.
    Holders(quint16 port, int count, int addresses, QByteArray opening, int trickleMs, int reopenMs)
        : port_(port), addresses_(addresses), opening_(std::move(opening)), reopenMs_(reopenMs)
    {
        for (int i = 0; i < count; ++i)
            open(i);
        if (trickleMs > 0) {
            trickle_.start(trickleMs);
            connect(&trickle_, &QTimer::timeout, this, [this] {
                // An empty entry is a connection waiting to be reopened, and one that is still
                // connecting is passed over until the next tick.
                for (const auto &[i, s] : sockets_)
                    if (s && s->state() == QAbstractSocket::ConnectedState)
                        s->write("a");
            });
        }
    }
    ~Holders() override
    {
        // Aborting can run the stateChanged handler at once. That handler only overwrites the
        // value under an existing key, so this iteration stays valid, and the reopen timers it
        // starts are dropped with this object, their context.
        for (const auto &[i, s] : sockets_)
            if (s)
                s->abort();
    }
    // Failed connection attempts count as drops too, because they also end in the unconnected
    // state. Reopened connections count again in opened, so both figures can exceed the number of
    // connections held.
    int drops = 0;
    int opened = 0;

private:
    void open(int i)
    {
        auto *s = new QTcpSocket(this);
        sockets_[i] = s;
        // The source address must be set before connecting; port 0 leaves the port to the system.
        // As the address follows from i, a reopened connection comes from the same one as before.
        s->bind(Loopback(1, i % addresses_), 0);
        connect(s, &QTcpSocket::connected, this, [this, s] {
            ++opened;
            if (!opening_.isEmpty())
                s->write(opening_);
        });
        connect(s, &QTcpSocket::stateChanged, this, [this, s, i](QAbstractSocket::SocketState state) {
            // Only the socket now in the slot may act on its end. The entry is cleared below, so a
            // later signal from the same socket is ignored and the slot is reopened once per drop.
            if (state != QAbstractSocket::UnconnectedState || sockets_[i] != s)
                return;
            ++drops;
            sockets_[i] = nullptr;
            // The socket is still emitting its signal here, so it cannot be deleted directly.
            s->deleteLater();
            QTimer::singleShot(reopenMs_, this, [this, i] { open(i); });
        });
        s->connectToHost(QHostAddress(QHostAddress::LocalHost), port_);
    }

    quint16 port_;
    int addresses_;
    QByteArray opening_;
    int reopenMs_;
    QTimer trickle_;
    std::map<int, QTcpSocket *> sockets_;
};

// The attack on a thread of its own, so that it never holds up the phones
// that join meanwhile on this one.
template <typename Attack> void WhileAttacking(int seconds, Attack attack, const std::function<void()> &meanwhile)
{
    // attack() is called inside the new thread because Qt sockets and timers work on the event
    // loop of the thread they are created in. The holders are also destroyed there, when the
    // function ends.
    std::unique_ptr<QThread> thread(QThread::create([seconds, attack] {
        auto holders = attack();
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        // Read before the holders are destroyed, so the closing aborts are not counted as drops.
        Stat("attack_connections_opened", holders->opened);
        Stat("attack_drops", holders->drops);
    }));
    thread->start();
    meanwhile();
    // A QThread must have finished before it is destroyed, and this also gets the STAT lines out
    // before the process ends.
    thread->wait();
}

int SlowlorisAttack(quint16 port, const QString &pin)
{
    WhileAttacking(
        13,
        [port] {
            // The opening stops inside a header value, and the byte each connection adds every
            // second only lengthens that value, so the request never reaches its closing blank
            // line. The 13 s outlast the second of waiting and the 11 s of probing below.
            return std::make_unique<Holders>(port, 200, 20, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ", 1000, 50);
        },
        [&] {
            AwaitWire([] { return false; }, 1000); // the attack in full swing first
            ProbeWithPins(port, pin, 11);
        });
    return 0;
}

int IdleAttack(quint16 port, const QString &pin)
{
    // Each connection takes a file descriptor, and 5000 are more than a common soft limit of 1024.
    // The soft limit can go no higher than the hard one: a hard limit of 4096 gives 4096, while
    // one of 65536 gives 16384.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, 16384);
    setrlimit(RLIMIT_NOFILE, &files);
    WhileAttacking(
        12, [port] { return std::make_unique<Holders>(port, 5000, 50, QByteArray(), 0, 50); },
        [&] {
            AwaitWire([] { return false; }, 1000);
            ProbeWithPins(port, pin, 10);
        });
    return 0;
}

// 500 connections load a page and stay, kept alive and idle, from 20
// addresses; each comes back when it is closed.
int KeptAliveAttack(quint16 port, const QString &pin)
{
    WhileAttacking(
        12,
        [port] {
            // This request is complete, and HTTP/1.1 keeps a connection open by default, so it is
            // the server that decides when an idle one ends. The request is sent again after every
            // reopen.
            return std::make_unique<Holders>(port, 500, 20, "GET /buzz.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 0, 50);
        },
        [&] {
            AwaitWire([] { return false; }, 1000);
            ProbeWithPins(port, pin, 10);
        });
    return 0;
}

// Plain WebSocket handshakes from one address, 20 at a time, each closed
// the moment it is answered, never a PIN.
int PlainHandshakes(quint16 port, const QString &pin)
{
    std::unique_ptr<QThread> thread(QThread::create([port] {
        QElapsedTimer clock;
        clock.start();
        int done = 0;
        std::vector<std::unique_ptr<WireClient>> open(20);
        // The 11 s cover the one second of lead and the 10 s of probing on the main thread.
        while (clock.elapsed() < 11'000) {
            for (auto &c : open) {
                // A slot is left alone while it is open and its answer's headers are incomplete.
                // Otherwise it is counted, aborted and refilled; a connection closed without an
                // answer counts as done as well. On the first pass the slots are empty and are
                // filled without counting.
                if (c && !c->received.contains("\r\n\r\n") && !c->closed)
                    continue;
                if (c) {
                    ++done;
                    c->socket.abort();
                }
                c = std::make_unique<WireClient>(Loopback(5, 0));
                c->socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
                c->write(WireClient::UpgradeRequest(port));
            }
            // This thread runs no event loop of its own, so the sockets make progress only in
            // these short turns.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
        Stat("attack_handshakes", done);
    }));
    thread->start();
    AwaitWire([] { return false; }, 1000);
    ProbeWithPins(port, pin, 10);
    thread->wait();
    return 0;
}

// Requests under a rebound DNS name: the page and the WebSocket, 1,000 times.
int Rebinding(quint16 port, const QString &pin)
{
    // The name carries the server's real port, and Origin below agrees with Host. A check that
    // merely compares those two with each other would let the request in; the host name itself has
    // to be judged.
    const QByteArray name = "evil.example:" + QByteArray::number(port);
    int letIn = 0;
    for (int i = 0; i < 500; ++i) {
        WireClient socket(Loopback(6, i)), page(Loopback(6, i));
        socket.connectTo(port);
        socket.write("GET /ws HTTP/1.1\r\nHost: " + name + "\r\nOrigin: http://" + name +
                     "\r\nConnection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
        page.connectTo(port);
        page.write("GET / HTTP/1.1\r\nHost: " + name + "\r\n\r\n");
        // Counts the handshakes and pages that were granted, so 0 means that every request was
        // turned away. The figure is only reported and does not fail the run.
        letIn += socket.status() == 101;
        letIn += page.status() == 200;
        // Ten joins in all, at i = 0, 50 and so on up to 450. They take turns with the requests on
        // this thread, and RunAttack needs at least one join to accept a run.
        if (i % 50 == 0) {
            QElapsedTimer took;
            took.start();
            WireClient phone;
            const bool ok = !JoinByPin(phone, port, pin).isEmpty();
            Join(took.elapsed(), ok);
        }
    }
    Stat("attack_let_in", letIn);
    return 0;
}

// 30 phones join, then drop and rejoin by their tokens, all at once, 20 times.
int ReconnectingRoom(quint16 port, const QString &pin)
{
    constexpr int kPhones = 30;
    std::vector<std::unique_ptr<WireClient>> phones;
    std::vector<QByteArray> tokens;
    for (int i = 0; i < kPhones; ++i) {
        phones.push_back(std::make_unique<WireClient>());
        QElapsedTimer took;
        took.start();
        // Spreads the phones over teams 1 to 3, ten to each. The tokens are kept in the order of
        // the phones, since each round below pairs them by index.
        tokens.push_back(JoinByPin(*phones.back(), port, pin, 1 + i % 3));
        Join(took.elapsed(), !tokens.back().isEmpty());
    }
    for (int round = 0; round < 20; ++round) {
        for (auto &p : phones)
            p->socket.abort();
        AwaitWire([] { return false; }, 50);
        // One clock serves the whole round, and the answers are awaited in order. A phone's time
        // therefore includes the wait for those before it, which makes the figure an upper bound
        // for the later ones.
        QElapsedTimer took;
        took.start();
        for (int i = 0; i < kPhones; ++i) {
            phones[size_t(i)] = std::make_unique<WireClient>();
            phones[size_t(i)]->connectTo(port);
            // The token frame follows the upgrade request in the same write, before the handshake
            // is answered, so the server must keep bytes that arrive behind the request.
            phones[size_t(i)]->write(
                WireClient::UpgradeRequest(port) +
                WireClient::FrameBytes(1,
                                       Json({{"type", "token"}, {"token", QString::fromLatin1(tokens[size_t(i)])}})));
        }
        for (auto &p : phones) {
            // The handshake's answer has to be taken off the stream before the frames behind it
            // can be read.
            const bool ok = p->status(kJoinLimitMs * 2) == 101 &&
                            !p->waitForMessage(QStringLiteral("joined"), kJoinLimitMs * 2).isEmpty();
            Join(took.elapsed(), ok);
        }
    }
    return 0;
}

// 1,000 wrong PINs, each from an address of its own, 20 at a time, as fast as
// the server answers; meanwhile phones that joined before come back by their
// tokens.
int WrongPins(quint16 port, const QString &pin)
{
    // These first joins are not reported; only the later returns by token are measured.
    std::vector<std::unique_ptr<WireClient>> players;
    std::vector<QByteArray> tokens;
    for (int i = 0; i < 6; ++i) {
        players.push_back(std::make_unique<WireClient>());
        tokens.push_back(JoinByPin(*players.back(), port, pin, 1 + i % 3));
    }
    int next = 0, checked = 0, waited = 0, admitted = 0, guesses = 0;
    std::vector<std::unique_ptr<WireClient>> guessing(20);
    // A guess is done once its refusal (or, by luck, the teams) came, or it closed.
    const auto settle = [&](std::unique_ptr<WireClient> &g) {
        if (g->head.isEmpty() && g->received.contains("\r\n\r\n"))
            g->status(0); // the handshake's answer, before the frames
        const bool upgraded = !g->head.isEmpty();
        const QJsonObject refused = upgraded ? g->waitForMessage(QStringLiteral("refused"), 0) : QJsonObject();
        const bool teams = upgraded && !g->waitForMessage(QStringLiteral("teams"), 0).isEmpty();
        if (refused.isEmpty() && !teams && !g->closed)
            return false;
        const QString reason = refused.value(QLatin1String("reason")).toString();
        checked += reason == QLatin1String("pin");
        waited += reason == QLatin1String("wait");
        admitted += teams;
        g.reset();
        return true;
    };
    QElapsedTimer clock;
    clock.start();
    qint64 lastProbe = 0;
    // Goes on after the last guess has been sent until every slot is empty, so that late answers
    // are still counted.
    while (guesses < 1000 || std::any_of(guessing.begin(), guessing.end(), [](const auto &g) { return bool(g); })) {
        for (auto &g : guessing) {
            if (g && !settle(g))
                continue;
            if (guesses >= 1000)
                continue;
            // Guesses run upward as four digits: 0 gives 0000 and 42 gives 0042. If the real PIN
            // is 0042, that guess becomes 0043 and the next one is 0044, so the PIN itself is not
            // sent.
            QString guess = QStringLiteral("%1").arg(next++ % 10000, 4, 10, QLatin1Char('0'));
            if (guess == pin)
                guess = QStringLiteral("%1").arg(next++ % 10000, 4, 10, QLatin1Char('0'));
            g = std::make_unique<WireClient>(Loopback(2, guesses++));
            g->socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
            g->write(WireClient::UpgradeRequest(port) +
                     WireClient::FrameBytes(1, Json({{"type", "pin"}, {"pin", guess}})));
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        if (clock.elapsed() - lastProbe > 250) { // a phone of the room drops and comes back
            lastProbe = clock.elapsed();
            // The elapsed time picks the phone: 260 ms gives player 1, 520 ms player 2 and 1500 ms
            // player 0 again. A long gap between probes can pass over a player, which the final
            // round makes up for.
            const size_t i = size_t(lastProbe / 250) % players.size();
            players[i]->socket.abort();
            players[i] = std::make_unique<WireClient>();
            QElapsedTimer took;
            took.start();
            const bool ok = Rejoin(*players[i], port, tokens[i]);
            Join(took.elapsed(), ok);
        }
    }
    // This also makes sure there are joins to judge when the guesses are over within 250 ms. Its
    // time is included in attack_seconds below.
    for (size_t i = 0; i < players.size(); ++i) { // and once more, all of them
        players[i] = std::make_unique<WireClient>();
        QElapsedTimer took;
        took.start();
        const bool ok = Rejoin(*players[i], port, tokens[i]);
        Join(took.elapsed(), ok);
    }
    Stat("attack_pins_checked", checked);
    Stat("attack_pins_waited", waited);
    Stat("attack_pins_admitted", admitted);
    Stat("attack_seconds", double(clock.elapsed()) / 1000.0);
    return 0;
}

// A joined socket sends pings and never reads the pongs, up to 1 GB.
int PingFlood(quint16 port, const QString &pin)
{
    std::unique_ptr<QThread> thread(QThread::create([port, pin] {
        WireClient flood;
        if (JoinByPin(flood, port, pin).isEmpty())
            return;
        // Reading stops only now, because joining needed the server's answers.
        flood.stopReading();
        QByteArray pings;
        // 125 bytes is the largest payload a WebSocket control frame may carry. The 8000 frames
        // are built once, as a batch of about 1 MB, and sent again and again.
        for (int i = 0; i < 8000; ++i)
            pings += WireClient::FrameBytes(9, QByteArray(125, 'p'));
        qint64 sent = 0;
        QElapsedTimer clock;
        clock.start();
        while (flood.socket.state() == QAbstractSocket::ConnectedState && sent < (1ll << 30) &&
               clock.elapsed() < 20'000) {
            // Tops up the queue only while fewer than four batches are waiting, which keeps this
            // process's own memory bounded. sent counts bytes handed to the socket, so some may
            // still be queued when the connection is cut.
            if (flood.socket.bytesToWrite() < 4 * pings.size()) {
                flood.write(pings);
                sent += pings.size();
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
        Stat("attack_megabytes_sent", double(sent) / (1 << 20));
        Stat("attack_seconds_until_cut", double(clock.elapsed()) / 1000.0);
    }));
    thread->start();
    // The probes start without a lead here and last 4 s, while the pings may go on for up to 20 s.
    ProbeWithPins(port, pin, 4);
    thread->wait();
    return 0;
}

// 8 connections pipeline 512 KB of requests for the script, reading nothing.
int Pipelining(quint16 port, const QString &pin)
{
    QByteArray requests;
    // Only whole requests are added, so the size ends slightly above 512 KB.
    while (requests.size() < 512 * 1024)
        requests += "GET /buzz.js HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // Kept until the function returns, so all eight connections are held during the probes.
    std::vector<std::unique_ptr<WireClient>> greedy;
    for (int i = 0; i < 8; ++i) {
        greedy.push_back(std::make_unique<WireClient>(Loopback(3, i)));
        greedy.back()->connectTo(port);
        greedy.back()->stopReading();
        greedy.back()->write(requests);
    }
    ProbeWithPins(port, pin, 12);
    return 0;
}

// Every malformed upgrade, a hundred times each, and a phone after each round.
int MalformedUpgrades(quint16 port, const QString &pin)
{
    const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    const QByteArray up = "Connection: Upgrade\r\nUpgrade: websocket\r\n";
    const QByteArray v = "Sec-WebSocket-Version: 13\r\n", key = "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
    // Apart from the last, each shape departs from a good upgrade in one respect: no key, two
    // keys, no version, HTTP/1.0, POST, a foreign Origin and a foreign Host. The last is a
    // complete upgrade, and what sets it apart is the frame sent behind it.
    const QList<QByteArray> shapes{
        "GET /ws HTTP/1.1\r\n" + host + up + v + "\r\n",
        "GET /ws HTTP/1.1\r\n" + host + up + v + key + key + "\r\n",
        "GET /ws HTTP/1.1\r\n" + host + up + key + "\r\n",
        "GET /ws HTTP/1.0\r\n" + host + up + v + key + "\r\n",
        "POST /ws HTTP/1.1\r\n" + host + up + v + key + "\r\n",
        "GET /ws HTTP/1.1\r\n" + host + up + v + key + "Origin: http://evil.example\r\n\r\n",
        "GET /ws HTTP/1.1\r\nHost: evil.example:" + QByteArray::number(port) + "\r\n" + up + v + key + "\r\n",
        "GET /ws HTTP/1.1\r\n" + host + up + v + key + "\r\n" + WireClient::FrameBytes(1, "{}", false)};
    int answered = 0;
    for (int round = 0; round < 100; ++round) {
        std::vector<std::unique_ptr<WireClient>> bad;
        for (int s = 0; s < shapes.size(); ++s) {
            // Ten numbers are set aside per round for the eight shapes, so no address is used
            // twice: round 99 ends with n = 997, which is 127.4.3.248.
            bad.push_back(std::make_unique<WireClient>(Loopback(4, round * 10 + s)));
            bad.back()->connectTo(port);
            bad.back()->write(shapes[s]);
        }
        // Any status at all counts as an answer, a refusal included, so 800 means that no request
        // was left without one.
        for (auto &b : bad)
            answered += b->status() > 0;
        // Joins are measured in rounds 0, 10 and so on up to 90.
        if (round % 10 == 0) {
            QElapsedTimer took;
            took.start();
            WireClient phone;
            const bool ok = !JoinByPin(phone, port, pin).isEmpty();
            Join(took.elapsed(), ok);
        }
    }
    Stat("attack_answers", answered);
    return 0;
}

// The names must match those the benchmarks below pass to RunAttack. An unknown one gives exit
// code 2, which RunAttack reports as a failed process.
int RunClient(const QString &shape, quint16 port, const QString &pin)
{
    if (shape == QLatin1String("slowloris"))
        return SlowlorisAttack(port, pin);
    if (shape == QLatin1String("idle"))
        return IdleAttack(port, pin);
    if (shape == QLatin1String("room"))
        return ReconnectingRoom(port, pin);
    if (shape == QLatin1String("pins"))
        return WrongPins(port, pin);
    if (shape == QLatin1String("pingflood"))
        return PingFlood(port, pin);
    if (shape == QLatin1String("pipelining"))
        return Pipelining(port, pin);
    if (shape == QLatin1String("malformed"))
        return MalformedUpgrades(port, pin);
    if (shape == QLatin1String("keptalive"))
        return KeptAliveAttack(port, pin);
    if (shape == QLatin1String("handshakes"))
        return PlainHandshakes(port, pin);
    if (shape == QLatin1String("rebinding"))
        return Rebinding(port, pin);
    return 2;
}

// ---- The server process ----------------------------------------------------------

void RunAttack(benchmark::State &state, const char *shape)
{
    for (auto _ : state) {
        pryxtest::SessionGame game;
        pryx::GameSession &session = game.session;
        pryx::SeededRandom random;
        pryx::buzzers::BuzzerSettings settings;
        settings.addresses = {QHostAddress(QHostAddress::LocalHost)};
        settings.port = 0;
        // Declared after the session, the random source and the settings it is built from, so it
        // is destroyed before them.
        pryx::buzzers::BuzzerServer server(session, random, settings);
        if (!server.start()) {
            state.SkipWithError("the buzzer server did not start");
            return;
        }
        game.start(3);
        // Taken once the server and the game are running, so their set-up does not count as
        // growth.
        const double startMiB = ResidentMiB();
        double peakMiB = startMiB;

        // The board's stand-in: a 10 ms timer that should never come late.
        QElapsedTimer tickClock;
        tickClock.start();
        qint64 lastTick = 0, worstLateNs = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 t = tickClock.nsecsElapsed();
            // The first tick has no predecessor to be measured from. After that, lateness is the
            // gap less the 10 ms expected: a gap of 35 ms is 25 ms late. An early tick gives a
            // negative value and leaves the maximum alone.
            if (lastTick != 0)
                worstLateNs = std::max(worstLateNs, t - lastTick - 10'000'000);
            lastTick = t;
            // Memory is sampled once per tick, so a peak that comes and goes between two ticks is
            // missed.
            peakMiB = std::max(peakMiB, ResidentMiB());
        });
        tick.start(10);

        QProcess client;
        QByteArray out;
        std::vector<double> joins;
        int failed = 0;
        std::map<std::string, double> stats;
        QObject::connect(&client, &QProcess::readyReadStandardOutput, [&] {
            out += client.readAllStandardOutput();
            qsizetype end;
            // Output arrives in pieces that need not end at a line's end. Only full lines are
            // taken out, so "JOIN 12" stays in out until " ok" and the line break follow.
            while ((end = out.indexOf('\n')) >= 0) {
                const QList<QByteArray> words = out.left(end).split(' ');
                out.remove(0, end + 1);
                if (words.value(0) == "JOIN") {
                    const double ms = words.value(1).toDouble();
                    if (words.value(2) == "ok" && ms >= 0)
                        joins.push_back(ms);
                    else
                        ++failed;
                } else if (words.value(0) == "STAT") {
                    stats[words.value(1).toStdString()] = words.value(2).toDouble();
                }
            }
        });
        QEventLoop loop;
        QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
        // Only stdout carries figures; the client's error messages go straight to this process's
        // stderr.
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--client"), QString::fromLatin1(shape),
                                                               QString::number(server.port()), server.pin()});
        // A client still running after three minutes is killed. That ends the loop through
        // finished, and the exit status then marks the run as failed. With the loop as context,
        // the timer is dropped when an earlier finish ends this turn.
        QTimer::singleShot(180'000, &loop, [&] { client.kill(); });
        loop.exec();
        tick.stop();

        std::sort(joins.begin(), joins.end());
        const double growth = peakMiB - startMiB;
        state.counters["joins"] = double(joins.size());
        state.counters["joins_failed"] = failed;
        // With an even number of joins this takes the upper of the two middle values: of 4 sorted
        // joins, the third.
        state.counters["join_p50_ms"] = joins.empty() ? 0 : joins[joins.size() / 2];
        state.counters["join_max_ms"] = joins.empty() ? 0 : joins.back();
        state.counters["rss_start_mib"] = startMiB;
        state.counters["rss_growth_peak_mib"] = growth;
        state.counters["loop_late_max_ms"] = double(worstLateNs) / 1e6;
        state.counters["server_peak_queued_kib"] = double(server.peakQueuedBytes()) / 1024.0;
        state.counters["server_connections_at_end"] = server.connectionCount();
        for (const auto &[name, value] : stats)
            state.counters[name] = value;
        // The figures are put into the error text because the console report shows an errored
        // run's message in place of its counters.
        const std::string figures = QStringLiteral(" (%1 joins, %2 failed, slowest %3 ms, memory +%4 MiB)")
                                        .arg(joins.size())
                                        .arg(failed)
                                        .arg(joins.empty() ? 0.0 : joins.back())
                                        .arg(growth, 0, 'f', 1)
                                        .toStdString();
        // A failed process is named first, since it can also be the cause of missing or failed
        // joins. A run without a single join is an error, too, while a growth of exactly 20 MiB
        // still passes.
        if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
            state.SkipWithError(("the attacking process failed" + figures).c_str());
        else if (failed > 0 || joins.empty() || joins.back() > kJoinLimitMs)
            state.SkipWithError(("a phone could not join within 2 s" + figures).c_str());
        else if (growth > kMemoryLimitMiB)
            state.SkipWithError(("memory grew more than 20 MiB" + figures).c_str());
    }
}

void BM_Slowloris200(benchmark::State &state)
{
    RunAttack(state, "slowloris");
}
void BM_IdleConnections5000(benchmark::State &state)
{
    RunAttack(state, "idle");
}
void BM_ReconnectingRoom30x20(benchmark::State &state)
{
    RunAttack(state, "room");
}
void BM_WrongPins1000Rotating(benchmark::State &state)
{
    RunAttack(state, "pins");
}
void BM_PingFloodWithoutReading(benchmark::State &state)
{
    RunAttack(state, "pingflood");
}
void BM_Pipelining8x512KB(benchmark::State &state)
{
    RunAttack(state, "pipelining");
}
void BM_MalformedUpgrades(benchmark::State &state)
{
    RunAttack(state, "malformed");
}
void BM_KeptAliveIdle500(benchmark::State &state)
{
    RunAttack(state, "keptalive");
}
void BM_PlainHandshakes(benchmark::State &state)
{
    RunAttack(state, "handshakes");
}
void BM_DnsRebinding(benchmark::State &state)
{
    RunAttack(state, "rebinding");
}
// Each of these runs lasts for seconds and judges itself, so one iteration is enough. Real time is
// used because this process mostly waits, which CPU time would not show.
BENCHMARK(BM_Slowloris200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdleConnections5000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReconnectingRoom30x20)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WrongPins1000Rotating)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PingFloodWithoutReading)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pipelining8x512KB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MalformedUpgrades)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KeptAliveIdle500)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainHandshakes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DnsRebinding)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The client role is settled before the benchmark library sees the arguments, which are not
    // its flags. The five are the program, --client, the shape, the port and the PIN, in the order
    // RunAttack passes them.
    if (argc == 5 && QByteArray(argv[1]) == "--client")
        return RunClient(QString::fromLatin1(argv[2]), quint16(QByteArray(argv[3]).toUInt()),
                         QString::fromLatin1(argv[4]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
