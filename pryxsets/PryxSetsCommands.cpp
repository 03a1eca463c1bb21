/*
 * Turns one command line into a call and its exit code. RunCommand chooses by command name and
 * argument count, and whatever matches nothing ends in the usage text on `err` with kExitUsage.
 * Results go to `out` and failure messages to `err`, so a listing can be piped on without messages
 * mixed in. The CSV commands count their own arguments and report a misfit as -1, which joins the
 * same usage path.
 */
#include "pryxsets/PryxSetsCommands.h"

#include "core/questionset/Catalogue.h"
#include "core/questionset/ProfileReader.h"
#include "core/questionset/SetLoader.h"
#include "core/questionset/SetWriter.h"
#include "pryxsets/CsvCommands.h"

#include <QCoreApplication>
#include <QFileInfo>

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

int Usage(std::FILE *err)
{
    Print(err, UsageText());
    return kExitUsage;
}

// Needs exactly four arguments, FILE SECTION KEY DEFAULT, which RunCommand has counted; the file
// comes first on the command line but last in the call. The exit code is kExitOk even when the
// default is printed, so a script cannot tell a missing key by it.
int Lookup(const QStringList &args, std::FILE *out)
{
    PrintLine(out, ProfileLookup(args[1], args[2], args[3], args[0]));
    return kExitOk;
}

// Checks run from the output's name to the input's content, and the write comes last, so each
// refusal leaves OUTPUT untouched. INPUT and OUTPUT may be the same file, since the set is already
// held in `reading` when writing begins.
int Convert(const QStringList &args, std::FILE *err)
{
    const QString &input = args[0];
    const QString &output = args[1];
    // A .TQA name makes every later reader swap clues and replies; the
    // current layout goes under a .TQ2 name only.
    if (IsLegacySetPath(output)) {
        PrintLine(err, QStringLiteral("pryxsets: cannot write %1: a .TQA name would be read in the older format "
                                      "with clues and replies swapped; give it a .TQ2 name")
                           .arg(output));
        return kExitFailed;
    }
    // The whole file is read once, so a file replaced meanwhile is read as one version.
    const SetFileReading reading = ReadSetFile(input);
    // Tested before isSet(), so a file that could not be read is reported with the system's reason
    // and not as one in a wrong encoding.
    if (reading.error) {
        PrintLine(err, QStringLiteral("pryxsets: cannot read %1: %2 (error %3)")
                           .arg(input, reading.error.text)
                           .arg(reading.error.number));
        return kExitFailed;
    }
    // Every key of a file with no set in it reads as its default; converting
    // it would only write a set of "Nothing", perhaps over the input itself.
    if (!reading.isSet()) {
        PrintLine(err, QStringLiteral("pryxsets: cannot convert %1: no question set could be read from it "
                                      "(binary, empty, or text in an encoding other than UTF-8, UTF-16 with "
                                      "its byte-order mark, or Windows-1252); nothing was written")
                           .arg(input));
        return kExitFailed;
    }
    const WriteResult result = WriteSetFile(output, reading.set);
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
    // All folders are checked before the first is scanned: one bad name among several ends the
    // command with nothing on `out`.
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
    // Escaping comes before joining, so the only raw TAB in a line is the one between name and
    // description, and a script can split there.
    for (const CatalogueEntry &entry : entries)
        text += EscapedForListing(entry.fileName) + QLatin1Char('\t') + EscapedForListing(entry.description) +
                QLatin1Char('\n');
    Print(out, text);
    return kExitOk;
}

} // namespace

