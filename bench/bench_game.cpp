// Resident memory over a whole game of the sample set TriviaNight, on the
// real picture and sound libraries (OpenAL's null output unless
// ALSOFT_DRIVERS says otherwise) with the real pauses: the size while each
// clue stands on the TV and after it closed, and whether it grows from clue
// to clue. Cues that the game waits for play without the wait, so the game
// takes seconds. Run under an X server of 1920 x 1080 (tools/measure.sh
// does); elsewhere offscreen.
#include "app/Navigator.h"
#include "bench/BenchSupport.h"
#include "board/frmMain.h"
#include "game/SoundPlayer.h"
#include "platform/Clock.h"
#include "platform/Sleeper.h"
#include "select/frmSelect.h"
#include "tests/support/ScriptedSeams.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

using pryxbench::StatusMiB;
using pryxbench::SteppedClock;

const QString kProgramFolder = QStringLiteral(PRYX_BUILT_PROGRAM_DIR);

// The game's own sound player on the real library, but a cue the game would
// wait for is only started.
class UnwaitedSound final : public pryx::SoundPlayer {
public:
    UnwaitedSound(pryx::GameState &state, pryx::Sleeper &sleeper) : real_(state, sleeper) {}
    bool hasLibrary() const override { return real_.hasLibrary(); }
    int32_t openDevice(int32_t window) override { return real_.openDevice(window); }
    void closeDevice() override { real_.closeDevice(); }
    void play(pryx::Cue cue) override { real_.play(cue); }
    void playToEnd(pryx::Cue cue) override { real_.play(cue); }
    void cutWaitShort() override {}

private:
    pryx::LibrarySoundPlayer real_;
};

// The process's mappings as they stand, for a look at what is resident.
void DumpMappings(const QString &path)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    QFile out(path);
    if (smaps.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
        out.write(smaps.readAll());
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_ResidentMemoryOverAWholeGame(benchmark::State &state)
{
    pryx::ScriptedPrompts prompts; // the wait-for-sounds box and the scores box
    SteppedClock clock;
    pryx::EventLoopSleeper sleeper;
    pryx::SeededRandom random;
    pryxtest::ScriptedSeams unused; // file dialogs only
    for (auto _ : state) {
        auto game = std::make_unique<pryx::Navigator>(
            pryx::Services{&prompts, &clock, &sleeper, &random, &unused.dialogs, nullptr}, kProgramFolder);
        UnwaitedSound sound(game->context.state, sleeper);
        game->context.services.sound = &sound;
        game->Start(QGuiApplication::primaryScreen()->geometry().width());
        if (auto *select = game->existingSelect())
            select->hide();
        game->context.state.ChosenSetPath = kProgramFolder + QStringLiteral("TriviaNight.TQ2");
        QPointer<frmMain> board = &game->Board();
        board->StartGame(2);
        QCoreApplication::processEvents();

        std::vector<double> onTv, afterClose;
        double finalOnTv = 0;
        for (int step = 0; board && !board->BoardClosed() && step < 1000; ++step) {
            if (board->vseTV->isVisible()) {
                clock.offset += 3000;
                const bool final = game->context.session.play().CurrentRound == 3;
                board->vseTV_Click();
                QCoreApplication::processEvents();
                if (board && !board->vseTV->isVisible())
                    afterClose.push_back(StatusMiB("VmRSS:"));
                else if (final)
                    finalOnTv = std::max(finalOnTv, StatusMiB("VmRSS:"));
                continue;
            }
            int cell = 0;
            while (cell < 30 && board->vseQuestion[cell]->caption().isEmpty())
                ++cell;
            clock.offset += 3000;
            board->vseQuestion_MouseDown(cell < 30 ? cell : 0, pryx::CaptionPanel::LeftButton, 0);
            QCoreApplication::processEvents();
            if (board && board->vseTV->isVisible()) {
                onTv.push_back(StatusMiB("VmRSS:"));
                if (onTv.size() == 10 && qEnvironmentVariableIsSet("PRYX_BENCH_SMAPS"))
                    DumpMappings(qEnvironmentVariable("PRYX_BENCH_SMAPS"));
            }
        }
        if (afterClose.size() < 10) {
            state.SkipWithError("the game did not run its clues");
            return;
        }
        // After a few clues every cache has its working size: growth is
        // counted from there to the last clue.
        const size_t warm = 5;
        state.counters["clues"] = double(afterClose.size());
        state.counters["VmRSS_on_tv_MiB"] = Median(onTv);
        state.counters["VmRSS_on_tv_max_MiB"] = *std::max_element(onTv.begin(), onTv.end());
        state.counters["VmRSS_after_clue_MiB"] = Median(afterClose);
        state.counters["growth_over_clues_MiB"] = afterClose.back() - afterClose[warm];
        state.counters["VmRSS_final_on_tv_MiB"] = finalOnTv;
        state.counters["VmHWM_MiB"] = StatusMiB("VmHWM:");
        state.counters["board_width"] = board ? board->width() : 0;
        if (qEnvironmentVariableIsSet("PRYX_BENCH_VERBOSE")) {
            QString line;
            for (double v : afterClose)
                line += QString::number(v, 'f', 1) + QLatin1Char(' ');
            qInfo("resident MiB after each clue: %s", qPrintable(line));
        }
        if (board)
            board->close();
        QCoreApplication::processEvents();
    }
}
// One game: a second one in the same process starts on warm caches.
BENCHMARK(BM_ResidentMemoryOverAWholeGame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ALSOFT_DRIVERS", qgetenv("ALSOFT_DRIVERS").isEmpty() ? QByteArray("null") : qgetenv("ALSOFT_DRIVERS"));
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
