#pragma once
// The lines of a game's journal: one event per line, each a JSON object with
// its kind ("e") and the format's version ("v"), ending in a line feed. The
// first line names the set (path and SHA-256 of its bytes); the rest follow
// the game model as it changes. Read back by ReadJournal (JournalReader.h).
//
//   set       journal "PryxTriv", path, sha256       the set chosen (first line)
//   teams     teams                                  a game starts, scores 0
//   round     round, titles[6], cells, dd[2], cleared
//   clue      round, cell, dd, final, cleared        a clue opened
//   cell      cell, state, cleared                   a cell changed
//   override  cell, state, cleared                   the host put a cell back or took it off
//   closed    cleared                                the clue's TV closed
//   score     team, delta, total, reason, ms[, target]  a score changed (replayed by its total; an entry
//                                                   of the score log, undo and redo naming their entry)
//   view      roomView, fullScreen                   the host's view settings changed
//   over      -                                      the game ended
//   quit      -                                      the host ended it early
//   resumed   the whole game (as "round" plus teams, scores[10], clue{round, cell, dd, final}, open)
//
// cells: 30 letters, u unused, i in play, t taken, o out; state: "unused",
// "inPlay", "taken", "out". Kinds this version does not know are skipped.
#include "core/session/GameSession.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace pryx::journal {

constexpr int kVersion = 1;
inline const QString kJournalName = QStringLiteral("PryxTriv");

QByteArray SetLine(const QString &setPath, const QByteArray &sha256Hex);
QByteArray TeamsLine(int teams);
QByteArray RoundLine(int round, const std::array<QString, rules::kColumnCount> &titles,
                     const std::array<CellState, rules::kCellCount> &cells, const std::array<int16_t, 2> &dailyDoubles,
                     int clearedCells);
QByteArray ClueLine(const Clue &clue, int clearedCells);
QByteArray CellLine(int cell, CellState state, int clearedCells);
QByteArray OverrideLine(int cell, CellState state, int clearedCells);
QByteArray ClosedLine(int clearedCells);
QByteArray ScoreLine(int team, int32_t delta, int32_t total, ScoreReason reason);
// The same with what the score log needs of it: the game's time and, for
// undo and redo, the entry they act on.
QByteArray ScoreLine(const ScoreEntry &entry);
// A score line's reason; empty for one this version does not know.
std::optional<ScoreReason> ReasonFromValue(const QJsonValue &value);
// The host's view settings, whenever one changes.
QByteArray ViewLine(const ViewSettings &view);
QByteArray OverLine();
QByteArray QuitLine();
QByteArray ResumedLine(const SessionSnapshot &game);

// The 30 letters of a board, and back (false on anything else).
QByteArray CellLetters(const std::array<CellState, rules::kCellCount> &cells);
bool ParseCellLetters(const QString &letters, std::array<CellState, rules::kCellCount> &cells);

// SHA-256 in 64 lowercase hex digits.
QByteArray Sha256Hex(QByteArrayView bytes);
// Of a file's bytes; empty when it cannot be read.
QByteArray FileSha256(const QString &path);

} // namespace pryx::journal
