/*
 * Tells from a file's bytes whether it can be read as CSV text, words the message for one that
 * cannot, and brings text into the byte form the reader takes. Sniffing goes from the surest sign
 * to the vaguest: byte-order marks, then ZIP and compound-file signatures, then a count of zero
 * bytes. Decoding repeats none of these tests, so it relies on bytes already found to be Text.
 * Bytes that fit no UTF-8 are kept, or written as 0xFF, so that a later step can still find their
 * field. No state outlives a call.
 */
#include "core/questionset/CsvText.h"

#include "core/questionset/TextEncoding.h"

#include <QStringList>

#include <algorithm>

namespace pryx {
namespace {

quint32 Little16(QByteArrayView bytes, qsizetype at)
{
    // Both bytes must exist; the callers check that. The quint8 casts keep a byte of 0x80 or more
    // from turning negative and filling the upper bits. Bytes 2E 01 give 0x012E, or 302.
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8;
}

quint32 Little32(QByteArrayView bytes, qsizetype at)
{
    return Little16(bytes, at) | Little16(bytes, at + 2) << 16;
}

// The names of a ZIP file's entries: from its central directory when the
// file is whole, else the first entry's.
QStringList ZipEntryNames(QByteArrayView bytes)
{
    QStringList names;
    constexpr qsizetype kEndRecord = 22;
    // The end record is 22 bytes and a comment of at most 65535 may follow it, so it cannot start
    // earlier than this. In a file of 100000 bytes the search starts at 34443.
    const qsizetype searchFrom = std::max<qsizetype>(0, bytes.size() - kEndRecord - 65535);
    const qsizetype end = QByteArrayView(bytes).sliced(searchFrom).lastIndexOf(QByteArrayView("PK\x05\x06"));
    // `end` counts from searchFrom, not from the file's start. All 22 bytes must be there before
    // the fields at 10 and 16 are read.
    if (end >= 0 && searchFrom + end + kEndRecord <= bytes.size()) {
        const qsizetype record = searchFrom + end;
        qsizetype at = qsizetype(Little32(bytes, record + 16));
        const quint32 count = Little16(bytes, record + 10);
        // The count and the offset are only what the file claims, so an entry's 46 fixed bytes and
        // its signature are checked before its lengths are used. A wrong offset ends the loop with
        // the names found so far.
        for (quint32 i = 0; i < count && at + 46 <= bytes.size() && bytes.sliced(at, 4) == "PK\x01\x02"; ++i) {
            const qsizetype nameLength = Little16(bytes, at + 28);
            // Name, extra field and comment follow the fixed part. A name of 19 bytes with neither
            // of the others puts the next entry 65 bytes on.
            const qsizetype skip = 46 + nameLength + Little16(bytes, at + 30) + Little16(bytes, at + 32);
            if (at + 46 + nameLength > bytes.size())
                break;
            names << QString::fromUtf8(bytes.sliced(at + 46, nameLength));
            at += skip;
        }
    }
    // The first entry's own header has 30 fixed bytes, with the name's length at 26 and the name
    // right behind them.
    if (names.isEmpty() && bytes.size() >= 30) {
        const qsizetype nameLength = Little16(bytes, 26);
        if (30 + nameLength <= bytes.size())
            names << QString::fromUtf8(bytes.sliced(30, nameLength));
    }
    return names;
}

CsvFileKind ZipKind(QByteArrayView bytes)
{
    const QStringList names = ZipEntryNames(bytes);
    // An OpenDocument file starts with its "mimetype", stored as it is.
    if (names.value(0) == QLatin1String("mimetype") &&
        bytes.sliced(0, std::min<qsizetype>(bytes.size(), 200)).contains("opendocument"))
        return CsvFileKind::OpenDocument;
    bool officeFile = false;
    // The first telling folder decides. "[Content_Types].xml" is only remembered, as Word files
    // and presentations hold it too.
    for (const QString &name : names) {
        if (name.startsWith(QLatin1String("xl/")))
            return CsvFileKind::ExcelWorkbook;
        if (name.startsWith(QLatin1String("word/")))
            return CsvFileKind::WordDocument;
        if (name.startsWith(QLatin1String("ppt/")))
            return CsvFileKind::ZipArchive;
        officeFile = officeFile || name == QLatin1String("[Content_Types].xml");
    }
    // Only the first entry of a file cut short: a workbook, most likely here.
    return officeFile && names.size() == 1 ? CsvFileKind::ExcelWorkbook : CsvFileKind::ZipArchive;
}

// Text whose every other byte is zero: UTF-16 of mostly Latin letters.
bool LooksLikeUtf16(QByteArrayView bytes)
{
    const qsizetype pairs = std::min<qsizetype>(bytes.size(), 4096) / 2;
    if (pairs < 2)
        return false;
    qsizetype zeroFirst = 0;
    qsizetype zeroSecond = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        zeroFirst += bytes[2 * i] == '\0';
        zeroSecond += bytes[2 * i + 1] == '\0';
    }
    // Whole-number forms of "at least 40%" and "under 10%": of 100 pairs, one side needs 40 zeros
    // or more and the other 9 at most. Data with zeros on both sides therefore does not pass.
    const auto most = [&](qsizetype zeros) { return zeros * 10 >= pairs * 4; };
    const auto few = [&](qsizetype zeros) { return zeros * 10 < pairs; };
    return (most(zeroFirst) && few(zeroSecond)) || (most(zeroSecond) && few(zeroFirst));
}

void AppendUtf8(QByteArray &out, char32_t c)
{
    // Surrogates are not checked for here; the caller has joined or replaced them. U+00E9 takes
    // the second branch and becomes C3 A9.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// UTF-16 as UTF-8; a lone surrogate or a last odd byte becomes 0xFF, which
// no UTF-8 text holds, so that the reader finds the field it is in.
QByteArray Utf16AsUtf8(QByteArrayView bytes, bool littleEndian)
{
    QByteArray out;
    out.reserve(bytes.size());
    const auto unit = [&](qsizetype i) {
        const auto a = quint8(bytes[i]);
        const auto b = quint8(bytes[i + 1]);
        return littleEndian ? char16_t(a | b << 8) : char16_t(b | a << 8);
    };
    const qsizetype units = bytes.size() / 2;
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t u = unit(2 * i);
        // The bound on i + 1 comes before the next unit is read. D83D DE00 joins to U+1F600, and
        // the extra step skips the low half, which would otherwise be taken for a lone one.
        if (QChar::isHighSurrogate(u) && i + 1 < units && QChar::isLowSurrogate(unit(2 * i + 2))) {
            AppendUtf8(out, QChar::surrogateToUcs4(u, unit(2 * i + 2)));
            ++i;
        } else if (QChar::isSurrogate(u)) {
            out += '\xFF';
        } else {
            AppendUtf8(out, u);
        }
    }
    if (bytes.size() % 2)
        out += '\xFF';
    return out;
}

// The length of the valid UTF-8 sequence of more than one byte at `i`, or 0.
int MultiByteSequenceAt(QByteArrayView bytes, qsizetype i)
{
    const auto lead = quint8(bytes[i]);
    // C0, C1 and F5 upwards start no valid sequence, and 80 to BF only continue one, so all of
    // these give 0.
    const int length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
    if (length == 0 || i + length > bytes.size())
        return 0;
    // The lead byte alone is not enough: wrong continuation bytes, overlong forms and encoded
    // surrogates are refused here.
    return IsValidUtf8(bytes.sliced(i, length)) ? length : 0;
}

// Bytes that are not all UTF-8 but mostly are: more of UTF-8's letters of
// several bytes than bytes that fit none. Windows-1252 text gives no such
// letters but by chance ("Ã©" is what UTF-8's "é" looks like there).
bool MostlyUtf8(QByteArrayView bytes)
{
    qsizetype letters = 0;
    qsizetype strays = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        if (quint8(bytes[i]) < 0x80) {
            ++i;
        } else if (const int length = MultiByteSequenceAt(bytes, i)) {
            ++letters;
            i += length;
        } else {
            // Only one byte is skipped, so a letter right behind a stray is still counted: E9 C3
            // A9 is one stray and one letter.
            ++strays;
            ++i;
        }
    }
    // A tie is not enough. Plain ASCII gives 0 against 0 and so false, which is why the caller
    // tries IsValidUtf8 first.
    return letters > strays;
}

} // namespace

