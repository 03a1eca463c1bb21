// The CSV reader on arbitrary bytes. Whatever it accepts, our own export of
// that set must read back as the same set and be a fixed point, and carrying
// the set through its set file must give the same CSV again.
#include "FuzzFiles.h"
#include "core/questionset/CsvSet.h"
#include "core/questionset/SetLoader.h"
#include "core/questionset/SetWriter.h"

#include <cstdlib>

namespace {

// The set file gives a value back as written unless a pair of quotes
// encloses it (the reader takes them off).
bool KeptByTheSetFile(const QString &text)
{
    return !(text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front());
}

bool EveryTextKept(const pryx::QuestionSet &set)
{
    if (!KeptByTheSetFile(set.Description))
        return false;
    for (int r = 0; r < 3; ++r) {
        const int count = r == pryx::kFinalRoundIndex ? 1 : (r < set.RoundCount ? set.CategoryCount[r] : 0);
        for (int c = 0; c < count; ++c) {
            const pryx::CategoryEntry &entry = set.Categories[r][c];
            if (!KeptByTheSetFile(entry.Title))
                return false;
            for (int j = 0; j < 5; ++j) {
                if (!KeptByTheSetFile(entry.Answers[j]) || !KeptByTheSetFile(entry.Questions[j]) ||
                    !KeptByTheSetFile(entry.Pictures[j]) || !KeptByTheSetFile(entry.AudioClips[j]) ||
                    !KeptByTheSetFile(entry.VideoClips[j]))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const pryx::CsvReadResult read = pryx::ParseCsvSet(bytes);
    for (const pryx::CsvProblem &problem : read.problems) {
        if (problem.message().isEmpty())
            std::abort();
    }
    if (!read.ok()) {
        if (read.set != pryx::QuestionSet()) // nothing half-read is handed out
            std::abort();
        return 0;
    }

    const QByteArray csv = pryx::CsvSetBytes(read.set);
    const pryx::CsvReadResult again = pryx::ParseCsvSet(csv);
    if (!again.ok() || again.set != read.set || pryx::CsvSetBytes(again.set) != csv)
        std::abort();

    const QByteArray file = pryx::SetFileBytes(read.set);
    const QString path = pryx::fuzz::writeScratchFile(
        QStringLiteral("csv.TQ2"), reinterpret_cast<const uint8_t *>(file.constData()), size_t(file.size()));
    const pryx::QuestionSet fromFile = pryx::ReadSetAsWritten(path);
    if (EveryTextKept(read.set) && pryx::CsvSetBytes(fromFile) != csv)
        std::abort();
    return 0;
}
