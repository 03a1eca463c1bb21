// The TV's zoom as the host sees it: the real ZoomTV out of a value cell on
// a 1920 x 1080 board with the real picture library, the real clock and the
// real pauses. Reports the interval between the zoom's step paints and the
// processor time of the main thread from the click until the answer stands
// on the TV. Run under an X server of that size (tools/measure.sh does);
// elsewhere offscreen, at the size the board gets there.
#include "app/Navigator.h"
#include "bench/BenchSupport.h"
#include "board/frmMain.h"
#include "game/SoundPlayer.h"
#include "platform/Clock.h"
#include "platform/Sleeper.h"
#include "select/frmSelect.h"
#include "tests/support/ScriptedSeams.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

using pryxbench::SteppedClock;

const QString kProgramFolder = QStringLiteral(PRYX_BUILT_PROGRAM_DIR);

// No sound: the zoom alone is measured.
class Silence final : public pryx::SoundPlayer {
public:
    bool hasLibrary() const override { return false; }
    int32_t openDevice(int32_t) override { return 0; }
    void closeDevice() override {}
    void play(pryx::Cue) override {}
    void playToEnd(pryx::Cue) override {}
    void cutWaitShort() override {}
};

double CpuMs(clockid_t which)
{
    timespec t{};
    clock_gettime(which, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The moments the TV takes each new size: each step of the zoom moves it
// and repaints it at once.
class StepTimes : public QObject {
public:
    explicit StepTimes(QWidget *tv) : tv_(tv)
    {
        clock_.start();
        tv->installEventFilter(this);
    }
    std::vector<double> times; // ms since construction
    std::vector<double> cpu, all;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == tv_ && event->type() == QEvent::Resize) {
            times.push_back(double(clock_.nsecsElapsed()) / 1e6);
            cpu.push_back(CpuMs(CLOCK_THREAD_CPUTIME_ID));
            all.push_back(CpuMs(CLOCK_PROCESS_CPUTIME_ID));
        }
        return false;
    }

private:
    QWidget *tv_;
    QElapsedTimer clock_;
};

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Game {
    pryx::ScriptedPrompts prompts;
    SteppedClock clock;
    pryx::EventLoopSleeper sleeper;
    pryx::ScriptedRandom random{{0.99, 0.95}}; // the daily doubles in the bottom row, out of the way
    pryxtest::ScriptedSeams unused;            // file dialogs only
    Silence silence;
    std::unique_ptr<pryx::Navigator> game;
    frmMain *board = nullptr;

    Game()
    {
        pryx::Services services{&prompts, &clock, &sleeper, &random, &unused.dialogs, &silence};
        game = std::make_unique<pryx::Navigator>(services, kProgramFolder);
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        game->Start(screen.width());
        if (auto *select = game->existingSelect())
            select->hide();
        game->context.state.ChosenSetPath = kProgramFolder + QStringLiteral("TriviaNight.TQ2");
        board = &game->Board();
        board->StartGame(3);
        QCoreApplication::processEvents();
    }

    void closeClue()
    {
        for (int i = 0; i < 2; ++i) {
            clock.offset += 3000;
            board->vseTV_Click();
        }
    }
};

// One zoom per iteration out of a cell on the board's middle row; the cell
// is put back in play afterwards by the host's override.
void BM_ZoomToAnswer(benchmark::State &state)
{
    Game g;
    frmMain &b = *g.board;
    if (b.vseTV->isVisible() || !b.InputReady()) {
        state.SkipWithError("the board is not ready");
        return;
    }
    const int cell = 14;
    std::vector<double> cpu, process, faults, intervals, worst;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        StepTimes steps(b.vseTV);
        g.clock.offset += 3000;
        const double cpu0 = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        const double all0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const long faults0 = MinorFaults();
        b.vseQuestion_MouseDown(cell, pryx::CaptionPanel::LeftButton, 0);
        // The answer reaches the screen.
        QCoreApplication::processEvents();
        const double cpu1 = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        const double all1 = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        faults.push_back(double(MinorFaults() - faults0));
        state.PauseTiming();
        if (qEnvironmentVariableIsSet("ZOOM_DEBUG")) {
            QString line;
            double c = cpu0, a = all0;
            for (size_t k = 0; k < steps.cpu.size(); ++k) {
                line += QStringLiteral("%1/%2 ").arg(steps.cpu[k] - c, 0, 'f', 1).arg(steps.all[k] - a, 0, 'f', 1);
                c = steps.cpu[k];
                a = steps.all[k];
            }
            line += QStringLiteral("| %1/%2").arg(cpu1 - c, 0, 'f', 1).arg(all1 - a, 0, 'f', 1);
            qInfo("%s", qPrintable(line));
        }
        cpu.push_back(cpu1 - cpu0);
        process.push_back(all1 - all0);
        // The start rectangle, then the five steps.
        if (steps.times.size() == 6) {
            double late = 0;
            for (size_t k = 2; k <= 5; ++k) {
                const double dt = steps.times[k] - steps.times[k - 1];
                intervals.push_back(dt);
                late = std::max(late, std::abs(dt - 25.0));
            }
            worst.push_back(late);
        }
        g.closeClue();
        b.vseQuestion_MouseDown(cell, pryx::CaptionPanel::LeftButton, 7); // back in play
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["cpu_ms_per_zoom"] = Median(cpu);
    state.counters["process_cpu_ms_per_zoom"] = Median(process);
    state.counters["page_faults_per_zoom"] = Median(faults);
    state.counters["step_interval_ms"] = Median(intervals);
    if (!intervals.empty()) {
        state.counters["step_interval_min_ms"] = *std::min_element(intervals.begin(), intervals.end());
        state.counters["step_interval_max_ms"] = *std::max_element(intervals.begin(), intervals.end());
        state.counters["worst_step_off_ms"] = *std::max_element(worst.begin(), worst.end());
    }
    state.counters["board_width"] = b.width();
}
BENCHMARK(BM_ZoomToAnswer)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
