// The whole program: the resident memory of a game under way on the board
// (measured first, before the start-up runs have filled any cache), and
// start-up until the selection window is exposed (the entry routine of
// main(), in this process, on the built program folder).
#include "app/Program.h"
#include "bench/BenchSupport.h"
#include "board/frmMain.h"
#include "dialogs/FileDialogBackend.h"
#include "select/frmSelect.h"
#include "tests/support/ScriptedSeams.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>

namespace {

using pryxbench::StatusMiB;

const QString kProgramFolder = QStringLiteral(PRYX_BUILT_PROGRAM_DIR);

void WaitUntilExposed(QWidget &window)
{
    while (!(window.windowHandle() && window.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// A game of the sample set under way: the board set up with the real sound
// library (its start cue played to the end), a clue's answer on the TV.
void BM_ResidentMemoryOfARunningGame(benchmark::State &state)
{
    pryx::ScriptedPrompts prompts; // the wait-for-sounds box is answered at once
    pryx::SteadyClock clock;
    pryx::EventLoopSleeper sleeper;
    pryx::SeededRandom random;
    pryx::QtFileDialogBackend dialogs;
    for (auto _ : state) {
        pryx::Program program(pryx::Services{&prompts, &clock, &sleeper, &random, &dialogs}, kProgramFolder);
        program.Start();
        frmSelect *select = program.game().existingSelect();
        WaitUntilExposed(*select);
        state.counters["VmRSS_home_MB"] = StatusMiB("VmRSS:");
        const auto found = select->lstQuestions->findItems(QStringLiteral("TriviaNight"), Qt::MatchStartsWith);
        if (found.isEmpty()) {
            state.SkipWithError("TriviaNight.TQ2 is not in the program folder");
            return;
        }
        select->lstQuestions->setCurrentItem(found.first());
        select->cmdStart_Click();
        frmMain *board = program.game().existingBoard();
        WaitUntilExposed(*board);
        board->vseQuestion_MouseDown(14, 1, 0);
        QCoreApplication::processEvents();
        state.counters["VmRSS_MB"] = StatusMiB("VmRSS:");
        state.counters["VmHWM_MB"] = StatusMiB("VmHWM:");
        board->close();
        QCoreApplication::processEvents();
        if (frmSelect *home = program.game().existingSelect())
            home->close();
    }
}
// One game only: a second one in the same process would start on warm caches.
BENCHMARK(BM_ResidentMemoryOfARunningGame)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// main() up to the first screen: the real seams, both libraries, the
// catalogue of the program and documents folders, the window shown.
void BM_StartupToSelectionExposed(benchmark::State &state)
{
    for (auto _ : state) {
        pryx::Program program(kProgramFolder);
        program.Start();
        frmSelect *select = program.game().existingSelect();
        WaitUntilExposed(*select);
        state.PauseTiming();
        select->close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToSelectionExposed)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    // A home of its own, so the catalogue sees only the program folder.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    // and a data folder of its own: no journal of a real game is found there.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    pryx::PrepareApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
