// Round progression: each round is set up from the set, skipping the rounds
// it lacks; past the last round the game ends with the scores.
#include "core/session/GameSession.h"

namespace pryx {

void GameSession::nextRound()
{
    ++play_.CurrentRound;
    beginRound();
}

void GameSession::beginRound()
{
    // Each skipped round starts the set-up over with the next one.
    for (;;) {
        random_->seed(static_cast<quint64>(nowMs()));
        const int round = play_.CurrentRound;
        if (round < 4 && !book_.roundPresent(round)) {
            ++play_.CurrentRound;
            continue;
        }
        if (round == 1 || round == 2) {
            if (setUpNormalRound(round))
                return;
            ++play_.CurrentRound; // every column empty
            continue;
        }
        if (round == 3)
            setUpFinalRound();
        else
            endOfGame();
        return;
    }
}

bool GameSession::setUpNormalRound(int round)
{
    const std::array<QString, rules::kColumnCount> titles = book_.titles(round);
    int cleared = 0;
    for (const QString &title : titles)
        if (title.isEmpty())
            cleared += rules::kRowCount; // the column's cells count as used
    play_.ClearedCells = static_cast<int16_t>(cleared);
    if (cleared > rules::kCellCount - 1)
        return false;

    emit cueRequested(Cue::BoardFill);
    std::array<bool, rules::kCellCount> inPlay{};
    for (int cell = 0; cell < rules::kCellCount; ++cell) {
        inPlay[size_t(cell)] = !titles[size_t(cell % rules::kColumnCount)].isEmpty();
        cells_[size_t(cell)] = inPlay[size_t(cell)] ? CellState::InPlay : CellState::Unused;
    }
    play_.DailyDoubleCells = rules::DrawDailyDoubles(*random_, inPlay, cleared);
    titles_ = titles;
    emit roundBegun(round);
    return true;
}

void GameSession::setUpFinalRound()
{
    titles_.fill(QString());
    cells_.fill(CellState::Unused);             // an empty grid
    play_.ClearedCells = rules::kCellCount - 1; // closing the final clue makes 30
    emit roundBegun(3);
    setTv({TvStep::Nothing, 0});
    setTvShown(true);
    startStep({StepKind::ZoomToFinal, rules::kFinalCell});
}

void GameSession::endOfGame()
{
    endGame(GameEnd::Finished);
    if (teams_ > 0) {
        startStep({StepKind::ScoresBox});
        return;
    }
    emit cueRequested(Cue::Closing);
    startStep({StepKind::CloseBoard});
}

// The board is cleared (after the chime in the first round): without teams
// the next round follows at once; with teams the board waits for a press on
// an empty cell, so that the last score can be entered.
void GameSession::roundCleared(int round)
{
    if (!gameRunning_ || play_.CurrentRound != round)
        return; // the next round was set up meanwhile
    if (teams_ == 0)
        nextRound();
}

Outcome GameSession::endRound()
{
    if (const Refusal refusal = inputRefusal(); refusal != Refusal::None)
        return {refusal};
    if (tvShown_)
        return {Refusal::TvShown};
    nextRound();
    return {};
}

Outcome GameSession::quitGame()
{
    if (const Refusal refusal = inputRefusal(); refusal != Refusal::None)
        return {refusal};
    if (tvShown_)
        return {Refusal::TvShown};
    endGame(GameEnd::Quit);
    startStep({StepKind::CloseBoard});
    return {};
}

} // namespace pryx
