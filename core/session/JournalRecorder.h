#pragma once
// What a game's journal records, as the session plays: each event of the
// session becomes one line of the journal's format (JournalFormat.h),
// carrying the state the session holds when its signal comes. Where the
// lines go (a file, synced to disk) is the journal writer's business.
#include <QByteArray>
#include <QObject>

namespace pryx {

class GameSession;

class JournalRecorder : public QObject {
    Q_OBJECT
public:
    explicit JournalRecorder(GameSession &session, QObject *parent = nullptr);

signals:
    // A new game: its first lines (the set and the teams).
    void started(const QByteArray &lines);
    // A resumed game: the line with the whole game as it resumes.
    void resumed(const QByteArray &line);
    // One event of the game in play.
    void recorded(const QByteArray &line);
    // The game ended: its last line (none when its board just closed, which
    // leaves the journal to be resumed).
    void ended(const QByteArray &line, bool leavesNothingToResume);

private:
    GameSession &session_;
};

} // namespace pryx
