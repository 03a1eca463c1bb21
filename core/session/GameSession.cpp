// The session's life: a game begins (started or resumed) and ends once; the
// steps the board shows; what a view reads. The rules of play live beside
// this file: rounds (SessionRounds.cpp), the clue flow (SessionClueFlow.cpp),
// scores (SessionScoring.cpp), buzzers (SessionBuzzers.cpp) and the resume
// (SessionResume.cpp).
#include "core/session/GameSession.h"

#include "core/session/Wagers.h"

#include <QMetaMethod>
#include <QtDebug>

namespace pryx {

namespace {

// The final's cell, -1, fails this test too, so cell() answers Unused for it.
bool ValidCell(int i)
{
    return i >= 0 && i < rules::kCellCount;
}

} // namespace

bool StepHoldsInput(StepKind kind)
{
    // The cue waits handle the host's input as it comes; all else holds it.
    return kind != StepKind::RoundCleared && kind != StepKind::ThinkingMusic;
}

QString RefusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        return QString();
    case Refusal::NoGame:
        return QStringLiteral("No game is being played");
    case Refusal::NotReady:
        return QStringLiteral("The game is starting");
    case Refusal::Busy:
        return QStringLiteral("The TV is busy");
    case Refusal::TvShown:
        return QStringLiteral("Not while the TV is shown");
    case Refusal::TvHidden:
        return QStringLiteral("The TV is not shown");
    case Refusal::TooSoon:
        return QStringLiteral("Too soon: wait three seconds");
    case Refusal::NoSuchCell:
        return QStringLiteral("There is no such cell");
    case Refusal::NotInPlay:
        return QStringLiteral("That cell is not in play");
    case Refusal::NoTeams:
        return QStringLiteral("This game keeps no scores");
    case Refusal::NoSuchTeam:
        return QStringLiteral("There is no such team");
    case Refusal::NoValue:
        return QStringLiteral("No clue has been played yet");
    case Refusal::NoWagerNow:
        return QStringLiteral("No wager on this clue");
    case Refusal::WagerInvalid:
        return QStringLiteral("The wager is outside the team's limit");
    case Refusal::NoWagerTyped:
        return QStringLiteral("Type the wager first");
    case Refusal::AlreadyJudged:
        return QStringLiteral("The wager was judged already");
    case Refusal::OutOfRange:
        return QStringLiteral("That score is too large");
    case Refusal::NothingToUndo:
        return QStringLiteral("Nothing to undo");
    case Refusal::NothingToRedo:
        return QStringLiteral("Nothing to redo");
    case Refusal::NoMusic:
        return QStringLiteral("The thinking music is not playing");
    case Refusal::BadName:
        return QStringLiteral("A team name is plain text");
    case Refusal::NameTaken:
        return QStringLiteral("Another team has that name");
    }
    // The switch has no default, so a compiler can warn when a new refusal lacks a text; this line
    // only serves values outside the enum.
    return QString();
}

GameSession::GameSession(QObject *parent) : QObject(parent)
{
    // In both arrays -1 means none: no wager for the team, and no judgement index.
    wagers_.fill(-1);
    wagerJudgements_.fill(-1);
    random_ = &ownRandom_;
    // Registration lets these types travel through queued signal connections, which copy their
    // arguments.
    qRegisterMetaType<ScoreEntry>();
    qRegisterMetaType<CellState>();
    qRegisterMetaType<ScoreReason>();
    qRegisterMetaType<Clue>();
    qRegisterMetaType<TvState>();
    qRegisterMetaType<BuzzState>();
    qRegisterMetaType<QVector<rules::RankedTeam>>();
    qRegisterMetaType<SessionSnapshot>();
    qRegisterMetaType<Step>();
    qRegisterMetaType<GameEnd>();
    qRegisterMetaType<GameHistory>();
}

// ---- Lifecycle ----------------------------------------------------------------

Outcome GameSession::startGame(int teams, const QString &setPath)
{
    // The state is complete before gameBegun goes out, so a listener that reads the session at
    // once sees the new game. The opening step follows, and input is still refused as NotReady.
    resetGame(teams, setPath);
    emit gameBegun(false);
    startStep({StepKind::Opening});
    return {};
}

