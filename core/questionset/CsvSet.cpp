/*
 * Turns the CSV text of a question set into a QuestionSet, or into a sorted list of problems with
 * their sheet places, and writes a set back as CSV. ReadCsvSet checks and loads the file, and
 * ParseCsvSet picks the separator, finds the header and hands the split records to a Reader. The
 * Reader maps the header to columns, reads the "#" settings, checks each data row into an Entry,
 * then places the entries in rounds, categories and clues. These steps share its column index,
 * problem list and half-built set, so their order matters, and the set is given out only when the
 * result is ok. CsvSetBytes goes the other way and leans on the same column names and apostrophe
 * rule.
 */
#include "core/questionset/CsvSet.h"

#include "core/questionset/ClueClip.h"
#include "core/questionset/CluePicture.h"
#include "core/questionset/CsvRecords.h"
#include "core/questionset/CsvText.h"
#include "core/questionset/ProfileReader.h"
#include "core/questionset/TextEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pryx {
namespace {

// The columns a header may name.
enum Column { kRound, kColumn, kCategory, kRow, kAnswer, kQuestion, kPicture, kAudio, kVideo, kColumnKinds };
// Indexed by Column, so the names must stand in the order of the enum. The reader matches them
// without regard to case, and the writer puts them in its header as they are.
const std::array<QString, kColumnKinds> kColumnNames = {
    QStringLiteral("Round"),   QStringLiteral("Column"), QStringLiteral("Category"),
    QStringLiteral("Row"),     QStringLiteral("Answer"), QStringLiteral("Question"),
    QStringLiteral("Picture"), QStringLiteral("Audio"),  QStringLiteral("Video")};
// A header without one of these is refused. Their number is also the score at which ParseCsvSet
// stops trying other separators.
constexpr std::array<Column, 4> kRequired = {kRound, kCategory, kAnswer, kQuestion};

const QString kDescriptionKeyword = QStringLiteral("#description");
const QString kTimerKeyword = QStringLiteral("#timer");
// The timer message in readSettings spells out 5 and 60 in its text, so a change here needs one
// there too.
constexpr int kFewestSeconds = 5;
constexpr int kMostSeconds = 60;
// Written by CsvSetBytes when a set's own timer lies outside the range, since the reader would
// refuse that value.
constexpr int kDefaultSeconds = 20;

// A place in the sheet for a problem to point at. Row 0 means no place in the file; column 0 means
// the row as a whole, or a column that the header does not have.
struct Cell {
    int row = 0;
    int column = 0; // from 1

    bool operator==(const Cell &) const = default;
};

// Collects problems in the order they are found. Past kCsvProblemLimit they are only counted, so a
// badly broken sheet cannot flood the list.
class Problems {
public:
    void add(Cell cell, const QString &columnName, const QString &text)
    {
        if (list_.size() < kCsvProblemLimit)
            list_.append({cell.row, cell.column, columnName, text});
        else
            ++leftOut_;
    }
    bool any() const { return !list_.isEmpty(); }
    QList<CsvProblem> take()
    {
        // The checks run by topic, not by row, so the list is sorted into sheet order here. The
        // stable sort keeps two problems of one cell in the order they were found.
        std::stable_sort(list_.begin(), list_.end(), [](const CsvProblem &a, const CsvProblem &b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        // Appended after the sort: with row 0 it would otherwise move to the top of the list.
        if (leftOut_ > 0)
            list_.append({0, 0, QString(), QStringLiteral("%1 more problems are not listed").arg(leftOut_)});
        // Moves the list out, so this is to be called once, at the end; finish() does that.
        return std::move(list_);
    }

private:
    QList<CsvProblem> list_;
    int leftOut_ = 0;
};

// For messages only: quotes inside the text are not doubled, so this is no CSV field. CsvField
// does that job.
QString Quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Narrower than QString::trimmed(): a no-break space, for one, is not a blank here and stays in
// the text.
bool IsBlankChar(QChar c)
{
    return c == u' ' || c == u'\t';
}

// A text as the set holds it: line breaks become spaces, the blanks around
// it go, and the "'" that defuses a formula is dropped. Control characters
// are refused: a NUL, for one, would make the whole set file unreadable.
struct CleanText {
    QString text;
    // Empty when the text is usable; otherwise `text` is empty and this says why.
    QString problem;
};

// Looks past leading apostrophes, so that a text which itself begins "'=" counts too. Defused()
// then adds one more and Clean() takes exactly one away, which brings "'=1" back as "'=1" by way
// of "''=1".
bool StartsLikeFormula(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'\'')
        ++i;
    return i < text.size() && (text[i] == u'=' || text[i] == u'+' || text[i] == u'-' || text[i] == u'@');
}

// Builds the text character by character, then trims it, then drops the defusing apostrophe.
// "'=A1" becomes "=A1", while "'tis" keeps its apostrophe because no formula sign follows.
CleanText Clean(const QString &raw)
{
    QString text;
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'\r' || c == u'\n') {
            // CR LF is one line break, so it must give one space and not two.
            if (c == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n')
                ++i;
            text += QLatin1Char(' ');
        } else if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F) {
            // One such character rejects the whole text rather than being dropped without a word.
            // A tab passes, and goes only when it stands at either end.
            return {QString(), QStringLiteral("the text holds a control character (code %1)").arg(c.unicode())};
        } else {
            text += c;
        }
    }
    // Trimming comes after the line breaks became spaces, so a break at either end of the cell
    // goes as well.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlankChar(text[begin]))
        ++begin;
    while (end > begin && IsBlankChar(text[end - 1]))
        --end;
    text = text.mid(begin, end - begin);
    // Checked on the trimmed text, so an apostrophe behind leading blanks is found too. Only one
    // is removed, to match the one that Defused() adds.
    if (text.startsWith(QLatin1Char('\'')) && StartsLikeFormula(text))
        text.remove(0, 1);
    return {text, QString()};
}

