#pragma once
// What every window reaches: the shared state, the game as a model, the
// platform seams and the sound. The program owns one for its whole run and hands it to each window
// it creates.
#include "core/session/GameSession.h"
#include "game/GameState.h"
#include "game/Services.h"

#include <QString>
#include <memory>

namespace pryx {

class Sleeper;
class SoundPlayer;
class GameJournal;

struct GameContext {
    GameContext(Services seams, const QString &programFolder);
    ~GameContext();
    GameContext(const GameContext &) = delete;
    GameContext &operator=(const GameContext &) = delete;

    SoundPlayer &sound() { return *services.sound; }
    // The journal that follows the session; null when games are not journaled.
    GameJournal *journal() { return journal_.get(); }

    GameState state;
    GameSession session;
    Services services;

private:
    std::unique_ptr<Sleeper> ownSleeper_;       // when the seams bring none
    std::unique_ptr<SoundPlayer> librarySound_; // when the seams bring none
    std::unique_ptr<GameJournal> journal_;
};

} // namespace pryx
