// The clue flow: choosing a cell, the TV's steps one click at a time (value,
// answer, question; the daily double; the final), the 3-second rule, the
// answer time, the host's override and the category reveal.
#include "core/session/GameSession.h"

namespace pryx {

namespace {

// Whole seconds, compared with nowSeconds(); noteClick() turns them into milliseconds for the
// views.
constexpr int kSecondsBetweenClicks = 3;

// Guards the indexing of cells_, so it must run before a cell number from outside is used; -1, the
// default of Step::cell, fails it.
bool ValidCell(int i)
{
    return i >= 0 && i < rules::kCellCount;
}

} // namespace

// Opens the clue and starts the zoom, but leaves the cell InPlay: stepDone() marks it Taken once
// the zoom has been shown.
Outcome GameSession::chooseCell(int cell)
{
    if (const Refusal refusal = inputRefusal(); refusal != Refusal::None)
        return {refusal};
    if (!ValidCell(cell))
        return {Refusal::NoSuchCell};
    if (tvShown_)
        return {Refusal::TvShown}; // the TV covers the board: no cell can be reached
    if (cells_[size_t(cell)] != CellState::InPlay) {
        // With teams a cleared board waits here, so that the last clue can still be scored.
        // Without teams roundCleared() moves on by itself.
        if (teams_ > 0 && play_.ClearedCells == rules::kCellCount) {
            nextRound(); // the round is over
            return {};
        }
        return {Refusal::NotInPlay};
    }
    // Choosing a cell is not held to the 3-second rule itself, but it starts the count for the
    // first click on the TV.
    noteClick(nowSeconds());
    setCurrentValue(rules::CellValue(cell, play_.CurrentRound));
    const bool dailyDouble = cell == play_.DailyDoubleCells[0] || cell == play_.DailyDoubleCells[1];
    Clue clue = book_.cellClue(play_.CurrentRound, cell, dailyDouble);
    clue.category = titles_[size_t(cell % rules::kColumnCount)];
    openClue(clue);
    // Must follow openClue(), which resets the flag to false. While it is false, decideScore()
    // refuses the console's steps on a daily double under the TV.
    valueForClue_ = !dailyDouble; // a daily double's steps are of 100, from its picture on
    if (dailyDouble)
        emit cueRequested(Cue::DailyDouble);
    setTv({TvStep::Nothing, 0});
    setTvShown(true);
    startStep({dailyDouble ? StepKind::ZoomToDailyDouble : StepKind::ZoomToAnswer, cell});
    return {};
}

// Each accepted click leaves the step now on the TV. Where a transition has to be shown first, the
// click only starts it and stepDone() sets the next TV step.
Outcome GameSession::clickTv()
{
    if (const Refusal refusal = inputRefusal(); refusal != Refusal::None)
        return {refusal};
    if (!tvShown_)
        return {Refusal::TvHidden};
    const qint64 now = nowSeconds();
    // After a click at second 10, one at 12 is refused and one at 13 is accepted.
    if (now - lastClickTime_ < kSecondsBetweenClicks)
        return {Refusal::TooSoon}; // an ignored click does not restart the count
    noteClick(now);
    const TvState tv = tv_;
    switch (tv.step) {
    // Nothing is on the TV between two steps, for instance while the thinking music plays; the
    // click still restarts the count.
    case TvStep::Nothing:
        break;
    case TvStep::FinalPicture:
        setTv({TvStep::Nothing, 0});
        // From here the final scores in steps of 100; openClue() had left it without a value of
        // its own.
        setCurrentValue(100);
        valueForClue_ = true;
        startStep({StepKind::FinalCategory, rules::kFinalCell});
        break;
    case TvStep::FinalCategory:
        setTv({TvStep::Nothing, 0});
        startStep({StepKind::FinalAnswer, rules::kFinalCell});
        break;
    case TvStep::DailyDoublePicture:
        if (ValidCell(tv.cell))
            startStep({StepKind::DailyDoubleAnswer, tv.cell});
        break;
    case TvStep::Answer:
        // Comes before setTv(), so that whoever hears tvChanged already finds the reply marked as
        // shown and the answer time stopped.
        showReply();
        setTv({TvStep::Question, 0});
        break;
    case TvStep::Question:
        closeTv();
        break;
    }
    return {};
}

// Carries on from a step that has ended: it puts the result on the TV, starts the next step of a
// chain, or moves the round on.
void GameSession::stepDone(const Step &step)
{
    switch (step.kind) {
    case StepKind::Opening:
        if (!gameRunning_)
            return;
        play_.CurrentRound = 1;
        beginRound();
        // beginRound() can run through to the end of the game when the set has no playable round,
        // so gameRunning_ is read again.
        if (gameRunning_)
            inputReady_ = true;
        return;
    case StepKind::ZoomToAnswer:
        startAnswerTimer();
        setTv({TvStep::Answer, step.cell});
        setCell(step.cell, CellState::Taken);
        return;
    case StepKind::ZoomToDailyDouble:
        setTv({TvStep::DailyDoublePicture, step.cell});
        setCurrentValue(100);
        valueForClue_ = true;
        setCell(step.cell, CellState::Taken);
        return;
    case StepKind::DailyDoubleAnswer:
        startAnswerTimer();
        setTv({TvStep::Answer, step.cell});
        return;
    case StepKind::ZoomToFinal:
        setTv({TvStep::FinalPicture, rules::kFinalCell});
        openClue(book_.finalClue());
        return;
    case StepKind::FinalCategory:
        emit cueRequested(Cue::FinalCategory);
        setTv({TvStep::FinalCategory, rules::kFinalCell});
        return;
    case StepKind::FinalAnswer:
        setAnswerDeadline(0); // the final's answer has no answer time
        setMusicDeadline(nowMs() + CueLengthMilliseconds(Cue::ThinkingMusic));
        // The TV step stays at Nothing during the music; Answer is set only when this step ends,
        // which is what makes the next click show the question.
        startStep({StepKind::ThinkingMusic, rules::kFinalCell});
        return;
    case StepKind::ThinkingMusic:
        setMusicDeadline(0);
        // The game may have ended while the music played.
        if (gameRunning_)
            setTv({TvStep::Answer, rules::kFinalCell});
        return;
    case StepKind::RevealTitle:
        setTvShown(false);
        revealFrom(step.column + 1);
        return;
    case StepKind::RoundCleared:
        roundCleared(step.round);
        return;
    case StepKind::ScoresBox:
        emit cueRequested(Cue::Closing);
        startStep({StepKind::CloseBoard});
        return;
    case StepKind::CloseBoard:
        return;
    }
}

void GameSession::noteClick(qint64 seconds)
{
    lastClickTime_ = seconds;
    // A click at second 50 gives 53000. Two clicks within the same second give the same value, so
    // the second one is not announced.
    const qint64 next = (seconds + kSecondsBetweenClicks) * 1000;
    if (next == nextClickAt_)
        return;
    nextClickAt_ = next;
    emit nextClickChanged(next);
}

void GameSession::openClue(const Clue &clue)
{
    // All state of the previous clue is replaced before clueOpened is emitted, so listeners read
    // only the new clue. The buzzers are worked out last, from the finished state.
    clearWagers();
    valueForClue_ = false;
    pictureProblem_.clear();
    clue_ = clue;
    clueOpen_ = true;
    replyShown_ = false;
    freshBuzz(); // a new clue: nobody has buzzed, nobody sits out
    emit clueOpened(clue_);
    updateBuzzersOpen();
}

void GameSession::showReply()
{
    setAnswerDeadline(0);
    // replyShown is emitted at most once per clue, and not at all when no clue is open.
    if (!clueOpen_ || replyShown_)
        return;
    replyShown_ = true;
    emit replyShown();
    updateBuzzersOpen();
}

// clue_ and currentValue_ are kept on purpose: with the TV hidden, decideScore() still uses them
// for the team keys until another clue is opened.
void GameSession::closeTv()
{
    setAnswerDeadline(0);
    setTvShown(false);
    ++play_.ClearedCells;
    if (clueOpen_) {
        clueOpen_ = false;
        pictureProblem_.clear();
        freshBuzz();
        emit clueClosed();
    }
    if (play_.ClearedCells != rules::kCellCount)
        return;
    // The step carries its round, so that roundCleared() can ignore it if the host has moved on
    // during the chime.
    const int round = play_.CurrentRound;
    if (round < 2) {
        // Presses and keys are handled during the chime; a press on an
        // empty cell (with teams) or Shift+Alt+Ctrl+N may move on meanwhile.
        startStep({StepKind::RoundCleared, -1, -1, round});
        return;
    }
    roundCleared(round);
}

Outcome GameSession::answerTimeUp()
{
    // A deadline of 0 means that no answer time is running.
    if (!gameRunning_ || answerDeadline_ == 0)
        return {Refusal::NoGame};
    setAnswerDeadline(0); // once per answer
    emit cueRequested(Cue::TimesUp);
    return {};
}

void GameSession::startAnswerTimer()
{
    setAnswerDeadline(nowMs() + answerTime_);
}

// Works as a toggle: an InPlay cell goes Out and the count rises, say from 12 to 13; a Taken or
// Out cell comes back and it falls to 12 again. Unused cells were counted when the round was set
// up, so they are refused.
Outcome GameSession::overrideCell(int cell)
{
    if (const Refusal refusal = inputRefusal(); refusal != Refusal::None)
        return {refusal};
    if (!ValidCell(cell))
        return {Refusal::NoSuchCell};
    if (tvShown_)
        return {Refusal::TvShown};
    // No sound, no TV, and no check whether the round is over.
    switch (cells_[size_t(cell)]) {
    case CellState::Unused:
        return {Refusal::NotInPlay};
    case CellState::InPlay:
        ++play_.ClearedCells;
        setCell(cell, CellState::Out);
        emit cellOverridden(cell, CellState::Out);
        return {};
    case CellState::Taken:
    case CellState::Out:
        --play_.ClearedCells;
        setCell(cell, CellState::InPlay);
        emit cellOverridden(cell, CellState::InPlay);
        return {};
    }
    return {};
}

Outcome GameSession::revealTitles()
{
    if (const Refusal refusal = inputRefusal(); refusal != Refusal::None)
        return {refusal};
    if (tvShown_)
        return {Refusal::TvShown};
    noteClick(nowSeconds());
    revealFrom(0);
    return {};
}

// The next title shown over its column, from `column` on; columns without
// one are skipped without a pause.
void GameSession::revealFrom(int column)
{
    // Shows one title per call. stepDone() calls again with the next column, and the reveal ends
    // when no column with a title is left.
    for (int c = column; c < rules::kColumnCount; ++c) {
        if (!titleShown(c))
            continue;
        setTv({TvStep::Nothing, 0});
        setTvShown(true);
        startStep({StepKind::RevealTitle, -1, c});
        return;
    }
}

// Only asks for the music to stop. The deadline and the TV change when the ThinkingMusic step
// itself ends, in stepDone().
Outcome GameSession::endThinkingMusic()
{
    if (!gameRunning_)
        return {Refusal::NoGame};
    for (const Step &step : steps_)
        if (step.kind == StepKind::ThinkingMusic) {
            emit musicCutShort();
            return {};
        }
    return {Refusal::NoMusic};
}

// ---- State changes, each told once -------------------------------------------

void GameSession::setCell(int i, CellState state)
{
    if (!ValidCell(i) || cells_[size_t(i)] == state)
        return;
    cells_[size_t(i)] = state;
    emit cellChanged(i, state);
}

// The buzzers depend on what the TV shows, so they are worked out again after every real change.
void GameSession::setTv(const TvState &state)
{
    if (tv_ == state)
        return;
    tv_ = state;
    emit tvChanged(tv_);
    updateBuzzersOpen();
}

// Leaves tv_ as it was: after closeTv() it still holds Question until the next clue or reveal
// resets it.
void GameSession::setTvShown(bool shown)
{
    if (tvShown_ == shown)
        return;
    tvShown_ = shown;
    emit tvShownChanged(shown);
}

// At 0 no score step is possible: decideScore() answers NoValue.
void GameSession::setCurrentValue(int32_t dollars)
{
    if (currentValue_ == dollars)
        return;
    currentValue_ = dollars;
    emit currentValueChanged(dollars);
}

void GameSession::setAnswerDeadline(qint64 milliseconds)
{
    if (answerDeadline_ == milliseconds)
        return;
    answerDeadline_ = milliseconds;
    emit answerTimerChanged(answerDeadline_);
}

void GameSession::setMusicDeadline(qint64 milliseconds)
{
    if (musicDeadline_ == milliseconds)
        return;
    musicDeadline_ = milliseconds;
    emit musicChanged(milliseconds);
}

} // namespace pryx
