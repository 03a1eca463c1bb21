// The selection window's catalogue: 1,000 sets in the program folder and 1,000
// in the documents folder, listed by PopulateTQ2; the same with 100, 1,000
// and 10,000 sets in the documents folder alone; and one layout pass.
#include "app/Navigator.h"
#include "select/frmSelect.h"
#include "tests/support/ScriptedSeams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Fills a temporary folder with set files, points the environment at it and times how the
// selection window lists them and lays itself out. One instance, built in main(), is shared by the
// benchmarks through a global pointer. Two of them use its own navigator, while the documents-only
// one builds another on an empty program folder. The user-dirs.dirs file is shared state: the
// benchmark that repoints it puts it back before returning.
struct Bench : pryxtest::ScriptedSeams {
    QTemporaryDir root;
    std::unique_ptr<pryx::Navigator> game;

    // The result ends in a slash because callers append file names directly to it.
    QString folder(const char *name) const { return root.filePath(QString::fromLatin1(name)) + QLatin1Char('/'); }

    void fill(const QString &dir, int count, const char *prefix)
    {
        QDir().mkpath(dir);
        for (int i = 0; i < count; ++i) {
            // Pads the number to four digits: prefix "Set" with i = 7 gives Set0007.TQ2.
            QFile file(dir + QStringLiteral("%1%2.TQ2").arg(QLatin1String(prefix)).arg(i, 4, 10, QLatin1Char('0')));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write a set");
            // A realistic set: the description first, then a round of clues.
            QByteArray text = "[Round1]\r\nDescription=Sample set number " + QByteArray::number(i) + "\r\nTimer=20\r\n";
            for (int c = 0; c < 6; ++c)
                for (int a = 0; a < 5; ++a)
                    text += "Category" + QByteArray::number(c) + "Answer" + QByteArray::number(a) +
                            "=An answer text of ordinary length for the clue\r\n";
            file.write(text);
        }
    }

    // Where the session's documents folder lies, below the temporary home.
    void pointDocumentsAt(const QByteArray &relative)
    {
        // Qt reads this file from XDG_CONFIG_HOME on Linux to find the documents folder.
        // Truncating drops the previous entry.
        QFile dirs(folder("config") + QStringLiteral("user-dirs.dirs"));
        if (!dirs.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write user-dirs.dirs");
        dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/" + relative + "\"\n");
    }

    Bench()
    {
        fill(folder("program"), 1000, "Set");
        fill(folder("home/Documents"), 1000, "Mine");
        // Must exist before pointDocumentsAt(), since QFile creates no missing folders.
        QDir().mkpath(folder("config"));
        QDir().mkpath(folder("empty-program"));
        qputenv("HOME", root.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
        pointDocumentsAt("Documents");
        game = std::make_unique<pryx::Navigator>(services(), folder("program"));
    }
};

// Points at a local of main(), so it is valid only while that runs.
Bench *bench = nullptr;

void BM_PopulateTQ2_2000Sets(benchmark::State &state)
{
    frmSelect &window = bench->game->Select();
    for (auto _ : state) {
        window.PopulateTQ2(true);
        benchmark::DoNotOptimize(window.lstQuestions->count());
    }
    if (window.lstQuestions->count() != 2000)
        state.SkipWithError("the catalogue did not list every set");
}
BENCHMARK(BM_PopulateTQ2_2000Sets)->Unit(benchmark::kMillisecond);

// N sets in the documents folder, none in the program folder.
void BM_PopulateTQ2_DocumentsFolder(benchmark::State &state)
{
    const auto count = int(state.range(0));
    const QByteArray relative = "Many" + QByteArray::number(count);
    const QString documents = bench->folder("home") + QString::fromLatin1(relative) + QLatin1Char('/');
    // The library may call this function repeatedly while settling the iteration count, so each
    // size is written only once.
    if (!QDir(documents).exists())
        bench->fill(documents, count, "Set");
    bench->pointDocumentsAt(relative);
    {
        // The inner scope destroys this navigator and its window before the documents folder is
        // switched back.
        pryx::Navigator game(
            pryx::Services{&bench->prompts, &bench->clock, &bench->sleeper, &bench->random, &bench->dialogs},
            bench->folder("empty-program"));
        frmSelect &window = game.Select();
        for (auto _ : state) {
            window.PopulateTQ2(true);
            benchmark::DoNotOptimize(window.lstQuestions->count());
        }
        if (window.lstQuestions->count() != count)
            state.SkipWithError("the catalogue did not list every set");
    }
    // Still reached after a wrong count, because SkipWithError() does not return from the
    // function.
    bench->pointDocumentsAt("Documents");
}
BENCHMARK(BM_PopulateTQ2_DocumentsFolder)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SelectLayoutPass_640x480(benchmark::State &state)
{
    frmSelect &window = bench->game->Select();
    window.resize(640, 480);
    window.show();
    // Handles the pending show and resize events here, outside the timed loop.
    QCoreApplication::processEvents();
    for (auto _ : state)
        window.Form_Resize();
}
BENCHMARK(BM_SelectLayoutPass_640x480)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plugin on construction. A value already
    // set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench data;
    bench = &data;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Destroys the navigator while the application, the scripted services and the temporary folder
    // still exist.
    data.game.reset();
    return 0;
}
