#pragma once
// The journal's files in the user's application data folder: the journal
// itself, its lock while a game writes it, and the names it is moved aside
// to. Every one is reached by its name in the opened folder, never through
// a link, and opened without blocking as an ordinary file: a pipe, a device
// or a link at one of these names is refused, never waited on or followed.
#include "core/session/JournalReader.h"
#include "game/JournalSync.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace pryx {

// The folder locked for one game's journal: held while it lives. Another
// copy of the game that tries to lock it finds it busy; a copy that dies
// frees it (the kernel drops the lock with the process).
class JournalLock {
public:
    JournalLock(int folderFd, int fd) : folderFd_(folderFd), fd_(fd) {}
    ~JournalLock();
    JournalLock(const JournalLock &) = delete;
    JournalLock &operator=(const JournalLock &) = delete;

private:
    int folderFd_;
    int fd_;
};

class JournalStore {
public:
    // The user's application data folder (QStandardPaths), looked up at each use.
    JournalStore() = default;
    // A folder of the caller's choosing.
    explicit JournalStore(QString folder) : folder_(std::move(folder)) {}

    QString folder() const;
    QString journalPath() const;
    QString lockPath() const;

    struct Found {
        bool present = false; // there is a journal
        bool busy = false;    // another running copy of the game writes it
        JournalReading reading;
        QByteArray bytes; // what was read, for a second reading against its set
    };
    // Reads the journal that is there, if any.
    Found inspect() const;
    // Something is at the journal's name.
    bool exists() const;
    // Renames the journal in its folder ("game.journal.<why>-<date>-<time>"),
    // never over another file; the new path, or empty and *error.
    QString moveAside(const QString &why, QString *error = nullptr) const;
    // Removes the journal; true when none is left.
    bool discard() const;

    // ---- For the journal's writer
    // Locks the folder for a game, creating the folder; null and *error when
    // it cannot (*busy: another copy of the game holds it).
    std::unique_ptr<JournalLock> lock(QString *error, bool *busy) const;
    // An opened journal: its descriptor (to write to), its folder's (to
    // sync the new name once), and for reopen() the bytes it held.
    struct Opened {
        int fd = -1;
        int folderFd = -1;
        QByteArray content;
        QString error; // when fd is -1
    };
    // A new journal for a game that starts; no file may be in the way.
    Opened create() const;
    // The journal there (made when missing) for a game that resumes, with
    // its bytes up to kJournalByteLimit (none when it is larger).
    Opened reopen() const;

    // How the journal's data reaches the disk: fdatasync unless set.
    void setSync(JournalSync::SyncFunction sync) { sync_ = std::move(sync); }
    JournalSync::SyncFunction sync() const;

private:
    QString folder_;
    JournalSync::SyncFunction sync_;
};

} // namespace pryx
