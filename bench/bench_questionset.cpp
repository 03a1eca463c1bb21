// Question-set files: one lookup in a full set, a full save, folders of 100,
// 1,000 and 10,000 sets scanned into the catalogue, and a folder of ten huge
// sparse files beside one set.

#include "core/questionset/Catalogue.h"
#include "core/questionset/ProfileReader.h"
#include "core/questionset/SetLoader.h"
#include "core/questionset/SetWriter.h"
#include "tests/support/SetFixtures.h"

#include <QDir>
#include <QFile>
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

// N full sets in the documents folder, written once and kept for every size.
void BM_BuildCatalogue(benchmark::State &state)
{
    static QTemporaryDir root;
    const auto count = int(state.range(0));
    const QString folder = root.filePath(QStringLiteral("sets%1").arg(count)) + QLatin1Char('/');
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        pryx::QuestionSet set = RealisticFullSet();
        for (int i = 0; i < count; ++i) {
            set.Description = QStringLiteral("Set number %1").arg(i);
            const QByteArray bytes = pryx::SetFileBytes(set);
            QFile file(folder + QStringLiteral("set%1.TQ2").arg(i, 5, 10, QLatin1Char('0')));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                qFatal("cannot write a set");
        }
    }
    for (auto _ : state) {
        const QVector<pryx::CatalogueEntry> entries = pryx::BuildCatalogue(QString(), folder);
        if (entries.size() != count)
            state.SkipWithError("wrong number of sets");
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_BuildCatalogue)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten files that claim 1 GB each but are almost all hole, beside one set: a
// file that large is no set, and the scan must not read it through. Their
// text runs past the first read block, so the hole is no early NUL byte.
void BM_BuildCatalogue_TenSparseGigabyteFiles(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    pryx::WriteSetFile(folder + QStringLiteral("real.TQ2"), RealisticFullSet());
    for (int i = 0; i < 10; ++i) {
        QFile file(folder + QStringLiteral("sparse%1.TQ2").arg(i));
        const QByteArray head = "[Round1]\r\nTimer=20\r\n" + QByteArray("Category0=A title\r\n").repeated(8192);
        if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size() || !file.resize(qint64(1) << 30))
            qFatal("cannot write a sparse file");
    }
    for (auto _ : state) {
        const QVector<pryx::CatalogueEntry> entries = pryx::BuildCatalogue(folder, QString());
        if (entries.size() != 1)
            state.SkipWithError("wrong number of sets");
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_BuildCatalogue_TenSparseGigabyteFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
