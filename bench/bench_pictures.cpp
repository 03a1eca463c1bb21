// Panel painting with a picture and a three-line caption at 1920 x 1080,
// the gradient background, loading pictures from the picture library, and
// clue pictures: a 4000 x 3000 JPEG's decoding and the real board from the
// cell press until the answer is shown, with the peak resident memory; and
// for hostile and heavy pictures (progressive CMYK JPEGs, a 10000 x 10000
// PNG, a detailed SVG) the decoding's peak memory, how long the game's
// thread goes without handling an event from the press until the picture
// is on the TV (or refused), and the press to the first zoom frame.
#include "app/Navigator.h"
#include "bench/BenchSupport.h"
#include "board/TvPicture.h"
#include "board/frmMain.h"
#include "core/questionset/SetWriter.h"
#include "game/CluePictures.h"
#include "game/GameState.h"
#include "game/Pictures.h"
#include "game/Startup.h"
#include "platform/CaptionPanel.h"
#include "platform/PictureBox.h"
#include "platform/Sleeper.h"
#include "tests/support/PictureMakers.h"
#include "tests/support/ScriptedSeams.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

#if __has_include("game/CluePictureService.h")
#include "game/CluePictureService.h"
#include "game/PictureHeader.h"
#include "game/SvgSanitizer.h"
#define PRYX_PICTURE_WORKER 1
#endif

