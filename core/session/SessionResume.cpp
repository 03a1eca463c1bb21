// Resuming a game from its journal: the game comes back as it stood (round,
// played and removed cells, column titles, daily doubles, scores) without
// the opening cue or the board filling.
//
// A clue that was on the TV when the game stopped counts as played, and the
// game comes back with the TV closed: the room has seen its answer, and the
// team keys score its value, so the host credits what was won and goes on,
// exactly as after closing the TV. Showing it again would let the room see
// the answer twice and would restart its answer time. The final round is the
// exception: nothing of it can be scored before its TV closes, so until then
// it comes back at its picture and is played from there.
#include "core/session/GameSession.h"

namespace pryx {

Outcome GameSession::resumeGame(const SessionSnapshot &game, const QString &setPath, const GameHistory &history)
{
    resetGame(game.teams, setPath);
    restore(fixedForResume(game));
    restoreHistory(history);
    emit gameBegun(true);
    // Without teams a cleared board moves on by itself, as its last TV close would have.
    if (tv_.step != TvStep::FinalPicture && teams_ == 0 && play_.ClearedCells == rules::kCellCount)
        nextRound();
    return {};
}

SessionSnapshot GameSession::fixedForResume(const SessionSnapshot &saved) const
{
    SessionSnapshot game = saved;
    game.teams = qBound(0, game.teams, 10);
    game.round = qBound(1, game.round, 3);
    // The journal keeps no texts: the clue is built again from the set.
    if (game.clue.round != 0)
        game.clue = game.clue.cell == rules::kFinalCell
                        ? book_.finalClue()
                        : book_.cellClue(game.clue.round, game.clue.cell, game.clue.dailyDouble);
    const bool finalPlayed = game.clue.final && !game.clueOpen;
    if (game.round == 3 && !finalPlayed) {
        game.clue = book_.finalClue();
        game.clueOpen = true;
        game.clearedCells = rules::kCellCount - 1; // closing the final's TV makes 30
    } else if (game.clueOpen) {
        if (game.clue.cell >= 0 && game.clue.cell < rules::kCellCount)
            game.cells[size_t(game.clue.cell)] = CellState::Taken;
        ++game.clearedCells; // as closing its TV would have counted it
        game.clueOpen = false;
    }
    return game;
}

void GameSession::restore(const SessionSnapshot &game)
{
    play_.CurrentRound = static_cast<int16_t>(game.round);
    play_.DailyDoubleCells = game.dailyDoubles;
    play_.ClearedCells = static_cast<int16_t>(game.clearedCells);
    play_.Scores = game.scores;
    titles_ = game.titles;
    cells_ = game.cells;
    clue_ = game.clue;
    clueOpen_ = game.clueOpen;
    if (clue_.round == 0)
        currentValue_ = 0;
    else if (clue_.dailyDouble || clue_.final)
        currentValue_ = 100;
    else
        currentValue_ = clue_.value;
    // The final at its picture has no value of its own yet.
    valueForClue_ = !(clueOpen_ && clue_.final);
    lastClickTime_ = nowSeconds();
    nextClickAt_ = (lastClickTime_ + 3) * 1000;
    if (clueOpen_ && clue_.final) {
        // The final at its picture, the TV over the whole board.
        tv_ = {TvStep::FinalPicture, rules::kFinalCell};
        tvShown_ = true;
    }
    inputReady_ = true;
}

// The score log as it was, its entries' clues named from the set, and the
// undo and redo stacks as its entries left them; the game's time goes on
// from its last entry.
void GameSession::restoreHistory(const GameHistory &history)
{
    view_ = history.view;
    std::array<std::array<QString, rules::kColumnCount>, 2> titles;
    std::array<bool, 2> titlesRead{};
    for (ScoreEntry entry : history.log) {
        if (entry.team < 1 || entry.team > teams_)
            continue;
        entry.number = int(log_.size()) + 1;
        if (entry.round >= 1 && entry.round <= 2 && entry.cell >= 0 && entry.cell < rules::kCellCount) {
            const size_t r = size_t(entry.round - 1);
            if (!titlesRead[r])
                titles[r] = book_.titles(entry.round);
            titlesRead[r] = true;
            entry.category = titles[r][size_t(entry.cell % rules::kColumnCount)];
        } else if (entry.final) {
            entry.category = clue_.final ? clue_.category : book_.finalClue().category;
        }
        const int index = int(log_.size());
        if (entry.reason == ScoreReason::Undo && !undoable_.isEmpty())
            undone_.append(undoable_.takeLast());
        else if (entry.reason == ScoreReason::Redo && !undone_.isEmpty())
            undoable_.append(undone_.takeLast());
        else if (entry.reason != ScoreReason::Undo && entry.reason != ScoreReason::Redo) {
            undoable_.append(index);
            undone_.clear();
        }
        log_.append(entry);
    }
    if (!log_.isEmpty())
        gameStartedAt_ = nowMs() - log_.last().gameTime;
    for (ScoreEntry &entry : log_)
        entry.time = gameStartedAt_ + entry.gameTime;
}

} // namespace pryx
