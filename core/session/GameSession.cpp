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

bool ValidCell(int i)
{
    return i >= 0 && i < rules::kCellCount;
}

} // namespace

GameSession::GameSession(PlayState &play, QObject *parent) : QObject(parent), play_(play)
{
    qRegisterMetaType<CellState>();
    qRegisterMetaType<ScoreReason>();
    qRegisterMetaType<Clue>();
    qRegisterMetaType<TvState>();
    qRegisterMetaType<BuzzState>();
    qRegisterMetaType<QVector<rules::RankedTeam>>();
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

void GameSession::closeClue()
{
    if (!clueOpen_)
        return;
    clueOpen_ = false;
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
    int32_t &score = play_.Scores[size_t(team - 1)];
    const int32_t before = score;
    score = SaturatingAdd(score, delta);
    emit scoreChanged(team, score - before, score, reason);
    return score;
}

void GameSession::endGame()
{
    emit gameOver(rules::RankTeams(play_.Scores, teams_));
}

void GameSession::closeGame()
{
    answerDeadline_ = 0;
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
