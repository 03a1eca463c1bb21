#pragma once
// What a file handed to the CSV import is, before its rows are read: text
// in UTF-8, UTF-16 or Windows-1252, or something a spreadsheet saved in
// another form (a workbook, UTF-16 without its mark), which the host is told
// how to save as CSV.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace pryx {

enum class CsvFileKind {
    Text,             // text to read as CSV
    ExcelWorkbook,    // .xlsx
    OpenDocument,     // .ods (or another OpenDocument file)
    OlderOfficeFile,  // .xls or .doc: one compound file
    WordDocument,     // .docx
    ZipArchive,       // another ZIP file (.numbers, .zip...)
    Utf16WithoutMark, // UTF-16 text without the byte-order mark that says so
};

// Tells the kind from the file's bytes (whole, or at least its start).
CsvFileKind SniffCsvFileKind(QByteArrayView bytes);

// What the file is and how to save it as CSV; empty for Text.
QString CsvFileKindProblem(CsvFileKind kind);

// How to save a sheet as CSV in the common spreadsheets.
QString HowToSaveAsCsv();

struct CsvText {
    QByteArray bytes; // UTF-8 or Windows-1252, without a byte-order mark
    bool utf8 = true;
};

// The text of a file of kind Text: UTF-8 after its byte-order mark (bytes
// that are not UTF-8 stay as they are, for the reader to find); UTF-16 after
// its byte-order mark, as UTF-8 (a broken character becomes a byte that is
// not UTF-8); without a mark, UTF-8 when the bytes are UTF-8 or hold UTF-8's
// letters of more than one byte, else Windows-1252.
CsvText DecodeCsvText(QByteArrayView bytes);

} // namespace pryx
