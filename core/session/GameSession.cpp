#include "core/session/GameSession.h"

#include "core/session/Wagers.h"

#include <QMetaMethod>
#include <QtDebug>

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

bool ValidCell(int i)
{
    return i >= 0 && i < rules::kCellCount;
}

} // namespace

GameSession::GameSession(PlayState &play, QObject *parent) : QObject(parent), play_(play)
{
    wagers_.fill(-1);
    qRegisterMetaType<ScoreEntry>();
    qRegisterMetaType<CellState>();
    qRegisterMetaType<ScoreReason>();
    qRegisterMetaType<Clue>();
    qRegisterMetaType<TvState>();
    qRegisterMetaType<BuzzState>();
    qRegisterMetaType<QVector<rules::RankedTeam>>();
    qRegisterMetaType<SessionSnapshot>();
}

CellState GameSession::cell(int i) const
{
    return ValidCell(i) ? cells_[size_t(i)] : CellState::Unused;
}

QString GameSession::categoryTitle(int column) const
{
    return column >= 0 && column < rules::kColumnCount ? titles_[size_t(column)] : QString();
}

int32_t GameSession::score(int team) const
{
    return team >= 1 && team <= int(play_.Scores.size()) ? play_.Scores[size_t(team - 1)] : 0;
}

void GameSession::beginGame(int teams)
{
    teams_ = qBound(0, teams, int(play_.Scores.size()));
    play_.Scores.fill(0);
    cells_.fill(CellState::Unused);
    titles_.fill(QString());
    clue_ = Clue();
    clueOpen_ = false;
    replyShown_ = false;
    tv_ = TvState();
    answerDeadline_ = 0;
    gameStartedAt_ = now();
    currentValue_ = 0;
    tvShown_ = false;
    nextClickAt_ = 0;
    musicDeadline_ = 0;
    wagers_.fill(-1);
    log_.clear();
    undoable_.clear();
    undone_.clear();
    gameRunning_ = true;
    BuzzState fresh;
    fresh.enabled = buzz_.enabled;
    setBuzz(fresh);
    emit gameStarted(teams_);
}

void GameSession::beginRound(const std::array<QString, rules::kColumnCount> &titles,
                             const std::array<CellState, rules::kCellCount> &cells)
{
    titles_ = titles;
    cells_ = cells;
    emit roundBegun(play_.CurrentRound);
}

void GameSession::setCell(int i, CellState state)
{
    if (!ValidCell(i) || cells_[size_t(i)] == state)
        return;
    cells_[size_t(i)] = state;
    emit cellChanged(i, state);
}

void GameSession::overrideCell(int i, CellState state)
{
    if (!ValidCell(i))
        return;
    setCell(i, state);
    emit cellOverridden(i, state);
}

void GameSession::openClue(const Clue &clue)
{
    clearWagers();
    pictureProblem_.clear();
    clue_ = clue;
    clueOpen_ = true;
    replyShown_ = false;
    BuzzState fresh; // a new clue: nobody has buzzed, nobody sits out
    fresh.enabled = buzz_.enabled;
    setBuzz(fresh);
    emit clueOpened(clue_);
    updateBuzzersOpen();
}

void GameSession::showReply()
{
    if (!clueOpen_ || replyShown_)
        return;
    replyShown_ = true;
    emit replyShown();
    updateBuzzersOpen();
}

void GameSession::reportPictureProblem(const QString &text)
{
    if (text.isEmpty())
        return;
    pictureProblem_ = text;
    if (isSignalConnected(QMetaMethod::fromSignal(&GameSession::pictureProblem)))
        emit pictureProblem(text);
    else
        qWarning().noquote() << text;
}

void GameSession::closeClue()
{
    if (!clueOpen_)
        return;
    clueOpen_ = false;
    pictureProblem_.clear();
    BuzzState fresh;
    fresh.enabled = buzz_.enabled;
    setBuzz(fresh);
    emit clueClosed();
}

void GameSession::setTv(const TvState &state)
{
    if (tv_ == state)
        return;
    tv_ = state;
    emit tvChanged(tv_);
    updateBuzzersOpen();
}

void GameSession::setAnswerDeadline(qint64 milliseconds)
{
    if (answerDeadline_ == milliseconds)
        return;
    answerDeadline_ = milliseconds;
    emit answerTimerChanged(answerDeadline_);
}

