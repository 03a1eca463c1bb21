#pragma once
// Question sets as CSV, the form spreadsheets read and write.
//
// A file may start with "#description" and "#timer" rows (the keyword in the
// first column, the value in the second), then a header row that names the
// columns, in any order and letter case: Round (1, 2 or Final), Category (the
// title), Answer (the clue), Question (the reply), and optionally Row (1 to 5,
// the clue's row on the board), Column (1 to 6, the category's column),
// Picture (the clue's picture, relative to the set file's folder), Audio and
// Video (its clips, the same way, with the part to play after "#"; no video
// for the final). Other columns are ignored.
//
// Rows of one round with the same title form one category, in the order the
// titles first appear; a row with a Column belongs to that column's category.
// Within a category, rows with a Row take that row; the others fill the rows
// left free, from the top, in the order they appear. A set has round 2 when
// some row names it. The final is the one row whose Round is Final.
//
// Texts lose the blanks around them, a line break inside becomes a space,
// and one "'" in front of "=", "+", "-" or "@" (which keeps a spreadsheet from
// taking the text as a formula) is dropped.
#include "core/questionset/QuestionSet.h"
#include "core/questionset/SetWriter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace pryx {

// Largest CSV file read: a full set with the longest texts is far smaller.
inline constexpr qint64 kCsvSizeLimit = qint64(4) * 1024 * 1024;
// Problems listed at most; one more entry says that others were left out.
inline constexpr int kCsvProblemLimit = 50;

struct CsvProblem {
    int row = 0;        // the spreadsheet's row from 1; 0 for the file as a whole
    int column = 0;     // the spreadsheet's column from 1 (1 = "A"); 0 for none
    QString columnName; // the column's name from the header, when it has one
    QString text;       // what is wrong and how to mend it

    // "row 7, column C (Round): unknown round "3": use 1, 2 or Final"
    QString message() const;
};

struct CsvReadResult {
    QuestionSet set; // complete only when ok()
    QList<CsvProblem> problems;
    bool ok() const { return problems.isEmpty(); }
};

// The set held by CSV bytes: UTF-8 (with or without its byte-order mark),
// UTF-16 with its byte-order mark, else Windows-1252; fields separated by ","
// or ";", whichever the header row uses. Bytes that are not UTF-8 in a file
// of UTF-8 are a problem of their cell; a workbook, UTF-16 without its mark
// or tab-separated text is one problem that says how to save a CSV file. The set starts from the new-set
// state; a given `description` takes the place of the file's #description.
CsvReadResult ParseCsvSet(QByteArrayView bytes, const std::optional<QString> &description = std::nullopt);

// The same for a file; a file that cannot be read, or is larger than
// kCsvSizeLimit, gives one problem of row 0.
CsvReadResult ReadCsvSet(const QString &path, const std::optional<QString> &description = std::nullopt);

// The set as CSV: UTF-8 with a byte-order mark, CR LF line ends, "," between
// fields. First "#description" and "#timer" (a timer outside 5..60 is written
// as 20, as the editor reads it), then Round, Category, Row, Answer, Question,
// with Column when a round has two categories of the same title or one
// without a title, and Picture, Audio and Video when some clue has one of
// them; then five rows for each category shown (empty texts included) and
// the final's row. Texts that start with "=", "+", "-" or "@" (after any "'")
// get one "'" in front.
// ParseCsvSet gives back every text, count, picture and clip these bytes hold.
QByteArray CsvSetBytes(const QuestionSet &set);

// Writes CsvSetBytes(set) to `path` safely: into a new file beside it, then
// renamed over the old one; on failure the old file is untouched.
WriteResult WriteCsvSet(const QString &path, const QuestionSet &set);

// "A" for 1, "Z" for 26, "AA" for 27.
QString CsvColumnLetters(int column);

} // namespace pryx
