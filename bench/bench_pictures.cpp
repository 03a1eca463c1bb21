// Panel painting with a picture and a three-line caption at 1920 x 1080,
// the gradient background, and loading pictures from the picture library.
#include "game/GameState.h"
#include "game/Pictures.h"
#include "platform/CaptionPanel.h"
#include "platform/PictureBox.h"

#include <QApplication>
#include <QLibrary>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

QImage screenPicture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(26, 60, 206));
    g.setColorAt(1, QColor(5, 14, 84));
    p.fillRect(image.rect(), g);
    return image;
}

// The TV showing an answer: full screen, picture, white bold caption.
struct Tv {
    pryx::CaptionPanel panel;
    explicit Tv(const QSize &pictureSize)
    {
        panel.setPicture(screenPicture(pictureSize));
        panel.setFontName(QStringLiteral("Arial"));
        panel.setFontBold(true);
        panel.setFontSize(60);
        panel.setCaption(QStringLiteral("THIS RIVER FLOWS\nTHROUGH MORE COUNTRIES\nTHAN ANY OTHER"));
        panel.resize(1920, 1080);
        panel.show();
        QCoreApplication::processEvents();
        panel.repaintNow();
    }
};

void BM_PanelPaint1920x1080(benchmark::State &state)
{
    Tv tv(QSize(int(state.range(0)), int(state.range(1))));
    for (auto _ : state)
        tv.panel.repaintNow();
}
BENCHMARK(BM_PanelPaint1920x1080)->Args({1920, 1080})->Args({640, 480})->Unit(benchmark::kMillisecond);

// Every step of the TV's turn changes its size: the first paint at a new
// size stretches the picture once.
void BM_PanelPaintAtNewSize(benchmark::State &state)
{
    Tv tv(QSize(1920, 1080));
    int step = 0;
    for (auto _ : state) {
        tv.panel.resize(1920, 1080 - 40 - (step++ % 20) * 40);
        tv.panel.repaintNow();
    }
}
BENCHMARK(BM_PanelPaintAtNewSize)->Unit(benchmark::kMillisecond);

void BM_PaintGradient1920x1080(benchmark::State &state)
{
    QWidget window;
    window.resize(1920, 1080);
    for (auto _ : state)
        pryx::PaintGradient(window);
}
BENCHMARK(BM_PaintGradient1920x1080)->Unit(benchmark::kMillisecond);

void BM_LoadPictureInto(benchmark::State &state)
{
    pryx::GameState game;
    game.PictureLibrary = std::make_unique<QLibrary>(QStringLiteral(PRYX_PICTURE_LIBRARY_PATH));
    if (!game.PictureLibrary->load() || !game.Pictures.bind(*game.PictureLibrary)) {
        state.SkipWithError("picture library not found");
        return;
    }
    // range(1): 0 decodes afresh every time (nothing shows the picture any
    // more), 1 loads a picture that a panel still shows.
    const bool stillShown = state.range(1) != 0;
    pryx::PictureBox box;
    pryx::PictureBox shown;
    if (stillShown)
        pryx::LoadPictureInto(game, shown, int32_t(state.range(0)));
    for (auto _ : state) {
        if (!stillShown) {
            box.setImage(QImage());
            pryx::ForgetUnusedPictures();
        }
        pryx::LoadPictureInto(game, box, int32_t(state.range(0)));
    }
    game.Pictures.clear();
}
BENCHMARK(BM_LoadPictureInto)
    ->ArgsProduct({{400, 403, 203}, {0, 1}})
    ->ArgNames({"picture", "stillShown"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
