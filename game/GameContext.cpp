#include "game/GameContext.h"

#include "core/rules/Random.h"
#include "game/GameJournal.h"
#include "game/SoundPlayer.h"
#include "game/Startup.h"
#include "platform/Clock.h"
#include "platform/Sleeper.h"

namespace pryx {

GameContext::GameContext(Services seams, const QString &programFolder) : services(seams)
{
    state.ProgramFolder = WithTrailingSeparator(programFolder);
    if (!services.sleeper) {
        ownSleeper_ = std::make_unique<EventLoopSleeper>();
        services.sleeper = ownSleeper_.get();
    }
    if (!services.sound) {
        librarySound_ = std::make_unique<LibrarySoundPlayer>(state, *services.sleeper);
        services.sound = librarySound_.get();
    }
    // The rules read the game's clock and draw the daily doubles through the seams.
    session.setClock(services.clock);
    if (services.random)
        session.setRandom(services.random);
    // First to follow the session, so an event is on disk before any view hears of it.
    if (services.journal)
        journal_ = std::make_unique<GameJournal>(session, *services.journal);
}

GameContext::~GameContext() = default;

} // namespace pryx
