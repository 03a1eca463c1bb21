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
    emit clueOpened(clue_);
}

void GameSession::showReply()
{
    if (!clueOpen_ || replyShown_)
        return;
    replyShown_ = true;
    emit replyShown();
}

void GameSession::closeClue()
{
    if (!clueOpen_)
        return;
    clueOpen_ = false;
    emit clueClosed();
}

void GameSession::setTv(const TvState &state)
{
    if (tv_ == state)
        return;
    tv_ = state;
    emit tvChanged(tv_);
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
    emit gameResumed();
}

void GameSession::quitGame()
{
    emit gameQuit();
}

void GameSession::closeGame()
{
    answerDeadline_ = 0;
    emit gameClosed();
}

} // namespace pryx
