// The cues the rules of play start without waiting for them.
#include "board/frmMain.h"

#include "app/Game.h"
#if __has_include("app/PlayCue.h")
#include "app/PlayCue.h"
#define PRYX_HAVE_PLAYCUE 1
#endif

void frmMain::PlayCueNoWait(int32_t Cue)
{
#ifdef PRYX_HAVE_PLAYCUE
    PlayCue(game_.state, Cue, false);
#else
    Q_UNUSED(Cue);
#endif
}
