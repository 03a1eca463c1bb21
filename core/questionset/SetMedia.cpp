/*
 * Finds the media files that a set's clues refer to and works out how they follow the set to
 * another path. A clue's file is either waiting in the held state, chosen but not yet copied, or
 * named by a value resolved from the held base path; LocateMediaFile joins the two cases for the
 * functions below. PlanPictureCarry plans a save and changes nothing on disk: it returns the set
 * with its new values and the list of copies, each of a form that CopyIntoPictureFolder can carry
 * out. MediaSeenFrom is the variant without copying, which rewrites values where it can and leaves
 * out the rest.
 */
#include "core/questionset/SetMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pryx {
namespace {

constexpr int kPairs = 5;
constexpr int kLongestName = 255; // bytes of one name in a folder
// Size of the buffers used for comparing and copying, so memory use does not grow with the file.
constexpr qsizetype kChunk = 64 * 1024;

WriteResult Failure(int error)
{
    WriteResult result;
    result.errorNumber = error;
    result.errorText = QString::fromStdString(std::generic_category().message(error));
    return result;
}

WriteResult Success()
{
    WriteResult result;
    result.ok = true;
    return result;
}

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // Closes the descriptor held so far before it takes over the new one.
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Closes now; false (errno set) when closing reports an error.
    bool close()
    {
        const int fd = fd_;
        // Forgotten before closing, so the destructor does not close the same number again, when
        // it may already belong to another file.
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// Opens an ordinary file for reading without waiting on a pipe or taking a
// terminal; -1 with errno set otherwise.
int OpenOrdinaryFile(const QString &path, struct stat &info)
{
    // O_NONBLOCK makes the opening of a pipe without a writer return at once instead of hanging;
    // the check for a regular file below then turns the pipe away.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISREG(info.st_mode) ? errno : EINVAL;
        ::close(fd);
        // Set again after closing, since close may change errno and the callers report it.
        errno = error;
        return -1;
    }
    return fd;
}

bool ReadFully(int fd, char *data, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        // The end of the file before `size` bytes is a failure too, so a file that shrinks while
        // it is read does not pass as complete.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool WriteFully(int fd, const char *data, qsizetype size)
{
    qsizetype done = 0;
    // A write may take only part of the data; the loop goes on from where it stopped.
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        done += n;
    }
    return true;
}

QString CanonicalFolderOf(const QString &filePath)
{
    // The folder is made canonical, not the file, so this works for a set file that does not exist
    // yet. The result is empty when the folder itself does not exist.
    return QFileInfo(QFileInfo(filePath).absolutePath()).canonicalFilePath();
}

// Both set files keep their pictures in one and the same folder.
bool SamePictureFolder(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty() || PictureFolderName(a) != PictureFolderName(b))
        return false;
    const QString folder = CanonicalFolderOf(a);
    // Two folders that do not exist both give an empty path, which must not count as equal.
    return !folder.isEmpty() && folder == CanonicalFolderOf(b);
}

// The value names a file in the picture folder of `setFilePath`.
bool InPictureFolderOf(const QString &value, const QString &setFilePath)
{
    // The slash is part of the test, so a folder whose name merely begins with the picture
    // folder's name does not match.
    return !setFilePath.isEmpty() && value.startsWith(PictureFolderName(setFilePath) + QLatin1Char('/'));
}

// The path, read from `target`, finds the file `resolved` that it finds from
// `base`, and does not lie in the old picture folder that the target leaves
// behind.
bool FindsTheSameFrom(const QString &path, const QString &base, const QString &target, const QString &resolved,
                      MediaKind kind)
{
    if (InPictureFolderOf(path, base) && !SamePictureFolder(base, target))
        return false;
    const MediaFileLocation there = ResolveMediaFile(target, path, MediaSizeLimit(kind));
    // Comparing the resolved paths catches a different file that happens to have the same relative
    // path beside the target.
    return there.ok() && there.path == resolved;
}