int32_t GameSession::changeScore(int team, int32_t delta, ScoreReason reason)
{
    if (team < 1 || team > int(play_.Scores.size()))
        return 0;
    if (reason == ScoreReason::Undo || reason == ScoreReason::Redo)
        return score(team); // only undoScore() and redoScore() make these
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
    entry.time = now();
    entry.gameTime = entry.time - gameStartedAt_;
    entry.team = team;
    entry.round = clue_.round;
    entry.category = clue_.category;
    entry.value = clue_.value;
    entry.dailyDouble = clue_.dailyDouble;
    entry.final = clue_.final;
    entry.change = score - before;
    entry.total = score;
    entry.reason = reason;
    entry.target = target;
    if (target > 0) {
        // Undo and redo concern the clue of the entry they act on.
        const ScoreEntry &of = log_[target - 1];
        entry.round = of.round;
        entry.category = of.category;
        entry.value = of.value;
        entry.dailyDouble = of.dailyDouble;
        entry.final = of.final;
    }
    log_.append(entry);
    return entry;
}

void GameSession::announce(const ScoreEntry &entry)
{
    emit scoreChanged(entry.team, entry.change, entry.total, entry.reason);
    emit scoreLogged(entry);
}

const ScoreEntry *GameSession::undoTarget() const
{
    return undoable_.isEmpty() ? nullptr : &log_[undoable_.last()];
}

const ScoreEntry *GameSession::redoTarget() const
{
    return undone_.isEmpty() ? nullptr : &log_[undone_.last()];
}

bool GameSession::undoScore()
{
    if (undoable_.isEmpty())
        return false;
    const int index = undoable_.takeLast();
    const ScoreEntry target = log_[index];
    // Undone newest first, so the team's score is still this entry's total
    // and taking its change back restores the score before it exactly.
    const ScoreEntry entry = applyScoreChange(target.team, -target.change, ScoreReason::Undo, target.number);
    undone_.append(index);
    announce(entry);
    return true;
}

bool GameSession::redoScore()
{
    if (undone_.isEmpty())
        return false;
    const int index = undone_.takeLast();
    const ScoreEntry target = log_[index];
    const ScoreEntry entry = applyScoreChange(target.team, target.change, ScoreReason::Redo, target.number);
    undoable_.append(index);
    announce(entry);
    return true;
}

void GameSession::setTimeSource(std::function<qint64()> nowMilliseconds)
{
    nowMilliseconds_ = std::move(nowMilliseconds);
}

qint64 GameSession::now() const
{
    return nowMilliseconds_ ? nowMilliseconds_() : 0;
}

void GameSession::setCurrentValue(int32_t dollars)
{
    if (currentValue_ == dollars)
        return;
    currentValue_ = dollars;
    emit currentValueChanged(dollars);
}

void GameSession::setTvShown(bool shown)
{
    if (tvShown_ == shown)
        return;
    tvShown_ = shown;
    emit tvShownChanged(shown);
}

void GameSession::setNextClickAt(qint64 milliseconds)
{
    if (nextClickAt_ == milliseconds)
        return;
    nextClickAt_ = milliseconds;
    emit nextClickChanged(milliseconds);
}

void GameSession::setMusicDeadline(qint64 milliseconds)
{
    if (musicDeadline_ == milliseconds)
        return;
    musicDeadline_ = milliseconds;
    emit musicChanged(milliseconds);
}

int32_t GameSession::wager(int team) const
{
    return team >= 1 && team <= teams_ ? wagers_[size_t(team - 1)] : -1;
}

int32_t GameSession::wagerLimit(int team) const
{
    if (team < 1 || team > teams_)
        return -1;
    return WagerLimit(clue_, score(team));
}

bool GameSession::setWager(int team, int32_t amount)
{
    const int32_t limit = wagerLimit(team);
    if (limit < 0)
        return false;
    if (amount != -1 && (amount < 0 || amount > limit))
        return false;
    int32_t &wager = wagers_[size_t(team - 1)];
    if (wager != amount) {
        wager = amount;
        emit wagerChanged(team, amount);
    }
    return true;
}

