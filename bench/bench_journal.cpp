// The game's journal: appending and syncing one event as the game does it
// (the model's signal returns once the line is on the disk), with its median
// and worst case; the line on its own; and reading a long game back at
// start-up. The journal's folder is on the file system of the user's data
// folder, where the game keeps it (PRYX_BENCH_JOURNAL_DIR chooses another).
#include "core/session/GameSession.h"
#include "core/session/JournalFormat.h"
#include "core/session/JournalReader.h"
#include "game/GameJournal.h"
#include "tests/support/SessionGame.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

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

// One score change: encoded, written and synced before the team key returns.
void BM_JournalAppendAndSync(benchmark::State &state)
{
    QTemporaryDir dir(BenchFolder());
    pryx::JournalStore store(dir.path());
    pryxtest::SessionGame game;
    pryx::GameSession &session = game.session;
    pryx::GameJournal journal(session, store);
    game.start(3);
    game.playClue(6); // team keys now score $200
    if (!journal.isWriting()) {
        state.SkipWithError(qPrintable(journal.failure()));
        return;
    }
    std::vector<double> micros;
    micros.reserve(100000);
    int team = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        session.teamKey(team % 3 + 1, false);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        ++team;
    }
    if (!journal.failure().isEmpty())
        state.SkipWithError(qPrintable(journal.failure()));
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
        state.counters["max_us"] = micros.back();
    }
}
BENCHMARK(BM_JournalAppendAndSync)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The same line without the disk: what the game's thread spends on it.
void BM_JournalLine(benchmark::State &state)
{
    pryx::Clue clue{1, 17, QStringLiteral("Inventions"), 300, {}, {}, false, false};
    for (auto _ : state)
        benchmark::DoNotOptimize(pryx::journal::ClueLine(clue, 12));
}
BENCHMARK(BM_JournalLine);

// A whole game's journal read at start-up, before the resume question.
void BM_ReadJournal(benchmark::State &state)
{
    namespace j = pryx::journal;
    QByteArray bytes =
        j::SetLine(QStringLiteral("/home/host/Documents/TriviaNight.TQ2"), j::Sha256Hex("set")) + j::TeamsLine(4);
    std::array<pryx::CellState, 30> cells;
    for (int round = 1; round <= 2; ++round) {
        cells.fill(pryx::CellState::InPlay);
        bytes += j::RoundLine(round, Titles(), cells, {4, 17}, 0);
        for (int cell = 0; cell < 30; ++cell) {
            cells[size_t(cell)] = pryx::CellState::Taken;
            bytes += j::ClueLine(pryx::Clue{round, cell, {}, 0, {}, {}, false, false}, cell) +
                     j::CellLine(cell, pryx::CellState::Taken, cell) + j::ClosedLine(cell + 1) +
                     j::ScoreLine(cell % 4 + 1, 200, 200 * cell, pryx::ScoreReason::TeamKey);
        }
    }
    state.counters["lines"] = double(bytes.count('\n'));
    state.counters["bytes"] = double(bytes.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(pryx::ReadJournal(bytes));
}
BENCHMARK(BM_ReadJournal)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
