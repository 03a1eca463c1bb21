// The catalogue scan over a folder of fuzzed files: the input is split at
// 0xFF bytes into files of assorted names and letter cases.
#include "FuzzFiles.h"
#include "core/questionset/Catalogue.h"

#include <QDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QDir folder(pryx::fuzz::scratch().filePath(QStringLiteral("catalogue")));
    folder.removeRecursively();
    QDir().mkpath(folder.path());

    static const char *const names[] = {"a.TQ2", "B.tq2",       "c.Tq2",   "d.TQA",
                                        "e.txt", ".hidden.TQ2", "f g.TQ2", "zz.TQ2"};
    size_t start = 0;
    int files = 0;
    for (size_t i = 0; i <= size && files < 8; ++i) {
        if (i == size || data[i] == 0xFF) {
            QFile file(folder.filePath(QString::fromLatin1(names[files])));
            if (file.open(QIODevice::WriteOnly))
                file.write(reinterpret_cast<const char *>(data + start), qint64(i - start));
            ++files;
            start = i + 1;
        }
    }
    const QString root = folder.path() + QLatin1Char('/');
    const auto entries = pryx::BuildCatalogue(root, root);
    for (const auto &entry : entries)
        if (!entry.fileName.endsWith(QStringLiteral(".tq2"), Qt::CaseInsensitive) || entry.description == "-NONE-")
            std::abort();
    return 0;
}
