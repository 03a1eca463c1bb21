#pragma once
// A set's media folder as the editor keeps it ("TriviaNight.media" beside
// "TriviaNight.TQ2"), holding the clues' pictures and clips: which clues a
// save writes, which file names may go into the folder, how a save under
// another name carries the files along, and the safe copy of one file into
// it. Nothing here writes anywhere but into the media folder of the set file
// it is given. (The folder is called the picture folder where only pictures
// were meant; it is one and the same.)
#include "core/questionset/ClueClip.h"
#include "core/questionset/CluePicture.h"
#include "core/questionset/QuestionSet.h"
#include "core/questionset/SetWriter.h"

#include <array>

#include <QHashFunctions>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <compare>
#include <functional>

namespace pryx {

// One clue of a set: round index (0, 1; 2 = the final), category, pair.
struct ClueSlot {
    int round = 0;
    int category = 0;
    int pair = 0;
    auto operator<=>(const ClueSlot &) const = default;
};
inline size_t qHash(const ClueSlot &slot, size_t seed = 0)
{
    return ::qHash((slot.round * 8 + slot.category) * 8 + slot.pair, seed);
}

// The clues a save writes, in the file's order: the pairs of the categories
// in use of the rounds in use, then the final's one pair.
QList<ClueSlot> WrittenClues(const QuestionSet &set);

// Every clue that can hold a picture, written or not (hidden categories and
// round 2 while one round is chosen keep theirs).
QList<ClueSlot> AllClues();

QString &PictureOf(QuestionSet &set, const ClueSlot &slot);
const QString &PictureOf(const QuestionSet &set, const ClueSlot &slot);

// What a clue may carry beside its texts.
enum class MediaKind { Picture, Audio, Video };
inline constexpr std::array<MediaKind, 3> kMediaKinds{MediaKind::Picture, MediaKind::Audio, MediaKind::Video};

inline ClipKind ClipKindOf(MediaKind kind)
{
    return kind == MediaKind::Video ? ClipKind::Video : ClipKind::Audio;
}

// One file a clue carries.
struct MediaSlot {
    ClueSlot clue;
    MediaKind kind = MediaKind::Picture;
    auto operator<=>(const MediaSlot &) const = default;
};

// The final carries no video; every other clue may carry each kind.
bool HoldsMedia(const ClueSlot &slot, MediaKind kind);

// The clue's value for that kind: its picture, audio clip or video clip.
QString &MediaValueOf(QuestionSet &set, const ClueSlot &slot, MediaKind kind);
const QString &MediaValueOf(const QuestionSet &set, const ClueSlot &slot, MediaKind kind);

// The path in a value: a picture's whole value, a clip's value before its "#".
QString MediaPathOf(const QString &value, MediaKind kind);

// The largest file of that kind.
qint64 MediaSizeLimit(MediaKind kind);

// True for a name that can stand alone in a picture folder and come back
// the same from a set file: one part (no "/" or "\"), no control characters,
// not "." or "..", not hidden (a leading "."), no blanks at either end, at
// most 255 bytes.
bool IsSafePictureFileName(const QString &name);

// The same for a file of that kind; a clip's name also holds no "#", which
// would start the part to play.
bool IsSafeMediaFileName(const QString &name, MediaKind kind);

// The picture folder of a set file, as an absolute path (no "/" at its end).
QString PictureFolderPath(const QString &setFilePath);

// The value a clue stores for the file `fileName` in the set's picture
// folder: "TriviaNight.media/flag.png".
QString PictureValueIn(const QString &setFilePath, const QString &fileName);

// True when both files hold the same bytes (or are the same file); false
// when either cannot be read or is larger than `sizeLimit`.
bool SameFileContents(const QString &a, const QString &b, qint64 sizeLimit = kPictureSizeLimit);

// Copies the ordinary file `source` (at most `sizeLimit` bytes) into the
// set's picture folder as `fileName`, making the folder when it is missing.
// The copy goes into a new file in the folder, is synced and then renamed
// over any file of that name, so a failure leaves the old file as it was.
// Refused: a name that IsSafePictureFileName refuses (EINVAL), a picture
// folder that is a link or no folder (ENOTDIR), a source that is no ordinary
// file (EINVAL) or too large (EFBIG). Copying a file onto itself does nothing.
WriteResult CopyIntoPictureFolder(const QString &source, const QString &setFilePath, const QString &fileName,
                                  qint64 sizeLimit = kPictureSizeLimit);

// The pictures and clips as the editor holds them. A clue's value is
// relative to the folder of `base`, the file the set was read from or last
// saved to (empty for a set that never had one). A file chosen while the set
// has no file of its own waits as the path of the file the host chose (a
// picture in `waiting`, clips in `waitingAudio` and `waitingVideo`), and its
// clue's value stays empty (a clip's keeps only its "#" part to play) until
// a save carries it into a picture folder.
struct HeldPictures {
    QString base;
    QMap<ClueSlot, QString> waiting;
    QMap<ClueSlot, QString> waitingAudio{};
    QMap<ClueSlot, QString> waitingVideo{};

