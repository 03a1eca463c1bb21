#include "select/SetFileCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <algorithm>

#include <sys/stat.h>

namespace pryx {

namespace {

bool statOf(const QString &path, struct stat &out)
{
    return ::stat(QFile::encodeName(path).constData(), &out) == 0;
}

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

bool IsSameFile(const QString &a, const QString &b)
{
    struct stat sa {
    }, sb{};
    if (!statOf(a, sa) || !statOf(b, sb))
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

CopyOutcome CopySetFile(const QString &source, const QString &destination)
{
    if (IsSameFile(source, destination))
        return {false, QStringLiteral("The file cannot be copied onto itself.")};

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {false, in.errorString()};
    const QFileInfo target(destination);
    if (target.isDir())
        return {false, QStringLiteral("%1 is a folder.").arg(destination)};
    if (target.exists() && !target.isWritable())
        return {false, QStringLiteral("Permission denied")};

    // Unbuffered, so a write the disk cuts short fails here rather than in a
    // flush that commit() would not report.
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {false, out.errorString()};
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0) {
            out.cancelWriting();
            return {false, in.errorString()};
        }
        if (got == 0)
            break;
        if (out.write(buffer, got) != got) {
            const QString error = out.errorString();
            out.cancelWriting();
            return {false, error};
        }
    }
    if (!out.flush() || out.size() != in.size()) {
        const QString error = out.errorString();
        out.cancelWriting();
        return {false, error};
    }
    if (!out.commit())
        return {false, out.errorString()};
    return {true, QString()};
}

QString FloppyDriveFolderAmong(const QStringList &mountPoints, const QString &user, const QString &home)
{
    QStringList removable;
    const QStringList roots{QStringLiteral("/media/%1/").arg(user), QStringLiteral("/run/media/%1/").arg(user)};
    for (const QString &mount : mountPoints) {
        const QString folder = withSlash(mount);
        for (const QString &root : roots)
            if (!user.isEmpty() && folder.startsWith(root) && folder.size() > root.size())
                removable << folder;
    }
    std::sort(removable.begin(), removable.end());
    if (!removable.isEmpty())
        return removable.first();
    return withSlash(home);
}

QString FloppyDriveFolder()
{
    QStringList mounts;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            mounts << volume.rootPath();
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QFileInfo(QDir::homePath()).fileName();
    return FloppyDriveFolderAmong(mounts, user, QDir::homePath());
}

bool NamesFloppyDrive(const QString &folder)
{
    return folder.compare(QLatin1String("A:\\"), Qt::CaseInsensitive) == 0 ||
           folder.compare(QLatin1String("A:/"), Qt::CaseInsensitive) == 0;
}

} // namespace pryx
