#pragma once
// Whole-file copies for importing and exporting question sets. A copy never
// touches its source, never copies a file onto itself, and never leaves a
// half-written destination: the new file is written beside the old one and
// renamed over it only when complete (pryx::ReplaceFile: through links, the
// old file's owner and mode kept, pipes and devices refused). The source
// must be an ordinary file; one that changes size during the copy fails it.
#include <QString>
#include <QStringList>

namespace pryx {

struct CopyOutcome {
    bool ok = false;
    QString error; // the platform's description of what went wrong ("No space left on device")
};

// True when both names lead to the same existing file (also through links).
bool IsSameFile(const QString &a, const QString &b);

// True when the name leads (through links) to an existing ordinary file.
bool IsRegularFile(const QString &path);

// Copies source to destination, replacing a file of that name.
CopyOutcome CopySetFile(const QString &source, const QString &destination);

// The folder that stands for the floppy drive "A:\": the first of the
// mounted removable media (under /media/<user>/ or /run/media/<user>/),
// else the home folder; always ending in "/".
QString FloppyDriveFolder();
// The same choice from a list of mount points.
QString FloppyDriveFolderAmong(const QStringList &mountPoints, const QString &user, const QString &home);

// "A:\" (in any letter case, with either slash) names the floppy drive.
bool NamesFloppyDrive(const QString &folder);

} // namespace pryx
