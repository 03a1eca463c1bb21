#pragma once
// The rules of play a journal's game must keep, line after line: what the
// board can reach and what it cannot. Each check gives why the game cannot
// be, or empty text when it can. A journal that breaks one is refused whole.
#include "core/session/GameSession.h"
#include "core/session/SetShape.h"

#include <QString>

namespace pryx::journal {

// The game as it stands after a line: the board of its round (columns with
// and without a category, daily doubles in titled cells, the cleared count
// the cells make), the clue it names and the scores of its teams.
QString ImpossibleGame(const SessionSnapshot &game);

// A round set up after `before` (`first`: the game's first round); with the
// set, the round must be the set's next one and carry its titles.
QString ImpossibleRound(const SessionSnapshot &before, bool first, const SessionSnapshot &round, const SetShape *set);
// A resumed game's round and titles as the set has them.
QString NotTheSetsRound(const SessionSnapshot &game, const SetShape &set);
// A clue opened on the board of `before`.
QString ImpossibleClue(const SessionSnapshot &before, const Clue &clue);
// The clue's TV closed.
QString ImpossibleClose(const SessionSnapshot &before);
// A cell changed on the board of `before`.
QString ImpossibleCellChange(const SessionSnapshot &before, int cell, CellState state);
// A team's score changed by `delta` to `total`.
QString ImpossibleScore(const SessionSnapshot &before, int team, qint64 delta, qint64 total);

} // namespace pryx::journal