// Writes the fields directly and emits nothing; the caller announces the whole change once with
// gameBegun.
void GameSession::resetGame(int teams, const QString &setPath)
{
    book_ = ClueBook(setPath);
    // Keeps every later team index inside the ten score slots: 12 teams become 10, a negative
    // number becomes 0.
    teams_ = qBound(0, teams, int(play_.Scores.size()));
    teamNames_.fill(QString());
    play_.Scores.fill(0);
    cells_.fill(CellState::Unused);
    titles_.fill(QString());
    clue_ = Clue();
    clueOpen_ = false;
    replyShown_ = false;
    tv_ = TvState(); // a new board's TV has nothing to go on with
    tvShown_ = false;
    currentValue_ = 0;
    lastClickTime_ = 0;
    nextClickAt_ = 0;
    answerDeadline_ = 0;
    // Must come after book_ is replaced, or the time would be read from the previous set.
    answerTime_ = book_.answerTimeMilliseconds();
    musicDeadline_ = 0;
    gameStartedAt_ = nowMs();
    wagers_.fill(-1);
    wagerJudgements_.fill(-1);
    valueForClue_ = false;
    log_.clear();
    undoable_.clear();
    undone_.clear();
    steps_.clear();
    pictureProblem_.clear();
    gameRunning_ = true;
    inputReady_ = false;
    BuzzState fresh;
    // Only the buzzers' enabled setting outlives a game; the rest of their state returns to its
    // defaults.
    fresh.enabled = buzz_.enabled;
    buzz_ = fresh; // told with the rest by gameBegun
}

void GameSession::endGame(GameEnd how)
{
    if (!gameRunning_)
        return;
    // Cleared before gameEnded is emitted, so a listener that calls endGame again gets the early
    // return and the end is told only once.
    gameRunning_ = false;
    inputReady_ = false;
    setAnswerDeadline(0);
    setMusicDeadline(0);
    emit gameEnded(how);
}

void GameSession::boardClosed()
{
    // Does nothing when the game has already ended, so the cleanup below cannot rely on it and
    // repeats what they share.
    endGame(GameEnd::Abandoned);
    // A late stepShown then finds no step and is ignored.
    steps_.clear();
    inputReady_ = false;
    setAnswerDeadline(0);
    setMusicDeadline(0);
    setTvShown(false);
    freshBuzz();
}

Refusal GameSession::inputRefusal() const
{
    // The checks run from the broadest reason to the narrowest, so with no game the answer is
    // NoGame even if steps remain.
    if (!gameRunning_)
        return Refusal::NoGame;
    if (!inputReady_)
        return Refusal::NotReady;
    if (isBusy())
        return Refusal::Busy;
    return Refusal::None;
}

bool GameSession::isBusy() const
{
    // Only the newest step counts: with RoundCleared on top, input is open whatever lies beneath
    // it.
    return !steps_.isEmpty() && StepHoldsInput(steps_.last().kind);
}

void GameSession::startStep(const Step &step)
{
    // Appended before the signal, so a view that answers with stepShown at once finds the step in
    // the list.
    steps_.append(step);
    emit stepStarted(step);
}

void GameSession::stepShown()
{
    if (steps_.isEmpty())
        return;
    // The step leaves the list before stepDone runs, so it no longer counts as busy and any step
    // started there goes on top. Steps finish newest first.
    stepDone(steps_.takeLast());
}

qint64 GameSession::nowMs() const
{
    // Without a clock the time stands at 0.
    return clock_ ? clock_->nowMilliseconds() : 0;
}

qint64 GameSession::nowSeconds() const
{
    return clock_ ? clock_->nowSeconds() : 0;
}

// ---- Teams and views ------------------------------------------------------------

QString GameSession::defaultTeamName(int team)
{
    return QStringLiteral("Team ") + QString::number(team);
}

QString GameSession::teamName(int team) const
{
    if (team < 1 || team > int(teamNames_.size()))
        return defaultTeamName(team);
    const QString &name = teamNames_[size_t(team - 1)];
    // An empty stored name means the default one.
    return name.isEmpty() ? defaultTeamName(team) : name;
}

