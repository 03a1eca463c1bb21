#pragma once
// The editor's small text rules: the seconds field, and the names its file
// commands derive from a path.
#include <QString>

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

} // namespace pryx
