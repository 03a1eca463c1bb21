// The game's journal: what one event costs the game's thread (the line
// encoded and written; its sync runs on the journal's own thread) with the
// disk's own sync and with a sync that takes 20 or 100 ms longer, as on a USB
// stick or a busy laptop; how long after its event a line is on the disk;
// the line on its own; and reading a long game back at start-up, alone and
// against its set. The journal's folder is on the file system of the user's
// data folder, where the game keeps it (PRYX_BENCH_JOURNAL_DIR chooses
// another).
#include "core/questionset/ProfileReader.h"
#include "core/session/GameSession.h"
#include "core/session/JournalFormat.h"
#include "core/session/JournalReader.h"
#include "core/session/SetShape.h"
#include "game/GameJournal.h"
#include "tests/support/SessionGame.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

QString BenchFolder()
{
    QString base = qEnvironmentVariable("PRYX_BENCH_JOURNAL_DIR");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(base);
    return base + QStringLiteral("/pryx-journal-bench-XXXXXX");
}

std::array<QString, 6> Titles()
{
    return {QStringLiteral("World Capitals"), QStringLiteral("Animal Kingdom"), QStringLiteral("Science Basics"),
            QStringLiteral("Inventions"),     QStringLiteral("Food & Drink"),   QStringLiteral("Sports")};
}

// The shim around fdatasync: the disk's own sync, then as much longer as a
// slow disk takes. It notes how much of the file each sync covered and when
// it was done.
class TimedDisk {
public:
    explicit TimedDisk(int extraMs) : extra_(extraMs) {}
    int sync(int fd)
    {
        struct stat info {};
        ::fstat(fd, &info);
        const int result = ::fdatasync(fd);
        if (extra_ > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(extra_));
        const std::lock_guard lock(mutex_);
        done_.push_back({qint64(info.st_size), Clock::now()});
        return result;
    }
    // When the file's first `bytes` were on the disk; false while they are not.
    bool syncedAt(qint64 bytes, Clock::time_point &when) const
    {
        const std::lock_guard lock(mutex_);
        for (const Sync &s : done_)
            if (s.bytes >= bytes) {
                when = s.at;
                return true;
            }
        return false;
    }
    size_t syncs() const
    {
        const std::lock_guard lock(mutex_);
        return done_.size();
    }

private:
    struct Sync {
        qint64 bytes;
        Clock::time_point at;
    };
    const int extra_;
    mutable std::mutex mutex_;
    std::vector<Sync> done_;
};

double Percentile(std::vector<double> values, int percent)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * size_t(percent) / 100)];
}

// One score change an iteration, 10 ms apart (a host types no faster): the
// iteration's time is what a team key cost the game's thread. Argument: the
// milliseconds a sync takes beyond the disk's own.
void BM_JournalEvent(benchmark::State &state)
{
    QTemporaryDir dir(BenchFolder());
    pryx::JournalStore store(dir.path());
    TimedDisk disk(int(state.range(0)));
    store.setSync([&disk](int fd) { return disk.sync(fd); });
    pryxtest::SessionGame game;
    pryx::GameSession &session = game.session;
    pryx::GameJournal journal(session, store);
    game.start(3);
    game.playClue(6); // team keys now score $200
    if (!journal.isWriting()) {
        state.SkipWithError(qPrintable(journal.failure()));
        return;
    }
    qint64 bytes = QFileInfo(store.journalPath()).size();
    const size_t syncsBefore = disk.syncs();
    std::vector<double> micros;
    std::vector<std::pair<qint64, Clock::time_point>> appended; // the file's end after each event, and when
    int n = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int team = n++ % 3 + 1;
        const auto start = Clock::now();
        session.teamKey(team, false);
        const auto end = Clock::now();
        const int32_t total = session.score(team);
        const double us = std::chrono::duration<double, std::micro>(end - start).count();
        state.SetIterationTime(us / 1e6);
        micros.push_back(us);
        bytes += pryx::journal::ScoreLine(team, 200, total, pryx::ScoreReason::TeamKey).size();
        appended.emplace_back(bytes, end);
    }
    // Until the last line is on the disk (bounded, should the disk fail).
    Clock::time_point when;
    for (int wait = 0; wait < 1000 && !disk.syncedAt(bytes, when); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::vector<double> lagMs;
    for (const auto &[end, at] : appended)
        if (disk.syncedAt(end, when))
            lagMs.push_back(std::chrono::duration<double, std::milli>(when - at).count());
    if (!journal.failure().isEmpty() || lagMs.size() != appended.size())
        state.SkipWithError("the journal did not reach the disk");
    state.counters["event_median_us"] = Percentile(micros, 50);
    state.counters["event_p99_us"] = Percentile(micros, 99);
    state.counters["event_max_us"] = Percentile(micros, 100);
    state.counters["synced_median_ms"] = Percentile(lagMs, 50);
    state.counters["synced_p99_ms"] = Percentile(lagMs, 99);
    state.counters["synced_max_ms"] = Percentile(lagMs, 100);
    state.counters["syncs_per_event"] = double(disk.syncs() - syncsBefore) / double(std::max<size_t>(1, micros.size()));
}
BENCHMARK(BM_JournalEvent)->Arg(0)->Arg(20)->Arg(100)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same line without the disk: what the game's thread spends on it.
void BM_JournalLine(benchmark::State &state)
{
    pryx::Clue clue{1, 17, QStringLiteral("Inventions"), 300, {}, {}, false, false, {}};
    for (auto _ : state)
        benchmark::DoNotOptimize(pryx::journal::ClueLine(clue, 12));
}
BENCHMARK(BM_JournalLine);

