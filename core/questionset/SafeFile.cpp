/*
 * Opens ordinary files for reading and replaces files whole, reporting failures as values built
 * from errno. Both sides turn a path into the file system's bytes first, and a path that cannot be
 * expressed that way fails as not found. Reading goes through one open routine that checks the
 * type on the descriptor it has just obtained. A save resolves links, checks the existing target,
 * clears old leftovers, then creates a temporary in the target's folder, gives it the old file's
 * identity, fills it, syncs, closes and renames it. That order matters: the target's name is
 * touched only by the final rename, and a failure before it just removes the temporary.
 */
#include "core/questionset/SafeFile.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace pryx {
namespace {

// As many links as the kernel itself follows before it gives up.
constexpr int kMaxLinkHops = 40;
// A temporary younger than this may belong to a save still under way.
constexpr time_t kStaleAfterSeconds = 60;

// A NUL inside the name would end it early in a system call and so name a different file. Such a
// path becomes empty here, which callers report as ENOENT.
QByteArray NativeName(const QString &path)
{
    QByteArray name = QFile::encodeName(path);
    return name.contains('\0') ? QByteArray() : name;
}

FileError OwnerError()
{
    FileError error = ErrorFromNumber(EPERM);
    error.text += QStringLiteral(": the file belongs to another user");
    return error;
}

// Gives the fresh file the mode, owner and group of the one it replaces.
FileError TakeOverIdentity(int fd, const struct stat &old)
{
    struct stat fresh {};
    if (::fstat(fd, &fresh) != 0)
        return ErrorFromNumber(errno);
    mode_t mode = old.st_mode & 07777;
    if (fresh.st_uid != old.st_uid) {
        // Only a privileged saver may give the file back to its owner; for
        // anyone else the rename would take it from them.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            return OwnerError();
    } else if (fresh.st_gid != old.st_gid && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // The file falls to our group: that group gets nothing the old one had.
        mode &= ~mode_t(S_IRWXG | S_ISGID);
    }
    // The mode comes after the ownership change because fchown may clear the set-user-ID and
    // set-group-ID bits. If the group could not be kept, an old mode of 0664 arrives here as 0604.
    if (::fchmod(fd, mode) != 0)
        return ErrorFromNumber(errno);
    return {};
}

// Returns a descriptor open for writing, or -1 with errno set, and leaves the last name tried in
// `temporary` for the later rename or unlink. O_EXCL makes an existing name fail with EEXIST
// instead of being reused, and each retry takes the next serial. The counter is atomic, so
// simultaneous saves in one process get different names.
int CreateTemporary(const QByteArray &folder, const QByteArray &fileName, QByteArray &temporary)
{
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + '/' + TemporaryNameFor(fileName, ::getpid(), serial.fetch_add(1));
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool AllDigits(const char *begin, const char *end)
{
    if (begin == end)
        return false;
    for (const char *p = begin; p < end; ++p) {
        if (*p < '0' || *p > '9')
            return false;
    }
    return true;
}

// ".NAME.PID-SERIAL.tmp": the process number, or 0 when the name is no such.
pid_t TemporaryOwner(const char *name)
{
    const size_t length = std::strlen(name);
    constexpr size_t kTmp = 4; // ".tmp"
    if (length < 1 + 1 + 1 + 1 + 1 + 1 + kTmp || name[0] != '.' || std::strcmp(name + length - kTmp, ".tmp") != 0)
        return 0;
    // Parsed from the right, because the NAME part may itself hold dots and dashes. In
    // ".my-set.v2.1234-7.tmp" the last dash isolates "7", then the nearest dot before it isolates
    // "1234", which is the result.
    const char *end = name + length - kTmp;
    const char *dash = end;
    while (dash > name && dash[-1] != '-')
        --dash;
    if (dash == name || !AllDigits(dash, end))
        return 0;
    const char *pidEnd = dash - 1;
    const char *pidBegin = pidEnd;
    while (pidBegin > name && pidBegin[-1] != '.')
        --pidBegin;
    // The dot before the number must not be the leading one, so ".1234-7.tmp" is rejected. At most
    // nine digits are accepted, which keeps the value within a 32-bit pid_t.
    if (pidBegin - 1 <= name || !AllDigits(pidBegin, pidEnd) || pidEnd - pidBegin > 9)
        return 0;
    return pid_t(std::strtol(pidBegin, nullptr, 10));
}

} // namespace

FileError ErrorFromNumber(int number)
{
    return {number, QString::fromStdString(std::generic_category().message(number))};
}

FileError NotRegularFileError()
{
    return {EINVAL, QStringLiteral("Not a regular file")};
}

// ---- Reading -------------------------------------------------------------------

int OpenRegularFile(int folderFd, const QByteArray &name, int flags, FinalLink link, FileError &error,
                    struct stat *info, mode_t mode)
{
    if (name.isEmpty() || name.contains('\0')) {
        error = ErrorFromNumber(ENOENT);
        return -1;
    }
    // O_NONBLOCK keeps the open from waiting for the other end of a pipe, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    flags |= O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (link == FinalLink::Refuse)
        flags |= O_NOFOLLOW;
    const int fd = ::openat(folderFd, name.constData(), flags, mode);
    if (fd < 0) {
        // O_NOFOLLOW says ELOOP for a link: no ordinary file is there.
        error = errno == ELOOP && link == FinalLink::Refuse ? NotRegularFileError() : ErrorFromNumber(errno);
        return -1;
    }
    struct stat opened {};
    // Collected separately so that errno is saved before close can change it, and so that `error`
    // is written only on failure.
    FileError refused;
    if (::fstat(fd, &opened) != 0)
        refused = ErrorFromNumber(errno);
    else if (S_ISDIR(opened.st_mode))
        refused = ErrorFromNumber(EISDIR);
    else if (!S_ISREG(opened.st_mode))
        refused = NotRegularFileError();
    if (refused) {
        ::close(fd);
        error = refused;
        return -1;
    }
    if (info)
        *info = opened;
    return fd;
}

RegularFileReader::RegularFileReader(const QString &path)
{
    fd_ = OpenRegularFile(AT_FDCWD, NativeName(path), O_RDONLY, FinalLink::Follow, error_, &info_);
}

RegularFileReader::RegularFileReader(int folderFd, const QByteArray &name, FinalLink link)
{
    fd_ = OpenRegularFile(folderFd, name, O_RDONLY, link, error_, &info_);
}

RegularFileReader::~RegularFileReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

qsizetype RegularFileReader::read(char *buffer, qsizetype size)
{
    qsizetype total = 0;
    while (total < size) {
        const ssize_t got = ::read(fd_, buffer + total, size_t(size - total));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error_ = ErrorFromNumber(errno);
            return -1;
        }
        // Zero bytes means the end of the file; a short read alone does not, so the loop goes on
        // until then or until the buffer is full.
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

bool RegularFileReader::statNow(struct stat &now) const
{
    return fd_ >= 0 && ::fstat(fd_, &now) == 0;
}

// ---- Saving --------------------------------------------------------------------

SaveTarget ResolveSaveTarget(const QString &path)
{
    // The links are followed by hand because rename would replace a link itself, not the file it
    // points to.
    QByteArray current = NativeName(path);
    if (current.isEmpty())
        return {path, ErrorFromNumber(ENOENT)};
    struct stat info {};
    if (::lstat(current.constData(), &info) != 0)
        return {path, errno == ENOENT ? FileError{} : ErrorFromNumber(errno)}; // ENOENT: a new file
    if (!S_ISLNK(info.st_mode))
        return {path, {}};
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(current.constData(), buffer, sizeof buffer);
        if (length < 0)
            return {path, ErrorFromNumber(errno)};
        // readlink cuts a long target silently and adds no terminating zero, so a completely
        // filled buffer is treated as too long.
        if (size_t(length) >= sizeof buffer)
            return {path, ErrorFromNumber(ENAMETOOLONG)};
        QByteArray next(buffer, length);
        // A relative target counts from the folder of the link holding it: "/sets/a" pointing to
        // "../real/b" gives "/sets/../real/b".
        if (!next.startsWith('/')) {
            const qsizetype slash = current.lastIndexOf('/');
            next.prepend(slash < 0 ? QByteArray() : current.left(slash + 1));
        }
        current = next;
        if (::lstat(current.constData(), &info) != 0) {
            if (errno == ENOENT)
                return {QFile::decodeName(current), {}}; // the chain ends in a file still to be made
            return {path, ErrorFromNumber(errno)};
        }
        if (!S_ISLNK(info.st_mode))
            return {QFile::decodeName(current), {}};
    }
    return {path, ErrorFromNumber(ELOOP)};
}

bool WriteAll(int fd, const char *bytes, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

QByteArray TemporaryNameFor(const QByteArray &fileName, pid_t pid, unsigned serial)
{
    const QByteArray suffix = '.' + QByteArray::number(qint64(pid)) + '-' + QByteArray::number(serial) + ".tmp";
    // One byte is reserved for the leading dot. With a NAME_MAX of 255 and the 11-byte suffix
    // ".1234-7.tmp", a 300-byte name keeps 243 bytes, making 255 in all.
    qsizetype kept = std::min<qsizetype>(fileName.size(), NAME_MAX - 1 - suffix.size());
    // Never cut inside a character of a UTF-8 name.
    if (kept < fileName.size()) {
        // The byte tested is the first one dropped. While it is a UTF-8 continuation byte the cut
        // moves back, until it falls before the character's first byte.
        while (kept > 0 && (uchar(fileName[kept]) & 0xC0) == 0x80)
            --kept;
    }
    return '.' + fileName.left(kept) + suffix;
}

int RemoveStaleTemporaries(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return 0;
    const int dirFd = ::dirfd(dir);
    const time_t now = std::time(nullptr);
    const pid_t self = ::getpid();
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const pid_t owner = TemporaryOwner(entry->d_name);
        // Our own process is skipped because another thread may be saving right now.
        if (owner <= 0 || owner == self)
            continue;
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid() || now - info.st_mtime < kStaleAfterSeconds)
            continue;
        // A live process (EPERM: someone else's) keeps its file.
        if (::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

FileError ReplaceFile(const QString &path, const ContentWriter &write)
{
    const SaveTarget target = ResolveSaveTarget(path);
    if (target.error)
        return target.error;
    const QByteArray name = NativeName(target.path);
    if (name.isEmpty())
        return ErrorFromNumber(ENOENT);
    if (name.endsWith('/'))
        return ErrorFromNumber(EISDIR);

    struct stat old {};
    const bool exists = ::lstat(name.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return ErrorFromNumber(errno);
    if (exists) {
        if (S_ISDIR(old.st_mode))
            return ErrorFromNumber(EISDIR);
        if (!S_ISREG(old.st_mode))
            return NotRegularFileError();
        // A read-only file stays read-only and unchanged.
        if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
            return ErrorFromNumber(errno);
    }

    const qsizetype slash = name.lastIndexOf('/');
    // The temporary must share the target's folder, since rename works only within one file
    // system. "set.txt" gives ".", "/set.txt" gives "/", and "/a/set.txt" gives "/a".
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
    RemoveStaleTemporaries(folder);

    QByteArray temporary;
    const int fd = CreateTemporary(folder, name.mid(slash + 1), temporary);
    if (fd < 0)
        return ErrorFromNumber(errno);
    FileError failure;
    // Done before any content is written, so the new text never sits under a wider mode than the
    // old file had. The descriptor is already open, so even a mode without write permission does
    // not stop the writing.
    if (exists)
        failure = TakeOverIdentity(fd, old);
    if (!failure)
        failure = write(fd);
    // Synced before the rename, so that a crash cannot leave the final name pointing at content
    // that never reached the disk.
    if (!failure && ::fsync(fd) != 0)
        failure = ErrorFromNumber(errno);
    // Closes in every case, but its error counts only when nothing failed earlier, so the first
    // cause is the one reported.
    if (::close(fd) != 0 && !failure)
        failure = ErrorFromNumber(errno);
    if (!failure && ::rename(temporary.constData(), name.constData()) != 0)
        failure = ErrorFromNumber(errno);
    if (failure) {
        ::unlink(temporary.constData());
        return failure;
    }
    return {};
}

FileError ReplaceFile(const QString &path, const QByteArray &bytes)
{
    return ReplaceFile(path, [&bytes](int fd) {
        return WriteAll(fd, bytes.constData(), bytes.size()) ? FileError{} : ErrorFromNumber(errno);
    });
}

} // namespace pryx
