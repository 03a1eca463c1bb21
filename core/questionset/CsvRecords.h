#pragma once
// The records of a CSV text (RFC 4180: quoted fields may hold the separator,
// doubled quotes and line breaks), split by libcsv in its strict mode, with
// the row of each record as a spreadsheet numbers it.
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace pryx {

struct CsvRecord {
    int row = 0; // from 1; a blank line is a row too, a quoted line break is not
    QStringList fields;
};

// Where a field is, as a spreadsheet numbers it.
struct CsvPlace {
    int row = 0;    // from 1
    int column = 0; // from 1
    bool operator==(const CsvPlace &) const = default;
};

struct CsvRecords {
    QList<CsvRecord> records; // rows that hold at least one field that is not blank
    // Fields of UTF-8 text whose bytes are not UTF-8 (they read with U+FFFD
    // in their place), in the order they come.
    QList<CsvPlace> brokenText;
    // A syntax error stops the split; the records before it are kept.
    bool failed = false;
    int errorRow = 0;
    int errorColumn = 0; // from 1
    QString errorText;
};

// Splits `bytes` (without a byte-order mark) at `separator` and at CR LF, LF or
// CR outside quotes. Each field is decoded as UTF-8 when `utf8` (a field
// whose bytes are not UTF-8 is listed in `brokenText`), else as
// Windows-1252; spaces and tabs around a field are dropped (inside quotes
// they stay). Rows whose fields are all empty or blank are left out.
CsvRecords SplitCsvRecords(QByteArrayView bytes, char separator, bool utf8);

// One field as CSV: in quotes, with its quotes doubled, when it holds the
// separator, a quote or a line break; otherwise as it is.
QString CsvField(const QString &text, QChar separator);

} // namespace pryx