void GameSession::clearWagers()
{
    for (int team = 1; team <= int(wagers_.size()); ++team) {
        if (wagers_[size_t(team - 1)] == -1)
            continue;
        wagers_[size_t(team - 1)] = -1;
        emit wagerChanged(team, -1);
    }
}

void GameSession::endGame()
{
    emit gameOver(rules::RankTeams(play_.Scores, teams_));
}

SessionSnapshot GameSession::snapshot() const
{
    SessionSnapshot game;
    game.teams = teams_;
    game.round = play_.CurrentRound;
    game.titles = titles_;
    game.cells = cells_;
    game.dailyDoubles = play_.DailyDoubleCells;
    game.clearedCells = play_.ClearedCells;
    game.scores = play_.Scores;
    game.clue = clue_;
    game.clueOpen = clueOpen_;
    return game;
}

void GameSession::restore(const SessionSnapshot &game)
{
    teams_ = qBound(0, game.teams, int(play_.Scores.size()));
    play_.CurrentRound = static_cast<int16_t>(game.round);
    play_.DailyDoubleCells = game.dailyDoubles;
    play_.ClearedCells = static_cast<int16_t>(game.clearedCells);
    play_.Scores = game.scores;
    titles_ = game.titles;
    cells_ = game.cells;
    clue_ = game.clue;
    clueOpen_ = game.clueOpen;
    replyShown_ = false;
    tv_ = TvState();
    answerDeadline_ = 0;
    // What the host did before the crash stays in the journal; the resumed
    // game's log, wagers and countdowns start afresh.
    gameStartedAt_ = now();
    tvShown_ = false;
    nextClickAt_ = 0;
    musicDeadline_ = 0;
    wagers_.fill(-1);
    log_.clear();
    undoable_.clear();
    undone_.clear();
    gameRunning_ = true;
    BuzzState fresh;
    fresh.enabled = buzz_.enabled;
    buzz_ = fresh; // told with the rest by gameResumed
    emit gameResumed();
}

void GameSession::quitGame()
{
    emit gameQuit();
}

void GameSession::closeGame()
{
    answerDeadline_ = 0;
    musicDeadline_ = 0;
    tvShown_ = false;
    gameRunning_ = false;
    BuzzState fresh;
    fresh.enabled = buzz_.enabled;
    setBuzz(fresh);
    emit gameClosed();
}

bool GameSession::isBuzzableAnswerShown() const
{
    return gameRunning_ && clueOpen_ && !replyShown_ && !clue_.dailyDouble && !clue_.final && ValidCell(clue_.cell) &&
           tv_.step == TvStep::Answer && tv_.cell == clue_.cell;
}

void GameSession::setBuzzersEnabled(bool enabled)
{
    if (buzz_.enabled == enabled)
        return;
    BuzzState state = buzz_;
    state.enabled = enabled;
    if (!enabled)
        state = BuzzState(); // nothing of the clue's buzzing outlives the buzzers
    setBuzz(state);
    updateBuzzersOpen();
}

bool GameSession::buzz(int team, const QString &nickname)
{
    if (!buzz_.open || team < 1 || team > teams_ || buzz_.isLockedOut(team))
        return false;
    BuzzState state = buzz_;
    state.open = false;
    state.winner = team;
    state.nickname = nickname;
    setBuzz(state);
    emit buzzWon(team, nickname);
    return true;
}

void GameSession::rejectBuzz()
{
    if (buzz_.winner == 0)
        return;
    BuzzState state = buzz_;
    state.lockedOut |= uint16_t(1u << (state.winner - 1));
    state.winner = 0;
    state.nickname.clear();
    setBuzz(state);
    updateBuzzersOpen();
}

void GameSession::setBuzz(const BuzzState &state)
{
    if (buzz_ == state)
        return;
    buzz_ = state;
    emit buzzChanged(buzz_);
}

void GameSession::updateBuzzersOpen()
{
    bool anyoneLeft = false;
    for (int team = 1; team <= teams_; ++team)
        anyoneLeft = anyoneLeft || !buzz_.isLockedOut(team);
    const bool open = buzz_.enabled && buzz_.winner == 0 && anyoneLeft && isBuzzableAnswerShown();
    if (open == buzz_.open)
        return;
    BuzzState state = buzz_;
    state.open = open;
    setBuzz(state);
}

} // namespace pryx
