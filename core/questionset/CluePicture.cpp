#include "core/questionset/CluePicture.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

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

PictureProblem ProblemOfErrno(int error)
{
    switch (error) {
    case ELOOP:
        return PictureProblem::LinkLoop;
    case EACCES:
    case EPERM:
    case EIO:
        return PictureProblem::Unreadable;
    default: // ENOENT, ENOTDIR, ENAMETOOLONG...
        return PictureProblem::Missing;
    }
}

bool Inside(const QString &path, const QString &folder)
{
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix) && path.size() > prefix.size();
}

PictureProblem ProblemOfStat(const struct stat &info)
{
    if (!S_ISREG(info.st_mode))
        return PictureProblem::NotAFile;
    if (info.st_size > kPictureSizeLimit)
        return PictureProblem::TooLarge;
    return PictureProblem::None;
}

} // namespace

QString PictureProblemText(PictureProblem problem)
{
    switch (problem) {
    case PictureProblem::None:
        return QStringLiteral("the picture can be shown");
    case PictureProblem::NoPicture:
        return QStringLiteral("the clue has no picture");
    case PictureProblem::BadCharacters:
        return QStringLiteral("its path holds control characters");
    case PictureProblem::Absolute:
        return QStringLiteral("its path is absolute; a picture's path starts in the set's folder");
    case PictureProblem::Backslash:
        return QStringLiteral("its path uses \"\\\"; folders are separated by \"/\"");
    case PictureProblem::ClimbsOut:
        return QStringLiteral("its path climbs out of the set's folder with \"..\"");
    case PictureProblem::Missing:
        return QStringLiteral("the file does not exist");
    case PictureProblem::LinkLoop:
        return QStringLiteral("its links lead round in a loop");
    case PictureProblem::OutsideSetFolder:
        return QStringLiteral("it is a link that leads outside the set's folder");
    case PictureProblem::NotAFile:
        return QStringLiteral("it is not an ordinary file");
    case PictureProblem::TooLarge:
        return QStringLiteral("the file is larger than 20 MB");
    case PictureProblem::Unreadable:
        return QStringLiteral("the file cannot be read");
    case PictureProblem::NotAPicture:
        return QStringLiteral("it is not a picture the game can show (PNG, JPEG, GIF or SVG)");
    case PictureProblem::TooCostly:
        return QStringLiteral("showing it would take more memory or drawing than the game allows; save it with "
                              "fewer pixels, as a JPEG that is not progressive, or with fewer shapes");
    }
    return {};
}

PictureProblem CheckPictureValue(const QString &value)
{
    if (value.isEmpty())
        return PictureProblem::NoPicture;
    for (const QChar c : value) {
        if (IsControl(c))
            return PictureProblem::BadCharacters;
    }
    const bool driveLetter = value.size() >= 2 && value[1] == u':' && value[0].isLetter();
    if (value.startsWith(QLatin1Char('/')) || value.startsWith(QLatin1Char('\\')) || driveLetter)
        return PictureProblem::Absolute;
    if (value.contains(QLatin1Char('\\')))
        return PictureProblem::Backslash;
    for (const QString &part : value.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return PictureProblem::ClimbsOut;
    }
    return PictureProblem::None;
}

PictureLocation ResolveCluePicture(const QString &setFilePath, const QString &value)
{
    PictureLocation location;
    location.problem = CheckPictureValue(value);
    if (location.problem != PictureProblem::None)
        return location;

    const QString folder = RealPath(QFileInfo(setFilePath).absolutePath());
    if (folder.isEmpty()) {
        location.problem = ProblemOfErrno(errno);
        return location;
    }
    const QString resolved = RealPath(folder + QLatin1Char('/') + value);
    if (resolved.isEmpty()) {
        location.problem = ProblemOfErrno(errno);
        return location;
    }
    if (resolved == folder) { // "." and the like: the set's folder itself
        location.problem = PictureProblem::NotAFile;
        return location;
    }
    if (!Inside(resolved, folder)) {
        location.problem = PictureProblem::OutsideSetFolder;
        return location;
    }
    // stat, not open: a pipe would make open wait for a writer.
    struct stat info {};
    if (::stat(QFile::encodeName(resolved).constData(), &info) != 0) {
        location.problem = ProblemOfErrno(errno);
        return location;
    }
    location.problem = ProblemOfStat(info);
    if (location.ok())
        location.path = resolved;
    return location;
}

PictureBytes ReadCluePicture(const QString &setFilePath, const QString &value)
{
    PictureBytes result;
    const PictureLocation location = ResolveCluePicture(setFilePath, value);
    result.problem = location.problem;
    if (!location.ok())
        return result;

    // O_NONBLOCK: never wait on a pipe put there since the check;
    // O_NOFOLLOW: the resolved path's last part is no link.
    const int fd =
        ::open(QFile::encodeName(location.path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        result.problem = errno == ELOOP ? PictureProblem::OutsideSetFolder : ProblemOfErrno(errno);
        return result;
    }
    const auto fail = [&](PictureProblem problem) {
        ::close(fd);
        result.problem = problem;
        return result;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail(PictureProblem::Unreadable);
    if (const PictureProblem problem = ProblemOfStat(info); problem != PictureProblem::None)
        return fail(problem);
    // The file really opened, whatever its folders became since the check.
    char opened[PATH_MAX + 1];
    const QByteArray fdLink = QByteArray("/proc/self/fd/") + QByteArray::number(fd);
    const ssize_t length = ::readlink(fdLink.constData(), opened, PATH_MAX);
    if (length > 0) {
        const QString openedPath = QFile::decodeName(QByteArray(opened, length));
        const QString folder = RealPath(QFileInfo(setFilePath).absolutePath());
        if (folder.isEmpty() || !Inside(openedPath, folder))
            return fail(PictureProblem::OutsideSetFolder);
    }

    QByteArray data;
    data.resize(qsizetype(info.st_size));
    qsizetype done = 0;
    for (;;) {
        if (done == data.size()) {
            if (data.size() > kPictureSizeLimit)
                return fail(PictureProblem::TooLarge);
            // The file may have grown since fstat: read on, up to one byte past the limit.
            data.resize(std::min<qsizetype>(data.size() + 64 * 1024, kPictureSizeLimit + 1));
        }
        const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(PictureProblem::Unreadable);
        }
        if (n == 0)
            break;
        done += n;
    }
    ::close(fd);
    if (done > kPictureSizeLimit) {
        result.problem = PictureProblem::TooLarge;
        return result;
    }
    data.truncate(done);
    result.problem = PictureProblem::None;
    result.path = location.path;
    result.data = std::move(data);
    return result;
}

QString PictureFolderName(const QString &setFilePath)
{
    const QString name = QFileInfo(setFilePath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? name.left(dot) : name) + QStringLiteral(".media");
}

} // namespace pryx
