// Scores: the team keys (and the console's steps), judging a buzzed team,
// typed wagers and corrections, and the score log with its undo and redo.
// Every change of a score is made here, logged and announced once.
#include "core/session/GameSession.h"

#include <algorithm>
#include <limits>

namespace pryx {

namespace {

int32_t SaturatingAdd(int32_t score, int32_t delta)
{
    const qint64 sum = qint64(score) + delta;
    return static_cast<int32_t>(
        std::clamp<qint64>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

// The one rule of who may score now, and how.
GameSession::ScoreDecision GameSession::decideScore(int team, bool subtract, ScoreSource source) const
{
    ScoreDecision decision;
    const auto refuse = [&decision](Refusal refusal) {
        decision.refusal = refusal;
        return decision;
    };
    if (!gameRunning_)
        return refuse(Refusal::NoGame);
    if (!inputReady_)
        return refuse(Refusal::NotReady);
    const bool console = source == ScoreSource::Console;
    const int32_t step = subtract ? -currentValue_ : currentValue_;
    if (tvShown_) {
        // While its answer is on the TV, the team that buzzed is judged.
        if (buzz_.enabled && buzz_.winner == team && isBuzzableAnswerShown() && currentValue_ != 0) {
            decision.delta = step;
            decision.reason = console ? ScoreReason::ConsoleButton : ScoreReason::TeamKey;
            decision.judgesBuzz = true;
            return decision;
        }
        // The console also scores while the TV shows a daily double or the
        // final, once the step on the TV has a value of its own.
        if (!(console && clueOpen_ && (clue_.dailyDouble || clue_.final)))
            return refuse(Refusal::TvShown);
        if (!valueForClue_)
            return refuse(Refusal::NoValue);
    }
    if (currentValue_ == 0)
        return refuse(Refusal::NoValue);
    if (teams_ == 0)
        return refuse(Refusal::NoTeams);
    if (team < 1 || team > teams_)
        return refuse(Refusal::NoSuchTeam);
    decision.delta = step;
    if (console)
        decision.reason = ScoreReason::ConsoleButton;
    else
        decision.reason = clue_.dailyDouble || clue_.final ? ScoreReason::Wager : ScoreReason::TeamKey;
    return decision;
}

bool GameSession::canScore(int team, ScoreSource source) const
{
    return decideScore(team, false, source).refusal == Refusal::None;
}

Outcome GameSession::teamKey(int team, bool subtract, ScoreSource source)
{
    const ScoreDecision decision = decideScore(team, subtract, source);
    if (decision.refusal != Refusal::None)
        return {decision.refusal};
    changeScore(team, decision.delta, decision.reason);
    if (decision.judgesBuzz && subtract)
        rejectBuzz(); // the others may buzz again
    return {};
}

Outcome GameSession::setWager(int team, int32_t amount)
{
    if (!gameRunning_)
        return {Refusal::NoGame};
    if (!inputReady_)
        return {Refusal::NotReady};
    const int32_t limit = wagerLimit(team);
    if (limit < 0)
        return {team < 1 || team > teams_ ? Refusal::NoSuchTeam : Refusal::NoWagerNow};
    if (amount != -1 && (amount < 0 || amount > limit))
        return {Refusal::WagerInvalid};
    int32_t &wager = wagers_[size_t(team - 1)];
    if (wager != amount) {
        wager = amount;
        emit wagerChanged(team, amount);
    }
    return {};
}

Outcome GameSession::judgeWager(int team, bool right)
{
    if (!gameRunning_)
        return {Refusal::NoGame};
    if (!inputReady_)
        return {Refusal::NotReady};
    if (team < 1 || team > teams_)
        return {Refusal::NoSuchTeam};
    if (wagerLimit(team) < 0)
        return {Refusal::NoWagerNow};
    const int32_t amount = wager(team);
    if (amount < 0)
        return {Refusal::NoWagerTyped};
    if (isWagerJudged(team))
        return {Refusal::AlreadyJudged};
    // Judged from the moment its entry is told: the views hear it judged.
    wagerJudgements_[size_t(team - 1)] = int(log_.size());
    changeScore(team, right ? amount : -amount, ScoreReason::TypedWager);
    return {};
}

Outcome GameSession::correctScore(int team, int32_t total)
{
    if (!gameRunning_)
        return {Refusal::NoGame};
    if (!inputReady_)
        return {Refusal::NotReady};
    if (team < 1 || team > teams_)
        return {Refusal::NoSuchTeam};
    const qint64 change = qint64(total) - score(team);
    if (change < std::numeric_limits<int32_t>::min() || change > std::numeric_limits<int32_t>::max())
        return {Refusal::OutOfRange};
    if (change != 0)
        changeScore(team, static_cast<int32_t>(change), ScoreReason::Correction);
    return {};
}

Outcome GameSession::undo()
{
    if (!gameRunning_)
        return {Refusal::NoGame};
    if (!inputReady_)
        return {Refusal::NotReady};
    if (undoable_.isEmpty())
        return {Refusal::NothingToUndo};
    const int index = undoable_.takeLast();
    const ScoreEntry target = log_[index];
    // Undone newest first, so the team's score is still this entry's total
    // and taking its change back restores the score before it exactly.
    const ScoreEntry entry = applyScoreChange(target.team, -target.change, ScoreReason::Undo, target.number);
    undone_.append(index);
    announce(entry);
    return {};
}

Outcome GameSession::redo()
{
    if (!gameRunning_)
        return {Refusal::NoGame};
    if (!inputReady_)
        return {Refusal::NotReady};
    if (undone_.isEmpty())
        return {Refusal::NothingToRedo};
    const int index = undone_.takeLast();
    const ScoreEntry target = log_[index];
    const ScoreEntry entry = applyScoreChange(target.team, target.change, ScoreReason::Redo, target.number);
    undoable_.append(index);
    announce(entry);
    return {};
}

const ScoreEntry *GameSession::undoTarget() const
{
    return undoable_.isEmpty() ? nullptr : &log_[undoable_.last()];
}

const ScoreEntry *GameSession::redoTarget() const
{
    return undone_.isEmpty() ? nullptr : &log_[undone_.last()];
}

int32_t GameSession::changeScore(int team, int32_t delta, ScoreReason reason)
{
    const ScoreEntry entry = applyScoreChange(team, delta, reason, 0);
    undoable_.append(int(log_.size()) - 1);
    undone_.clear(); // a new change ends what could be made again
    announce(entry);
    return score(team);
}

ScoreEntry GameSession::applyScoreChange(int team, int32_t delta, ScoreReason reason, int target)
{
    int32_t &score = play_.Scores[size_t(team - 1)];
    const int32_t before = score;
    score = SaturatingAdd(score, delta);

    ScoreEntry entry;
    entry.number = int(log_.size()) + 1;
    entry.time = nowMs();
    entry.gameTime = entry.time - gameStartedAt_;
    entry.team = team;
    // Undo and redo concern the clue of the entry they act on.
    const ScoreEntry *of = target > 0 ? &log_[target - 1] : nullptr;
    entry.round = of ? of->round : clue_.round;
    entry.category = of ? of->category : clue_.category;
    entry.value = of ? of->value : clue_.value;
    entry.dailyDouble = of ? of->dailyDouble : clue_.dailyDouble;
    entry.final = of ? of->final : clue_.final;
    entry.cell = of ? of->cell : (clue_.round > 0 ? clue_.cell : -1);
    entry.change = score - before;
    entry.total = score;
    entry.reason = reason;
    entry.target = target;
    log_.append(entry);
    return entry;
}

void GameSession::announce(const ScoreEntry &entry)
{
    emit scoreChanged(entry.team, entry.change, entry.total, entry.reason);
    emit scoreLogged(entry);
}

void GameSession::clearWagers()
{
    wagerJudgements_.fill(-1);
    for (int team = 1; team <= int(wagers_.size()); ++team) {
        if (wagers_[size_t(team - 1)] == -1)
            continue;
        wagers_[size_t(team - 1)] = -1;
        emit wagerChanged(team, -1);
    }
}

} // namespace pryx
