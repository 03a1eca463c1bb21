// A round as the board shows it: the titles and values of a normal round
// with the rows hidden while they are written, or the empty grid of the
// final. The session sets the round up; the board follows.
#include "board/frmMain.h"

#include "core/rules/PlayRules.h"
#include "game/GameContext.h"

namespace rules = pryx::rules;

void frmMain::ShowBoardRows(bool Visible)
{
    vseCategories->setVisible(Visible);
    for (pryx::CaptionPanel *row : vseQuestions)
        row->setVisible(Visible);
}

void frmMain::ShowRound(int Round)
{
    DropCluePicture();
    // A title stashed in the last round must not come back in this one.
    StashedTitle.fill(QString());
    if (Round == 3)
        ShowFinalRound();
    else
        ShowNormalRound();
}

void frmMain::ShowNormalRound()
{
    ShowBoardRows(false);
    for (int column = 0; column < rules::kColumnCount; ++column)
        vseCategory[column]->setCaption(Session().categoryTitle(column));
    for (int cell = 0; cell < rules::kCellCount; ++cell) {
        vseQuestion[cell]->show();
        ShowCellState(cell);
    }
    if (!isVisible())
        show();
    Form_Resize();
    vseCategories->show();
    for (int column = 0; column < rules::kColumnCount; ++column)
        vseCategory_RealignFrame(column);
    for (int row = 0; row < rules::kRowCount; ++row) {
        vseQuestions[row]->show();
        for (int column = 0; column < rules::kColumnCount; ++column)
            vseQuestion_RealignFrame(row * rules::kColumnCount + column);
    }
}

// An empty grid; the TV then grows out of its middle with the final's picture.
void frmMain::ShowFinalRound()
{
    ShowBoardRows(false);
    for (int cell = 0; cell < rules::kCellCount; ++cell) {
        vseQuestion[cell]->show();
        ShowCellState(cell);
        vseCategory[cell % rules::kColumnCount]->setCaption(QString());
    }
    ShowBoardRows(true);
}
