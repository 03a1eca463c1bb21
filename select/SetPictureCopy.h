#pragma once
// The pictures and clips a set file names go along when the set is imported
// or exported: each to the same path beside the copied set, so the copy finds
// them as the original does and its bytes need no change.
#include "select/SetFileCopy.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace pryx {

struct PictureCopies {
    struct Copy {
        QString from; // the picture, every link resolved
        QString to;   // where it goes beside the copied set
    };
    QList<Copy> copies;
    QStringList replacing; // targets that already hold other bytes
};

// What copying the set `sourceSet` to `destinationSet` does with its
// pictures and clips: the files its clues name that the board would open
// (inside the set's folder, ordinary files, not too large for their kind),
// each once. A file
// whose place beside the destination leads outside its folder (through a
// link) or is no ordinary file is left out.
PictureCopies PlanSetPictureCopies(const QString &sourceSet, const QString &destinationSet);

// Makes the copies, each safely (a new file renamed over the old); stops at
// the first that fails.
CopyOutcome CopySetPictures(const PictureCopies &plan);

} // namespace pryx
