#pragma once
// The question set as the game reads it: whether a round is there, its
// titles, each clue with its texts and media, and the answer time. Every
// value is looked up in the file when it is asked for, as the board always
// did; nothing of the set is held in memory.
#include "core/session/Clue.h"

#include <QString>
#include <array>

namespace pryx {

class ClueBook {
public:
    explicit ClueBook(QString setPath = QString()) : setPath_(std::move(setPath)) {}

    const QString &setPath() const { return setPath_; }

    // One value of the set, as ProfileLookup gives it.
    QString lookup(const QString &section, const QString &key, const QString &fallback) const;
    // The round's existence test: "Category0" of a normal round, "Category"
    // of the final, present (even empty) unless missing.
    bool roundPresent(int round) const;
    // A normal round's six titles; empty where the column has no category.
    std::array<QString, rules::kColumnCount> titles(int round) const;
    // Cell 0..29 of a normal round, its category the column's title.
    Clue cellClue(int round, int cell, bool dailyDouble) const;
    Clue finalClue() const;
    // A clue's picture as the set names it (cell -1: the final's); empty
    // when it has none.
    QString picture(int round, int cell) const;
    // The answer time in milliseconds ("Timer" of the first round).
    int answerTimeMilliseconds() const;

private:
    QString setPath_;
};

} // namespace pryx
