#include "game/JournalStore.h"

#include "core/questionset/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pryx {

namespace {

const QString kJournalFile = QStringLiteral("game.journal");
const QByteArray kJournalName = QFile::encodeName(kJournalFile);
const QByteArray kLockName = kJournalName + ".lock";
// Attempts at a lock whose file another copy removes and makes anew meanwhile.
constexpr int kLockAttempts = 10;

// A descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The folder itself may be reached through links (the user's choice of
// where data lives); the names in it never are.
int OpenFolder(const QString &folder)
{
    if (folder.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool Exists(int folderFd, const QByteArray &name)
{
    struct stat info {};
    return ::fstatat(folderFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Another copy of the game holds the lock now.
bool LockHeld(int folderFd)
{
    FileError error;
    const Fd fd(OpenRegularFile(folderFd, kLockName, O_RDONLY, FinalLink::Refuse, error));
    if (fd.get() < 0)
        return false; // none, or nothing a copy of the game could hold
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
        return false; // closing the descriptor frees it again
    return errno == EWOULDBLOCK;
}

// The journal's reason for refusing what is at its name.
QString ProblemOf(const FileError &error)
{
    if (error.number == EINVAL || error.number == EISDIR)
        return QStringLiteral("it is not an ordinary file");
    return error.text;
}

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Up to `limit` bytes from the start of the file; false on a read error.
bool ReadStart(int fd, qint64 limit, QByteArray &bytes)
{
    bytes.resize(limit);
    qint64 done = 0;
    while (done < limit) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(limit - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return true;
}

} // namespace

JournalLock::~JournalLock()
{
    // The name goes while the lock is held: a copy that opened it meanwhile
    // finds it busy, or finds on a second look that it is no longer there.
    ::unlinkat(folderFd_, kLockName.constData(), 0);
    ::close(fd_);
    ::close(folderFd_);
}

QString JournalStore::folder() const
{
    return folder_.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) : folder_;
}

QString JournalStore::journalPath() const
{
    const QString base = folder();
    return base.isEmpty() ? QString() : QDir(base).filePath(kJournalFile);
}

QString JournalStore::lockPath() const
{
    const QString path = journalPath();
    return path.isEmpty() ? QString() : path + QStringLiteral(".lock");
}

JournalStore::Found JournalStore::inspect() const
{
    Found found;
    const Fd dir(OpenFolder(folder()));
    if (dir.get() < 0 || !Exists(dir.get(), kJournalName))
        return found;
    if (LockHeld(dir.get())) {
        found.busy = true;
        return found;
    }
    found.present = true;
    JournalReading &reading = found.reading;
    RegularFileReader file(dir.get(), kJournalName, FinalLink::Refuse);
    if (!file.isOpen()) {
        reading.status = JournalStatus::Unreadable;
        reading.problem = ProblemOf(file.error());
        return found;
    }
    if (file.size() > kJournalByteLimit) {
        reading.status = JournalStatus::Unreadable;
        reading.problem = QStringLiteral("it is too large");
        return found;
    }
    QByteArray bytes(file.size() + 1, Qt::Uninitialized); // one more: a file that grew is too large
    const qsizetype got = file.read(bytes.data(), bytes.size());
    if (got < 0) {
        reading.status = JournalStatus::Unreadable;
        reading.problem = file.error().text;
        return found;
    }
    bytes.truncate(got);
    found.reading = ReadJournal(bytes);
    found.bytes = bytes;
    return found;
}

bool JournalStore::exists() const
{
    const Fd dir(OpenFolder(folder()));
    return dir.get() >= 0 && Exists(dir.get(), kJournalName);
}

QString JournalStore::moveAside(const QString &why, QString *error) const
{
    const Fd dir(OpenFolder(folder()));
    if (dir.get() < 0) {
        if (error)
            *error = ErrorFromNumber(errno).text;
        return QString();
    }
    const QString stem = kJournalFile + QLatin1Char('.') + why + QLatin1Char('-') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 1000; ++n) {
        const QString target = n == 1 ? stem : stem + QLatin1Char('-') + QString::number(n);
        const QByteArray name = QFile::encodeName(target);
        // A hard link then the unlink: unlike a rename it never replaces a
        // file already there. Links are moved as links, never followed.
        if (::linkat(dir.get(), kJournalName.constData(), dir.get(), name.constData(), 0) == 0) {
            ::unlinkat(dir.get(), kJournalName.constData(), 0);
            return QDir(folder()).filePath(target);
        }
        if (errno == EEXIST)
            continue;
        // File systems without hard links: rename, having checked the name is free.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV) {
            if (Exists(dir.get(), name))
                continue;
            if (::renameat(dir.get(), kJournalName.constData(), dir.get(), name.constData()) == 0)
                return QDir(folder()).filePath(target);
        }
        if (error)
            *error = ErrorFromNumber(errno).text;
        return QString();
    }
    if (error)
        *error = QStringLiteral("no free name beside it");
    return QString();
}

bool JournalStore::discard() const
{
    const Fd dir(OpenFolder(folder()));
    if (dir.get() < 0)
        return errno == ENOENT || errno == ENOTDIR;
    return ::unlinkat(dir.get(), kJournalName.constData(), 0) == 0 || errno == ENOENT;
}

std::unique_ptr<JournalLock> JournalStore::lock(QString *error, bool *busy) const
{
    *busy = false;
    const QString base = folder();
    if (base.isEmpty()) {
        *error = QStringLiteral("there is no folder for the game's data");
        return nullptr;
    }
    Fd dir(QDir().mkpath(base) ? OpenFolder(base) : -1);
    if (dir.get() < 0) {
        *error = QStringLiteral("cannot create the folder %1").arg(Native(base));
        return nullptr;
    }
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        FileError failure;
        struct stat opened {};
        Fd fd(OpenRegularFile(dir.get(), kLockName, O_RDONLY | O_CREAT, FinalLink::Refuse, failure, &opened));
        if (fd.get() < 0) {
            *error = QStringLiteral("cannot create %1: %2").arg(Native(lockPath()), failure.text);
            return nullptr;
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            *busy = errno == EWOULDBLOCK;
            *error = *busy ? QStringLiteral("another copy of the game is running and keeps its journal")
                           : QStringLiteral("cannot lock %1: %2").arg(Native(lockPath()), ErrorFromNumber(errno).text);
            return nullptr;
        }
        // Locked: but is it still the file of that name?
        struct stat named {};
        if (::fstatat(dir.get(), kLockName.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            return std::make_unique<JournalLock>(dir.release(), fd.release());
    }
    *error = QStringLiteral("cannot lock %1: it keeps being replaced").arg(Native(lockPath()));
    return nullptr;
}

JournalStore::Opened JournalStore::create() const
{
    Opened opened;
    Fd dir(OpenFolder(folder()));
    FileError failure = dir.get() < 0 ? ErrorFromNumber(errno) : FileError{};
    const int fd = failure ? -1
                           : OpenRegularFile(dir.get(), kJournalName, O_WRONLY | O_CREAT | O_EXCL | O_APPEND,
                                             FinalLink::Refuse, failure);
    if (fd < 0) {
        opened.error = QStringLiteral("cannot create %1: %2").arg(Native(journalPath()), failure.text);
        return opened;
    }
    opened.fd = fd;
    opened.folderFd = dir.release();
    return opened;
}

JournalStore::Opened JournalStore::reopen() const
{
    Opened opened;
    Fd dir(OpenFolder(folder()));
    FileError failure = dir.get() < 0 ? ErrorFromNumber(errno) : FileError{};
    struct stat info {};
    Fd fd(failure ? -1
                  : OpenRegularFile(dir.get(), kJournalName, O_RDWR | O_CREAT | O_APPEND, FinalLink::Refuse, failure,
                                    &info));
    if (fd.get() < 0) {
        opened.error = QStringLiteral("cannot write %1: %2").arg(Native(journalPath()), failure.text);
        return opened;
    }
    if (info.st_size <= kJournalByteLimit && !ReadStart(fd.get(), info.st_size, opened.content)) {
        opened.error = QStringLiteral("cannot read %1: %2").arg(Native(journalPath()), ErrorFromNumber(errno).text);
        return opened;
    }
    opened.fd = fd.release();
    opened.folderFd = dir.release();
    return opened;
}

JournalSync::SyncFunction JournalStore::sync() const
{
    return sync_ ? sync_ : JournalSync::SyncFunction([](int fd) { return ::fdatasync(fd); });
}

} // namespace pryx
