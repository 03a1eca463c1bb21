#pragma once

#include "core/questionset/QuestionSet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pryx {

struct WriteResult {
    bool ok = false;
    int errorNumber = 0; // the platform's error number (errno) on failure
    QString errorText;   // its description, e.g. "No such file or directory"
};

// The lines of a set file, in the order they are written (without line ends).
// Entries beyond a round's CategoryCount, and round 2 while RoundCount is 1,
// are not written. A clue's "Picture", "Audio" and "Video" keys follow its
// "Question" key in that order, each written only when the clue has one; the
// final writes no "Video".
QStringList SetFileLines(const QuestionSet &set);

// The bytes of a set file: every line ends with CR LF, no byte-order mark.
// Windows-1252 when every character has a byte there (and those bytes cannot
// be mistaken for UTF-8), otherwise UTF-8 without a byte-order mark.
QByteArray SetFileBytes(const QuestionSet &set);

// True when SetFileBytes gives UTF-8 rather than Windows-1252 for this set.
bool SetFileUsesUtf8(const QuestionSet &set);

// Writes the set to `path` safely (ReplaceFile): into a new file in the same
// folder, synced, then renamed over the old one, at the end of its chain of
// links, keeping its mode and owner; a pipe, device or another user's file is
// refused. On failure the old file is untouched, no partial file is left
// behind, and the result carries errno and its text.
WriteResult WriteSetFile(const QString &path, const QuestionSet &set);

// Writes any bytes to `path` with the same safe save as WriteSetFile.
WriteResult WriteFileSafely(const QString &path, const QByteArray &bytes);

} // namespace pryx
