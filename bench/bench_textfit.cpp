// Fitting a board text with the real font engine: an answer into the TV of
// a 1920 x 1080 window (80% of its width by 75% of its height).
#include "board/QtTextMeasurer.h"
#include "core/rules/TextFit.h"

#include <QFont>
#include <QGuiApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

constexpr double kWindowWidth = 1920;
constexpr double kWindowHeight = 1080;
constexpr double kBoxWidth = 0.8 * kWindowWidth;
constexpr double kBoxHeight = 0.75 * kWindowHeight;

QString answerOf(qsizetype length)
{
    const QStringList words =
        QStringLiteral("In 1714 the British government offered a prize of twenty thousand pounds "
                       "to anyone who could find a practical way to determine a ship's longitude; "
                       "this self-taught Yorkshire carpenter spent forty years building ever smaller "
                       "sea clocks, from a wooden giant to a pocket watch, and was paid in full only "
                       "when King George the Third himself took up his case against the Board.")
            .split(u' ');
    QString text;
    for (qsizetype i = 0; text.size() < length; ++i)
        text += words[i % words.size()] + u' ';
    text.truncate(length);
    return text;
}

QFont tvFont()
{
    return QFont(QStringLiteral("Arial")); // the TV: regular
}

// The TV starts from cell 0's size: "$100" fitted into a cell of this
// window's board as the board does it.
double cellFontSize()
{
    const double boardWidth = kWindowWidth * 0.8 + 10;
    const double rowHeight = boardWidth / 8;
    const double cellWidth = boardWidth * 990 / 6792;
    const double cellHeight = rowHeight * 585 / 732;
    QFont cell(QStringLiteral("Arial"));
    cell.setBold(true);
    cell.setItalic(true);
    pryx::QtTextMeasurer m(cell);
    return pryx::CramText(QStringLiteral("$100"), 8, 0.8 * cellWidth, 0.8 * cellHeight, m).fontSize;
}

void fitAnswer(benchmark::State &state, qsizetype length, double FS)
{
    const QString text = answerOf(length);
    const QFont font = tvFont();
    pryx::CramResult result;
    for (auto _ : state) {
        pryx::QtTextMeasurer measurer(font); // nothing carried from one fit to the next
        result = pryx::CramText(text, FS, kBoxWidth, kBoxHeight, measurer);
        benchmark::DoNotOptimize(result);
    }
    state.counters["startSize"] = FS;
    state.counters["fontSize"] = result.fontSize;
    state.counters["lines"] = double(result.caption.count(u'\n') + 1);
}

// Runs first and once: the font engine has not met the TV's font at any of
// these sizes yet, as on the first answer of a game (the board's cells were
// fitted before, see main).
void BM_CramText_Answer1999_From8_FirstInProcess(benchmark::State &state)
{
    fitAnswer(state, 1999, 8);
}
// The game's case: the TV starts from cell 0's size.
void BM_CramText_Answer1999_FromCellSize(benchmark::State &state)
{
    fitAnswer(state, 1999, cellFontSize());
}
// The longest search: coarse steps up from 8, then the fine steps.
void BM_CramText_Answer1999_From8(benchmark::State &state)
{
    fitAnswer(state, 1999, 8);
}
// A clue of usual length.
void BM_CramText_Answer200_FromCellSize(benchmark::State &state)
{
    fitAnswer(state, 200, cellFontSize());
}

// One of the 36 caption fits of a relayout: a cell value from 8 points.
void BM_CramText_CellValue(benchmark::State &state)
{
    QFont cell(QStringLiteral("Arial"));
    cell.setBold(true);
    cell.setItalic(true);
    const double boardWidth = kWindowWidth * 0.8 + 10;
    const double cellWidth = boardWidth * 990 / 6792;
    const double cellHeight = boardWidth / 8 * 585 / 732;
    pryx::CramResult result;
    for (auto _ : state) {
        pryx::QtTextMeasurer measurer(cell);
        result = pryx::CramText(QStringLiteral("$500"), 8, 0.8 * cellWidth, 0.8 * cellHeight, measurer);
        benchmark::DoNotOptimize(result);
    }
    state.counters["fontSize"] = result.fontSize;
}

} // namespace

#define PRYX_FIT_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true)

BENCHMARK(BM_CramText_Answer1999_From8_FirstInProcess)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
PRYX_FIT_BENCH(BM_CramText_Answer1999_FromCellSize);
PRYX_FIT_BENCH(BM_CramText_Answer1999_From8);
PRYX_FIT_BENCH(BM_CramText_Answer200_FromCellSize);
PRYX_FIT_BENCH(BM_CramText_CellValue);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    cellFontSize(); // the font database is loaded before the first answer
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
