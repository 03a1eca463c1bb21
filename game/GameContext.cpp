#include "game/GameContext.h"

#include "game/GameJournal.h"
#include "game/SoundPlayer.h"
#include "game/Startup.h"

namespace pryx {

GameContext::GameContext(Services seams, const QString &programFolder) : services(seams)
{
    state.ProgramFolder = WithTrailingSeparator(programFolder);
    if (!services.sound) {
        librarySound_ = std::make_unique<LibrarySoundPlayer>(state, *services.sleeper);
        services.sound = librarySound_.get();
    }
    // First to follow the session, so an event is on disk before any view hears of it.
    if (services.journal)
        journal_ = std::make_unique<GameJournal>(session, state, *services.journal);
}

GameContext::~GameContext() = default;

} // namespace pryx
