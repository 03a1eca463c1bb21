#pragma once
// The words a screen reader says for what happens in a game: one short
// phrase per event, the same in every window that speaks it.
#include "core/session/SessionTypes.h"

#include <QString>

namespace pryx {

class GameSession;

// The words on the daily-double and final pictures, which the room reads.
QString DailyDoubleWords();
QString FinalWords();
// The final's picture as it first appears: the final has begun.
QString FinalBegunPhrase();

// A text as one line: the line breaks of a fitted caption are spaces.
QString OneLine(const QString &text);

// "Team 1, $ 300"; for undo and redo, what was taken back or made again:
// "Undone: Team 1 plus $ 300, now $ 0".
QString ScorePhrase(const ScoreEntry &entry, const QString &teamName);

// "Round 2 begins", and where the ring is when it is given.
QString RoundBegunPhrase(int round, const QString &ring = QString());

// What the TV shows now, as its words; empty while it covers nothing or
// shows no words (a reveal's zoom).
QString TvWords(const GameSession &session);

} // namespace pryx
