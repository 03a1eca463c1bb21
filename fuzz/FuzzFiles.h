#pragma once
// Shared by the fuzz targets: a scratch folder of the process, and writing
// the fuzzer's bytes into a file there.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace pryx::fuzz {

inline QTemporaryDir &scratch()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pryx-fuzz-XXXXXX"));
    return dir;
}

inline QString writeScratchFile(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = scratch().filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

} // namespace pryx::fuzz