QString GenericName(MediaKind kind)
{
    switch (kind) {
    case MediaKind::Audio:
        return QStringLiteral("audio");
    case MediaKind::Video:
        return QStringLiteral("video");
    case MediaKind::Picture:
        break;
    }
    return QStringLiteral("picture");
}

// A usable name for a file whose own name cannot go into the folder.
QString FallbackName(const QString &name, MediaKind kind)
{
    // Keeps the suffix when it can: the audio file "take#1.mp3" becomes "audio.mp3". Without a
    // usable suffix the bare generic name is returned.
    const QString suffix = QFileInfo(name).suffix();
    const QString withSuffix = GenericName(kind) + QLatin1Char('.') + suffix;
    return !suffix.isEmpty() && IsSafeMediaFileName(withSuffix, kind) ? withSuffix : GenericName(kind);
}

// "flag.png", then "flag-2.png", "flag-3.png"... until one is not taken.
QString FreeName(const QString &name, const QSet<QString> &taken, MediaKind kind)
{
    if (!taken.contains(name))
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place does not count as the start of a suffix, so the stem is not empty for a
    // name that begins with one.
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        QString shortened = stem;
        QString candidate;
        // The candidate is built before the stem is cut, so the first try uses the whole stem. For
        // an ASCII name of 255 bytes "-2" makes 257, and the third try, two letters shorter, fits.
        do { // a long name gives up letters of its stem for the number
            candidate = QStringLiteral("%1-%2%3").arg(shortened).arg(n).arg(suffix);
            shortened.chop(1);
        } while (!IsSafeMediaFileName(candidate, kind) && !shortened.isEmpty());
        // Checked again because the loop above also ends when the stem is used up, with a
        // candidate that may still be unfit.
        if (!taken.contains(candidate) && IsSafeMediaFileName(candidate, kind))
            return candidate;
        if (n > 100000)
            return GenericName(kind) + QStringLiteral("-%1").arg(n);
    }
}

