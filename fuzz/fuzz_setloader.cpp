// The editor's loading rules on arbitrary files of both formats, then a save
// and a second load: the saved file must read back to the same set.
#include "FuzzFiles.h"
#include "questionset/SetLoader.h"
#include "questionset/SetWriter.h"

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
            if (x.Title != y.Title || x.Answers != y.Answers || x.Questions != y.Questions)
                return false;
        }
    }
    const auto &fx = a.Categories[2][0];
    const auto &fy = b.Categories[2][0];
    return fx.Title == fy.Title && fx.Answers[0] == fy.Answers[0] && fx.Questions[0] == fy.Questions[0];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const bool legacy = size > 0 && (data[0] & 1);
    const QString name = legacy ? QStringLiteral("old.tQa") : QStringLiteral("set.TQ2");
    const QString path = pryx::fuzz::writeScratchFile(name, data, size);
    const pryx::QuestionSet loaded = pryx::LoadSetFile(path);

    const QString saved = pryx::fuzz::scratch().filePath(QStringLiteral("saved.TQ2"));
    const pryx::WriteResult result = pryx::WriteSetFile(saved, loaded);
    if (!result.ok)
        std::abort();
    // Texts come back trimmed and without surrounding quotes, so compare a
    // second round trip: what the writer wrote must read back unchanged.
    const pryx::QuestionSet first = pryx::LoadSetFile(saved);
    if (!pryx::WriteSetFile(saved, first).ok)
        std::abort();
    const pryx::QuestionSet second = pryx::LoadSetFile(saved);
    if (!sameSet(first, second))
        std::abort();
    return 0;
}
