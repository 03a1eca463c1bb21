/*
 * Turns a path written in a set file, or one the host chose, into an ordinary file that can be
 * read, or into the reason why not. A set's path is checked by its form, then resolved with its
 * links followed and compared with the set's folder; a chosen path skips the form and folder
 * checks. Opening repeats the checks of type, size and place on the descriptor, because the file
 * behind a name can change after it was looked at. The descriptor then belongs to one
 * OpenedMediaFile, which the reading functions use without moving its offset.
 */
#include "core/questionset/SetMediaFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pryx {
namespace {

bool IsControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// realpath(3) as a QString; on failure empty, with errno set.
QString RealPath(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name.constData(), nullptr), &std::free);
    if (!resolved)
        return {};
    return QFile::decodeName(resolved.get());
}

// Expects errno straight from the failed call. Anything not listed counts as Missing, so a new
// error code needs its own case to be told apart.
MediaFileProblem ProblemOfErrno(int error)
{
    switch (error) {
    case ELOOP:
        return MediaFileProblem::LinkLoop;
    case EACCES:
    case EPERM:
    case EIO:
        return MediaFileProblem::Unreadable;
    default: // ENOENT, ENOTDIR, ENAMETOOLONG...
        return MediaFileProblem::Missing;
    }
}

// Compares plain text, so both paths must already be resolved. The slash at the end of the prefix
// keeps "/sets/Trivia2/a.png" from counting as inside "/sets/Trivia"; the root folder already ends
// in one and gets no second. The folder itself is not inside itself.
bool Inside(const QString &path, const QString &folder)
{
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix) && path.size() > prefix.size();
}

// The type is tested before the size, so a folder or device is NotAFile whatever size it reports.
// A file of exactly `sizeLimit` bytes passes.
MediaFileProblem ProblemOfStat(const struct stat &info, qint64 sizeLimit)
{
    if (!S_ISREG(info.st_mode))
        return MediaFileProblem::NotAFile;
    if (info.st_size > sizeLimit)
        return MediaFileProblem::TooLarge;
    return MediaFileProblem::None;
}

// The path the descriptor really opened, whatever its folders became since.
QString OpenedPath(int fd)
{
    char opened[PATH_MAX + 1];
    const QByteArray fdLink = QByteArray("/proc/self/fd/") + QByteArray::number(fd);
    const ssize_t length = ::readlink(fdLink.constData(), opened, PATH_MAX);
    return length > 0 ? QFile::decodeName(QByteArray(opened, length)) : QString();
}

// O_NONBLOCK: never wait on a pipe put there since the check;
// O_NOFOLLOW: the resolved path's last part is no link.
int OpenResolved(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
}

} // namespace

MediaFileProblem CheckMediaPath(const QString &path)
{
    if (path.isEmpty())
        return MediaFileProblem::NoFile;
    for (const QChar c : path) {
        if (IsControl(c))
            return MediaFileProblem::BadCharacters;
    }
    // "C:flag.png" counts too, though no slash follows the colon.
    const bool driveLetter = path.size() >= 2 && path[1] == u':' && path[0].isLetter();
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')) || driveLetter)
        return MediaFileProblem::Absolute;
    // A leading backslash was already reported as Absolute, so this one stands further along, as
    // in "clips\a.ogg".
    if (path.contains(QLatin1Char('\\')))
        return MediaFileProblem::Backslash;
    // Only a whole part of ".." is refused: "a/../b.png" fails while "a..b.png" passes.
    for (const QString &part : path.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return MediaFileProblem::ClimbsOut;
    }
    return MediaFileProblem::None;
}

