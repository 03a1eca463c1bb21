#pragma once
// The game's journal on disk, so that a game survives a crash: every event
// of the game model is appended as one line (core/session/JournalFormat.h)
// to a file in the user's application data folder, written before the
// model's signal returns and synced to the disk on a thread of its own
// (JournalSync.h), so that the game never waits for the disk. A game that
// ends, or that the host ends, leaves no journal; one whose board just
// closed, or whose program died, leaves it to be resumed. A journal that
// cannot be written or synced never stops the game: the journal stops for
// that game and says why afterwards.
#include "core/session/JournalRecorder.h"
#include "game/JournalStore.h"
#include "game/JournalSync.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

namespace pryx {

class GameSession;

class GameJournal : public QObject {
    Q_OBJECT
public:
    GameJournal(GameSession &session, JournalStore &store, QObject *parent = nullptr);
    ~GameJournal() override;

    JournalStore &store() const { return store_; }
    // A game's journal is open and being written.
    bool isWriting() const { return fd_ >= 0; }
    // The last game's board closed before the game's end and its journal is
    // on disk, ready to be resumed.
    bool leftResumable() const { return leftResumable_; }
    // Why the journal of the last game stopped; empty when it was kept.
    QString failure() const { return failure_; }
    // The failure of the last game, the first time one happens in a run of
    // the program; empty otherwise (the host is told once).
    QString takeFailureToReport();

private:
    bool startAfresh();
    void begin(const QByteArray &firstLines);
    void resume(const QByteArray &resumedLine);
    // Hands the opened journal to the sync thread; from here it is written.
    void follow(const JournalStore::Opened &opened);
    void append(const QByteArray &line);
    void finish(const QByteArray &line);
    void closed();
    // Ends the journal now open; `keep` leaves it on disk, synced.
    void stopWriting(bool keep);
    void unlock();
    void syncFailed(uint64_t file, int error);
    void fail(const QString &why);

    GameSession &session_;
    JournalStore &store_;
    int fd_ = -1;       // the journal being written, owned by sync_
    uint64_t file_ = 0; // its number for sync_
    std::unique_ptr<JournalLock> lock_;
    bool ownsFile_ = false; // the file on disk is this game's
    bool finished_ = false;
    bool leftResumable_ = false;
    bool failureReported_ = false;
    QString failure_;
    // The sync thread stops before anything it reports to goes; the lines
    // come from the recorder, which follows the session.
    JournalSync sync_;
    JournalRecorder recorder_;
};

} // namespace pryx
