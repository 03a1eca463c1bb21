// The board's relayout with every caption fitted, and one repaint step of the
// TV zoom, both at 1920 x 1080.
#include "app/Navigator.h"
#include "board/frmMain.h"
#include "tests/support/ScriptedSeams.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// dir comes before game because game's initializer takes its path; destruction runs in reverse, so
// the folder outlives the navigator.
struct Bench : pryxtest::ScriptedSeams {
    QTemporaryDir dir;
    pryx::Navigator game{services(), dir.path()};

    // Leaves the shared board shown at 1920 x 1080. The size is set again once the events of
    // show() have run, since the platform may resize a window while showing it.
    frmMain &board()
    {
        frmMain &b = game.Board();
        b.setWindowState(Qt::WindowNoState);
        b.resize(1920, 1080);
        b.show();
        QCoreApplication::processEvents();
        b.resize(1920, 1080);
        return b;
    }
};

Bench *bench = nullptr;

const QStringList kTitles{"World Capitals", "Famous Painters of the Renaissance",
                          "Rivers",         "Science & Nature",
                          "Pot Luck",       "Words That Start With Q"};

void BM_FormResizeWithAllFits1920(benchmark::State &state)
{
    frmMain &b = bench->board();
    // With an error set here, the timed loop below runs zero times.
    if (b.width() != 1920)
        state.SkipWithError("the board is not 1920 pixels wide");
    for (int c = 0; c < 6; ++c)
        b.vseCategory[c]->setCaption(kTitles[c]);
    for (auto _ : state) {
        b.Form_Resize();
        for (int c = 0; c < 6; ++c)
            b.vseCategory_RealignFrame(c);
        for (int i = 0; i < 30; ++i)
            b.vseQuestion_RealignFrame(i);
    }
}
BENCHMARK(BM_FormResizeWithAllFits1920)->Unit(benchmark::kMillisecond)->MinTime(1.0);

QImage tvPicture()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 1080);
    g.setColorAt(0, QColor(0, 0, 80));
    g.setColorAt(1, QColor(0, 0, 255));
    p.fillRect(image.rect(), g);
    return image;
}

void BM_ZoomStepRepaint1920x1080(benchmark::State &state)
{
    frmMain &b = bench->board();
    b.vseTV->setPicture(tvPicture());
    b.vseTV->setCaption(QStringLiteral("$400"));
    b.vseTV->setFontSize(150);
    b.vseTV->moveTo(QRect(0, 0, 1920, 1080));
    b.vseTV->show();
    b.vseTV->raise();
    // Flipping between two states gives every iteration real work: size 151 over the full area,
    // then 150 with one pixel less on each side.
    bool odd = false;
    for (auto _ : state) {
        // What one zoom step does to the TV: hide, grow the font, move, show, repaint.
        odd = !odd;
        b.vseTV->hide();
        b.vseTV->setFontSize(odd ? 151 : 150);
        b.vseTV->moveTo(odd ? QRect(0, 0, 1920, 1080) : QRect(1, 1, 1918, 1078));
        b.vseTV->show();
        b.vseTV->repaintNow();
    }
    // Both benchmarks share one board, so the TV is put away for whatever runs next.
    b.vseTV->hide();
}
BENCHMARK(BM_ZoomStepRepaint1920x1080)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    // The QApplication constructor picks the platform, so the default must be set before it; a
    // value from the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Declared after app, so the board is destroyed before the QApplication it depends on.
    auto owner = std::make_unique<Bench>();
    bench = owner.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
