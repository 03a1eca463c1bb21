/*
 * Works out which media files must travel with a question set, then copies them.
 * PlanSetPictureCopies reads the set and the disk but writes nothing, so a caller can look at what
 * would be replaced before handing the plan to CopySetPictures. Each file passes several checks on
 * the way into the plan, and one that fails is left out without an error.
 */
#include "select/SetPictureCopy.h"

#include "core/questionset/SetLoader.h"
#include "core/questionset/SetMedia.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace pryx {

namespace {

// True when `path` lies inside `folder` once every link that exists is
// resolved (parts that do not exist yet are taken as they stand).
bool StaysInside(const QString &path, const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    // For "/d/pics/new/x.png" where only "/d/pics" exists, the loop moves "new/" into rest and
    // stops at "/d/pics"; only that existing part can be resolved.
    QString existing = QFileInfo(path).absolutePath();
    QString rest;
    while (!QFileInfo::exists(existing) && existing.size() > 1) {
        rest = QFileInfo(existing).fileName() + QLatin1Char('/') + rest;
        existing = QFileInfo(existing).absolutePath();
    }
    const QString resolved = QFileInfo(existing).canonicalFilePath() + QLatin1Char('/') + rest;
    // The slash after root keeps "/data2" from passing as inside "/data".
    return resolved.startsWith(root + QLatin1Char('/'));
}

} // namespace

PictureCopies PlanSetPictureCopies(const QString &sourceSet, const QString &destinationSet)
{
    PictureCopies plan;
    const QuestionSet set = LoadSetFile(sourceSet);
    const QString destinationFolder = QFileInfo(destinationSet).absolutePath();
    QSet<QString> planned;
    for (const ClueSlot &slot : WrittenClues(set)) {
        for (const MediaKind kind : kMediaKinds) {
            if (!HoldsMedia(slot, kind))
                continue;
            // A clip's path, without the part to play after its "#".
            const QString path = MediaPathOf(MediaValueOf(set, slot, kind), kind);
            if (path.isEmpty() || CheckMediaPath(path) != MediaFileProblem::None)
                continue;
            const MediaFileLocation location = ResolveMediaFile(sourceSet, path, MediaSizeLimit(kind));
            // Cleaning the path gives "a/../p.png" and "p.png" the same target, so planned catches
            // the repeat.
            const QString target = QDir::cleanPath(destinationFolder + QLatin1Char('/') + path);
            if (!location.ok() || planned.contains(target) || IsSameFile(location.path, target))
                continue;
            if (!StaysInside(target, destinationFolder))
                continue;
            if (QFileInfo::exists(target) && !IsRegularFile(target))
                continue;
            planned.insert(target);
            plan.copies.append({location.path, target});
            // The path is listed as the clue gives it, not as the full target.
            if (QFileInfo::exists(target) && !SameFileContents(location.path, target, MediaSizeLimit(kind)))
                plan.replacing.append(path);
        }
    }
    return plan;
}

// Copies made before a failure stay in place. An empty plan succeeds.
CopyOutcome CopySetPictures(const PictureCopies &plan)
{
    for (const PictureCopies::Copy &copy : plan.copies) {
        if (!QDir().mkpath(QFileInfo(copy.to).absolutePath()))
            return {false, QStringLiteral("The folder for %1 could not be made.").arg(copy.to)};
        const CopyOutcome outcome = CopySetFile(copy.from, copy.to);
        if (!outcome.ok)
            return {false, copy.to + QStringLiteral(": ") + outcome.error};
    }
    return {true, QString()};
}

} // namespace pryx
