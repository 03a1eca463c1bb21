// A click on the category row shows every titled category of the round on
// the TV, one after another.
#include "board/frmMain.h"

#include "game/GameContext.h"
#include "platform/Clock.h"

void frmMain::vseCategory_Click(int Index)
{
    Q_UNUSED(Index); // every category is shown, whichever was clicked
    if (revealBusy_)
        return;
    NoteClickTime(context_.services.clock->nowSeconds());
    revealBusy_ = true;
    for (int c = 0; c < 6; ++c) {
        if (vseCategory[c]->caption().isEmpty())
            continue;
        ZoomTV(*vseCategory[c], context_.state.ScreenPictureIds[0]);
        if (closed_ || !Pause(2500))
            return;
        vseTV->hide();
        context_.session.setTvShown(false);
    }
    revealBusy_ = false;
}
