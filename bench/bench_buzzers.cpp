// Buzzer arbitration under load: 64 phones on loopback, each a WebSocket
// client on a thread of its own event loop, all buzz within the same
// millisecond, clue after clue. Measured: exactly one winner per clue, the
// time from the buzzes sent to the win announcement received by every phone
// (p50, p99, max), and the longest stall of the game's event loop, where the
// board runs, meanwhile (a 5 ms tick that should never come late).
#include "buzzers/BuzzerServer.h"
#include "core/rules/Random.h"
#include "core/session/GameSession.h"
#include "tests/support/SessionGame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kPhones = 64;

qint64 NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString Text(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The phones, living on their own thread.
class Phones : public QObject {
    Q_OBJECT
public:
    void start(const QUrl &url, const QString &pin)
    {
        for (int i = 0; i < kPhones; ++i) {
            auto socket = std::make_unique<QWebSocket>();
            QWebSocket *s = socket.get();
            const int team = 1 + i % 3;
            connect(s, &QWebSocket::connected, this, [s, pin] {
                s->sendTextMessage(Text({{"type", "pin"}, {"pin", pin}}));
            });
            connect(s, &QWebSocket::textMessageReceived, this, [this, s, i, team](const QString &text) {
                const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
                const QString type = m.value(QLatin1String("type")).toString();
                if (type == QLatin1String("teams"))
                    s->sendTextMessage(Text({{"type", "join"}, {"team", team}}));
                else if (type == QLatin1String("joined") && ++joined_ == kPhones)
                    emit allJoined();
                else if (type == QLatin1String("state"))
                    onState(i, m.value(QLatin1String("phase")).toString());
                else if (type == QLatin1String("lockout"))
                    onLockout();
            });
            s->open(url);
            sockets_.push_back(std::move(socket));
        }
    }
    void stop() { sockets_.clear(); }
    QString progress() const
    {
        return QStringLiteral("joined %1, open %2, told %3, connected %4")
            .arg(joined_)
            .arg(open_)
            .arg(told_)
            .arg(std::count_if(sockets_.begin(), sockets_.end(),
                               [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; }));
    }

signals:
    void allJoined();
    // Every phone has been told who won: nanoseconds since the buzzes went out.
    void allTold(qint64 nanoseconds);

private:
    void onState(int phone, const QString &phase)
    {
        if (phase == QLatin1String("open")) {
            if (++open_ < kPhones)
                return;
            open_ = 0;
            told_ = 0;
            lockouts_ = 0;
            sentAt_ = NowNs();
            for (auto &s : sockets_) // the same millisecond, all of them
                s->sendTextMessage(QStringLiteral("{\"type\":\"buzz\"}"));
        } else if (phase == QLatin1String("buzzed") && sentAt_ != 0) {
            if (++told_ == kPhones) {
                elapsed_ = NowNs() - sentAt_;
                sentAt_ = 0;
                settleIfDone();
            }
        }
        Q_UNUSED(phone);
    }
    // Each losing buzz is answered with a lock-out: once all are in, no buzz
    // of this clue can reach the next one.
    void onLockout()
    {
        ++lockouts_;
        settleIfDone();
    }
    void settleIfDone()
    {
        if (told_ < kPhones || lockouts_ < kPhones - 1)
            return;
        told_ = 0;
        lockouts_ = 0;
        emit allTold(elapsed_);
    }

    std::vector<std::unique_ptr<QWebSocket>> sockets_;
    int joined_ = 0;
    int open_ = 0;
    int told_ = 0;
    int lockouts_ = 0;
    qint64 sentAt_ = 0;
    qint64 elapsed_ = 0;
};

void BM_BuzzArbitration64Phones(benchmark::State &state)
{
    const int clues =
        qEnvironmentVariableIntValue("PRYX_BUZZ_CLUES") > 0 ? qEnvironmentVariableIntValue("PRYX_BUZZ_CLUES") : 1000;
    for (auto _ : state) {
        pryxtest::SessionGame game;
        pryx::GameSession &session = game.session;
        pryx::SeededRandom random;
        qint64 virtualMs = 1'000'000; // a clue every second of game time: limits reset as in play
        pryx::buzzers::BuzzerSettings settings;
        settings.addresses = {QHostAddress(QHostAddress::LocalHost)};
        settings.port = 0;
        settings.clock = [&virtualMs] { return virtualMs; };
        pryx::buzzers::BuzzerServer server(session, random, settings);
        if (!server.start()) {
            state.SkipWithError("the buzzer server did not start");
            return;
        }
        game.start(3);

        QThread thread;
        auto *phones = new Phones;
        phones->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, phones, &QObject::deleteLater);
        thread.start();

        std::vector<double> latencies;
        latencies.reserve(size_t(clues));
        int winners = 0, cluesWithOneWinner = 0, winnersThisClue = 0, clue = 0, cell = -1;
        QObject::connect(&session, &pryx::GameSession::buzzWon, [&] { ++winners, ++winnersThisClue; });

        // The board's stand-in: a 5 ms tick on the game's loop.
        QElapsedTimer tickClock;
        qint64 lastTick = 0, worstStallNs = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 t = tickClock.nsecsElapsed();
            if (lastTick != 0)
                worstStallNs = std::max(worstStallNs, t - lastTick - 5'000'000);
            lastTick = t;
        });

        QEventLoop loop;
        auto openClue = [&] {
            virtualMs += 1000;
            winnersThisClue = 0;
            cell = game.answerOn(clue % 30);
        };
        QObject::connect(phones, &Phones::allJoined, &loop, [&] {
            tickClock.start();
            tick.start(5);
            openClue();
        });
        QObject::connect(phones, &Phones::allTold, &loop, [&](qint64 ns) {
            latencies.push_back(double(ns) / 1e6);
            cluesWithOneWinner += winnersThisClue == 1;
            game.closeTv();
            session.overrideCell(cell); // back on the board: the round never runs out
            if (++clue == clues)
                loop.quit();
            else
                openClue();
        });
        const QUrl url(QStringLiteral("ws://127.0.0.1:%1/ws").arg(server.port()));
        QMetaObject::invokeMethod(phones, [phones, url, pin = server.pin()] { phones->start(url, pin); });
        // A clue that does not end within 10 s means a lost message: stop there.
        int lastClue = -1;
        QString stuck;
        QTimer watchdog;
        QObject::connect(&watchdog, &QTimer::timeout, &loop, [&] {
            if (clue == lastClue) {
                QMetaObject::invokeMethod(
                    phones, [&] { stuck = phones->progress(); }, Qt::BlockingQueuedConnection);
                stuck = QStringLiteral("stuck at clue %1: %2").arg(clue).arg(stuck);
                loop.quit();
            }
            lastClue = clue;
        });
        watchdog.start(10'000);
        loop.exec();
        watchdog.stop();
        tick.stop();
        QMetaObject::invokeMethod(
            phones, [phones] { phones->stop(); }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();

        std::sort(latencies.begin(), latencies.end());
        auto at = [&](double q) {
            return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, size_t(q * latencies.size()))];
        };
        state.counters["clues"] = double(latencies.size());
        state.counters["clues_with_one_winner"] = cluesWithOneWinner;
        state.counters["winners"] = winners;
        state.counters["p50_ms"] = at(0.50);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = latencies.empty() ? 0.0 : latencies.back();
        state.counters["loop_stall_max_ms"] = double(worstStallNs) / 1e6;
        if (!stuck.isEmpty())
            state.SkipWithError(stuck.toStdString().c_str());
        else if (int(latencies.size()) != clues || cluesWithOneWinner != clues)
            state.SkipWithError("not exactly one winner on every clue");
    }
}
BENCHMARK(BM_BuzzArbitration64Phones)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "bench_buzzers.moc"
