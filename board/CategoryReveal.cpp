// A click on the category row shows every titled category of the round on
// the TV, one after another: the session steps through the titles, the
// board zooms each one out of its panel and lets it stand.
#include "board/frmMain.h"

#include "game/GameContext.h"

#include <QPointer>

namespace {

constexpr int kTitleStandsMs = 2500;

} // namespace

void frmMain::vseCategory_Click(int Index)
{
    Q_UNUSED(Index); // every category is shown, whichever was clicked
    if (BoardClosed())
        return;
    AnnounceRefusal(Session().revealTitles());
}

bool frmMain::RevealBusy() const
{
    for (const pryx::Step &step : Session().pendingSteps())
        if (step.kind == pryx::StepKind::RevealTitle)
            return true;
    return false;
}

bool frmMain::ShowRevealedTitle(int Column)
{
    QPointer<frmMain> self(this);
    pryx::CaptionPanel &title = *vseCategory[Column];
    ZoomTV(title, context_.state.ScreenPictureIds[0]);
    if (self.isNull() || closed_)
        return false;
    SpeakRevealedTitle(Column);
    if (!Pause(kTitleStandsMs))
        return false;
    vseTV->hide();
    return true;
}