CsvFileKind SniffCsvFileKind(QByteArrayView bytes)
{
    // Marks must be tested before the zero count, which would report marked UTF-16 of Latin
    // letters as Utf16WithoutMark.
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return CsvFileKind::Text;
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06"))
        return ZipKind(bytes);
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return CsvFileKind::OlderOfficeFile;
    if (LooksLikeUtf16(bytes))
        return CsvFileKind::Utf16WithoutMark;
    return CsvFileKind::Text;
}

QString HowToSaveAsCsv()
{
    return QStringLiteral("in LibreOffice Calc, File > Save As..., type \"Text CSV (.csv)\", character set "
                          "\"Unicode (UTF-8)\"; in Excel, File > Save As, \"CSV UTF-8 (Comma delimited)\"; in Google "
                          "Sheets, File > Download > Comma-separated values");
}

QString CsvFileKindProblem(CsvFileKind kind)
{
    QString what;
    // There is no default case: a new kind needs its own text here, or the message would hold only
    // the saving advice in brackets.
    switch (kind) {
    case CsvFileKind::Text:
        return {};
    case CsvFileKind::ExcelWorkbook:
        what = QStringLiteral("this is an Excel workbook (.xlsx), not a CSV file: open it in its spreadsheet and "
                              "save it as CSV");
        break;
    case CsvFileKind::OpenDocument:
        what = QStringLiteral("this is an OpenDocument spreadsheet (.ods), not a CSV file: open it in its "
                              "spreadsheet and save it as CSV");
        break;
    case CsvFileKind::OlderOfficeFile:
        what = QStringLiteral("this is an older Excel workbook (.xls) or Word document (.doc), not a CSV file: open "
                              "it in its spreadsheet and save it as CSV");
        break;
    case CsvFileKind::WordDocument:
        what = QStringLiteral("this is a Word document (.docx), not a CSV file: write the questions in a spreadsheet, "
                              "one clue a row, and save it as CSV");
        break;
    case CsvFileKind::ZipArchive:
        what = QStringLiteral("this is a ZIP archive (as some spreadsheets keep their files), not a CSV file: open "
                              "the sheet in its spreadsheet and save it as CSV");
        break;
    case CsvFileKind::Utf16WithoutMark:
        what = QStringLiteral("this is UTF-16 text without the mark that says so (as \"Unicode Text\" is sometimes "
                              "saved), so its letters cannot be told: save the sheet again as CSV");
        break;
    }
    return what + QStringLiteral(" (") + HowToSaveAsCsv() + QLatin1Char(')');
}

CsvText DecodeCsvText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {bytes.sliced(3).toByteArray(), true};
    // The byte order is read from the whole input, as the slice no longer holds the mark. FF FE 41
    // 00 gives "A".
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return {Utf16AsUtf8(bytes.sliced(2), bytes.startsWith("\xFF\xFE")), true};
    // The bytes pass unchanged either way; only the flag differs. With 40 UTF-8 letters and 2
    // strays it is true, and the strays stay in the text.
    return {bytes.toByteArray(), IsValidUtf8(bytes) || MostlyUtf8(bytes)};
}

} // namespace pryx
