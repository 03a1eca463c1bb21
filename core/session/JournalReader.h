#pragma once
// Reads a game's journal back (the lines of JournalFormat.h) and replays it
// into the game it records. Only whole lines count: a last line that was cut
// short (no line feed at its end) is left out, so the game is the one of the
// last event written in full. Any other damage makes the journal unreadable,
// and so does a line the rules of play rule out (JournalChecks.h): nothing
// is guessed. Total on any input: never a crash, never a hang.
#include "core/session/GameSession.h"
#include "core/session/SetShape.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace pryx {

enum class JournalStatus {
    Empty,      // nothing was written in full (or nothing at all)
    NotStarted, // a game was begun but none of its rounds set up
    Resumable,  // a game that did not reach its end
    Finished,   // a game that ended, or that the host ended
    Unreadable, // damaged, foreign, or from a newer version
};

struct JournalReading {
    JournalStatus status = JournalStatus::Empty;
    QString problem;       // when unreadable: what is wrong, and where
    int wholeLines = 0;    // lines read
    bool cutShort = false; // a cut-short last line was left out
    QString setPath;       // as written: compared with the catalogue, never used as it stands
    QByteArray setSha256;  // 64 lowercase hex digits
    SessionSnapshot game;  // the game as of the last whole line
    GameHistory history;   // its score log and the host's view settings
};

// Larger journals are refused unread; a game writes a few hundred lines.
constexpr qsizetype kJournalByteLimit = 16 * 1024 * 1024;
constexpr qsizetype kJournalLineLimit = 256 * 1024;

JournalReading ReadJournal(QByteArrayView bytes);
// The same, and every round must also be one the set has, in its order and
// with its titles: for the journal of the set the game would resume with.
JournalReading ReadJournal(QByteArrayView bytes, const SetShape &set);

} // namespace pryx
