#include "game/GameContext.h"

#include "game/Startup.h"

namespace pryx {

GameContext::GameContext(Services seams, const QString &programFolder) : services(seams)
{
    state.ProgramFolder = WithTrailingSeparator(programFolder);
}

} // namespace pryx