// Two whole rounds of six categories, every clue played and scored, with
// the set they came from.
QByteArray WholeGame()
{
    namespace j = pryx::journal;
    QByteArray bytes =
        j::SetLine(QStringLiteral("/home/host/Documents/TriviaNight.TQ2"), j::Sha256Hex("set")) + j::TeamsLine(4);
    std::array<pryx::CellState, 30> cells;
    std::array<int32_t, 4> totals{};
    for (int round = 1; round <= 2; ++round) {
        cells.fill(pryx::CellState::InPlay);
        bytes += j::RoundLine(round, Titles(), cells, {4, 17}, 0);
        for (int cell = 0; cell < 30; ++cell) {
            const int team = cell % 4;
            totals[size_t(team)] += 200;
            const bool dailyDouble = cell == 4 || cell == 17;
            bytes += j::ClueLine(pryx::Clue{round, cell, {}, 0, {}, {}, dailyDouble, false, {}}, cell) +
                     j::CellLine(cell, pryx::CellState::Taken, cell) + j::ClosedLine(cell + 1) +
                     j::ScoreLine(team + 1, 200, totals[size_t(team)], pryx::ScoreReason::TeamKey);
        }
    }
    return bytes;
}

pryx::SetShape WholeGamesSet()
{
    QByteArray set;
    for (int round = 1; round <= 2; ++round) {
        set += "[Round" + QByteArray::number(round) + "]\r\n";
        for (int c = 0; c < 6; ++c)
            set += "Category" + QByteArray::number(c) + "=" + Titles()[size_t(c)].toUtf8() + "\r\n";
    }
    return pryx::ReadSetShape(pryx::ProfileSnapshot(set));
}

// A whole game's journal read at start-up, before the resume question.
void BM_ReadJournal(benchmark::State &state)
{
    const QByteArray bytes = WholeGame();
    if (pryx::ReadJournal(bytes).status != pryx::JournalStatus::Resumable) {
        state.SkipWithError("the game does not read back");
        return;
    }
    state.counters["lines"] = double(bytes.count('\n'));
    state.counters["bytes"] = double(bytes.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(pryx::ReadJournal(bytes));
}
BENCHMARK(BM_ReadJournal)->Unit(benchmark::kMicrosecond);

// The same, checked against its set as well.
void BM_ReadJournalAgainstTheSet(benchmark::State &state)
{
    const QByteArray bytes = WholeGame();
    const pryx::SetShape set = WholeGamesSet();
    if (pryx::ReadJournal(bytes, set).status != pryx::JournalStatus::Resumable) {
        state.SkipWithError("the game does not fit its set");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(pryx::ReadJournal(bytes, set));
}
BENCHMARK(BM_ReadJournalAgainstTheSet)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
