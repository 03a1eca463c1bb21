#pragma once
// The state the windows share for the whole run of the program. The state of
// play (CurrentRound, Scores, DailyDoubleCells, ClearedCells) is the game
// session's: it alone changes it.
#include "game/SoundApi.h"

#include <QLibrary>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace pryx {

// The chosen set, the pictures and the two libraries.
struct GameState {
    QString ChosenSetPath;
    std::array<int32_t, 4> ScreenPictureIds{400, 401, 402, 403};
    // Null while not loaded; every use of a library is skipped then.
    std::unique_ptr<QLibrary> PictureLibrary;
    std::unique_ptr<QLibrary> SoundLibrary;
    int32_t CurrentSound = 0;

    SoundApi Sound;        // bound while SoundLibrary is loaded
    PictureApi Pictures;   // bound while PictureLibrary is loaded
    QString ProgramFolder; // the program's folder, ending in "/"
};

} // namespace pryx
