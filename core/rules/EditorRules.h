#pragma once
// The editor's small text rules: the seconds field, the names its file
// commands derive from a path, what a half-written set misses, and the texts
// of its caption and category note.
#include "core/questionset/QuestionSet.h"

#include <QString>
#include <QStringList>

namespace pryx {

// The seconds value the field's text stands for; empty or no number gives 0.
int SecondsValue(const QString &text);

// The field's text once the host leaves it: the plain number, or "20" when it
// lies outside 5..60.
QString SecondsOnLeaving(const QString &text);

// The path up to, not including, its last "."; the whole path without one.
QString FileBaseOf(const QString &path);

// Where Save As starts: the folder part of a file base (ending in "/") and
// the name after it; without a folder part, `fallbackFolder` and the whole base.
struct SaveProposal {
    QString folder;
    QString name;
};
SaveProposal ProposeSaveLocation(const QString &fileBase, const QString &fallbackFolder);

// True when a new file can be made in the folder by this user.
bool FolderTakesNewFiles(const QString &folder);

// The chosen name with ".TQ2" behind it unless it already ends in that
// extension in any letter case.
QString WithSetExtension(const QString &fileName);

// The folder with exactly one "/" at its end (empty stays empty).
QString FolderWithSeparator(const QString &folder);

// The chosen name with ".csv" behind it unless it already ends in that
// extension in any letter case.
QString WithCsvExtension(const QString &fileName);

// A clue's place as the editor's fields name it: "Round 1, Cat. 2, Answer 3",
// "Final, Question 1". `round` and `category` count from 0, `pair` too.
QString ClueName(int round, int category, int pair, bool question);

// What a set still misses before it can be played as meant, in the editor's
// numbering and in the order of its fields: for the rounds and categories in
// use, an empty title ("Round 1, Cat. 2, Cat. Title"), or one line for a round
// in which no category has a title ("Round 2: no category has a title"), and
// each empty answer and question; then the final's title, answer and
// question. A text of blanks counts as empty.
QStringList MissingParts(const QuestionSet &set);

// At most `most` of the lines, then "...and N more" for the rest; joined
// with line breaks (CR LF).
QString ListedAtMost(const QStringList &lines, int most = 10);

// The window's caption: "Question Editor/Creator", then " - " and the file's
// name when it has one, then "*" while the set has unsaved changes.
QString EditorCaption(const QString &fileName, bool modified);

// The note beside the category count: empty for six categories, else which
// columns the board leaves blank, from the longest wording to the shortest
// ("The board leaves column 6 blank", ..., "Col. 6 blank").
QStringList BlankColumnsNotes(int categoryCount);

} // namespace pryx