    QMap<ClueSlot, QString> &waitingFor(MediaKind kind);
    const QMap<ClueSlot, QString> &waitingFor(MediaKind kind) const;
};
using HeldMedia = HeldPictures;

// Where a clue's picture is: a waiting file, else the value resolved against
// `base` (ResolveCluePicture); NoPicture when the clue has none.
PictureLocation LocatePicture(const QuestionSet &set, const HeldPictures &held, const ClueSlot &slot);

// The same for any kind, as a file (the size limit of its kind); NoFile when
// the clue has none.
MediaFileLocation LocateMediaFile(const QuestionSet &set, const HeldMedia &held, const ClueSlot &slot, MediaKind kind);

// A clue's clip opened for playing: a waiting file with the part its value
// keeps, else the value opened from `base` (OpenClueClip).
OpenedClip OpenHeldClip(const QuestionSet &set, const HeldMedia &held, const ClueSlot &slot, ClipKind kind);

// The same checks for a file the host chose: an ordinary file of at most
// kPictureSizeLimit bytes, its path with every link resolved.
PictureLocation LocateChosenPicture(const QString &path);

struct PictureCopy {
    QString source;                       // resolved path of the file to copy
    QString fileName;                     // its name in the target's picture folder
    qint64 sizeLimit = kPictureSizeLimit; // the limit of its kind
};

// What a save of the set to `target` does with its pictures.
struct PictureCarry {
    QuestionSet set;           // the set as it is written: carried pictures hold their new values
    QList<PictureCopy> copies; // distinct files to copy, each once
    QStringList replaced;      // names among `copies` that already hold other bytes there
    HeldPictures held;         // how the editor holds the pictures once the save is done
};

// Plans the save of `set` to the set file `target`. A written clue's picture
// keeps its value when the value finds the same file from the target (a save
// over the same file, or a picture beside the set that is not in its old
// picture folder); otherwise the file, when it is a picture (`isPicture`),
// goes into the target's picture folder under its own name (a free variant
// of it when another file takes that name). A value that finds no
// picture is kept as it is; a waiting file that is gone or no picture is left
// out. Clues the save does not write keep their pictures for a later save:
// those the target cannot find wait as files. Clips go along the same way,
// a file that is no clip of its kind (OpenChosenClip) standing for one that
// is no picture; their parts to play stay as they are.
PictureCarry PlanPictureCarry(const QuestionSet &set, const HeldPictures &held, const QString &target,
                              const std::function<bool(const QString &)> &isPicture);

// The set's pictures and clips as seen from `targetPath`'s folder, for a
// file that names them without carrying them (the CSV export): a file inside
// that folder gets its path from there; a file elsewhere is left out and
// listed in `leftOut`; a value that finds no file is kept.
QuestionSet MediaSeenFrom(const QuestionSet &set, const HeldMedia &held, const QString &targetPath,
                          QList<MediaSlot> *leftOut);

// The same, listing only the clues whose pictures were left out.
QuestionSet PicturesSeenFrom(const QuestionSet &set, const HeldPictures &held, const QString &targetPath,
                             QList<ClueSlot> *leftOut);

} // namespace pryx
