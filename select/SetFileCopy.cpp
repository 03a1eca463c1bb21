/*
 * Copies one file whole over another and picks the folder that stands in for drive A:. CopySetFile
 * refuses a source and destination that are one file, opens the source, then has ReplaceFile call
 * back with a descriptor to fill block by block; a failure at any of these steps comes back as
 * text in the CopyOutcome. FloppyDriveFolder gathers mount points and user name from the system
 * and leaves the choice to FloppyDriveFolderAmong, which depends on its arguments alone.
 */
#include "select/SetFileCopy.h"

#include "core/questionset/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <memory>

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

// Device and inode are compared together, since an inode number is unique only within one file
// system. If either lookup fails the answer is false, so a destination that does not exist yet
// passes the check in CopySetFile.
bool IsSameFile(const QString &a, const QString &b)
{
    struct stat sa {
    }, sb{};
    if (!statOf(a, sa) || !statOf(b, sb))
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsRegularFile(const QString &path)
{
    struct stat info {};
    return statOf(path, info) && S_ISREG(info.st_mode);
}

CopyOutcome CopySetFile(const QString &source, const QString &destination)
{
    if (IsSameFile(source, destination))
        return {false, QStringLiteral("The file cannot be copied onto itself.")};

    // Opened without blocking and taken only when it is an ordinary file: a
    // pipe would hold the window for ever, a device fill the disk.
    pryx::RegularFileReader in(source);
    if (!in.isOpen())
        return {false, in.error().text};
    const qint64 size = in.size();
    const pryx::FileError error = pryx::ReplaceFile(destination, [&in, size](int fd) -> pryx::FileError {
        const pryx::FileError changed{EAGAIN, QStringLiteral("The file changed while it was being copied.")};
        constexpr qsizetype kBlock = 64 * 1024;
        const auto buffer = std::make_unique_for_overwrite<char[]>(size_t(kBlock));
        qint64 copied = 0;
        // With a size of 100, the first read asks for 101 bytes; once 100 are copied the next asks
        // for 1, and getting 0 ends the loop. An empty file ends at once.
        for (;;) {
            // One byte more than the file should still hold shows it growing.
            const qsizetype wanted = qsizetype(std::min<qint64>(kBlock, size - copied + 1));
            const qsizetype got = in.read(buffer.get(), wanted);
            if (got < 0)
                return in.error();
            if (got == 0)
                break;
            if (copied + got > size)
                return changed;
            if (!pryx::WriteAll(fd, buffer.get(), got))
                return pryx::ErrorFromNumber(errno);
            copied += got;
        }
        // Reaching the end early means the source shrank, so a short copy counts as changed, not
        // as done.
        return copied == size ? pryx::FileError{} : changed;
    });
    if (error)
        return {false, error.text};
    return {true, QString()};
}

QString FloppyDriveFolderAmong(const QStringList &mountPoints, const QString &user, const QString &home)
{
    QStringList removable;
    const QStringList roots{QStringLiteral("/media/%1/").arg(user), QStringLiteral("/run/media/%1/").arg(user)};
    for (const QString &mount : mountPoints) {
        const QString folder = withSlash(mount);
        // For user "u", "/media/u/disk" matches as "/media/u/disk/", while "/media/u" itself is no
        // longer than the root and is passed over.
        for (const QString &root : roots)
            if (!user.isEmpty() && folder.startsWith(root) && folder.size() > root.size())
                removable << folder;
    }
    // Sorted, so the choice does not depend on the order of the mounts.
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
