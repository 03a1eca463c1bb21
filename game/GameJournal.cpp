#include "game/GameJournal.h"

#include "core/questionset/SafeFile.h"
#include "core/session/GameSession.h"
#include "core/session/JournalFormat.h"

#include <QDir>
#include <QMetaObject>

#include <cerrno>
#include <unistd.h>

namespace pryx {

namespace {

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

GameJournal::GameJournal(GameSession &session, JournalStore &store, QObject *parent)
    : QObject(parent), session_(session), store_(store),
      // Told on the sync thread, handled on the game's.
      sync_([this](uint64_t file, int error) {
          QMetaObject::invokeMethod(
              this, [this, file, error] { syncFailed(file, error); }, Qt::QueuedConnection);
      }),
      recorder_(session)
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

// The program ends with a game on the board: its journal stays, synced as
// the sync thread stops, and then the lock goes.
GameJournal::~GameJournal() = default;

QString GameJournal::takeFailureToReport()
{
    if (failure_.isEmpty() || failureReported_)
        return QString();
    failureReported_ = true;
    return failure_;
}

void GameJournal::unlock()
{
    lock_.reset();
}

void GameJournal::stopWriting(bool keep)
{
    if (fd_ < 0)
        return;
    sync_.close(keep);
    fd_ = -1;
}

// Whatever the last game left is closed and forgotten, and the folder is
// locked for the game that starts or resumes.
bool GameJournal::startAfresh()
{
    stopWriting(true);
    unlock();
    ownsFile_ = finished_ = leftResumable_ = false;
    failure_.clear();
    QString error;
    bool busy = false;
    lock_ = store_.lock(&error, &busy);
    if (!lock_)
        fail(error);
    return lock_ != nullptr;
}

void GameJournal::follow(const JournalStore::Opened &opened)
{
    fd_ = opened.fd;
    file_ = sync_.open(opened.fd, opened.folderFd, store_.sync());
}

void GameJournal::begin(const QByteArray &firstLines)
{
    if (!startAfresh())
        return;
    // A journal still there was kept by the host for later: it is moved
    // aside, never written over.
    QString error;
    if (store_.exists() && store_.moveAside(QStringLiteral("kept"), &error).isEmpty()) {
        fail(QStringLiteral("the journal of an earlier game is in the way (%1)").arg(error));
        return;
    }
    const JournalStore::Opened opened = store_.create();
    if (opened.fd < 0) {
        fail(opened.error);
        return;
    }
    ownsFile_ = true;
    follow(opened);
    append(firstLines);
}

void GameJournal::resume(const QByteArray &resumedLine)
{
    if (!startAfresh())
        return;
    // The journal on disk is this game's from here: should it fail to follow
    // the resumed game, it goes rather than offer an older state later.
    ownsFile_ = true;
    const JournalStore::Opened opened = store_.reopen();
    if (opened.fd < 0) {
        fail(opened.error);
        return;
    }
    // The whole lines written so far stay (a cut-short one goes), then the
    // game as it is resumed. Should the program die in between, the whole
    // lines still give the same game.
    QByteArray kept = opened.content;
    kept.truncate(kept.lastIndexOf('\n') + 1);
    QByteArray lines = resumedLine;
    if (ReadJournal(kept).status != JournalStatus::Resumable) {
        kept.clear();
        lines.prepend(journal::SetLine(session_.setPath(), journal::FileSha256(session_.setPath())));
    }
    follow(opened);
    if (::ftruncate(fd_, off_t(kept.size())) != 0) {
        fail(QStringLiteral("cannot write %1: %2").arg(Native(store_.journalPath()), ErrorFromNumber(errno).text));
        return;
    }
    append(lines);
}

void GameJournal::append(const QByteArray &line)
{
    if (fd_ < 0)
        return;
    // One write for the whole line: in the kernel once it returns, so a
    // process that dies keeps it; the sync thread takes it to the disk.
    if (!WriteAll(fd_, line.constData(), line.size())) {
        fail(QStringLiteral("cannot write %1: %2").arg(Native(store_.journalPath()), ErrorFromNumber(errno).text));
        return;
    }
    sync_.written();
}

void GameJournal::finish(const QByteArray &line)
{
    append(line);
    finished_ = true;
}

void GameJournal::closed()
{
    const bool wasWriting = fd_ >= 0;
    // A game that ended leaves nothing to resume, so nothing to sync. Should
    // the removal fail, its last line still marks it as ended.
    stopWriting(!finished_);
    leftResumable_ = wasWriting && !finished_;
    if (wasWriting && finished_)
        store_.discard();
    ownsFile_ = false;
    unlock();
}

void GameJournal::syncFailed(uint64_t file, int error)
{
    // Only the journal being written stops; one whose game has gone keeps
    // what the kernel holds of it.
    if (fd_ < 0 || file != file_)
        return;
    fail(QStringLiteral("cannot write %1 to the disk: %2")
             .arg(Native(store_.journalPath()), ErrorFromNumber(error).text));
}

void GameJournal::fail(const QString &why)
{
    failure_ = why;
    // What is on disk no longer follows the game: rather no journal than one
    // that would resume an older state.
    const bool writing = fd_ >= 0;
    stopWriting(false);
    if (writing || ownsFile_)
        store_.discard();
    ownsFile_ = false;
    unlock();
}

} // namespace pryx
