#include "game/GameJournal.h"

#include "core/session/GameSession.h"
#include "core/session/JournalFormat.h"
#include "core/session/PlayState.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pryx {

namespace {

const QString kJournalFile = QStringLiteral("game.journal");

// A new or renamed file is only safe once its folder's entry is on disk too.
// Some file systems cannot sync a folder; the file itself is synced anyway.
void SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

// ---- JournalStore -----------------------------------------------------------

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
    const QString path = journalPath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return found;
    QLockFile lock(lockPath());
    lock.setStaleLockTime(0); // held for a whole game; only a dead holder frees it
    if (!lock.tryLock(0) && lock.error() == QLockFile::LockFailedError) {
        found.busy = true;
        return found;
    }
    found.present = true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        found.reading.status = JournalStatus::Unreadable;
        found.reading.problem = file.errorString();
        return found;
    }
    if (file.size() > kJournalByteLimit) {
        found.reading.status = JournalStatus::Unreadable;
        found.reading.problem = QStringLiteral("it is too large");
        return found;
    }
    const QByteArray bytes = file.read(kJournalByteLimit + 1);
    found.reading = ReadJournal(bytes);
    return found;
}

QString JournalStore::moveAside(const QString &why, QString *error) const
{
    const QString path = journalPath();
    const QString stem = path + QLatin1Char('.') + why + QLatin1Char('-') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 1000; ++n) {
        const QString target = n == 1 ? stem : stem + QLatin1Char('-') + QString::number(n);
        // link() then unlink(): unlike rename() it never replaces a file already there.
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) == 0) {
            ::unlink(QFile::encodeName(path).constData());
            SyncFolder(folder());
            return target;
        }
        if (errno == EEXIST)
            continue;
        // File systems without hard links: rename, having checked the name is free.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV) {
            if (QFileInfo::exists(target))
                continue;
            if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) == 0) {
                SyncFolder(folder());
                return target;
            }
        }
        if (error)
            *error = SystemError();
        return QString();
    }
    if (error)
        *error = QStringLiteral("no free name beside it");
    return QString();
}

bool JournalStore::discard() const
{
    const QString path = journalPath();
    return path.isEmpty() || !QFileInfo::exists(path) || QFile::remove(path);
}

// ---- GameJournal ------------------------------------------------------------

GameJournal::GameJournal(GameSession &session, JournalStore &store, QObject *parent)
    : QObject(parent), session_(session), store_(store), recorder_(session)
{
    connect(&recorder_, &JournalRecorder::started, this, &GameJournal::begin);
    connect(&recorder_, &JournalRecorder::resumed, this, &GameJournal::resume);
    connect(&recorder_, &JournalRecorder::recorded, this, &GameJournal::append);
    connect(&recorder_, &JournalRecorder::ended, this, [this](const QByteArray &line, bool over) {
        if (over)
            finish(line);
        closed();
    });
}

GameJournal::~GameJournal()
{
    // The program ends with a game on the board: its journal stays.
    file_.close();
    unlock();
}

QString GameJournal::takeFailureToReport()
{
    if (failure_.isEmpty() || failureReported_)
        return QString();
    failureReported_ = true;
    return failure_;
}

bool GameJournal::lock()
{
    const QString lockPath = store_.lockPath();
    if (lockPath.isEmpty()) {
        fail(QStringLiteral("there is no folder for the game's data"));
        return false;
    }
    if (!QDir().mkpath(store_.folder())) {
        fail(QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(store_.folder())));
        return false;
    }
    lock_ = std::make_unique<QLockFile>(lockPath);
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        return true;
    const bool busy = lock_->error() == QLockFile::LockFailedError;
    lock_.reset();
    fail(busy ? QStringLiteral("another copy of the game is running and keeps its journal")
              : QStringLiteral("cannot write into %1").arg(QDir::toNativeSeparators(store_.folder())));
    return false;
}

void GameJournal::unlock()
{
    if (lock_)
        lock_->unlock();
    lock_.reset();
}

// Whatever the last game left is closed and forgotten, and the folder is
// locked for the game that starts or resumes.
bool GameJournal::startAfresh()
{
    file_.close();
    unlock();
    ownsFile_ = finished_ = leftResumable_ = false;
    failure_.clear();
    return lock();
}

void GameJournal::begin(const QByteArray &firstLines)
{
    if (!startAfresh())
        return;
    const QString path = store_.journalPath();
    // A journal still there was kept by the host for later: it is moved
    // aside, never written over.
    if (QFileInfo::exists(path)) {
        QString error;
        if (store_.moveAside(QStringLiteral("kept"), &error).isEmpty()) {
            fail(QStringLiteral("the journal of an earlier game is in the way (%1)").arg(error));
            return;
        }
    }
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        fail(QStringLiteral("cannot create %1: %2").arg(QDir::toNativeSeparators(path), file_.errorString()));
        return;
    }
    ownsFile_ = true;
    SyncFolder(store_.folder());
    append(firstLines);
}

void GameJournal::resume(const QByteArray &resumedLine)
{
    if (!startAfresh())
        return;
    // The journal on disk is this game's from here: should it fail to follow
    // the resumed game, it goes rather than offer an older state later.
    ownsFile_ = true;
    const QString path = store_.journalPath();
    // The whole lines written so far stay (a cut-short one goes), then the
    // game as it is resumed; the file is replaced in one step.
    QByteArray content;
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.size() <= kJournalByteLimit) {
        content = old.read(kJournalByteLimit);
        content.truncate(content.lastIndexOf('\n') + 1);
    }
    old.close();
    if (ReadJournal(content).status != JournalStatus::Resumable)
        content = journal::SetLine(session_.setPath(), journal::FileSha256(session_.setPath()));
    content += resumedLine;
    if (!writeWhole(content))
        return;
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        fail(QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(path), file_.errorString()));
        return;
    }
}

bool GameJournal::writeWhole(const QByteArray &content)
{
    const QString path = store_.journalPath();
    QSaveFile save(path);
    save.setDirectWriteFallback(false);
    if (!save.open(QIODevice::WriteOnly) || save.write(content) != content.size() || !save.flush() ||
        ::fsync(save.handle()) != 0 || !save.commit()) {
        const QString error = save.errorString();
        save.cancelWriting();
        fail(QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    SyncFolder(store_.folder());
    return true;
}

void GameJournal::append(const QByteArray &line)
{
    if (!file_.isOpen())
        return;
    if (file_.write(line) != line.size()) {
        fail(
            QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(file_.fileName()), file_.errorString()));
        return;
    }
    // Unbuffered: the line went to the system in one write; now to the disk.
    if (::fdatasync(file_.handle()) != 0)
        fail(QStringLiteral("cannot write %1 to the disk: %2")
                 .arg(QDir::toNativeSeparators(file_.fileName()), SystemError()));
}

void GameJournal::finish(const QByteArray &line)
{
    append(line);
    finished_ = true;
}

void GameJournal::closed()
{
    const bool wasWriting = file_.isOpen();
    file_.close();
    leftResumable_ = wasWriting && !finished_;
    // A game that ended leaves nothing to resume. Should the removal fail,
    // its last line still marks it as ended.
    if (wasWriting && finished_)
        QFile::remove(store_.journalPath());
    ownsFile_ = false;
    unlock();
}

void GameJournal::fail(const QString &why)
{
    failure_ = why;
    // What is on disk no longer follows the game: rather no journal than one
    // that would resume an older state.
    if (file_.isOpen() || ownsFile_) {
        file_.close();
        QFile::remove(store_.journalPath());
    }
    ownsFile_ = false;
    unlock();
}

} // namespace pryx
