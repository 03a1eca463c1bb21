// Resuming a game from its journal: the board comes back as it stood (round,
// played and removed cells, column titles, daily doubles, scores) without the
// opening cue or the board filling.
//
// A clue that was on the TV when the game stopped counts as played, and the
// board comes back with the TV closed: the room has seen its answer, and the
// team keys score its value, so the host credits what was won and goes on,
// exactly as after closing the TV. Showing it again would let the room see
// the answer twice and would restart its answer time. The final round is the
// exception: nothing of it can be scored before its TV closes, so until then
// it comes back at its picture and is played from there.
#include "board/frmMain.h"

#include "core/rules/PlayRules.h"
#include "game/GameContext.h"
#include "platform/Clock.h"

namespace rules = pryx::rules;

pryx::Clue frmMain::ClueOfRound(int Round, int Index, bool DailyDouble) const
{
    pryx::Clue clue;
    clue.round = Round;
    clue.cell = Index;
    const rules::ClueKeys keys = rules::ClueKeysFor(Round, Index);
    clue.answer = LookupInSet(keys.section, keys.answerKey, keys.answerKey);
    clue.question = LookupInSet(keys.section, keys.questionKey, keys.questionKey);
    if (Index == rules::kFinalCell) {
        clue.category = LookupInSet(rules::kFinalSection, QStringLiteral("Category"), QStringLiteral("Category"));
        clue.final = true;
        return clue;
    }
    const QString title =
        LookupInSet(rules::RoundSection(Round), rules::CategoryKey(Index % rules::kColumnCount), rules::kNoCategory);
    clue.category = title == rules::kNoCategory ? QString() : title;
    clue.value = rules::CellValue(Index, Round);
    clue.dailyDouble = DailyDouble;
    return clue;
}

void frmMain::ResumeGame(const pryx::SessionSnapshot &Game)
{
    if (BoardClosed())
        return;
    pryx::SessionSnapshot game = Game;
    game.teams = qBound(0, game.teams, 10);
    game.round = qBound(1, game.round, 3);
    PrepareTeams(game.teams);

    if (game.clue.round != 0)
        game.clue = ClueOfRound(game.clue.round, game.clue.cell, game.clue.dailyDouble);
    const bool finalPlayed = game.clue.final && !game.clueOpen;
    const bool finalOnTv = game.round == 3 && !finalPlayed;
    if (finalOnTv) {
        game.clue = ClueOfRound(3, rules::kFinalCell, false);
        game.clueOpen = true;
        game.clearedCells = rules::kCellCount - 1; // closing the final's TV makes 30
    } else if (game.clueOpen) {
        if (game.clue.cell >= 0)
            game.cells[size_t(game.clue.cell)] = pryx::CellState::Taken;
        ++game.clearedCells; // as closing its TV would have counted it
        game.clueOpen = false;
    }
    context_.session.restore(game);
    if (game.clue.round == 0)
        SetCurrentValue(0);
    else if (game.clue.dailyDouble || game.clue.final)
        SetCurrentValue(100);
    else
        SetCurrentValue(static_cast<int16_t>(game.clue.value));

    // A titled column with no cell left in play keeps its title in the stash.
    for (int column = 0; column < rules::kColumnCount; ++column) {
        const QString &title = game.titles[size_t(column)];
        const bool inPlay = !ColumnEmpty(column);
        vseCategory[column]->setCaption(inPlay ? title : QString());
        StashedTitle[column] = inPlay ? QString() : title;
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

    LastClickTime = context_.services.clock->nowSeconds();
    SetTv(pryx::TvStep::Question);
    if (finalOnTv)
        ShowFinalPictureAtOnce();
    inputReady_ = true;

    // Without teams a cleared board moves on by itself, as its last TV close would have.
    auto &state = context_.state;
    if (!finalOnTv && Teams == 0 && state.ClearedCells == rules::kCellCount) {
        ++state.CurrentRound;
        BeginRound();
    }
}

// The TV over the whole board with the final-round picture, as ZoomTV leaves it.
void frmMain::ShowFinalPictureAtOnce()
{
    SetTv(pryx::TvStep::Nothing);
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
    SetTv(pryx::TvStep::FinalPicture, rules::kFinalCell);
}
