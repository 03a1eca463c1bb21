#pragma once
// The game's journal on disk, so that a game survives a crash: every event
// of the game model is appended as one line (core/session/JournalFormat.h)
// to a file in the user's application data folder, flushed and synced
// before the model's signal returns. A game that ends, or that the host
// ends, leaves no journal; one whose board just closed, or whose program
// died, leaves it to be resumed. A journal that cannot be written never
// stops the game: the journal stops for that game and says why afterwards.
#include "core/session/JournalReader.h"
#include "core/session/JournalRecorder.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <memory>

class QLockFile;

namespace pryx {

class GameSession;

// The journal's files: the journal itself, its lock while a game writes it,
// and the files it is moved aside to.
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
    };
    // Reads the journal that is there, if any.
    Found inspect() const;
    // Renames the journal in its folder ("game.journal.<why>-<date>-<time>"),
    // never over another file; the new path, or empty and *error.
    QString moveAside(const QString &why, QString *error = nullptr) const;
    // Removes the journal; true when none is left.
    bool discard() const;

private:
    QString folder_;
};

class GameJournal : public QObject {
    Q_OBJECT
public:
    GameJournal(GameSession &session, JournalStore &store, QObject *parent = nullptr);
    ~GameJournal() override;

    JournalStore &store() const { return store_; }
    // A game's journal is open and being written.
    bool isWriting() const { return file_.isOpen(); }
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
    void append(const QByteArray &line);
    void finish(const QByteArray &line);
    void closed();
    bool lock();
    void unlock();
    bool writeWhole(const QByteArray &content);
    void fail(const QString &why);

    GameSession &session_;
    JournalStore &store_;
    JournalRecorder recorder_; // what to write; this class writes it
    QFile file_;
    std::unique_ptr<QLockFile> lock_;
    bool ownsFile_ = false; // the file on disk is this game's
    bool finished_ = false;
    bool leftResumable_ = false;
    bool failureReported_ = false;
    QString failure_;
};

} // namespace pryx