// The counterpart of the last step in Clean(): "-5" is written as "'-5", so a spreadsheet shows it
// as text instead of working it out.
QString Defused(const QString &text)
{
    return StartsLikeFormula(text) ? QLatin1Char('\'') + text : text;
}

// A whole number of digits only (leading zeros allowed) within [low, high].
std::optional<int> SmallNumber(const QString &text, int low, int high)
{
    // Six digits at most keep the value below a million, so the sum below cannot overflow an int.
    // "000005" is still 5, but a seventh digit is refused even if it is a zero.
    if (text.isEmpty() || text.size() > 6)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        // Compares with ASCII digits, so signs, spaces, decimal points and the digits of other
        // scripts are all refused.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

// The first row that is neither a "#" row nor blank.
const CsvRecord *FindHeader(const CsvRecords &split)
{
    for (const CsvRecord &record : split.records) {
        // first() needs at least one field, which holds because a kept record has a field that is
        // not blank. A row with an empty first cell and text further on counts as the header.
        if (!record.fields.first().trimmed().startsWith(QLatin1Char('#')))
            return &record;
    }
    return nullptr;
}

// The Column that a header cell names, or -1. Blanks around the name and its case do not matter,
// so " answer " gives kAnswer.
int KnownColumn(const QString &name)
{
    const QString trimmed = name.trimmed();
    for (int kind = 0; kind < kColumnKinds; ++kind) {
        if (trimmed.compare(kColumnNames[kind], Qt::CaseInsensitive) == 0)
            return kind;
    }
    return -1;
}

// How many different known columns the header names under this separator. With the wrong one,
// "Round;Category;Answer;Question" is a single field and scores 0, while the right one scores 4.
int HeaderScore(const CsvRecords &split)
{
    const CsvRecord *header = FindHeader(split);
    if (!header)
        return 0;
    // Marks kinds instead of counting fields, so a column named twice counts once.
    std::array<bool, kColumnKinds> seen{};
    for (const QString &name : header->fields) {
        if (const int kind = KnownColumn(name); kind >= 0)
            seen[kind] = true;
    }
    return int(std::count(seen.begin(), seen.end(), true));
}

// The edits (a letter added, dropped, changed, or two swapped) that turn
// one name into the other.
int EditDistance(const QString &a, const QString &b)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // d[i][j] is the distance between the first i letters of `a` and the first j letters of `b`.
    // The first row and column stand for an empty name, where each letter costs one edit.
    QList<QList<int>> d(n + 1, QList<int>(m + 1, 0));
    for (qsizetype i = 0; i <= n; ++i)
        d[i][0] = int(i);
    for (qsizetype j = 0; j <= m; ++j)
        d[0][j] = int(j);
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j) {
            const int change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // Two neighbouring letters swapped cost one edit instead of two changes: for "ruond"
            // and "round", at i = 3 and j = 3, this takes d[1][1] + 1 = 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m];
}