MediaFileLocation ResolveMediaFile(const QString &setFilePath, const QString &path, qint64 sizeLimit)
{
    MediaFileLocation location;
    location.problem = CheckMediaPath(path);
    if (location.problem != MediaFileProblem::None)
        return location;

    // The folder is resolved as well as the file; if it were reached through a link, the resolved
    // file would never start with its unresolved path.
    const QString folder = RealPath(QFileInfo(setFilePath).absolutePath());
    if (folder.isEmpty()) {
        location.problem = ProblemOfErrno(errno);
        return location;
    }
    const QString resolved = RealPath(folder + QLatin1Char('/') + path);
    if (resolved.isEmpty()) {
        location.problem = ProblemOfErrno(errno);
        return location;
    }
    if (resolved == folder) { // "." and the like: the set's folder itself
        location.problem = MediaFileProblem::NotAFile;
        return location;
    }
    if (!Inside(resolved, folder)) {
        location.problem = MediaFileProblem::OutsideSetFolder;
        return location;
    }
    // stat, not open: a pipe would make open wait for a writer.
    struct stat info {};
    if (::stat(QFile::encodeName(resolved).constData(), &info) != 0) {
        location.problem = ProblemOfErrno(errno);
        return location;
    }
    location.problem = ProblemOfStat(info, sizeLimit);
    if (location.ok())
        location.path = resolved;
    return location;
}

MediaFileLocation LocateChosenFile(const QString &path, qint64 sizeLimit)
{
    MediaFileLocation location;
    // An empty path returns with the default problem, NoFile.
    if (path.isEmpty())
        return location;
    const QString resolved = QFileInfo(path).canonicalFilePath();
    struct stat info {};
    if (resolved.isEmpty() || ::stat(QFile::encodeName(resolved).constData(), &info) != 0) {
        location.problem = errno == EACCES ? MediaFileProblem::Unreadable : MediaFileProblem::Missing;
        return location;
    }
    location.problem = ProblemOfStat(info, sizeLimit);
    // stat succeeds without permission to read the file itself, so that is asked separately.
    if (location.ok() && ::access(QFile::encodeName(resolved).constData(), R_OK) != 0)
        location.problem = MediaFileProblem::Unreadable;
    if (location.ok())
        location.path = resolved;
    return location;
}

// The source keeps its problem and size but is left with descriptor -1, so its ok() turns false
// and only one object closes the file.
OpenedMediaFile::OpenedMediaFile(OpenedMediaFile &&other) noexcept
    : problem(other.problem), path(std::move(other.path)), size(other.size), fd_(std::exchange(other.fd_, -1))
{
}