QString EscapedForListing(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Writes one byte as a backslash and three octal digits, from its top two bits, middle three
    // and low three: 0x1B gives 0, 3, 3, so \033. The fixed width keeps a digit that follows in
    // the text from being read as part of the escape.
    auto octal = [&out](uint8_t byte) {
        out += QLatin1Char('\\');
        out += QLatin1Char(char('0' + (byte >> 6)));
        out += QLatin1Char(char('0' + ((byte >> 3) & 7)));
        out += QLatin1Char(char('0' + (byte & 7)));
    };
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // `continue` goes on to the next character of the loop, while the `break` under default
        // leaves only the switch and reaches the range tests below.
        switch (u) {
        case u'\\':
            // Without the doubling, a name holding a backslash and an n would look the same as one
            // holding a newline.
            out += QLatin1String("\\\\");
            continue;
        case u'\t':
            out += QLatin1String("\\t");
            continue;
        case u'\n':
            out += QLatin1String("\\n");
            continue;
        case u'\r':
            out += QLatin1String("\\r");
            continue;
        case u'\a':
            out += QLatin1String("\\a");
            continue;
        case u'\b':
            out += QLatin1String("\\b");
            continue;
        case u'\f':
            out += QLatin1String("\\f");
            continue;
        case u'\v':
            out += QLatin1String("\\v");
            continue;
        default:
            break;
        }
        // Controls without a letter of their own, and DEL, which comes out as \177. Space, 0x20,
        // is the first character printed as it is.
        if (u < 0x20 || u == 0x7F) {
            octal(uint8_t(u));
        } else if (u >= 0x80 && u < 0xA0) {
            // C1 controls (CSI among them) by their UTF-8 bytes.
            octal(uint8_t(0xC0 | (u >> 6)));
            // The second byte carries the low six bits. For U+009B the two bytes are 0xC2 and
            // 0x9B, printed as \302\233.
            octal(uint8_t(0x80 | (u & 0x3F)));
        } else {
            // Surrogates also land here one unit at a time and in order, so characters beyond the
            // 16-bit range stay whole.
            out += c;
        }
    }
    return out;
}

// The text is looked up at each call, so translations must be installed before it is asked for.
// The English text is itself the lookup key: after any change to it, a translation made for the
// old wording is no longer found. Backslashes are doubled for C++, so the four in the last escape
// line print as two.
QString UsageText()
{
    return QCoreApplication::translate(
        "pryxsets", "Usage:\n"
                    "  pryxsets lookup FILE SECTION KEY DEFAULT\n"
                    "      Print the value of KEY in SECTION of FILE, or DEFAULT when it is missing.\n"
                    "  pryxsets convert INPUT OUTPUT\n"
                    "      Read the question set INPUT (the older format when it ends in .TQA)\n"
                    "      and write it to OUTPUT in the .TQ2 format. OUTPUT may not end in .TQA;\n"
                    "      an INPUT in which no set can be read is refused.\n"
                    "  pryxsets list FOLDER...\n"
                    "      List the question sets of the folders, one line each: file name, TAB,\n"
                    "      description. Control characters in names and descriptions are shown\n"
                    "      as escapes, as ls -b shows them: \\t, \\n, \\r, \\a, \\b, \\f, \\v, others\n"
                    "      as \\ and three octal digits of each byte (\\033 for escape), and a\n"
                    "      backslash as \\\\.\n"
                    "  pryxsets import-csv IN.csv OUT.TQ2 [--description TEXT]\n"
                    "      Read a question set from a spreadsheet's CSV file (columns Round, Category,\n"
                    "      Answer, Question, and optionally Row, Column, Picture, Audio and Video) and\n"
                    "      write it to OUT.TQ2. Problems are listed with their row and column; then\n"
                    "      nothing is written.\n"
                    "  pryxsets export-csv IN.TQ2 OUT.csv\n"
                    "      Write the question set IN.TQ2 as a CSV file for a spreadsheet.\n"
                    "  pryxsets --help\n"
                    "      Show this text.\n"
                    "  pryxsets --language CODE COMMAND...\n"
                    "      Show the texts in the language CODE (de, fr, es or en); without it in\n"
                    "      that of PRYX_LANGUAGE, else in the system's language.\n");
}

int RunCommand(const QStringList &arguments, std::FILE *out, std::FILE *err)
{
    // Also guards first() below, which must not be called on an empty list.
    if (arguments.isEmpty())
        return Usage(err);
    const QString &command = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        // Help that was asked for goes to `out` with kExitOk; with anything after it, the same
        // text goes to `err` as a usage error.
        if (!rest.isEmpty())
            return Usage(err);
        Print(out, UsageText());
        return kExitOk;
    }
    // The counts here are what lets Lookup and Convert index their arguments without checks.
    if (command == QLatin1String("lookup") && rest.size() == 4)
        return Lookup(rest, out);
    if (command == QLatin1String("convert") && rest.size() == 2)
        return Convert(rest, err);
    if (command == QLatin1String("list") && !rest.isEmpty())
        return List(rest, out, err);
    // An unknown command gives -1 as well, and so does a known one with a wrong count: `convert
    // a.TQ2` fails the test above and arrives here. Exit codes are not negative, so -1 cannot be
    // mistaken for one.
    const int csv = command == QLatin1String("import-csv")   ? ImportCsv(rest, err)
                    : command == QLatin1String("export-csv") ? ExportCsv(rest, err)
                                                             : -1;
    if (csv >= 0)
        return csv;
    return Usage(err);
}

} // namespace pryx::sets
