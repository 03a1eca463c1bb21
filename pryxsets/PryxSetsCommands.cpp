#include "pryxsets/PryxSetsCommands.h"

#include "core/questionset/Catalogue.h"
#include "core/questionset/ProfileReader.h"
#include "core/questionset/SetLoader.h"
#include "core/questionset/SetWriter.h"
#include "pryxsets/CsvCommands.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pryx::sets {
namespace {

void Print(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

void PrintLine(std::FILE *stream, const QString &text)
{
    Print(stream, text + QLatin1Char('\n'));
}

QString ErrorText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

int Usage(std::FILE *err)
{
    Print(err, UsageText());
    return kExitUsage;
}

int Lookup(const QStringList &args, std::FILE *out)
{
    PrintLine(out, ProfileLookup(args[1], args[2], args[3], args[0]));
    return kExitOk;
}

// 0 when `path` is an ordinary file we may read, else the error number.
int ReadableFileError(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno;
    struct stat info {};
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

int Convert(const QStringList &args, std::FILE *err)
{
    const QString &input = args[0];
    const QString &output = args[1];
    // Every key of a missing file reads as its default; converting one would
    // only produce a set of "Nothing", so it is an error here.
    if (const int error = ReadableFileError(input)) {
        PrintLine(err,
                  QStringLiteral("pryxsets: cannot read %1: %2 (error %3)").arg(input, ErrorText(error)).arg(error));
        return kExitFailed;
    }
    const QuestionSet set = LoadSetFile(input);
    const WriteResult result = WriteSetFile(output, set);
    if (!result.ok) {
        PrintLine(err, QStringLiteral("pryxsets: cannot write %1: %2 (error %3)")
                           .arg(output, result.errorText)
                           .arg(result.errorNumber));
        return kExitFailed;
    }
    return kExitOk;
}

int List(const QStringList &folders, std::FILE *out, std::FILE *err)
{
    for (const QString &folder : folders) {
        if (!QFileInfo(folder).isDir()) {
            PrintLine(err, QStringLiteral("pryxsets: not a folder: %1").arg(folder));
            return kExitFailed;
        }
    }
    // The first folder plays the program folder, the others the documents folder.
    QVector<CatalogueEntry> entries;
    for (qsizetype i = 0; i < folders.size(); ++i)
        entries += ScanSetFolder(WithTrailingSlash(folders[i]), i == 0 ? ProgramFolder : DocumentsFolder);
    SortCatalogue(entries);
    QString text;
    for (const CatalogueEntry &entry : entries)
        text += entry.displayText() + QLatin1Char('\n');
    Print(out, text);
    return kExitOk;
}

} // namespace

QString UsageText()
{
    return QStringLiteral("Usage:\n"
                          "  pryxsets lookup FILE SECTION KEY DEFAULT\n"
                          "      Print the value of KEY in SECTION of FILE, or DEFAULT when it is missing.\n"
                          "  pryxsets convert INPUT OUTPUT\n"
                          "      Read the question set INPUT (the older format when it ends in .TQA)\n"
                          "      and write it to OUTPUT in the .TQ2 format.\n"
                          "  pryxsets list FOLDER...\n"
                          "      List the question sets of the folders: file name, TAB, description.\n"
                          "  pryxsets import-csv IN.csv OUT.TQ2 [--description TEXT]\n"
                          "      Read a question set from a spreadsheet's CSV file (columns Round, Category,\n"
                          "      Answer, Question, and optionally Row, Column and Picture) and write it to\n"
                          "      OUT.TQ2. Problems are listed with their row and column; then nothing is written.\n"
                          "  pryxsets export-csv IN.TQ2 OUT.csv\n"
                          "      Write the question set IN.TQ2 as a CSV file for a spreadsheet.\n"
                          "  pryxsets --help\n"
                          "      Show this text.\n");
}

int RunCommand(const QStringList &arguments, std::FILE *out, std::FILE *err)
{
    if (arguments.isEmpty())
        return Usage(err);
    const QString &command = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        if (!rest.isEmpty())
            return Usage(err);
        Print(out, UsageText());
        return kExitOk;
    }
    if (command == QLatin1String("lookup") && rest.size() == 4)
        return Lookup(rest, out);
    if (command == QLatin1String("convert") && rest.size() == 2)
        return Convert(rest, err);
    if (command == QLatin1String("list") && !rest.isEmpty())
        return List(rest, out, err);
    const int csv = command == QLatin1String("import-csv")   ? ImportCsv(rest, err)
                    : command == QLatin1String("export-csv") ? ExportCsv(rest, err)
                                                             : -1;
    if (csv >= 0)
        return csv;
    return Usage(err);
}

} // namespace pryx::sets
