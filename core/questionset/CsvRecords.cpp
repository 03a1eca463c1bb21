/*
 * Splits CSV bytes into records with libcsv, and quotes single fields for writing. The parser
 * calls OnField at the end of a field and OnRowEnd at a line end; both work on one Collector,
 * which gathers the fields of the current row until it is complete. Text that is not valid UTF-8
 * is noted and reading goes on, while a quoting error stops it and is reported by row and column.
 */
#include "core/questionset/CsvRecords.h"

#include "core/questionset/TextEncoding.h"

#include <csv.h>

namespace pryx {
namespace {

struct Collector {
    CsvRecords *out = nullptr;
    bool utf8 = true;
    QStringList fields;
    int row = 1;
    int lastEnd = 0; // the character that ended the previous row
};

bool IsBlank(const QStringList &fields)
{
    for (const QString &field : fields) {
        for (const QChar c : field) {
            if (c != u' ' && c != u'\t')
                return false;
        }
    }
    return true;
}

void OnField(void *data, size_t size, void *user)
{
    auto *collector = static_cast<Collector *>(user);
    const QByteArrayView bytes(static_cast<const char *>(data), qsizetype(size));
    if (collector->utf8 && !IsValidUtf8(bytes))
        collector->out->brokenText.append({collector->row, int(collector->fields.size()) + 1});
    // A broken field is still added, so that the fields after it keep their column numbers.
    collector->fields << (collector->utf8 ? QString::fromUtf8(bytes) : DecodeWindows1252(bytes));
}

void OnRowEnd(int end, void *user)
{
    auto *collector = static_cast<Collector *>(user);
    // Every line end outside a field is reported, so that blank lines count
    // as rows; the LF of a CR LF pair is the same line end as its CR.
    if (end == '\n' && collector->fields.isEmpty() && collector->lastEnd == '\r') {
        // Forgetting the CR makes this skip work once: in CR LF LF the first LF is dropped and the
        // second counts as a blank row.
        collector->lastEnd = 0;
        return;
    }
    collector->lastEnd = end;
    // Blank rows, even ones like ",,", are left out of the records but still raise the row number.
    if (!IsBlank(collector->fields))
        collector->out->records.append({collector->row, collector->fields});
    collector->fields.clear();
    ++collector->row;
}

} // namespace

CsvRecords SplitCsvRecords(QByteArrayView bytes, char separator, bool utf8)
{
    CsvRecords result;
    Collector collector;
    collector.out = &result;
    collector.utf8 = utf8;

    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0) {
        result.failed = true;
        result.errorRow = 1;
        result.errorColumn = 1;
        result.errorText = QStringLiteral("the CSV reader could not start");
        return result;
    }
    // libcsv drops the spaces and tabs around a field, so that a quoted field
    // may stand after ", " as people type it.
    csv_set_delim(&parser, static_cast<unsigned char>(separator));

    const auto size = size_t(bytes.size());
    const size_t parsed = csv_parse(&parser, bytes.data(), size, OnField, OnRowEnd, &collector);
    if (parsed != size) {
        result.failed = true;
        result.errorRow = collector.row;
        // The field at fault has not reached OnField yet, so it is the one after those collected:
        // in a,b"c one field is stored and the column is 2.
        result.errorColumn = int(collector.fields.size()) + 1;
        result.errorText = csv_error(&parser) == CSV_EPARSE
                               ? QStringLiteral("a quote in the middle of a text: put the whole text in quotes and "
                                                "double each quote inside it")
                               : QStringLiteral("the CSV reader ran out of memory");
        csv_free(&parser);
        return result;
    }
    // Also delivers a last row that has no line end. After a failure the earlier records remain in
    // the result, so failed has to be looked at first.
    if (csv_fini(&parser, OnField, OnRowEnd, &collector) != 0) {
        result.failed = true;
        result.errorRow = collector.row;
        result.errorColumn = int(collector.fields.size()) + 1;
        result.errorText = QStringLiteral("the quoted text that starts here has no closing quote");
    }
    csv_free(&parser);
    return result;
}

QString CsvField(const QString &text, QChar separator)
{
    const bool quote = text.contains(separator) || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
    if (!quote)
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added, or those would be doubled too: say
    // "hi" becomes "say ""hi""".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace pryx
