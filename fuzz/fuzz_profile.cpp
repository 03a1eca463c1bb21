// ProfileLookup on arbitrary file contents: never a crash, a hang or a value
// longer than the reader's buffer; and a snapshot of the same bytes answers
// every lookup exactly as the file does.
#include "FuzzFiles.h"
#include "core/questionset/ProfileReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = pryx::fuzz::writeScratchFile(QStringLiteral("set.TQ2"), data, size);
    const pryx::ProfileSnapshot snapshot(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    static const char *const lookups[][2] = {
        {"Round1", "Description"},
        {"Round1", "Timer"},
        {"Round1", "Category0"},
        {"Round2", "Category5"},
        {"Round1Category0", "Answer0"},
        {"round2category3", "QUESTION4"},
        {"Final", "Category"},
        {"Final", "Answer"},
        {"", ""},
        {"[", "="},
    };
    for (const auto &lookup : lookups) {
        const QString section = QString::fromLatin1(lookup[0]);
        const QString key = QString::fromLatin1(lookup[1]);
        const QString value = pryx::ProfileLookup(section, key, QStringLiteral("-NONE-"), path);
        if (value.toUtf8().size() > pryx::kProfileValueLimit && value.toLatin1().size() > pryx::kProfileValueLimit)
            std::abort();
        if (snapshot.lookup(section, key, QStringLiteral("-NONE-")) != value)
            std::abort();
        pryx::ReadProfileValue(QString::fromLatin1(lookup[0]), QString::fromLatin1(lookup[1]), QStringLiteral("x"),
                               path);
    }
    return 0;
}