namespace {

using pryxbench::StatusMiB;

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

// ---- A clue with a 4000 x 3000 JPEG ------------------------------------------

// A photograph-like picture: gradients and shapes, so that the JPEG has
// the size and the decoding work of a real one.
QByteArray PhotoJpeg()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0, QColor(110, 170, 250));
    sky.setColorAt(0.6, QColor(235, 240, 255));
    sky.setColorAt(0.61, QColor(40, 120, 40));
    sky.setColorAt(1, QColor(15, 50, 15));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 400; ++i) {
        p.setBrush(QColor::fromHsv((i * 37) % 360, 120 + i % 100, 120 + (i * 7) % 120));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint((i * 997) % 4000, 1800 + (i * 571) % 1200), 20 + i % 60, 10 + i % 30);
    }
    p.end();
    // The grain of a photograph, which is what makes its file large.
    quint32 seed = 12345;
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int d = int(seed >> 27) - 16;
            const QRgb c = row[x];
            row[x] = qRgb(qBound(0, qRed(c) + d, 255), qBound(0, qGreen(c) + d, 255), qBound(0, qBlue(c) + d, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// A set whose every clue of round 1 shows the same picture, in its media
// folder beside it.
struct PictureSet {
    QTemporaryDir dir;
    QString path;
    qint64 pictureBytes = 0;
    explicit PictureSet(bool withPictures) : PictureSet(withPictures ? PhotoJpeg() : QByteArray()) {}
    explicit PictureSet(const QByteArray &picture)
    {
        const bool withPictures = !picture.isEmpty();
        path = dir.filePath(QStringLiteral("Quiz.TQ2"));
        QDir().mkpath(dir.filePath(QStringLiteral("Quiz.media")));
        pictureBytes = picture.size();
        QFile file(dir.filePath(QStringLiteral("Quiz.media/photo.jpg")));
        if (file.open(QIODevice::WriteOnly))
            file.write(picture);
        pryx::QuestionSet set;
        for (auto &category : set.Categories[0]) {
            category.Title = QStringLiteral("Mountains");
            for (int j = 0; j < 5; ++j) {
                category.Answers[j] = QStringLiteral("THE HIGHEST PEAK OF THIS RANGE, SEEN FROM THE SOUTH");
                category.Questions[j] = QStringLiteral("WHAT IS THE MATTERHORN?");
                if (withPictures)
                    category.Pictures[j] = QStringLiteral("Quiz.media/photo.jpg");
            }
        }
        pryx::WriteSetFile(path, set);
    }
};

// The peak resident size starts again from the present size.
void ResetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BM_DecodeClue4000x3000Jpeg(benchmark::State &state)
{
    const PictureSet set(true);
    const QString value = QStringLiteral("Quiz.media/photo.jpg");
    const QSize box(1536, 518); // the picture's box on a 1920 x 1080 TV
    double peak = 0;
    for (auto _ : state) {
        ResetPeakResident();
        const double before = StatusMiB("VmRSS:");
        const pryx::DecodedCluePicture picture = pryx::LoadCluePicture(set.path, value, box);
        if (!picture.ok()) {
            state.SkipWithError("the picture did not decode");
            return;
        }
        peak = std::max(peak, StatusMiB("VmHWM:") - before);
        benchmark::DoNotOptimize(picture.image.constBits());
    }
    state.counters["file_MiB"] = double(set.pictureBytes) / (1024 * 1024);
    state.counters["peak_growth_MiB"] = peak;
}
BENCHMARK(BM_DecodeClue4000x3000Jpeg)->Unit(benchmark::kMillisecond)->Iterations(10);

// The real board at 1920 x 1080 with the real pictures and the zoom's real
// pauses: from the press on a cell until the answer is on the TV, and the
// peak resident memory meanwhile. range(0): 1 with the picture, 0 the same
// clue without it.
void BM_CluePressToAnswer4000x3000Jpeg(benchmark::State &state)
{
    const bool withPicture = state.range(0) != 0;
    const PictureSet set(withPicture);
    pryxtest::ScriptedSeams seams;
    pryx::EventLoopSleeper sleeper;
    pryx::Services services = seams.services();
    services.sleeper = &sleeper;
    pryx::Navigator game(services, QStringLiteral(PRYX_PICTURE_LIBRARY_DIR));
    pryx::GameState &gameState = game.context.state;
    gameState.PictureLibrary = std::make_unique<QLibrary>(QStringLiteral(PRYX_PICTURE_LIBRARY_PATH));
    if (!gameState.PictureLibrary->load() || !gameState.Pictures.bind(*gameState.PictureLibrary)) {
        state.SkipWithError("picture library not found");
        return;
    }
    gameState.ScreenPictureIds = pryx::PictureIdsForScreenWidth(1920);
    gameState.ChosenSetPath = set.path;
    frmMain &board = game.Board();
    board.setWindowState(Qt::WindowNoState);
    board.resize(1920, 1080);
    board.show();
    QCoreApplication::processEvents();
    board.StartGame(0);
    QCoreApplication::processEvents();

    int cell = 0;
    double peak = 0, before = 0, afterClose = 0;
    for (auto _ : state) {
        // Ordinary clues only: a daily double shows its picture a click later.
        const auto dailyDouble = [&](int i) {
            return i == game.context.session.play().DailyDoubleCells[0] ||
                   i == game.context.session.play().DailyDoubleCells[1];
        };
        while (cell < 30 && (board.vseQuestion[cell]->caption().isEmpty() || dailyDouble(cell)))
            ++cell;
        if (cell == 30) {
            state.SkipWithError("no cell left to press");
            break;
        }
        ResetPeakResident();
        before = StatusMiB("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        board.vseQuestion_MouseDown(cell, pryx::CaptionPanel::LeftButton, 0);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        peak = std::max(peak, StatusMiB("VmHWM:") - before);
        if (board.CluePictureShown() != withPicture)
            state.SkipWithError("the picture is not on the TV as expected");
        // The reply, then back to the board.
        for (int click = 0; click < 2; ++click) {
            seams.clock.advanceSeconds(3);
            board.vseTV_Click();
        }
        QCoreApplication::processEvents();
        afterClose = StatusMiB("VmRSS:");
    }
    state.counters["peak_growth_MiB"] = peak;
    state.counters["rss_on_board_MiB"] = afterClose;
}
BENCHMARK(BM_CluePressToAnswer4000x3000Jpeg)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("picture")
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- Hostile and heavy pictures ------------------------------------------

// A drawing of many shapes, gradients and some text, as a detailed map or
// poster might be.
QByteArray DetailedSvg()
{
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='1000'><defs>";
    for (int g = 0; g < 8; ++g)
        svg += "<radialGradient id='g" + QByteArray::number(g) +
               "' cx='0.5' cy='0.5' r='0.5'><stop offset='0' stop-color='#" +
               QByteArray::number(0x203040 + g * 0x181008, 16).right(6) +
               "'/><stop offset='1' stop-color='#ffffff'/>"
               "</radialGradient>";
    svg += "</defs><rect width='1000' height='1000' fill='#102030'/>";
    quint32 seed = 99;
    const auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(range));
    };
    for (int i = 0; i < 1500; ++i) {
        svg += "<circle cx='" + QByteArray::number(next(1000)) + "' cy='" + QByteArray::number(next(1000)) + "' r='" +
               QByteArray::number(5 + next(60)) + "' fill='url(#g" + QByteArray::number(i % 8) +
               ")' opacity='0.7' stroke='#000' stroke-width='1'/>";
        if (i % 3 == 0)
            svg += "<path d='M" + QByteArray::number(next(1000)) + " " + QByteArray::number(next(1000)) + " Q" +
                   QByteArray::number(next(1000)) + " " + QByteArray::number(next(1000)) + " " +
                   QByteArray::number(next(1000)) + " " + QByteArray::number(next(1000)) +
                   "' fill='none' stroke='#e0c040' stroke-width='3'/>";
    }
    for (int i = 0; i < 40; ++i)
        svg += "<text x='" + QByteArray::number(next(900)) + "' y='" + QByteArray::number(next(1000)) +
               "' font-family='Arial' font-size='24' fill='white'>Place " + QByteArray::number(i) + "</text>";
    return svg + "</svg>";
}

struct Shape {
    const char *name;
    std::function<QByteArray()> make;
};

const std::vector<Shape> &Shapes()
{
    using pryxtest::BlockShade;
    using pryxtest::LibJpeg;
    static const std::vector<Shape> shapes{
        {"cmyk_progressive_jpeg_16384x6100",
         [] {
             return LibJpeg({QSize(16384, 6100), 4, true, false, 60}, BlockShade);
         }},
        {"cmyk_progressive_jpeg_10000x5000",
         [] {
             return LibJpeg({QSize(10000, 5000), 4, true, false, 60}, BlockShade);
         }},
        {"progressive_jpeg_8000x6000",
         [] {
             return LibJpeg({QSize(8000, 6000), 3, true, false, 70}, BlockShade);
         }},
        {"rgba_png_10000x10000",
         [] {
             return pryxtest::StreamedPng(QSize(10000, 10000), [](int x, int y) {
                 return 0xC0000000u | quint32(BlockShade(x, y, 0)) << 16 | quint32(BlockShade(x, y, 1)) << 8 |
                        quint32(BlockShade(x, y, 2));
             });
         }},
        {"photo_jpeg_4000x3000", [] { return PhotoJpeg(); }},
        {"svg_1000x1000", [] { return DetailedSvg(); }},
        {"progressive_jpeg_4000x3000",
         [] {
             return LibJpeg({QSize(4000, 3000), 3, true, false, 80}, BlockShade);
         }},
    };
    return shapes;
}

const QByteArray &ShapeBytes(int shape)
{
    static std::vector<QByteArray> made(Shapes().size());
    if (made[size_t(shape)].isEmpty())
        made[size_t(shape)] = Shapes()[size_t(shape)].make();
    return made[size_t(shape)];
}

void NameShapes(benchmark::internal::Benchmark *b)
{
    for (int i = 0; i < int(Shapes().size()); ++i)
        b->Arg(i);
    b->ArgName("shape");
}

// Decoding on the calling thread (the picture worker's part): its time
// and the peak growth of resident memory; "shown" is 0 for a picture refused.
void BM_DecodeShape(benchmark::State &state)
{
    const int shape = int(state.range(0));
    state.SetLabel(Shapes()[size_t(shape)].name);
    const PictureSet set(ShapeBytes(shape));
    const QString value = QStringLiteral("Quiz.media/photo.jpg");
    const QSize box(1536, 518);
    double peak = 0;
    bool shown = false;
    for (auto _ : state) {
        ResetPeakResident();
        const double before = StatusMiB("VmRSS:");
        const pryx::DecodedCluePicture picture = pryx::LoadCluePicture(set.path, value, box);
        peak = std::max(peak, StatusMiB("VmHWM:") - before);
        shown = picture.ok();
        benchmark::DoNotOptimize(picture.image.constBits());
    }
    state.counters["file_MiB"] = double(set.pictureBytes) / (1024 * 1024);
    state.counters["peak_growth_MiB"] = peak;
    state.counters["shown"] = shown ? 1 : 0;
#ifdef PRYX_PICTURE_WORKER
    // What the game weighed the decoding at before deciding.
    const pryx::PictureHeader header = pryx::ReadPictureHeader(ShapeBytes(shape));
    const qint64 cost = pryx::RasterDecodeCost(header, pryx::DecodedPictureSize(header.size, box, false));
    if (cost > 0)
        state.counters["estimated_MiB"] = double(cost) / (1024 * 1024);
#endif
}
BENCHMARK(BM_DecodeShape)->Apply(NameShapes)->Unit(benchmark::kMillisecond)->Iterations(2);

// The real sleeper, noting when the zoom's first pause begins: the press's
// first two frames (the cell's size and the first step) are painted by then.
class FirstPauseSleeper final : public pryx::Sleeper {
public:
    void sleep(int milliseconds) override
    {
        if (firstPause < 0)
            firstPause = clock.nsecsElapsed();
        real.sleep(milliseconds);
    }
    void handleEventsFor(int milliseconds) override { real.handleEventsFor(milliseconds); }
    pryx::EventLoopSleeper real;
    QElapsedTimer clock;
    qint64 firstPause = -1;
};

// How long the thread goes at most without handling its events, measured by
// a timer due every millisecond.
class StallMeter {
public:
    StallMeter()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        longest_ = 0;
        last_.start();
        timer_.start();
    }
    double stopMs()
    {
        tick();
        timer_.stop();
        return double(longest_) / 1e6;
    }

private:
    void tick()
    {
        longest_ = std::max(longest_, last_.nsecsElapsed());
        last_.restart();
    }
    QTimer timer_;
    QElapsedTimer last_;
    qint64 longest_ = 0;
};