OpenedMediaFile &OpenedMediaFile::operator=(OpenedMediaFile &&other) noexcept
{
    // Without this test, assigning an object to itself would close the descriptor and then keep
    // its number.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        problem = other.problem;
        path = std::move(other.path);
        size = other.size;
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

OpenedMediaFile::~OpenedMediaFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// pread may return fewer bytes than asked, so it is repeated until `count` is reached or the file
// ends. With 100 bytes in the file, offset 90 and count 20, the first read gives 10, the next
// gives 0, and 10 bytes are returned. An error midway drops what was already read.
QByteArray OpenedMediaFile::bytesAt(qint64 offset, qsizetype count) const
{
    if (fd_ < 0 || count <= 0 || offset < 0)
        return {};
    QByteArray bytes(count, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd_, bytes.data() + done, size_t(count - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {};
        if (n == 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

// The path works only within this process and while this object still holds the descriptor open.
QString OpenedMediaFile::reopenPath() const
{
    return fd_ < 0 ? QString() : QStringLiteral("/proc/self/fd/%1").arg(fd_);
}

// The caller must close the returned descriptor. Afterwards ok() is false, although `problem`
// still says None.
int OpenedMediaFile::release()
{
    return std::exchange(fd_, -1);
}

OpenedMediaFile OpenedMediaFile::adopt(int fd, const QString &path, qint64 sizeLimit, const QString &folder)
{
    OpenedMediaFile file;
    file.path = path;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        file.problem = MediaFileProblem::Unreadable;
        return file;
    }
    file.problem = ProblemOfStat(info, sizeLimit);
    if (file.problem == MediaFileProblem::None && !folder.isEmpty()) {
        // Both paths are asked for afresh, since `path` was resolved before the opening and would
        // not show a folder swapped in between. A set folder that no longer resolves counts as
        // outside.
        const QString opened = OpenedPath(fd);
        const QString now = RealPath(folder);
        if (!opened.isEmpty() && (now.isEmpty() || !Inside(opened, now)))
            file.problem = MediaFileProblem::OutsideSetFolder;
    }
    if (file.problem != MediaFileProblem::None) {
        ::close(fd);
        file.path.clear();
        return file;
    }
    file.size = qint64(info.st_size);
    // A pipe's O_NONBLOCK has done its work; an ordinary file reads the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.fd_ = fd;
    return file;
}

OpenedMediaFile OpenMediaFile(const QString &setFilePath, const QString &path, qint64 sizeLimit)
{
    OpenedMediaFile file;
    const MediaFileLocation location = ResolveMediaFile(setFilePath, path, sizeLimit);
    file.problem = location.problem;
    if (!location.ok())
        return file;
    const int fd = OpenResolved(location.path);
    if (fd < 0) {
        // The path had its links resolved, so ELOOP here means a link has taken a place on it
        // since; ProblemOfErrno would call that LinkLoop.
        file.problem = errno == ELOOP ? MediaFileProblem::OutsideSetFolder : ProblemOfErrno(errno);
        return file;
    }
    return OpenedMediaFile::adopt(fd, location.path, sizeLimit, QFileInfo(setFilePath).absolutePath());
}

OpenedMediaFile OpenChosenFile(const QString &path, qint64 sizeLimit)
{
    OpenedMediaFile file;
    const MediaFileLocation location = LocateChosenFile(path, sizeLimit);
    file.problem = location.problem;
    if (!location.ok())
        return file;
    const int fd = OpenResolved(location.path);
    if (fd < 0) {
        file.problem = errno == ELOOP ? MediaFileProblem::NotAFile : ProblemOfErrno(errno);
        return file;
    }
    // The empty folder skips the inside check, as the host may choose a file anywhere.
    return OpenedMediaFile::adopt(fd, location.path, sizeLimit, QString());
}

MediaFileProblem ReadWholeFile(const OpenedMediaFile &file, qint64 sizeLimit, QByteArray &data)
{
    data.clear();
    if (!file.ok())
        return file.problem;
    // The size at opening is only a first guess; the loop below ends at the real end of the file.
    data.resize(qsizetype(std::min(file.size, sizeLimit)));
    qsizetype done = 0;
    for (;;) {
        // A full buffer does not prove the end was reached, so it grows and reads again. With a
        // limit of 100 and a file of 100 bytes, it grows to 101, the next read gives 0 and the
        // data is kept; if the file has grown, byte 101 arrives and the answer is TooLarge.
        if (done == data.size()) {
            if (data.size() > sizeLimit) {
                data.clear();
                return MediaFileProblem::TooLarge;
            }
            // The file may have grown since fstat: read on, up to one byte past the limit.
            data.resize(std::min<qsizetype>(data.size() + 64 * 1024, sizeLimit + 1));
        }
        const ssize_t n = ::pread(file.fd(), data.data() + done, size_t(data.size() - done), off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            data.clear();
            return MediaFileProblem::Unreadable;
        }
        if (n == 0)
            break;
        done += n;
    }
    if (done > sizeLimit) {
        data.clear();
        return MediaFileProblem::TooLarge;
    }
    data.truncate(done);
    return MediaFileProblem::None;
}

QString MediaFolderName(const QString &setFilePath)
{
    const QString name = QFileInfo(setFilePath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "Quiz.v2.TQ2" gives "Quiz.v2.media". A name whose only dot
    // comes first is kept whole, so ".quiz" gives ".quiz.media".
    return (dot > 0 ? name.left(dot) : name) + QStringLiteral(".media");
}

} // namespace pryx