// The header column, among those of no known name, that is most likely a
// misspelt `wanted` ("Qestion", "Answers", "Cat egory"), or -1.
int MisspeltColumn(const QStringList &names, const QString &wanted, const QList<int> &taken)
{
    const QString target = wanted.toLower();
    // A short name allows fewer edits, or unrelated words would match: "round" allows 1, while
    // "answer", "category" and "question" allow 2.
    const int allowed = target.size() >= 6 ? 2 : 1;
    int best = -1;
    // Starts one above what is allowed, so a name is taken only within the limit. As only a
    // smaller distance replaces it, the leftmost of equally close names wins.
    int bestDistance = allowed + 1;
    for (int i = 0; i < names.size(); ++i) {
        // A name already suggested for another missing column, or one that is a known column
        // itself, is not offered again.
        if (taken.contains(i) || KnownColumn(names[i]) >= 0)
            continue;
        QString name = names[i].toLower();
        // Spaces cost nothing, so "Cat egory" has distance 0.
        name.remove(QLatin1Char(' '));
        // The length cap bounds the table in EditDistance, as a header cell may hold a text of any
        // length.
        if (name.isEmpty() || name.size() > 40)
            continue;
        // A name that goes on after the wanted one counts as a single edit: "Question text" is 4
        // letters longer than "question", yet it is a likely match.
        const int distance = name.startsWith(target) ? 1 : EditDistance(name, target);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// The header's names as the reader found them: "Round", "Category", "Notes".
QString HeaderAsRead(const QStringList &names)
{
    // Ten names of at most 40 characters each keep the message readable when the supposed header
    // is really a row of long texts.
    constexpr int kShown = 10;
    QStringList shown;
    for (const QString &name : names.mid(0, kShown))
        shown << Quoted(name.trimmed().left(40));
    if (names.size() > kShown)
        shown << QStringLiteral("...");
    return shown.join(QStringLiteral(", "));
}

// One data row, its cells checked.
struct Entry {
    // The row in the sheet, which messages about clashing rows quote; not a position in the round.
    int row = 0;
    int round = 0;         // 0, 1, or kFinalRoundIndex
    int categorySlot = -1; // from Column, -1 when not given
    int pairSlot = -1;     // from Row, -1 when not given
    QString title, answer, question, picture, audio, video;
    // Where each value stood. assign() and its helpers copy these into Origins along with the
    // texts, and their own messages point at them.
    Cell roundCell, categoryCell, columnCell, rowCell, answerCell, questionCell, pictureCell, audioCell, videoCell;
};

// Where each text of the set came from, for the length check.
struct Origins {
    // Indexed like the set itself, by round, category and clue. Whoever stores a text in set_ must
    // store its cell here at the same indices, or a length problem would point at the wrong place.
    // The final uses only [kFinalRoundIndex][0][0].
    Cell description;
    std::array<std::array<Cell, 6>, 3> titles{};
    std::array<std::array<std::array<Cell, 5>, 6>, 3> answers{}, questions{}, pictures{}, audios{}, videos{};
};

// Reads one split text into one set. It is used for a single run(), since finish() moves the
// problems out.
class Reader {
public:
    // Keeps references, so both must outlive the reader. `header` must be the very element inside
    // split.records, because the loops recognise it by its address.
    Reader(const CsvRecords &split, const CsvRecord &header) : split_(split), header_(header) {}

    CsvReadResult run(const std::optional<QString> &description)
    {
        readHeader();
        // Stops at a faulty header: with a column missing or in doubt, every row below would add
        // problems that stem from the header alone.
        if (problems_.any())
            return finish();
        // Comes after readHeader(), because it asks nameOf() which columns belong to the set.
        readBrokenText();
        readSettings();
        readEntries();
        assign();
        // A description given by the caller replaces the one from the "#description" row. Problems
        // found in that row still count, as readSettings() has already noted them.
        if (description) {
            const CleanText clean = Clean(*description);
            if (!clean.problem.isEmpty())
                problems_.add({}, QString(), QStringLiteral("the description: ") + clean.problem);
            set_.Description = clean.text;
            // An empty cell, because this text has no place in the sheet; a length problem is then
            // shown without one.
            origins_.description = {};
        }
        // Lengths are measured in the encoding chosen for the whole set, so they wait until the
        // set is complete and free of other problems.
        if (!problems_.any())
            checkLengths();
        return finish();
    }

private:
    // The name of a sheet column counted from 1, or an empty text for column 0 and for columns the
    // set does not use.
    QString nameOf(int column) const
    {
        if (column <= 0)
            return QString();
        for (int kind = 0; kind < kColumnKinds; ++kind) {
            if (index_[kind] == column - 1)
                return kColumnNames[kind];
        }
        return QString();
    }

    // For cells under the header only. Settings rows go straight to problems_, since their second
    // cell has nothing to do with the header's second column.
    void add(Cell cell, const QString &text) { problems_.add(cell, nameOf(cell.column), text); }

    CsvReadResult finish()
    {
        CsvReadResult result;
        // The problems go in before ok() is asked, and the set is handed over only if that holds,
        // so a caller does not get a half-filled set beside a list of problems.
        result.problems = problems_.take();
        if (result.ok())
            result.set = set_;
        return result;
    }

    void readHeader()
    {
        // -1 marks an absent column. The member's own initial 0 would mean the first column of the
        // sheet.
        index_.fill(-1);
        const QStringList &names = header_.fields;
        for (int i = 0; i < names.size(); ++i) {
            const int kind = KnownColumn(names[i]);
            if (kind < 0)
                continue; // other columns (notes, points...) are the sheet's own
            if (index_[kind] >= 0) {
                // The first of the two columns stays in use; the second is only reported.
                problems_.add({header_.row, i + 1}, kColumnNames[kind],
                              QStringLiteral("a second %1 column (the first is column %2)")
                                  .arg(Quoted(kColumnNames[kind]), CsvColumnLetters(index_[kind] + 1)));
                continue;
            }
            index_[kind] = i;
        }
        QStringList missing;
        QList<int> misspelt; // header columns already named as a missing column's misspelling
        for (const Column kind : kRequired) {
            if (index_[kind] >= 0)
                continue;
            // A near miss gets a problem of its own at the suspect cell. Columns without a likely
            // candidate are gathered in `missing` and share one message.
            const int column = MisspeltColumn(names, kColumnNames[kind], misspelt);
            if (column < 0) {
                missing << Quoted(kColumnNames[kind]);
                continue;
            }
            misspelt << column;
            // Both texts go in through one arg() call, so a "%1" inside the sheet's own column
            // name is not taken for a placeholder.
            problems_.add({header_.row, column + 1}, QString(),
                          QStringLiteral("the header has no %1 column: is %2 here meant to be %1?")
                              .arg(Quoted(kColumnNames[kind]), Quoted(names[column].trimmed())));
        }
        if (!missing.isEmpty()) {
            const QString what = missing.size() == 1 ? QStringLiteral("the header has no %1 column")
                                                     : QStringLiteral("the header has no columns %1");
            // Column 0, as the problem belongs to the header row as a whole. The names as read are
            // shown so that a row wrongly taken for the header can be recognised.
            problems_.add({header_.row, 0}, QString(),
                          what.arg(missing.join(QStringLiteral(", "))) +
                              QStringLiteral("; it needs Round, Category, Answer and Question, and reads ") +
                              HeaderAsRead(names));
        }
    }

    // The "#" rows before the header.
    void readSettings()
    {
        // The row in which each setting was first seen, needed for the message about a second one.
        std::optional<int> descriptionRow, timerRow;
        for (const CsvRecord &record : split_.records) {
            // Compares addresses, not contents. Rows after the header are not settings even when
            // they start with "#"; readEntries() takes them as data.
            if (&record == &header_)
                break;
            const QString keyword = record.fields.first().trimmed();
            const bool isDescription = keyword.compare(kDescriptionKeyword, Qt::CaseInsensitive) == 0;
            const bool isTimer = keyword.compare(kTimerKeyword, Qt::CaseInsensitive) == 0;
            // Rows before the header all start with "#", so what is left here is a misspelt
            // keyword or a note, and both are refused.
            if (!isDescription && !isTimer) {
                problems_.add({record.row, 1}, QString(),
                              QStringLiteral("unknown setting %1: before the header only #description and #timer "
                                             "may stand")
                                  .arg(Quoted(keyword)));
                continue;
            }
            std::optional<int> &seen = isDescription ? descriptionRow : timerRow;
            if (seen) {
                problems_.add(
                    {record.row, 1}, QString(),
                    QStringLiteral("a second %1 row (the first is row %2)").arg(keyword.toLower()).arg(*seen));
                continue;
            }
            // Noted before the value is checked, so a second row is reported even when the first
            // one held a bad value.
            seen = record.row;
            // Catches an unquoted separator: "#description,Hello, world" splits into three fields,
            // and "world" would be lost without a word. Empty extra fields are fine, as
            // spreadsheets pad short rows with them.
            for (int i = 2; i < record.fields.size(); ++i) {
                if (!record.fields[i].trimmed().isEmpty()) {
                    problems_.add({record.row, i + 1}, QString(),
                                  QStringLiteral("more than one value after %1: put a text that holds the separator "
                                                 "in quotes")
                                      .arg(keyword.toLower()));
                    break;
                }
            }
            const Cell cell{record.row, 2};
            // value(1) is empty when the row holds only the keyword. That gives an empty
            // description, but is refused for the timer.
            const CleanText value = Clean(record.fields.value(1));
            if (!value.problem.isEmpty()) {
                problems_.add(cell, QString(), value.problem);
            } else if (isDescription) {
                set_.Description = value.text;
                origins_.description = cell;
            } else if (const auto seconds = SmallNumber(value.text, kFewestSeconds, kMostSeconds)) {
                set_.Timer = int16_t(*seconds);
            } else {
                problems_.add(cell, QString(),
                              QStringLiteral("the timer %1 is not a whole number of seconds from 5 to 60")
                                  .arg(Quoted(value.text)));
            }
        }
    }

    // A cell's cleaned text; empty when the column is absent.
    bool text(const CsvRecord &record, Column kind, QString &out, Cell &cell)
    {
        // Set even when the column is absent; its column is then 0, and a message names just the
        // row.
        cell = {record.row, index_[kind] + 1};
        if (index_[kind] < 0) {
            out.clear();
            return true;
        }
        // value() gives an empty text for a row shorter than the header, so missing cells at the
        // end read as empty ones.
        const CleanText clean = Clean(record.fields.value(index_[kind]));
        if (!clean.problem.isEmpty()) {
            add(cell, clean.problem);
            return false;
        }
        out = clean.text;
        return true;
    }

    // A clip's value: the picture's path rules, then the part to play.
    bool checkClip(const QString &value, Cell cell, ClipKind kind)
    {
        // No clip is no problem: the audio and video cells are optional.
        if (value.isEmpty())
            return true;
        const ClipCheck check = CheckClipValue(value);
        if (check.ok())
            return true;
        const QString which = kind == ClipKind::Video ? QStringLiteral("video") : QStringLiteral("audio clip");
        // This case has wording of its own, as the cell does hold something, only no path. The
        // other cases take their text from ClipProblemText().
        if (check.problem == ClipProblem::NoClip)
            add(cell, QStringLiteral("the %1 names no file: write its path before the \"#\"").arg(which));
        else
            add(cell, QStringLiteral("the %1 cannot be used: ").arg(which) +
                          ClipProblemText(check.problem, kind, check.fragment));
        return false;
    }

    // Fields of the set whose bytes are not the UTF-8 of the rest of the file.
    void readBrokenText()
    {
        for (const CsvPlace &place : split_.brokenText) {
            const QString text = QStringLiteral("some letters of this text are broken (bytes that are not UTF-8, as "
                                                "the rest of the file is): type them again, or save the sheet again "
                                                "as CSV UTF-8");
            // Broken letters matter only in texts that the set takes over: the value of a setting,
            // or a cell under a known column. In the header row or in a column of notes they are
            // passed over.
            if (place.row < header_.row && place.column == 2) // a setting's value
                problems_.add({place.row, place.column}, QString(), text);
            else if (place.row > header_.row && !nameOf(place.column).isEmpty())
                add({place.row, place.column}, text);
        }
    }

    // Checks each data row on its own and keeps only those without a problem. Clashes between rows
    // are left to assign().
    void readEntries()
    {
        bool afterHeader = false;
        for (const CsvRecord &record : split_.records) {
            if (&record == &header_) {
                afterHeader = true;
                continue;
            }
            if (!afterHeader)
                continue;
            Entry entry;
            entry.row = record.row;
            QString round, column, row;
            bool good = text(record, kRound, round, entry.roundCell);
            // text() stands before `good` on purpose: the other way round, && would skip the
            // remaining cells after the first bad one, and their problems would go unreported.
            good = text(record, kColumn, column, entry.columnCell) && good;
            good = text(record, kCategory, entry.title, entry.categoryCell) && good;
            good = text(record, kRow, row, entry.rowCell) && good;
            good = text(record, kAnswer, entry.answer, entry.answerCell) && good;
            good = text(record, kQuestion, entry.question, entry.questionCell) && good;
            good = text(record, kPicture, entry.picture, entry.pictureCell) && good;
            good = text(record, kAudio, entry.audio, entry.audioCell) && good;
            good = text(record, kVideo, entry.video, entry.videoCell) && good;
            if (!good) {
                // Later checks for missing rounds, columns or a final stay silent once this is
                // set, since the dropped row may have been the one they miss.
                droppedRows_ = true;
                continue;
            }

            // The round must read exactly "1" or "2", so "01" is refused here, although Column and
            // Row allow leading zeros.
            if (round == QLatin1String("1") || round == QLatin1String("2")) {
                entry.round = round == QLatin1String("1") ? 0 : 1;
            } else if (round.compare(QLatin1String("Final"), Qt::CaseInsensitive) == 0) {
                entry.round = kFinalRoundIndex;
            } else {
                add(entry.roundCell, round.isEmpty()
                                         ? QStringLiteral("the round is missing: use 1, 2 or Final")
                                         : QStringLiteral("unknown round %1: use 1, 2 or Final").arg(Quoted(round)));
                droppedRows_ = true;
                // Without a round the limits for Column and Row are unknown, so the rest of the
                // row is not checked.
                continue;
            }
            const bool final = entry.round == kFinalRoundIndex;
            if (!column.isEmpty()) {
                // The final has a single category, so its Column may be empty or 1. The same goes
                // for its Row below.
                const auto number = SmallNumber(column, 1, final ? 1 : 6);
                if (!number) {
                    add(entry.columnCell,
                        final ? QStringLiteral("the final has one category: leave its Column empty")
                              : QStringLiteral("the column %1 is not a number from 1 to 6").arg(Quoted(column)));
                    good = false;
                } else {
                    // The sheet counts from 1 and the slots from 0, so Column 3 becomes slot 2.
                    entry.categorySlot = *number - 1;
                }
            }
            if (!row.isEmpty()) {
                const auto number = SmallNumber(row, 1, final ? 1 : 5);
                if (!number) {
                    add(entry.rowCell, final
                                           ? QStringLiteral("the final has one clue: leave its Row empty")
                                           : QStringLiteral("the row %1 is not a number from 1 to 5").arg(Quoted(row)));
                    good = false;
                } else {
                    entry.pairSlot = *number - 1;
                }
            }
            // NoPicture is let through, as a clue may go without a picture.
            if (const PictureProblem problem = CheckPictureValue(entry.picture);
                problem != PictureProblem::None && problem != PictureProblem::NoPicture) {
                add(entry.pictureCell, QStringLiteral("the picture cannot be used: ") + PictureProblemText(problem));
                good = false;
            }
            good = checkClip(entry.audio, entry.audioCell, ClipKind::Audio) && good;
            if (final && !entry.video.isEmpty()) {
                add(entry.videoCell, QStringLiteral("the final has no video: leave its Video empty (the final keeps "
                                                    "its picture and thinking music)"));
                good = false;
            } else {
                good = checkClip(entry.video, entry.videoCell, ClipKind::Video) && good;
            }
            // Rows are grouped by title or by Column, so a row with neither belongs nowhere. The
            // final has only one category and may go untitled.
            if (!final && entry.title.isEmpty() && entry.categorySlot < 0) {
                add(entry.categoryCell,
                    QStringLiteral("the category has no title: give it one (or a Column, for a category without a "
                                   "title)"));
                good = false;
            }
            if (good)
                entries_.append(entry);
            else
                droppedRows_ = true;
        }
    }

    void assign()
    {
        // Pointers into entries_, which must not grow or be changed while they are in use.
        QList<const Entry *> rounds[2];
        QList<const Entry *> finals;
        for (const Entry &entry : entries_) {
            if (entry.round == kFinalRoundIndex)
                finals.append(&entry);
            else
                rounds[entry.round].append(&entry);
        }
        // A row left out for its own problem might have been the missing one.
        const Cell roundHeader{header_.row, index_[kRound] + 1};
        // With no rows for either round there is none to point at, so the problem goes to the
        // Round cell of the header. If round 2 has rows, its first one is named instead.
        if (!droppedRows_ && rounds[0].isEmpty() && rounds[1].isEmpty()) {
            add(roundHeader, QStringLiteral("no row is for round 1; a set needs at least one category there"));
        } else if (!droppedRows_ && rounds[0].isEmpty()) {
            add(rounds[1].first()->roundCell,
                QStringLiteral("round 2 without round 1: the set's first round is round 1"));
        }
        if (finals.isEmpty() && !droppedRows_)
            add(roundHeader, QStringLiteral("no row is for the final: add one whose Round is Final"));
        // The first final is used and each later one is reported, so three final rows give two
        // problems.
        for (qsizetype i = 1; i < finals.size(); ++i) {
            add(finals[i]->roundCell,
                QStringLiteral("a second final: the final has one clue, given in row %1").arg(finals.first()->row));
        }
        // This needs no droppedRows_ check: a dropped row comes with a problem, and the set is
        // then not given out.
        set_.RoundCount = rounds[1].isEmpty() ? 1 : 2;
        for (int r = 0; r < 2; ++r) {
            if (!rounds[r].isEmpty()) // a round without rows keeps the new set's six
                assignRound(r, rounds[r]);
        }
        if (finals.isEmpty())
            return;

        // Goes straight to the one place there is, as Column and Row could say nothing else. No
        // video is copied, because readEntries() refuses one in the final.
        const Entry &final = *finals.first();
        CategoryEntry &last = set_.Categories[kFinalRoundIndex][0];
        last.Title = final.title;
        last.Answers[0] = final.answer;
        last.Questions[0] = final.question;
        last.Pictures[0] = final.picture;
        last.AudioClips[0] = final.audio;
        origins_.titles[kFinalRoundIndex][0] = final.categoryCell;
        origins_.answers[kFinalRoundIndex][0][0] = final.answerCell;
        origins_.questions[kFinalRoundIndex][0][0] = final.questionCell;
        origins_.pictures[kFinalRoundIndex][0][0] = final.pictureCell;
        origins_.audios[kFinalRoundIndex][0][0] = final.audioCell;
    }

    // Sorts the rows of round r (0 or 1) into six category slots in two passes, first those with a
    // Column, then those known by title alone. Then it checks for gaps and fills the set.
    void assignRound(int r, const QList<const Entry *> &rows)
    {
        struct Slot {
            bool used = false;
            bool explicitColumn = false;
            QString title;
            int titleRow = 0;
            QList<const Entry *> entries;
        };
        std::array<Slot, 6> categories;
        const QString roundName = QString::number(r + 1);

        // Rows that name their column first, so the others can fill around them.
        for (const Entry *entry : rows) {
            if (entry->categorySlot < 0)
                continue;
            Slot &slot = categories[entry->categorySlot];
            // The first row for a column fixes its title, and later rows must repeat it exactly.
            // If row 2 says Column 1 "Rivers" and row 3 says Column 1 "Lakes", row 3 is reported.
            if (!slot.used) {
                slot = {true, true, entry->title, entry->row, {}};
                origins_.titles[r][entry->categorySlot] = entry->categoryCell;
            } else if (slot.title != entry->title) {
                add(entry->categoryCell, QStringLiteral("column %1 of round %2 is titled %3 in row %4")
                                             .arg(entry->categorySlot + 1)
                                             .arg(roundName, Quoted(slot.title))
                                             .arg(slot.titleRow));
                continue;
            }
            slot.entries.append(entry);
        }
        for (const Entry *entry : rows) {
            if (entry->categorySlot >= 0)
                continue;
            // The title must match exactly, case included; "rivers" beside "Rivers" opens a second
            // category.
            int match = -1;
            int matches = 0;
            for (int c = 0; c < 6; ++c) {
                if (categories[c].used && categories[c].title == entry->title) {
                    if (match < 0)
                        match = c;
                    ++matches;
                }
            }
            // Only rows with a Column can have made two equal titles, as this pass opens a slot
            // only when no title matches. Picking one of them would be a guess.
            if (matches > 1) {
                add(entry->categoryCell, QStringLiteral("round %1 has two categories titled %2: give this row its "
                                                        "Column")
                                             .arg(roundName, Quoted(entry->title)));
                continue;
            }
            // A new title takes the lowest free slot. With "Rivers" in Column 2, "Lakes" and then
            // "Seas" without a Column land in columns 1 and 3.
            if (match < 0) {
                const auto free =
                    std::find_if(categories.begin(), categories.end(), [](const Slot &s) { return !s.used; });
                if (free == categories.end()) {
                    add(entry->categoryCell,
                        QStringLiteral("a seventh category for round %1: a round has at most six").arg(roundName));
                    continue;
                }
                match = int(free - categories.begin());
                categories[match] = {true, false, entry->title, entry->row, {}};
                origins_.titles[r][match] = entry->categoryCell;
            }
            categories[match].entries.append(entry);
        }

        // The highest used slot plus one, not the number of used slots, so that a gap lies within
        // the range checked next.
        int count = 0;
        for (int c = 0; c < 6; ++c) {
            if (categories[c].used)
                count = c + 1;
        }
        for (int c = 0; c < count && !droppedRows_; ++c) {
            if (categories[c].used)
                continue;
            // Only a row that names a column can leave a gap below it.
            const Entry *beyond = nullptr;
            // Finds the row with the highest column, the first of them on a tie. With rows for
            // columns 1 and 4 only, the gaps 2 and 3 are both reported at the first row for column
            // 4.
            for (const Entry *entry : rows) {
                if (entry->categorySlot > c && (!beyond || entry->categorySlot > beyond->categorySlot))
                    beyond = entry;
            }
            add(beyond ? beyond->columnCell : Cell{header_.row, index_[kColumn] + 1},
                QStringLiteral("round %1 has no rows for column %2, but this row is for column %3")
                    .arg(roundName)
                    .arg(c + 1)
                    .arg(beyond ? beyond->categorySlot + 1 : 0));
        }
        set_.CategoryCount[r] = int16_t(count);

        for (int c = 0; c < count; ++c) {
            if (categories[c].used)
                assignPairs(r, c, categories[c].title, categories[c].entries);
        }
    }

    // Puts the rows of one category into its five clue slots, again those with a Row first and
    // then the others into the free slots in sheet order. Fewer than five rows are accepted, and
    // the slots left over keep what the new set holds.
    void assignPairs(int r, int c, const QString &title, const QList<const Entry *> &rows)
    {
        CategoryEntry &category = set_.Categories[r][c];
        category.Title = title;
        std::array<const Entry *, 5> taken{};
        // Stores the texts and their cells together, which keeps origins_ in step with the set.
        const auto place = [&](const Entry *entry, int j) {
            taken[j] = entry;
            category.Answers[j] = entry->answer;
            category.Questions[j] = entry->question;
            category.Pictures[j] = entry->picture;
            category.AudioClips[j] = entry->audio;
            category.VideoClips[j] = entry->video;
            origins_.answers[r][c][j] = entry->answerCell;
            origins_.questions[r][c][j] = entry->questionCell;
            origins_.pictures[r][c][j] = entry->pictureCell;
            origins_.audios[r][c][j] = entry->audioCell;
            origins_.videos[r][c][j] = entry->videoCell;
        };
        const QString which = QStringLiteral("%1 in round %2").arg(Quoted(title)).arg(r + 1);
        for (const Entry *entry : rows) {
            if (entry->pairSlot < 0)
                continue;
            // The earlier row keeps the slot, and the message names it so that the two can be
            // compared.
            if (const Entry *first = taken[entry->pairSlot]) {
                add(entry->rowCell, QStringLiteral("row %1 of %2 is already given in row %3")
                                        .arg(entry->pairSlot + 1)
                                        .arg(which)
                                        .arg(first->row));
                continue;
            }
            place(entry, entry->pairSlot);
        }
        for (const Entry *entry : rows) {
            if (entry->pairSlot >= 0)
                continue;
            // The lowest free slot: three rows of which the first says Row 2 and the others
            // nothing land in slots 1, 0 and 2, counted from 0.
            const auto free = std::find(taken.begin(), taken.end(), nullptr);
            if (free == taken.end()) {
                add(entry->categoryCell, QStringLiteral("a sixth clue for %1: a category holds five").arg(which));
                continue;
            }
            place(entry, int(free - taken.begin()));
        }
    }

    // Every text must come back whole from the set file (a lookup returns at
    // most kProfileValueLimit bytes), in the encoding the writer will choose.
    void checkLengths()
    {
        // Chosen once for the whole set, so a single text that needs UTF-8 changes the size of the
        // others as well. In UTF-8 an "é" takes 2 bytes; otherwise each character counts as 1.
        const bool utf8 = SetFileUsesUtf8(set_);
        const auto check = [&](const QString &text, Cell cell, const QString &what) {
            const qsizetype bytes = utf8 ? text.toUtf8().size() : text.size();
            if (bytes <= kProfileValueLimit)
                return;
            // The value of a setting stands in column 2 too, so nameOf() would give it the name of
            // a header column that it does not belong to.
            problems_.add(cell, cell == origins_.description ? QString() : nameOf(cell.column),
                          QStringLiteral("%1 is too long: it takes %2 bytes in the set file, and at most %3 fit")
                              .arg(what)
                              .arg(bytes)
                              .arg(kProfileValueLimit));
        };
        const QString text = QStringLiteral("the text");
        check(set_.Description, origins_.description, QStringLiteral("the description"));
        for (int r = 0; r < 3; ++r) {
            // Covers only what was filled from the sheet: the used categories of each round in
            // use, and one category with one clue for the final.
            const int count = r == kFinalRoundIndex ? 1 : (r < set_.RoundCount ? set_.CategoryCount[r] : 0);
            const int pairs = r == kFinalRoundIndex ? 1 : 5;
            for (int c = 0; c < count; ++c) {
                const CategoryEntry &category = set_.Categories[r][c];
                check(category.Title, origins_.titles[r][c], text);
                for (int j = 0; j < pairs; ++j) {
                    check(category.Answers[j], origins_.answers[r][c][j], text);
                    check(category.Questions[j], origins_.questions[r][c][j], text);
                    check(category.Pictures[j], origins_.pictures[r][c][j], text);
                    check(category.AudioClips[j], origins_.audios[r][c][j], text);
                    check(category.VideoClips[j], origins_.videos[r][c][j], text);
                }
            }
        }
    }

    const CsvRecords &split_;
    const CsvRecord &header_;
    // For each Column its place in the header, counted from 0, or -1. Cells count from 1, hence
    // the + 1 wherever one is made from it.
    std::array<int, kColumnKinds> index_{};
    QList<Entry> entries_;
    bool droppedRows_ = false; // rows left out for a problem of their own
    Origins origins_;
    Problems problems_;
    // Starts as a new set, so whatever the sheet does not mention, such as the timer, keeps its
    // initial value.
    QuestionSet set_;
};

} // namespace

// Numbers a column as spreadsheets do: 1 is A, 26 is Z, 28 is AB. Zero or less gives an empty
// text.
QString CsvColumnLetters(int column)
{
    QString letters;
    while (column > 0) {
        // The letters have no zero, hence the - 1 before each division. For 28, 27 % 26 = 1 gives
        // "B" and 27 / 26 = 1 is left, which then gives "A" in front.
        const int digit = (column - 1) % 26;
        letters.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}

// Joins whatever is known of the place, as in "row 3, column B (Answer): ..."; without a row and a
// column only the text is left.
QString CsvProblem::message() const
{
    QString place;
    if (row > 0)
        place = QStringLiteral("row %1").arg(row);
    if (column > 0) {
        place += (place.isEmpty() ? QString() : QStringLiteral(", ")) +
                 QStringLiteral("column %1").arg(CsvColumnLetters(column));
        if (!columnName.isEmpty())
            place += QStringLiteral(" (%1)").arg(columnName);
    }
    return place.isEmpty() ? text : place + QStringLiteral(": ") + text;
}

CsvReadResult ParseCsvSet(QByteArrayView bytes, const std::optional<QString> &description)
{
    CsvReadResult result;
    // Asked before any decoding, so that a file of another kind gets one fitting message instead
    // of many about its contents.
    if (const QString problem = CsvFileKindProblem(SniffCsvFileKind(bytes)); !problem.isEmpty()) {
        result.problems.append({0, 0, QString(), problem});
        return result;
    }
    const CsvText decoded = DecodeCsvText(bytes);
    // The separator is the one that makes sense of the header: "," unless ";"
    // names more of the known columns.
    CsvRecords split = SplitCsvRecords(decoded.bytes, ',', decoded.utf8);
    int score = HeaderScore(split);
    // Four known columns settle it for the comma, and the text is not split again.
    if (score < int(kRequired.size())) {
        CsvRecords semicolons = SplitCsvRecords(decoded.bytes, ';', decoded.utf8);
        // Must be strictly better, so the comma wins a tie, also when neither finds a known
        // column.
        if (const int semicolonScore = HeaderScore(semicolons); semicolonScore > score) {
            split = std::move(semicolons);
            score = semicolonScore;
        }
    }
    if (score < int(kRequired.size())) {
        // Tabs are what a sheet's "Text" and "Unicode Text" give, and pasted cells.
        const CsvRecords tabs = SplitCsvRecords(decoded.bytes, '\t', decoded.utf8);
        // Tabs are recognised only to explain the problem, not read. A score above another one is
        // at least 1, so FindHeader() cannot return null in the message below.
        if (HeaderScore(tabs) > score) {
            result.problems.append({FindHeader(tabs)->row, 0, QString(),
                                    QStringLiteral("the columns are separated by tabs (as a sheet saved as \"Text\" "
                                                   "or \"Unicode Text\" has them), not by commas: save the sheet as "
                                                   "CSV (") +
                                        HowToSaveAsCsv() + QLatin1Char(')')});
            return result;
        }
    }

    // Asked only once the separator is settled, as an error in a split that was not chosen means
    // nothing. The header could still be scored from the records kept before the error.
    if (split.failed) {
        // What follows a syntax error cannot be known, so it is the one problem.
        result.problems.append({split.errorRow, split.errorColumn, QString(), split.errorText});
        return result;
    }
    const CsvRecord *header = FindHeader(split);
    if (!header) {
        // Points at the row after the last one read, where the header was expected: 1 for an empty
        // text, 3 when only a "#timer" in row 2 is there.
        const int row = split.records.isEmpty() ? 1 : split.records.last().row + 1;
        result.problems.append({row, 1, QString(),
                                QStringLiteral("the file has no header row naming the columns Round, Category, "
                                               "Answer and Question")});
        return result;
    }
    // The reader refers to `split` and to the header inside it, and both live until run() has
    // returned.
    return Reader(split, *header).run(description);
}

CsvReadResult ReadCsvSet(const QString &path, const std::optional<QString> &description)
{
    CsvReadResult result;
    QFile file(path);
    const QFileInfo info(path);
    // Puts the problem into `result` and returns it, so each use ends the function with that one
    // problem.
    const auto fileProblem = [&](const QString &text) {
        result.problems.append({0, 0, QString(), text});
        return result;
    };
    if (info.isDir())
        return fileProblem(QStringLiteral("cannot read %1: it is a folder").arg(path));
    // Refused before opening, as opening a named pipe, for one, could wait without end for a
    // writer. A path that does not exist passes on to open(), which gives the reason.
    if (info.exists() && !info.isFile())
        return fileProblem(QStringLiteral("cannot read %1: it is not an ordinary file").arg(path));
    // Cleared so that an error left by an earlier call is not reported as the reason. If open()
    // fails without setting it, the file is said not to exist.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int error = errno ? errno : ENOENT;
        return fileProblem(QStringLiteral("cannot read %1: %2")
                               .arg(path, QString::fromStdString(std::generic_category().message(error))));
    }
    // One byte more than allowed is enough to see that the file is too large, without loading all
    // of it.
    const QByteArray bytes = file.read(kCsvSizeLimit + 1);
    if (bytes.size() > kCsvSizeLimit) {
        // A large workbook is better told as what it is.
        if (const QString problem = CsvFileKindProblem(SniffCsvFileKind(bytes)); !problem.isEmpty())
            return fileProblem(problem);
        return fileProblem(QStringLiteral("%1 is larger than 4 MB; a question set's CSV is far smaller").arg(path));
    }
    // A failed read gives fewer bytes or none, which would otherwise be parsed as if it were the
    // whole file.
    if (file.error() != QFileDevice::NoError)
        return fileProblem(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return ParseCsvSet(bytes, description);
}

QByteArray CsvSetBytes(const QuestionSet &set)
{
    const QChar comma = QLatin1Char(',');
    // Defuses first and quotes second, so that the apostrophe ends up inside the quotes: "=a,b" is
    // written as "'=a,b" with quotes around it.
    const auto field = [&](const QString &text) { return CsvField(Defused(text), comma); };
    const int rounds = set.RoundCount == 2 ? 2 : 1;
    std::array<int, 2> counts{};
    // The count comes from the set as it is; the clamp keeps the loops below within the six
    // categories of a round.
    for (int r = 0; r < rounds; ++r)
        counts[r] = std::clamp<int>(set.CategoryCount[r], 0, 6);
    const CategoryEntry &final = set.Categories[kFinalRoundIndex][0];

    // Column only when the titles cannot tell the categories apart.
    bool needColumn = false;
    // An optional column is written only when some clue uses it. The reader treats an absent
    // column as empty cells.
    bool needPicture = !final.Pictures[0].isEmpty();
    bool needAudio = !final.AudioClips[0].isEmpty();
    bool needVideo = false; // the final has none
    for (int r = 0; r < rounds; ++r) {
        for (int c = 0; c < counts[r]; ++c) {
            const CategoryEntry &category = set.Categories[r][c];
            // The reader joins rows by title and refuses an untitled row without a Column, so an
            // empty title, or one that occurs twice in a round, needs the column.
            needColumn = needColumn || category.Title.isEmpty();
            for (int other = 0; other < c; ++other)
                needColumn = needColumn || set.Categories[r][other].Title == category.Title;
            for (int j = 0; j < 5; ++j) {
                needPicture = needPicture || !category.Pictures[j].isEmpty();
                needAudio = needAudio || !category.AudioClips[j].isEmpty();
                needVideo = needVideo || !category.VideoClips[j].isEmpty();
            }
        }
    }

    // An out-of-range timer would make the written file unreadable for ParseCsvSet(), so the
    // default takes its place.
    const int timer = set.Timer < kFewestSeconds || set.Timer > kMostSeconds ? kDefaultSeconds : set.Timer;
    QStringList lines;
    lines << kDescriptionKeyword + comma + field(set.Description);
    lines << kTimerKeyword + comma + QString::number(timer);
    // The fields are added here in the same order, and under the same conditions, as in `row`
    // below. A change to one must be made in the other, or the cells shift under the wrong names.
    QStringList header{kColumnNames[kRound]};
    if (needColumn)
        header << kColumnNames[kColumn];
    header << kColumnNames[kCategory] << kColumnNames[kRow] << kColumnNames[kAnswer] << kColumnNames[kQuestion];
    if (needPicture)
        header << kColumnNames[kPicture];
    if (needAudio)
        header << kColumnNames[kAudio];
    if (needVideo)
        header << kColumnNames[kVideo];
    lines << header.join(comma);

    const auto row = [&](const QString &round, const QString &column, const QString &title, const QString &pair,
                         const CategoryEntry &entry, int j) {
        QStringList fields{round};
        if (needColumn)
            fields << column;
        fields << field(title) << pair << field(entry.Answers[j]) << field(entry.Questions[j]);
        if (needPicture)
            fields << field(entry.Pictures[j]);
        if (needAudio)
            fields << field(entry.AudioClips[j]);
        // Tells the final by its address. A video it may still hold is left out, since the reader
        // refuses one there.
        if (needVideo)
            fields << field(&entry == &final ? QString() : entry.VideoClips[j]);
        lines << fields.join(comma);
    };
    for (int r = 0; r < rounds; ++r) {
        for (int c = 0; c < counts[r]; ++c) {
            const CategoryEntry &category = set.Categories[r][c];
            // All five clues are written with their Row, empty ones too, so each keeps its slot
            // when the file is read again.
            for (int j = 0; j < 5; ++j) {
                row(QString::number(r + 1), QString::number(c + 1), category.Title, QString::number(j + 1), category,
                    j);
            }
        }
    }
    // Column and Row stay empty, as the final has just one category and one clue.
    row(QStringLiteral("Final"), QString(), final.Title, QString(), final, 0);

    // The byte-order mark tells spreadsheets that the file is UTF-8.
    return QByteArray("\xEF\xBB\xBF") + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// The bytes are built in full before the save begins, so the target file is not touched while the
// set is being turned into text.
WriteResult WriteCsvSet(const QString &path, const QuestionSet &set)
{
    // The same safe save as a set file's: through links, mode and owner kept.
    return WriteFileSafely(path, CsvSetBytes(set));
}

} // namespace pryx
