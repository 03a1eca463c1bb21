#pragma once
// One clue as the game plays it, built in one place from the set (ClueBook):
// where it lies, what it is worth, its texts and its media.
#include "core/rules/PlayRules.h"

#include <QMetaType>
#include <QString>
#include <cstdint>

namespace pryx {

// A clue's media as the set names them: paths relative to the set's folder,
// resolved and checked only when they are used. Empty: the clue has none.
struct ClueMedia {
    QString picture;

    bool isEmpty() const { return picture.isEmpty(); }
    friend bool operator==(const ClueMedia &, const ClueMedia &) = default;
};

struct Clue {
    int round = 0;
    int cell = rules::kFinalCell; // 0..29, or -1 for the final
    QString category;
    int32_t value = 0; // the cell's dollars (the final: 0)
    QString answer;    // the clue the room sees first
    QString question;  // the reply
    bool dailyDouble = false;
    bool final = false;
    ClueMedia media;

    friend bool operator==(const Clue &, const Clue &) = default;
};

} // namespace pryx

Q_DECLARE_METATYPE(pryx::Clue)
