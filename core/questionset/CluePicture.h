#pragma once
// Where a clue's picture lives. A set names a picture by a path relative to
// the set file's folder, with "/" between folders, normally inside the set's
// own media folder ("TriviaNight.media/flag.png"). These functions turn such a
// value into a file that is safe to read, or say why the clue shows its text
// alone. They never open anything but an ordinary file and never wait; the
// path rules are the ones every file a set names obeys (SetMediaFile.h).
#include "core/questionset/SetMediaFile.h"

#include <QByteArray>
#include <QString>

namespace pryx {

// Largest picture file the game reads: 20 MiB.
inline constexpr qint64 kPictureSizeLimit = qint64(20) * 1024 * 1024;

// The first values are MediaFileProblem's, in its order.
enum class PictureProblem {
    None,             // the picture can be read
    NoPicture,        // the value is empty: the clue has no picture
    BadCharacters,    // the value holds control characters
    Absolute,         // an absolute path ("/...", "C:...", "\\server...")
    Backslash,        // "\" between folders
    ClimbsOut,        // a ".." part
    Missing,          // no such file
    LinkLoop,         // links that lead round in a loop
    OutsideSetFolder, // a link that leads out of the set's folder
    NotAFile,         // a folder, a pipe, a device...
    TooLarge,         // more than kPictureSizeLimit bytes
    Unreadable,       // no permission, or a read error
    NotAPicture,      // read, but not a picture the game can decode (the board's finding)
    TooCostly,        // a picture, but decoding or drawing it takes more than the game allows
};

// A file's problem as a picture's.
PictureProblem PictureProblemOf(MediaFileProblem problem);

// Why a picture is not shown, as the host reads it ("the file does not exist").
QString PictureProblemText(PictureProblem problem);

// The checks on the value's form alone (no file is looked at): NoPicture,
// BadCharacters, Absolute, Backslash, ClimbsOut or None.
PictureProblem CheckPictureValue(const QString &value);

struct PictureLocation {
    PictureProblem problem = PictureProblem::NoPicture;
    QString path; // the picture's absolute path with every link resolved; empty unless ok()
    bool ok() const { return problem == PictureProblem::None; }
};

// Resolves the picture value of the set at `setFilePath` to an ordinary file
// of at most kPictureSizeLimit bytes inside the set's folder (after following
// every link), or the reason why not.
PictureLocation ResolveCluePicture(const QString &setFilePath, const QString &value);

struct PictureBytes {
    PictureProblem problem = PictureProblem::NoPicture;
    QString path;    // as in PictureLocation
    QByteArray data; // the file's bytes when ok()
    bool ok() const { return problem == PictureProblem::None; }
};

// Resolves and reads the picture. The checks are made again on the opened
// file, so a file swapped for a pipe, a link out or a larger file between the
// check and the read is refused too; at most kPictureSizeLimit bytes are read.
PictureBytes ReadCluePicture(const QString &setFilePath, const QString &value);

// The folder, beside the set file, that holds its pictures: the set's file
// name without its extension, plus ".media" ("TriviaNight.media").
QString PictureFolderName(const QString &setFilePath);

} // namespace pryx
