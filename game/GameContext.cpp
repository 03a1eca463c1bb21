#include "game/GameContext.h"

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
}

GameContext::~GameContext() = default;

} // namespace pryx
