#pragma once

#include "core/questionset/ProfileReader.h"
#include "core/questionset/QuestionSet.h"

#include <QString>

#include <optional>

namespace pryx {

// True when the path names a file of the older format: its last four
// characters are ".TQA" in any letter case. The content is not examined.
bool IsLegacySetPath(const QString &path);

// The editor's reading of "Timer": a whole number (optional sign, digits) that
// fits 16 bits and lies in 5..60; anything else gives 20.
int16_t EditorTimerValue(const QString &timerText);

// Fills `set`, which the caller has reset to the new-set state, from the file
// at `path` with the editor's loading rules (every lookup a ReadProfileValue).
// A path ending in ".TQA" (any case) is read with the older format's keys:
// "Question" j holds the clue and "Answer" j the reply. A clue's picture is
// the value of "Picture" j (in "[Final]", "Picture"), its clips those of
// "Audio" j and "Video" j (the final has "Audio" only); empty when missing. The
// file is read once, whole (ProfileSnapshot), so a file replaced meanwhile
// never mixes versions.
void LoadSetFile(const QString &path, QuestionSet &set);

// The same rules on a snapshot; `legacy` chooses the older format's keys.
// Returns how many of the looked-up keys the file holds.
int LoadSetFile(const ProfileSnapshot &snapshot, bool legacy, QuestionSet &set);

// A set file read for conversion: the set, why the file could not be read,
// and whether it held a set at all.
struct SetFileReading {
    QuestionSet set;
    FileError error;   // the file could not be read
    int keysFound = 0; // keys of a set that the file holds

    // True when the file was read and holds at least one key of a set: a
    // binary file, text in an encoding the reader does not know, or text
    // without such keys gives a set of defaults only, which is no set.
    bool isSet() const { return !error && keysFound > 0; }
};
SetFileReading ReadSetFile(const QString &path);

// The same, starting from a default-constructed (new) set with empty texts.
QuestionSet LoadSetFile(const QString &path);

// The set a file holds, read as the writer wrote it, for carrying it into
// another form without loss (the CSV export). Unlike the editor's loading,
// an empty value stays empty, a round's categories run while its "Category" i
// keys are present (empty titles included), and round 2 exists while its
// "Category0" key does. A missing key still gives the editor's default
// ("Nothing", "-> NONE <-" for the final's title), and "Timer" the editor's
// 5..60 reading. A ".TQA" path is read with the older format's keys.
QuestionSet ReadSetAsWritten(const QString &path);

} // namespace pryx
