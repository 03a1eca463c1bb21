#pragma once
// File access that names from outside cannot turn against the program:
// sources are read only when they are ordinary files, opened without
// blocking; a file is replaced whole and atomically, at the end of its chain
// of links, keeping its owner, group and mode, or not at all.
#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/stat.h>
#include <sys/types.h>

namespace pryx {

// No question set comes near this size (a full set with every text at the
// lookup limit is under 1 MiB); a bigger file is no set and is never read
// through.
inline constexpr qint64 kMaxSetFileBytes = qint64(16) << 20;

// A failure with the platform's error number (errno) and its description.
struct FileError {
    int number = 0; // 0: no failure
    QString text;

    explicit operator bool() const { return number != 0; }
};

// The platform's description of an error number ("No space left on device").
FileError ErrorFromNumber(int number);
// A pipe, device, socket or folder where an ordinary file belongs.
FileError NotRegularFileError();

// Whether the last part of a name may be a symbolic link.
enum class FinalLink {
    Follow, // the file at the link's end
    Refuse, // a link there is no ordinary file
};

// Opens the ordinary file `name` (the file system's bytes) in the open folder
// `folderFd` (AT_FDCWD: from the working folder). The open never blocks (a
// pipe or a device is opened without waiting and then refused by its type),
// and the type is checked on the open descriptor, so a name swapped in
// between cannot slip past. `flags` are open()'s (O_RDONLY, O_WRONLY |
// O_CREAT | O_EXCL, ...; a new file gets `mode` less the umask). Returns the
// descriptor, or -1 and *error; *info, when given, is what the file was.
int OpenRegularFile(int folderFd, const QByteArray &name, int flags, FinalLink link, FileError &error,
                    struct stat *info = nullptr, mode_t mode = 0666);

// An ordinary file opened for reading, as OpenRegularFile opens it.
class RegularFileReader {
public:
    explicit RegularFileReader(const QString &path);
    // The file `name` (the file system's bytes) in the open folder `folderFd`.
    RegularFileReader(int folderFd, const QByteArray &name, FinalLink link = FinalLink::Follow);
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader &) = delete;
    RegularFileReader &operator=(const RegularFileReader &) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const FileError &error() const { return error_; }
    // What the file was when it was opened.
    const struct stat &info() const { return info_; }
    qint64 size() const { return qint64(info_.st_size); }

    // Fills up to `size` bytes, fewer only at the end of the file; -1 on a
    // read error (then error() says which).
    qsizetype read(char *buffer, qsizetype size);
    // The file's state now, to tell whether it changed while it was read.
    bool statNow(struct stat &now) const;

private:
    int fd_ = -1;
    struct stat info_ {};
    FileError error_;
};

// Where a save to `path` lands: the end of its chain of symbolic links (the
// path itself when it is no link). A loop of links is refused.
struct SaveTarget {
    QString path;
    FileError error;
};
SaveTarget ResolveSaveTarget(const QString &path);

// Writes the new content into the descriptor of the fresh file; returns the
// failure, if any.
using ContentWriter = std::function<FileError(int fd)>;

// Replaces the file at `path` (through its links) with what `write` puts into
// a hidden temporary file beside it: synced, then renamed over the old one,
// so the old file stays whole until the new one is complete. An existing
// target must be an ordinary file we may write; its mode is kept, its owner
// too or else the file is left alone (replacing it would take it from its
// owner), its group where we may set it. Stale temporaries of our own that a
// killed save left in that folder are removed first. On failure nothing is
// changed and nothing is left behind.
FileError ReplaceFile(const QString &path, const ContentWriter &write);
FileError ReplaceFile(const QString &path, const QByteArray &bytes);

// Writes all of `bytes`, retrying short writes; false with errno set.
bool WriteAll(int fd, const char *bytes, qsizetype size);

// The hidden name of a save's temporary file beside `fileName` (a name
// without folder, in the file system's bytes): ".NAME.PID-SERIAL.tmp",
// with NAME shortened so that the whole stays within NAME_MAX bytes.
QByteArray TemporaryNameFor(const QByteArray &fileName, pid_t pid, unsigned serial);

// Removes the temporaries of saves that were killed: files in `folder` named
// as TemporaryNameFor names them, of our own user, older than a minute,
// whose process has ended. Returns how many went.
int RemoveStaleTemporaries(const QByteArray &folder);

} // namespace pryx
