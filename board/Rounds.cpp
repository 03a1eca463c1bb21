// Round progression: BeginRound sets up the round named by CurrentRound,
// skipping rounds the set lacks, and ends the game with the scores box.
#include "board/frmMain.h"

#include "core/rules/PlayRules.h"
#include "core/rules/Random.h"
#include "game/GameContext.h"
#include "game/SoundPlayer.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"

#include <QPointer>

namespace rules = pryx::rules;

void frmMain::BeginRound()
{
    if (BoardClosed())
        return;
    auto &state = context_.state;
    // Each skipped round starts the set-up over with the next one.
    for (;;) {
        context_.services.random->seed(static_cast<quint64>(context_.services.clock->nowMilliseconds()));
        const int round = state.CurrentRound;
        const QString present =
            round == 3 ? LookupInSet(rules::kFinalSection, QStringLiteral("Category"), rules::kNoCategory)
                       : LookupInSet(rules::RoundSection(round), rules::CategoryKey(0), rules::kNoCategory);
        if (present == rules::kNoCategory && round < 4) {
            ++state.CurrentRound;
            continue;
        }
        if (round == 1 || round == 2) {
            if (SetUpNormalRound(round))
                return;
            ++state.CurrentRound; // every column empty
            continue;
        }
        if (round == 3)
            SetUpFinalRound();
        else
            EndOfGame();
        return;
    }
}

void frmMain::ShowBoardRows(bool Visible)
{
    vseCategories->setVisible(Visible);
    for (pryx::CaptionPanel *row : vseQuestions)
        row->setVisible(Visible);
}

bool frmMain::SetUpNormalRound(int Round)
{
    auto &state = context_.state;
    ShowBoardRows(false);
    state.ClearedCells = 0;
    // A title stashed in the last round must not come back in this one.
    StashedTitle.fill(QString());
    std::array<QString, rules::kColumnCount> titles;
    for (int column = 0; column < rules::kColumnCount; ++column) {
        QString &title = titles[column];
        title = LookupInSet(rules::RoundSection(Round), rules::CategoryKey(column), rules::kNoCategory);
        if (title.isEmpty() || title == rules::kNoCategory) {
            title.clear();
            state.ClearedCells += rules::kRowCount;
        }
        vseCategory[column]->setCaption(title);
    }
    if (state.ClearedCells > 29)
        return false;

    context_.sound().play(pryx::Cue::BoardFill);
    std::array<bool, rules::kCellCount> inPlay{};
    std::array<pryx::CellState, rules::kCellCount> cells{};
    for (int cell = 0; cell < rules::kCellCount; ++cell) {
        inPlay[cell] = !titles[cell % rules::kColumnCount].isEmpty();
        cells[cell] = inPlay[cell] ? pryx::CellState::InPlay : pryx::CellState::Unused;
    }
    state.DailyDoubleCells = rules::DrawDailyDoubles(*context_.services.random, inPlay, state.ClearedCells);
    context_.session.beginRound(titles, cells);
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
    return true;
}

void frmMain::SetUpFinalRound()
{
    auto &state = context_.state;
    QPointer<frmMain> self(this);
    ShowBoardRows(false);
    StashedTitle.fill(QString());
    context_.session.beginRound({}, {}); // an empty grid: every cell unused
    for (int cell = 0; cell < rules::kCellCount; ++cell) {
        vseQuestion[cell]->show();
        ShowCellState(cell);
        vseCategory[cell % rules::kColumnCount]->setCaption(QString());
    }
    ShowBoardRows(true);
    state.ClearedCells = rules::kCellCount - 1; // closing the final clue makes 30
    SetTv(pryx::TvStep::Nothing);
    vseTV->setCaption(QString());
    ZoomTV(*vseQuestion[14], state.ScreenPictureIds[2]);
    if (self.isNull() || BoardClosed())
        return;
    SetTv(pryx::TvStep::FinalPicture, rules::kFinalCell);
    context_.session.openClue(FinalClue());
}

void frmMain::EndOfGame()
{
    auto &state = context_.state;
    QPointer<frmMain> self(this);
    context_.session.endGame();
    if (Teams > 0) {
        pryx::PromptRequest box;
        box.text = rules::ScoresBoxText(state.Scores, Teams);
        box.buttons = pryx::PromptButtons::Ok;
        box.icon = pryx::PromptIcon::None;
        box.title = rules::kScoresTitle;
        box.parent = this;
        box.textPixelSize = ScoresBoxPixelSize(); // 0 unless the room's view is on
        context_.services.prompts->ask(box);
        if (self.isNull() || BoardClosed())
            return;
    }
    context_.sound().play(pryx::Cue::Closing);
    close();
}