// The real board at 1920 x 1080 with the zoom's real pauses, a clue with
// the shape as its picture: from the press until the picture is on the TV
// or refused, the longest time the game's thread handled no event, the peak
// growth of resident memory above the board, and the press to the zoom's
// first pause.
void BM_BoardShape(benchmark::State &state)
{
    const int shape = int(state.range(0)); // -1: the clue has no picture
    state.SetLabel(shape < 0 ? "no_picture" : Shapes()[size_t(shape)].name);
    const PictureSet set(shape < 0 ? QByteArray() : ShapeBytes(shape));
    pryxtest::ScriptedSeams seams;
    FirstPauseSleeper sleeper;
    pryx::Services services = seams.services();
    services.sleeper = &sleeper;
    pryx::Navigator game(services, QStringLiteral(PRYX_PICTURE_LIBRARY_DIR));
    pryx::GameState &gameState = game.context.state;
    gameState.PictureLibrary = std::make_unique<QLibrary>(QStringLiteral(PRYX_PICTURE_LIBRARY_PATH));
    if (!gameState.PictureLibrary->load() || !gameState.Pictures.bind(*gameState.PictureLibrary)) {
        state.SkipWithError("picture library not found");
        return;
    }
    gameState.ScreenPictureIds = pryx::PictureIdsForScreenWidth(1920);
    gameState.ChosenSetPath = set.path;
    frmMain &board = game.Board();
    board.setWindowState(Qt::WindowNoState);
    board.resize(1920, 1080);
    board.show();
    QCoreApplication::processEvents();
    board.StartGame(0);
    QCoreApplication::processEvents();
#ifdef PRYX_PICTURE_WORKER
    // Nothing decoded ahead: every press decodes its picture.
    auto *pictures = board.findChild<pryx::CluePictureService *>();
#endif

    int cell = 0;
    double stall = 0, peak = 0, firstFrame = 0, onTv = 0;
    bool shown = false;
    StallMeter meter;
    for (auto _ : state) {
        const auto dailyDouble = [&](int i) {
            return i == game.context.session.play().DailyDoubleCells[0] ||
                   i == game.context.session.play().DailyDoubleCells[1];
        };
        while (cell < 30 && (board.vseQuestion[cell]->caption().isEmpty() || dailyDouble(cell)))
            ++cell;
        if (cell == 30) {
            state.SkipWithError("no cell left to press");
            break;
        }
#ifdef PRYX_PICTURE_WORKER
        pictures->prefetch({});
#endif
        QCoreApplication::processEvents();
        ResetPeakResident();
        const double before = StatusMiB("VmRSS:");
        sleeper.firstPause = -1;
        sleeper.clock.start();
        meter.start();
        board.vseQuestion_MouseDown(cell, pryx::CaptionPanel::LeftButton, 0);
        // Until the picture is on the TV, or the host was told why not.
        QElapsedTimer waited;
        waited.start();
        while (shape >= 0 && board.picClue->image().isNull() && game.context.session.lastPictureProblem().isEmpty() &&
               waited.elapsed() < 60'000)
            sleeper.real.handleEventsFor(1);
        onTv = double(sleeper.clock.nsecsElapsed()) / 1e6;
        stall = std::max(stall, meter.stopMs());
        peak = std::max(peak, StatusMiB("VmHWM:") - before);
        firstFrame = std::max(firstFrame, double(sleeper.firstPause) / 1e6);
        shown = !board.picClue->image().isNull();
        state.SetIterationTime(onTv / 1e3);
        for (int click = 0; click < 2; ++click) {
            seams.clock.advanceSeconds(3);
            board.vseTV_Click();
        }
        QCoreApplication::processEvents();
    }
    state.counters["longest_stall_ms"] = stall;
    state.counters["peak_growth_MiB"] = peak;
    state.counters["press_to_first_pause_ms"] = firstFrame;
    state.counters["shown"] = shown ? 1 : 0;
}
BENCHMARK(BM_BoardShape)->Apply(NameShapes)->Arg(-1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef PRYX_PICTURE_WORKER
// Rewriting the detailed SVG from what it may keep, before it is drawn.
void BM_SanitizeDetailedSvg(benchmark::State &state)
{
    const QByteArray svg = DetailedSvg();
    for (auto _ : state) {
        const pryx::SanitizedSvg kept = pryx::SanitizeSvg(svg, pryx::kDecodeMemoryBudget);
        benchmark::DoNotOptimize(kept.document.constData());
    }
    state.counters["svg_KiB"] = double(svg.size()) / 1024;
}
BENCHMARK(BM_SanitizeDetailedSvg)->Unit(benchmark::kMillisecond);
#endif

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
