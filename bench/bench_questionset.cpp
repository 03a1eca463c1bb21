// Question-set files: one lookup in a full set, a full save, a folder of
// 1,000 sets scanned into the catalogue.

#include "core/questionset/Catalogue.h"
#include "core/questionset/ProfileReader.h"
#include "core/questionset/SetLoader.h"
#include "core/questionset/SetWriter.h"
#include "tests/support/SetFixtures.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A full set (166 lines) with texts of a realistic length.
pryx::QuestionSet RealisticFullSet()
{
    pryx::QuestionSet set = pryx::FullSampleSet();
    for (auto &round : set.Categories) {
        for (auto &category : round) {
            for (QString &answer : category.Answers)
                answer += QStringLiteral(" - this river flows through the capital of the country");
            for (QString &question : category.Questions)
                question += QStringLiteral(" - what is the Danube?");
        }
    }
    return set;
}

struct FullSetFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("full.TQ2"));
    FullSetFile() { pryx::WriteSetFile(path, RealisticFullSet()); }
};

const FullSetFile &SharedFullSet()
{
    static const FullSetFile file;
    return file;
}

void LookupIn(benchmark::State &state, const QString &section, const QString &key)
{
    const QString &path = SharedFullSet().path;
    const QString fallback = QStringLiteral("-NONE-");
    for (auto _ : state)
        benchmark::DoNotOptimize(pryx::ProfileLookup(section, key, fallback, path));
}

void BM_ProfileLookup_Description(benchmark::State &state)
{
    LookupIn(state, QStringLiteral("Round1"), QStringLiteral("Description"));
}
BENCHMARK(BM_ProfileLookup_Description);

void BM_ProfileLookup_Round2Answer(benchmark::State &state)
{
    LookupIn(state, QStringLiteral("Round2Category5"), QStringLiteral("Answer4"));
}
BENCHMARK(BM_ProfileLookup_Round2Answer);

// The worst case: the key is missing, so the whole file is read.
void BM_ProfileLookup_MissingKey(benchmark::State &state)
{
    LookupIn(state, QStringLiteral("Final"), QStringLiteral("Nowhere"));
}
BENCHMARK(BM_ProfileLookup_MissingKey);

void BM_LoadSetFile_FullSet(benchmark::State &state)
{
    const QString &path = SharedFullSet().path;
    for (auto _ : state)
        benchmark::DoNotOptimize(pryx::LoadSetFile(path));
}
BENCHMARK(BM_LoadSetFile_FullSet)->Unit(benchmark::kMicrosecond);

void BM_SetFileBytes_FullSet(benchmark::State &state)
{
    const pryx::QuestionSet set = RealisticFullSet();
    for (auto _ : state)
        benchmark::DoNotOptimize(pryx::SetFileBytes(set));
}
BENCHMARK(BM_SetFileBytes_FullSet)->Unit(benchmark::kMicrosecond);

// The whole safe save: temporary file, write, sync to disk, rename.
void BM_WriteSetFile_FullSet(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("save.TQ2"));
    const pryx::QuestionSet set = RealisticFullSet();
    for (auto _ : state) {
        const pryx::WriteResult result = pryx::WriteSetFile(path, set);
        if (!result.ok)
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_WriteSetFile_FullSet)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BuildCatalogue_1000Sets(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    pryx::QuestionSet set = RealisticFullSet();
    for (int i = 0; i < 1000; ++i) {
        set.Description = QStringLiteral("Set number %1").arg(i);
        pryx::WriteSetFile(folder + QStringLiteral("set%1.TQ2").arg(i, 4, 10, QLatin1Char('0')), set);
    }
    for (auto _ : state) {
        const QVector<pryx::CatalogueEntry> entries = pryx::BuildCatalogue(folder, QString());
        if (entries.size() != 1000)
            state.SkipWithError("wrong number of sets");
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_BuildCatalogue_1000Sets)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
