// A resumed game on the board: the board comes back as the session restored
// it (round, played and removed cells, column titles, scores) without the
// opening cue or the board filling; the final, when it was not yet played,
// comes back at its picture.
#include "board/frmMain.h"

#include "core/session/SpokenPhrases.h"

#include "core/rules/PlayRules.h"
#include "game/GameContext.h"

namespace rules = pryx::rules;

void frmMain::ShowResumedBoard()
{
    const pryx::GameSession &session = Session();
    // A titled column with no cell left in play keeps its title in the stash.
    for (int column = 0; column < rules::kColumnCount; ++column) {
        const QString title = session.categoryTitle(column);
        const bool shown = session.titleShown(column);
        vseCategory[column]->setCaption(shown ? title : QString());
        StashedTitle[column] = shown ? QString() : title;
    }
    for (int cell = 0; cell < rules::kCellCount; ++cell) {
        vseQuestion[cell]->show();
        ShowCellState(cell);
    }
    ShowBoardRows(true);
    Form_Resize();
    show();
    for (int column = 0; column < rules::kColumnCount; ++column)
        vseCategory_RealignFrame(column);
    for (int cell = 0; cell < rules::kCellCount; ++cell)
        vseQuestion_RealignFrame(cell);
    if (session.tv().step == pryx::TvStep::FinalPicture)
        ShowFinalPictureAtOnce();
}

// The TV over the whole board with the final-round picture, as ZoomTV leaves it.
void frmMain::ShowFinalPictureAtOnce()
{
    vseTV->setCaption(QString());
    lblCategory->hide();
    lblValue->hide();
    vseTV->moveTo(rect());
    ShowPictureOnTV(context_.state.ScreenPictureIds[2]);
    vseTV->show();
    vseTV->raise();
    for (int i = 0; i < int(lblTeam2.size()); ++i) {
        lblTeam2[i]->setVisible(i < Teams);
        lblScore2[i]->setVisible(i < Teams);
    }
    vseTV->repaintNow();
    SpeakOnTv(pryx::FinalBegunPhrase());
}
