/*
 * Moves question sets between CSV and the set file format, one function for each direction. Both
 * check the shape of the arguments first and return -1 before touching a file, which leaves the
 * usage text to the caller. They then refuse an output that is the input itself, and start writing
 * only once the input has been accepted, so a refused input leaves the output as it was. Failures
 * go to `err` with kExitFailed.
 */
#include "pryxsets/CsvCommands.h"

#include "core/questionset/CsvSet.h"
#include "core/questionset/SetLoader.h"
#include "core/questionset/SetWriter.h"
#include "pryxsets/PryxSetsCommands.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pryx::sets {
namespace {

void PrintLine(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

QString ErrorText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

// True when both paths name one existing file: writing the output would
// then destroy the input.
bool SameFile(const QString &a, const QString &b)
{
    struct stat first {
    }, second{};
    // Device and inode together identify a file, so links and other spellings of a path are caught
    // too. A path that stat cannot reach, such as an output not yet created, gives false.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// 0 when `path` is an ordinary file we may read, else the error number.
int ReadableFileError(const QString &path)
{
    // O_NONBLOCK keeps the open from hanging on a pipe that has no writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one; the type test below then turns both away.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno;
    struct stat info {};
    // Holds the number across close(), which may overwrite errno.
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    ::close(fd);
    return error;
}

int CannotWrite(std::FILE *err, const QString &path, const WriteResult &result)
{
    PrintLine(
        err,
        QStringLiteral("pryxsets: cannot write %1: %2 (error %3)").arg(path, result.errorText).arg(result.errorNumber));
    return kExitFailed;
}

int RefuseSameFile(std::FILE *err, const QString &input, const QString &output)
{
    PrintLine(
        err,
        QStringLiteral("pryxsets: %1 and %2 are the same file; writing would destroy the input").arg(input, output));
    return kExitFailed;
}

} // namespace

int ImportCsv(const QStringList &arguments, std::FILE *err)
{
    QStringList files;
    std::optional<QString> description;
    // The option may stand anywhere: `a.csv --description Quiz b.TQ2` leaves a.csv and b.TQ2 in
    // `files`.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--description")) {
            if (description || i + 1 == arguments.size())
                return -1;
            // The next argument is taken as the text whatever it looks like, and the index skips
            // it.
            description = arguments[++i];
        } else {
            files << arguments[i];
        }
    }
    if (files.size() != 2)
        return -1;
    const QString &input = files[0];
    const QString &output = files[1];
    if (SameFile(input, output))
        return RefuseSameFile(err, input, output);

    const CsvReadResult read = ReadCsvSet(input, description);
    if (!read.ok()) {
        for (const CsvProblem &problem : read.problems)
            PrintLine(err, QStringLiteral("pryxsets: %1: %2").arg(input, problem.message()));
        PrintLine(err, QStringLiteral("pryxsets: nothing was written"));
        return kExitFailed;
    }
    const WriteResult result = WriteSetFile(output, read.set);
    return result.ok ? kExitOk : CannotWrite(err, output, result);
}

int ExportCsv(const QStringList &arguments, std::FILE *err)
{
    if (arguments.size() != 2)
        return -1;
    const QString &input = arguments[0];
    const QString &output = arguments[1];
    // Every key of a missing file reads as its default; exporting one would
    // only produce a set of "Nothing", so it is an error here.
    if (const int error = ReadableFileError(input)) {
        PrintLine(err,
                  QStringLiteral("pryxsets: cannot read %1: %2 (error %3)").arg(input, ErrorText(error)).arg(error));
        return kExitFailed;
    }
    if (SameFile(input, output))
        return RefuseSameFile(err, input, output);
    const WriteResult result = WriteCsvSet(output, ReadSetAsWritten(input));
    return result.ok ? kExitOk : CannotWrite(err, output, result);
}

} // namespace pryx::sets
