#pragma once
// The state the windows share for the whole run of the program.
#include "game/SoundApi.h"

#include <QLibrary>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace pryx {

struct GameState {
    // 1 and 2 normal rounds, 3 final; anything else means the game is over.
    int16_t CurrentRound = 1;
    QString ChosenSetPath;
    std::array<int32_t, 10> Scores{};
    std::array<int16_t, 2> DailyDoubleCells{};
    int16_t ClearedCells = 0;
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