Outcome GameSession::setTeamName(int team, const QString &name)
{
    if (team < 1 || team > teams_)
        return {Refusal::NoSuchTeam};
    // Tabs and line breaks become single spaces here, so the check below refuses only the control
    // and format characters that are left, such as a zero-width joiner.
    QString wanted = name.simplified();
    for (const QChar c : wanted)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return {Refusal::BadName};
    if (wanted.size() > kTeamNameLength) {
        wanted.truncate(kTeamNameLength);
        // The length counts UTF-16 units, so the cut can split a surrogate pair; the orphaned half
        // is dropped. The trim after it removes a space the cut may have left at the end.
        if (wanted.back().isHighSurrogate())
            wanted.chop(1);
        wanted = wanted.trimmed();
    }
    // Typing the default name is the way back to it: "Team 3" for team 3 is stored as empty.
    if (wanted == defaultTeamName(team))
        wanted.clear();
    const QString shown = wanted.isEmpty() ? defaultTeamName(team) : wanted;
    // Compares the names as shown, defaults included and ignoring case, so team 1 cannot become
    // "team 2" while team 2 is unnamed.
    for (int other = 1; other <= teams_; ++other)
        if (other != team && teamName(other).compare(shown, Qt::CaseInsensitive) == 0)
            return {Refusal::NameTaken};
    QString &stored = teamNames_[size_t(team - 1)];
    if (stored != wanted) {
        stored = wanted;
        // Carries the shown name, so a listener never receives the empty stored form.
        emit teamNameChanged(team, shown);
    }
    return {};
}

void GameSession::setRoomView(bool on)
{
    // The early return keeps a view that both sets and follows this flag from going round in
    // circles.
    if (view_.roomView == on)
        return;
    view_.roomView = on;
    emit roomViewChanged(on);
}

void GameSession::setFullScreen(bool on)
{
    if (view_.fullScreen == on)
        return;
    view_.fullScreen = on;
    emit fullScreenChanged(on);
}

void GameSession::reportPictureProblem(const QString &text)
{
    if (text.isEmpty())
        return;
    pictureProblem_ = text;
    // With no listener the text would vanish, so it goes to the log instead. It is kept in
    // pictureProblem_ either way.
    if (isSignalConnected(QMetaMethod::fromSignal(&GameSession::pictureProblem)))
        emit pictureProblem(text);
    else
        qWarning().noquote() << text;
}

// ---- What a view reads ------------------------------------------------------------

int32_t GameSession::score(int team) const
{
    // Bounded by the score slots, not by teams_, unlike wager() and wagerLimit().
    return team >= 1 && team <= int(play_.Scores.size()) ? play_.Scores[size_t(team - 1)] : 0;
}

CellState GameSession::cell(int i) const
{
    return ValidCell(i) ? cells_[size_t(i)] : CellState::Unused;
}

QString GameSession::categoryTitle(int column) const
{
    return column >= 0 && column < rules::kColumnCount ? titles_[size_t(column)] : QString();
}

bool GameSession::titleShown(int column) const
{
    // Also turns away a column out of range, which has an empty title, so the cell numbers below
    // stay valid.
    if (categoryTitle(column).isEmpty())
        return false;
    for (int row = 0; row < rules::kRowCount; ++row)
        if (cell(row * rules::kColumnCount + column) == CellState::InPlay)
            return true;
    return false;
}

int32_t GameSession::wager(int team) const
{
    return team >= 1 && team <= teams_ ? wagers_[size_t(team - 1)] : -1;
}

bool GameSession::isWagerJudged(int team) const
{
    if (team < 1 || team > teams_)
        return false;
    const int index = wagerJudgements_[size_t(team - 1)];
    // The index alone is not enough: once it is no longer in undoable_, the team counts as
    // unjudged again without wagerJudgements_ being touched.
    return index >= 0 && undoable_.contains(index);
}

int32_t GameSession::stepValue() const
{
    // All three must hold. A daily double or final has no fixed step, so it gives 0 until
    // valueForClue_ is set; with the TV closed or the clue no longer open, currentValue_ applies
    // again.
    const bool wagerClueOnTv = tvShown_ && clueOpen_ && (clue_.dailyDouble || clue_.final);
    return wagerClueOnTv && !valueForClue_ ? 0 : currentValue_;
}

int32_t GameSession::wagerLimit(int team) const
{
    if (team < 1 || team > teams_)
        return -1;
    // Worked out from the current score on each call, so a limit read earlier can be out of date
    // after a score change.
    return WagerLimit(clue_, score(team));
}

QVector<rules::RankedTeam> GameSession::ranking() const
{
    return rules::RankTeams(play_.Scores, teams_);
}

SessionSnapshot GameSession::snapshot() const
{
    // A copy by value, which later play does not alter. Team names, wagers, the score log and
    // pending steps are not written into it.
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

} // namespace pryx
