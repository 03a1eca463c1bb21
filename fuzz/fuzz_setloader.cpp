// The editor's loading rules on arbitrary files of both formats, then the
// writer's bytes and a second load: a saved set must read back unchanged.
#include "FuzzFiles.h"
#include "core/questionset/SetLoader.h"
#include "core/questionset/SetWriter.h"

#include <cstdlib>

namespace {

bool sameSet(const pryx::QuestionSet &a, const pryx::QuestionSet &b)
{
    if (a.Description != b.Description || a.Timer != b.Timer || a.RoundCount != b.RoundCount)
        return false;
    for (int r = 0; r < a.RoundCount; ++r) {
        if (a.CategoryCount[r] != b.CategoryCount[r])
            return false;
        for (int c = 0; c < a.CategoryCount[r]; ++c) {
            const auto &x = a.Categories[r][c];
            const auto &y = b.Categories[r][c];
            if (x != y)
                return false;
        }
    }
    const auto &fx = a.Categories[2][0];
    const auto &fy = b.Categories[2][0];
    return fx.Title == fy.Title && fx.Answers[0] == fy.Answers[0] && fx.Questions[0] == fy.Questions[0] &&
           fx.Pictures[0] == fy.Pictures[0] && fx.AudioClips[0] == fy.AudioClips[0];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const bool legacy = size > 0 && (data[0] & 1);
    const QString name = legacy ? QStringLiteral("old.tQa") : QStringLiteral("set.TQ2");
    const QString path = pryx::fuzz::writeScratchFile(name, data, size);
    const pryx::QuestionSet loaded = pryx::LoadSetFile(path);

    // The writer's bytes without the sync to disk of a real save, which would
    // slow the fuzzer down a hundredfold; the safe-save path has its own tests.
    const auto save = [](const pryx::QuestionSet &set) {
        const QByteArray bytes = pryx::SetFileBytes(set);
        return pryx::fuzz::writeScratchFile(QStringLiteral("saved.TQ2"),
                                            reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    };
    // Texts come back trimmed and without surrounding quotes, so compare a
    // second round trip: what the writer wrote must read back unchanged.
    const pryx::QuestionSet first = pryx::LoadSetFile(save(loaded));
    const pryx::QuestionSet second = pryx::LoadSetFile(save(first));
    if (!sameSet(first, second))
        std::abort();
    return 0;
}
