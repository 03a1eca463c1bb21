#pragma once
// The files a set names beside it (pictures, audio and video clips): a path
// relative to the set file's folder, with "/" between folders. These
// functions turn such a path into an ordinary file inside the set's folder
// that is safe to read, or say why not. They never open anything but an
// ordinary file and never wait. Pictures and clips share these rules; each
// adds its own size limit and its own reasons on top.
#include <QByteArray>
#include <QString>

namespace pryx {

// Why a path cannot be used. The order is the first part of PictureProblem
// and of ClipProblem, which extend it.
enum class MediaFileProblem {
    None,             // the file can be read
    NoFile,           // the path is empty
    BadCharacters,    // the path holds control characters
    Absolute,         // an absolute path ("/...", "C:...", "\\server...")
    Backslash,        // "\" between folders
    ClimbsOut,        // a ".." part
    Missing,          // no such file
    LinkLoop,         // links that lead round in a loop
    OutsideSetFolder, // a link that leads out of the set's folder
    NotAFile,         // a folder, a pipe, a device...
    TooLarge,         // more than the size limit
    Unreadable,       // no permission, or a read error
};

// The checks on the path's form alone (no file is looked at): NoFile,
// BadCharacters, Absolute, Backslash, ClimbsOut or None.
MediaFileProblem CheckMediaPath(const QString &path);

struct MediaFileLocation {
    MediaFileProblem problem = MediaFileProblem::NoFile;
    QString path; // the file's absolute path with every link resolved; empty unless ok()
    bool ok() const { return problem == MediaFileProblem::None; }
};

// Resolves `path`, relative to the folder of the set file `setFilePath`, to
// an ordinary file of at most `sizeLimit` bytes inside that folder (after
// following every link), or the reason why not. Looks, never opens.
MediaFileLocation ResolveMediaFile(const QString &setFilePath, const QString &path, qint64 sizeLimit);

// The same checks for a file the host chose anywhere (an absolute path): an
// ordinary, readable file of at most `sizeLimit` bytes, every link resolved.
MediaFileLocation LocateChosenFile(const QString &path, qint64 sizeLimit);

// An ordinary file opened for reading, closed when this goes.
class OpenedMediaFile {
public:
    OpenedMediaFile() = default;
    OpenedMediaFile(const OpenedMediaFile &) = delete;
    OpenedMediaFile &operator=(const OpenedMediaFile &) = delete;
    OpenedMediaFile(OpenedMediaFile &&other) noexcept;
    OpenedMediaFile &operator=(OpenedMediaFile &&other) noexcept;
    ~OpenedMediaFile();

    MediaFileProblem problem = MediaFileProblem::NoFile;
    QString path;    // as in MediaFileLocation
    qint64 size = 0; // bytes when it was opened

    bool ok() const { return problem == MediaFileProblem::None && fd_ >= 0; }
    int fd() const { return fd_; }
    // At most `count` bytes from `offset`, read without moving the file's
    // offset; empty when they cannot be read.
    QByteArray bytesAt(qint64 offset, qsizetype count) const;
    // A path that opens this very file again, whatever its folders became
    // since ("/proc/self/fd/N"), for a reader that wants a file name.
    QString reopenPath() const;
    // Hands the descriptor over; this no longer closes it.
    int release();

    // Takes over `fd`, already opened from `path`, after the checks on the
    // descriptor: an ordinary file of at most `sizeLimit` bytes and, unless
    // `folder` is empty, really inside it. On failure `fd` is closed.
    static OpenedMediaFile adopt(int fd, const QString &path, qint64 sizeLimit, const QString &folder);

private:
    int fd_ = -1;
};

// Resolves `path` as ResolveMediaFile does, then opens it without following
// a last link, without waiting on a pipe, and checks it again on the opened
// descriptor: an ordinary file of at most `sizeLimit` bytes that really lies
// inside the set's folder. A file swapped for a pipe, a link out or a larger
// file between the check and the opening is refused.
OpenedMediaFile OpenMediaFile(const QString &setFilePath, const QString &path, qint64 sizeLimit);

// The same for a file the host chose (LocateChosenFile, then the checks on
// the opened descriptor).
OpenedMediaFile OpenChosenFile(const QString &path, qint64 sizeLimit);

// Reads the opened file whole, never past `sizeLimit` bytes even when it
// grew since it was opened (TooLarge then); Unreadable on a read error.
MediaFileProblem ReadWholeFile(const OpenedMediaFile &file, qint64 sizeLimit, QByteArray &data);

// The folder, beside the set file, that holds its pictures and clips: the
// set's file name without its extension, plus ".media" ("TriviaNight.media").
QString MediaFolderName(const QString &setFilePath);

} // namespace pryx