QString LastPart(const QString &value)
{
    // Without a slash lastIndexOf gives -1, so the whole value is returned.
    return value.mid(value.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

// Lists the clues that belong to the set by its own counts, the final's last. Two rounds with 6
// and 3 categories give 30 + 15 + 1 = 46 slots.
QList<ClueSlot> WrittenClues(const QuestionSet &set)
{
    QList<ClueSlot> clues;
    const int rounds = set.RoundCount == 2 ? 2 : 1;
    for (int r = 0; r < rounds; ++r) {
        // Keeps a count outside 0..6 from leading to slots beyond the six entries of a round.
        const int count = std::clamp<int>(set.CategoryCount[size_t(r)], 0, 6);
        for (int c = 0; c < count; ++c)
            for (int j = 0; j < kPairs; ++j)
                clues.append({r, c, j});
    }
    clues.append({kFinalRoundIndex, 0, 0});
    return clues;
}

// Ignores the set's counts, so it also reaches clues in categories or a round that are switched
// off but still hold values or waiting files.
QList<ClueSlot> AllClues()
{
    QList<ClueSlot> clues;
    for (int r = 0; r < kFinalRoundIndex; ++r)
        for (int c = 0; c < 6; ++c)
            for (int j = 0; j < kPairs; ++j)
                clues.append({r, c, j});
    clues.append({kFinalRoundIndex, 0, 0});
    return clues;
}

QString &PictureOf(QuestionSet &set, const ClueSlot &slot)
{
    // The slot is not checked against the array bounds; it must lie in the ranges that AllClues
    // produces.
    return set.Categories[size_t(slot.round)][size_t(slot.category)].Pictures[size_t(slot.pair)];
}

const QString &PictureOf(const QuestionSet &set, const ClueSlot &slot)
{
    return set.Categories[size_t(slot.round)][size_t(slot.category)].Pictures[size_t(slot.pair)];
}

bool HoldsMedia(const ClueSlot &slot, MediaKind kind)
{
    // The final has no video, so loops over clues and kinds ask here before they touch a value.
    return !(kind == MediaKind::Video && slot.round == kFinalRoundIndex);
}

QString &MediaValueOf(QuestionSet &set, const ClueSlot &slot, MediaKind kind)
{
    CategoryEntry &entry = set.Categories[size_t(slot.round)][size_t(slot.category)];
    switch (kind) {
    case MediaKind::Audio:
        return entry.AudioClips[size_t(slot.pair)];
    case MediaKind::Video:
        return entry.VideoClips[size_t(slot.pair)];
    case MediaKind::Picture:
        break;
    }
    return entry.Pictures[size_t(slot.pair)];
}

const QString &MediaValueOf(const QuestionSet &set, const ClueSlot &slot, MediaKind kind)
{
    // The cast only reuses the choice of field: the other overload changes nothing, and the result
    // goes out as const again.
    return MediaValueOf(const_cast<QuestionSet &>(set), slot, kind);
}

QString MediaPathOf(const QString &value, MediaKind kind)
{
    // A picture's value is all path, while a clip's value may carry a "#" part that does not
    // belong to the file name.
    return kind == MediaKind::Picture ? value : SplitClipValue(value).path;
}

qint64 MediaSizeLimit(MediaKind kind)
{
    return kind == MediaKind::Picture ? kPictureSizeLimit : ClipSizeLimit(ClipKindOf(kind));
}

QMap<ClueSlot, QString> &HeldPictures::waitingFor(MediaKind kind)
{
    switch (kind) {
    case MediaKind::Audio:
        return waitingAudio;
    case MediaKind::Video:
        return waitingVideo;
    case MediaKind::Picture:
        break;
    }
    return waiting;
}

const QMap<ClueSlot, QString> &HeldPictures::waitingFor(MediaKind kind) const
{
    return const_cast<HeldPictures *>(this)->waitingFor(kind);
}

bool IsSafeMediaFileName(const QString &name, MediaKind kind)
{
    // In a clip's value "#" starts the fragment, so a clip file with that character in its name
    // could not be found again from its value.
    return IsSafePictureFileName(name) && (kind == MediaKind::Picture || !name.contains(QLatin1Char('#')));
}

bool IsSafePictureFileName(const QString &name)
{
    // Refusing a leading dot rules out "." and "..", hidden files, and the names that
    // CopyIntoPictureFolder gives its temporary files.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name != name.trimmed())
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'/' || c == u'\\' ||
            c.category() == QChar::Other_Control)
            return false;
    }
    // The limit applies to the encoded bytes, not the letters: 128 letters of two bytes each make
    // 256 and are refused.
    return QFile::encodeName(name).size() <= kLongestName;
}

QString PictureFolderPath(const QString &setFilePath)
{
    return QFileInfo(setFilePath).absolutePath() + QLatin1Char('/') + PictureFolderName(setFilePath);
}

QString PictureValueIn(const QString &setFilePath, const QString &fileName)
{
    // The value is relative, starting with the folder's name, so it stays right when the set file
    // and its folder are moved together.
    return PictureFolderName(setFilePath) + QLatin1Char('/') + fileName;
}

// Any file that cannot be opened or read gives false, so false means "not known to be equal";
// PlanPictureCarry then plans a copy.
bool SameFileContents(const QString &a, const QString &b, qint64 sizeLimit)
{
    struct stat infoA {};
    struct stat infoB {};
    Fd fdA(OpenOrdinaryFile(a, infoA));
    Fd fdB(OpenOrdinaryFile(b, infoB));
    if (!fdA.ok() || !fdB.ok())
        return false;
    // One file reached by two paths needs no reading, and the size limit is not applied to it.
    if (infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino)
        return true;
    if (infoA.st_size != infoB.st_size || infoA.st_size > sizeLimit)
        return false;
    QByteArray chunkA(kChunk, Qt::Uninitialized);
    QByteArray chunkB(kChunk, Qt::Uninitialized);
    // Two empty files skip the loop and count as equal.
    for (qint64 left = infoA.st_size; left > 0;) {
        const qsizetype n = qsizetype(std::min<qint64>(left, kChunk));
        if (!ReadFully(fdA.get(), chunkA.data(), n) || !ReadFully(fdB.get(), chunkB.data(), n))
            return false;
        if (std::memcmp(chunkA.constData(), chunkB.constData(), size_t(n)) != 0)
            return false;
        left -= n;
    }
    return true;
}

