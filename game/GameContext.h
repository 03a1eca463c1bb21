#pragma once
// What every window reaches: the shared state and the platform seams. The
// program owns one for its whole run and hands it to each window it creates.
#include "game/GameState.h"
#include "game/Services.h"

#include <QString>

namespace pryx {

struct GameContext {
    GameContext(Services seams, const QString &programFolder);
    GameContext(const GameContext &) = delete;
    GameContext &operator=(const GameContext &) = delete;

    GameState state;
    Services services;
};

} // namespace pryx