// Copies by writing a temporary file in the picture folder and renaming it over the final name, so
// a failure on the way leaves an existing file of that name as it was.
WriteResult CopyIntoPictureFolder(const QString &source, const QString &setFilePath, const QString &fileName,
                                  qint64 sizeLimit)
{
    if (!IsSafePictureFileName(fileName) || setFilePath.isEmpty())
        return Failure(EINVAL);
    struct stat sourceInfo {};
    Fd in(OpenOrdinaryFile(source, sourceInfo));
    if (!in.ok())
        return Failure(errno);
    if (sourceInfo.st_size > sizeLimit)
        return Failure(EFBIG);

    // The folder is opened once, refusing a link, and every file is made
    // through that handle: a folder swapped for a link meanwhile is not followed.
    const QByteArray folder = QFile::encodeName(PictureFolderPath(setFilePath));
    // A folder that exists already is the usual case, not an error.
    if (::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST)
        return Failure(errno);
    Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // A link in the folder's place is reported as "not a folder" instead of as too many links.
    if (!dir.ok())
        return Failure(errno == ELOOP ? ENOTDIR : errno);

    const QByteArray name = QFile::encodeName(fileName);
    struct stat existing {};
    // Links are not followed, so a link under this name is judged as itself, and the rename below
    // replaces the link and not the file it points to.
    if (::fstatat(dir.get(), name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (existing.st_dev == sourceInfo.st_dev && existing.st_ino == sourceInfo.st_ino)
            return Success(); // the picture is there already
        // A file cannot be renamed over a folder; finding this now saves the copying.
        if (S_ISDIR(existing.st_mode))
            return Failure(EISDIR);
    }

    // Together with the process number this keeps the temporary names of parallel copies apart,
    // across threads as well as processes.
    static std::atomic<unsigned> counter{0};
    QByteArray temporary;
    Fd out;
    for (int attempt = 0; attempt < 100 && !out.ok(); ++attempt) {
        // Only the first 64 characters of the name are used, so the added dot, numbers and ending
        // do not push it past the 255 byte limit.
        temporary = QFile::encodeName(
            QStringLiteral(".%1.%2-%3.tmp").arg(fileName.left(64)).arg(::getpid()).arg(counter.fetch_add(1)));
        out.reset(
            ::openat(dir.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        // A temporary name already in use leads to another attempt with the next number; any other
        // error ends the copy.
        if (!out.ok() && errno != EEXIST)
            return Failure(errno);
    }
    if (!out.ok())
        return Failure(EEXIST);

    // From here on failures are only noted, with the first error kept, so that every way out
    // passes the removal of the temporary file.
    bool done = true;
    int error = 0;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        const ssize_t n = ::read(in.get(), chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            done = false;
            error = errno;
            break;
        }
        if (n == 0)
            break;
        copied += n;
        if (copied > sizeLimit) { // it grew since it was checked
            done = false;
            error = EFBIG;
            break;
        }
        if (!WriteFully(out.get(), chunk.constData(), n)) {
            done = false;
            error = errno;
            break;
        }
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
    if (done && ::fsync(out.get()) != 0) {
        done = false;
        error = errno;
    }
    // The call comes first in the condition so that the file is closed even after a failure; its
    // own error counts only when nothing failed before.
    if (!out.close() && done) {
        done = false;
        error = errno;
    }
    if (done && ::renameat(dir.get(), temporary.constData(), dir.get(), name.constData()) != 0) {
        done = false;
        error = errno;
    }
    if (!done) {
        ::unlinkat(dir.get(), temporary.constData(), 0);
        // `error` was saved when the step failed, so removing the temporary file cannot change
        // what is reported.
        return Failure(error);
    }
    ::fsync(dir.get());
    return Success();
}

PictureLocation LocateChosenPicture(const QString &path)
{
    const MediaFileLocation file = LocateChosenFile(path, kPictureSizeLimit);
    return {PictureProblemOf(file.problem), file.path};
}

MediaFileLocation LocateMediaFile(const QuestionSet &set, const HeldMedia &held, const ClueSlot &slot, MediaKind kind)
{
    const qint64 limit = MediaSizeLimit(kind);
    const QMap<ClueSlot, QString> &waiting = held.waitingFor(kind);
    // A waiting file wins over the value, which at that point holds at most a "#" part.
    if (const auto file = waiting.constFind(slot); file != waiting.constEnd())
        return LocateChosenFile(*file, limit);
    const QString path = MediaPathOf(MediaValueOf(set, slot, kind), kind);
    if (!path.isEmpty() && held.base.isEmpty()) {
        // Without a file there is no folder to start from.
        MediaFileLocation location;
        const MediaFileProblem form = CheckMediaPath(path);
        // A badly formed path keeps its own problem; a well formed one is reported as missing,
        // since there is nowhere to look for it.
        location.problem = form == MediaFileProblem::None ? MediaFileProblem::Missing : form;
        return location;
    }
    return ResolveMediaFile(held.base, path, limit);
}

PictureLocation LocatePicture(const QuestionSet &set, const HeldPictures &held, const ClueSlot &slot)
{
    const MediaFileLocation file = LocateMediaFile(set, held, slot, MediaKind::Picture);
    return {PictureProblemOf(file.problem), file.path};
}

OpenedClip OpenHeldClip(const QuestionSet &set, const HeldMedia &held, const ClueSlot &slot, ClipKind kind)
{
    const MediaKind media = kind == ClipKind::Video ? MediaKind::Video : MediaKind::Audio;
    const QString &value = MediaValueOf(set, slot, media);
    const QMap<ClueSlot, QString> &waiting = held.waitingFor(media);
    if (const auto file = waiting.constFind(slot); file != waiting.constEnd()) {
        const ClipCheck part = CheckClipPart(value); // the value keeps only its "#" part
        OpenedClip clip;
        clip.kind = kind;
        // A bad "#" part is reported without opening the file.
        if (!part.ok()) {
            clip.problem = part.problem;
            clip.fragment = part.fragment;
            return clip;
        }
        return OpenChosenClip(*file, part.part, kind);
    }
    // A set without a file has no folder to resolve from, so the clip is reported as missing
    // unless the value itself is at fault. An empty value goes on to OpenClueClip.
    if (!value.isEmpty() && held.base.isEmpty()) {
        OpenedClip clip;
        clip.kind = kind;
        const ClipCheck check = CheckClipValue(value);
        clip.problem = check.ok() ? ClipProblem::Missing : check.problem;
        clip.fragment = check.fragment;
        return clip;
    }
    return OpenClueClip(held.base, value, kind);
}

namespace {

// What a save does with one file of one clue.
struct Moving {
    MediaFileLocation location;
    QString fragment; // a clip's "#" part, with its "#"; empty for none
};

// The "#" part of a clip's value, with its "#".
QString FragmentSuffix(const QString &value, MediaKind kind)
{
    // "#" is an ordinary character in a picture's file name, so it must not be cut off there.
    if (kind == MediaKind::Picture)
        return {};
    const qsizetype hash = value.indexOf(QLatin1Char('#'));
    return hash < 0 ? QString() : value.mid(hash);
}

bool IsUsable(const QString &path, MediaKind kind, const std::function<bool(const QString &)> &isPicture)
{
    if (kind == MediaKind::Picture)
        return isPicture(path);
    // Opened with an empty "#" part, so the answer depends on the file and not on the clue's
    // fragment.
    return OpenChosenClip(path, {}, ClipKindOf(kind)).ok();
}

} // namespace

// Works in two passes. The first sorts out the values that can stay and collects the names they
// occupy in the target's folder; the second names the files that move. Naming during the first
// pass could give a file a name that a later clue still relies on. `isPicture` is called for
// pictures that move and must hold a function.
PictureCarry PlanPictureCarry(const QuestionSet &set, const HeldPictures &held, const QString &target,
                              const std::function<bool(const QString &)> &isPicture)
{
    PictureCarry carry;
    carry.set = set;
    carry.held.base = target;
    QList<ClueSlot> written = WrittenClues(set);
    const QSet<ClueSlot> writtenSet(written.cbegin(), written.cend());

    // First the values that stay: their names in the target's folder are taken.
    QSet<QString> taken;
    QMap<MediaSlot, Moving> moving;
    for (const MediaKind kind : kMediaKinds) {
        const QMap<ClueSlot, QString> &waitingFiles = held.waitingFor(kind);
        // Goes through all clues, not just the written ones, so files of switched-off categories
        // are kept for later.
        for (const ClueSlot &slot : AllClues()) {
            if (!HoldsMedia(slot, kind))
                continue;
            const QString &value = MediaValueOf(set, slot, kind);
            const QString path = MediaPathOf(value, kind);
            const bool waiting = waitingFiles.contains(slot);
            if (!waiting && path.isEmpty())
                continue;
            const MediaFileLocation location = LocateMediaFile(set, held, slot, kind);
            // A value whose file is not found stays as it is, since there is nothing to copy; a
            // waiting file has no usable path in its value and has to move.
            const bool stays =
                !waiting && (!location.ok() || FindsTheSameFrom(path, held.base, target, location.path, kind));
            if (stays) {
                // Only files directly in the folder take up a name; one in a subfolder cannot
                // clash with a copy.
                if (InPictureFolderOf(path, target) && !path.mid(PictureFolderName(target).size() + 1).contains(u'/'))
                    taken.insert(LastPart(path));
                continue;
            }
            moving.insert({slot, kind}, {location, FragmentSuffix(value, kind)});
        }
    }

    // Maps a located file to the name it was given, so a file shared by several clues is copied
    // once and they all name that copy.
    QMap<QString, QString> nameOfSource;
    const QString targetFolder = PictureFolderPath(target);
    for (auto it = moving.cbegin(); it != moving.cend(); ++it) {
        const ClueSlot &slot = it.key().clue;
        const MediaKind kind = it.key().kind;
        const MediaFileLocation &location = it.value().location;
        const QString &fragment = it.value().fragment;
        const QMap<ClueSlot, QString> &waitingFiles = held.waitingFor(kind);
        const auto waiting = waitingFiles.constFind(slot);
        const bool isWaiting = waiting != waitingFiles.constEnd();
        QString &value = MediaValueOf(carry.set, slot, kind);
        if (!writtenSet.contains(slot)) {
            // Not written now: the file waits as itself for a later save.
            if (isWaiting || location.ok()) {
                // The old value may not resolve from the new base, so the file is held by its
                // located path, and the value shrinks to its "#" part, the same form a newly
                // chosen clip has.
                carry.held.waitingFor(kind).insert(slot, isWaiting ? *waiting : location.path);
                value = fragment;
            }
            continue;
        }
        if (!location.ok() || !IsUsable(location.path, kind, isPicture)) {
            if (isWaiting) // a chosen file that is gone, or not of its kind: left out
                value.clear();
            continue; // a value beside the set that is not of its kind stays as it is, uncopied
        }
        QString name = nameOfSource.value(location.path);
        if (name.isEmpty()) {
            // The name comes from the path as chosen or written, not from the located path, which
            // may differ from it.
            const QString own =
                LastPart(isWaiting ? QFileInfo(*waiting).fileName() : MediaPathOf(MediaValueOf(set, slot, kind), kind));
            // If a value that stays already uses "flag.png", a different "flag.png" moving in
            // becomes "flag-2.png".
            name = FreeName(IsSafeMediaFileName(own, kind) ? own : FallbackName(own, kind), taken, kind);
            taken.insert(name);
            nameOfSource.insert(location.path, name);
            const QString there = targetFolder + QLatin1Char('/') + name;
            const qint64 limit = MediaSizeLimit(kind);
            // Equal contents under that name need no copy, which also covers a source that is
            // itself the file in the target's folder.
            if (!SameFileContents(location.path, there, limit)) {
                carry.copies.append({location.path, name, limit});
                // A file of that name exists, with other contents and no staying value naming it,
                // so the copy would overwrite it; the name is listed for the caller. lstat also
                // notices a link that leads nowhere.
                struct stat info {};
                if (::lstat(QFile::encodeName(there).constData(), &info) == 0)
                    carry.replaced.append(name);
            }
        }
        // Each clue adds its own "#" part, so two clues can share one copied recording and still
        // differ in their fragments.
        value = PictureValueIn(target, name) + fragment;
    }
    return carry;
}

// Returns a copy of the set whose values work from `targetPath` without copying files. Files that
// cannot be named from there are cleared and, if `leftOut` is given, listed. Only written clues
// are handled; the values of others are returned unchanged.
QuestionSet MediaSeenFrom(const QuestionSet &set, const HeldMedia &held, const QString &targetPath,
                          QList<MediaSlot> *leftOut)
{
    QuestionSet seen = set;
    const QString folder = CanonicalFolderOf(targetPath);
    for (const ClueSlot &slot : WrittenClues(set)) {
        for (const MediaKind kind : kMediaKinds) {
            if (!HoldsMedia(slot, kind))
                continue;
            const bool waiting = held.waitingFor(kind).contains(slot);
            QString &value = MediaValueOf(seen, slot, kind);
            const QString path = MediaPathOf(value, kind);
            // Taken before `value` changes, because `value` refers into the set being rewritten.
            const QString fragment = FragmentSuffix(value, kind);
            if (!waiting && path.isEmpty())
                continue;
            const auto leaveOut = [&] {
                value.clear();
                if (leftOut)
                    leftOut->append({slot, kind});
            };
            const MediaFileLocation location = LocateMediaFile(set, held, slot, kind);
            // A value whose file is not found is passed on as written; a waiting file that is gone
            // has no path to pass on.
            if (!location.ok()) {
                if (waiting)
                    leaveOut();
                continue;
            }
            if (!waiting && ResolveMediaFile(targetPath, path, MediaSizeLimit(kind)).path == location.path)
                continue; // the value finds the same file from there
            const QString relative = folder.isEmpty() ? QString() : QDir(folder).relativeFilePath(location.path);
            // A "#" anywhere in the path, even in a folder's name, would be read as the start of
            // the clip's fragment.
            const bool fits = kind == MediaKind::Picture || !relative.contains(QLatin1Char('#'));
            // Only files at or below the target's folder can be named. For a target in /sets,
            // /sets/img/a.png becomes "img/a.png", while /other/a.png would be "../other/a.png"
            // and is left out.
            if (!relative.isEmpty() && !relative.startsWith(QLatin1String("../")) && fits &&
                CheckMediaPath(relative) == MediaFileProblem::None) {
                value = relative + fragment;
                continue;
            }
            leaveOut();
        }
    }
    return seen;
}

QuestionSet PicturesSeenFrom(const QuestionSet &set, const HeldPictures &held, const QString &targetPath,
                             QList<ClueSlot> *leftOut)
{
    QList<MediaSlot> media;
    const QuestionSet seen = MediaSeenFrom(set, held, targetPath, &media);
    // Clips are treated in the returned set as well, but only pictures are reported, as the list
    // has no place for a kind.
    for (const MediaSlot &slot : std::as_const(media)) {
        if (leftOut && slot.kind == MediaKind::Picture)
            leftOut->append(slot.clue);
    }
    return seen;
}

} // namespace pryx
