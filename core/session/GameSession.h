#pragma once
// One game, without widgets: the session owns every rule of play and every
// piece of state the rules read. Views and inputs (the board's mouse and
// keys, the host console, the phones) call its commands; a command either
// acts and says what happened through the signals, or is refused with a
// reason a view can show. What takes time on screen (a zoom, a turn, a cue
// played to its end) is a step: the session starts it, the board shows it
// and reports stepShown(), and until then the session takes no input.
#include "core/rules/Clock.h"
#include "core/rules/Cue.h"
#include "core/rules/PlayRules.h"
#include "core/rules/Random.h"
#include "core/rules/TvStep.h"
#include "core/session/ClueBook.h"
#include "core/session/PlayState.h"
#include "core/session/SessionTypes.h"

#include <QObject>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

namespace pryx {

class GameSession : public QObject {
    Q_OBJECT
public:
    explicit GameSession(QObject *parent = nullptr);

    // The seams the rules read: the game's clock (the 3-second rule, the
    // deadlines, the score log's times, the seed of the draws) and the
    // random draws of the daily doubles. Neither is owned.
    void setClock(Clock *clock) { clock_ = clock; }
    void setRandom(Random *random) { random_ = random; }

    // ---- Commands -----------------------------------------------------------
    // A new game on the set: every score 0, then the opening cue (a step);
    // the first round is set up once it has been shown.
    Outcome startGame(int teams, const QString &setPath);
    // The game of a journal, as it stood, without the opening cue or the
    // board filling. A clue that was on the TV counts as played; the final
    // comes back at its picture.
    // The history (its score log, the host's view settings) comes back with it.
    Outcome resumeGame(const SessionSnapshot &game, const QString &setPath, const GameHistory &history = {});
    // The board has shown the newest step: the game goes on from it.
    void stepShown();
    // A press on a cell (any button, but not the host's override): chooses a
    // cell in play; on a cleared board with teams, starts the next round.
    Outcome chooseCell(int cell);
    // Shift+Ctrl+Alt with the left button: takes a cell in play out, or
    // brings a played or removed cell back.
    Outcome overrideCell(int cell);
    // A click on a title: every title of the round on the TV, one by one.
    Outcome revealTitles();
    // A click on the TV: what the TV shows next, after the 3-second rule.
    Outcome clickTv();
    // The answer timer ran out.
    Outcome answerTimeUp();
    // One step of the value for a team 1..10 (subtract: as Shift with its
    // key). With buzzers on, the team that buzzed is judged by it while its
    // answer is on the TV; a wrong reply opens the buzzers for the others.
    Outcome teamKey(int team, bool subtract, ScoreSource source = ScoreSource::Key);
    // Whether teamKey() would change the team's score now.
    bool canScore(int team, ScoreSource source = ScoreSource::Key) const;
    // A typed wager on the daily double or the final (-1 removes it).
    Outcome setWager(int team, int32_t amount);
    // The typed wager won (right) or lost.
    Outcome judgeWager(int team, bool right);
    // A typed score in place of the team's.
    Outcome correctScore(int team, int32_t total);
    // Take back the newest score change, or make the newest undone one again.
    Outcome undo();
    Outcome redo();
    // Shift+Alt+Ctrl+N: the next round, whatever is left on the board.
    Outcome endRound();
    // Shift+Alt+Ctrl+Q: the game ends without the scores; the board closes.
    Outcome quitGame();
    // The final's thinking music stops now; the game goes on as at its end.
    Outcome endThinkingMusic();
    // The board window closed, at the end or before it.
    void boardClosed();
    // A team's name (trimmed, at most kTeamNameLength characters, unique);
    // empty gives the team its default name back.
    Outcome setTeamName(int team, const QString &name);
    // The host's view settings, which the board and the console share and a
    // resumed game brings back: the room's scoreboard along the board and the
    // TV, and the board full screen. They stay from one game to the next.
    void setRoomView(bool on);
    void setFullScreen(bool on);

    // Buzzers: the host turns them on; the phones' server reports buzzes.
    void setBuzzersEnabled(bool enabled);
    // A phone of the team buzzed. True when it wins: buzzers were open and
    // the team is in the game and not locked out; they close at once.
    bool buzz(int team, const QString &nickname = QString());

    // The board found that the clue on the TV cannot show its picture; the
    // text tells the host which clue and why. It goes to the views that
    // listen to pictureProblem(), or to standard error when none does.
    void reportPictureProblem(const QString &text);

    // ---- What a view reads --------------------------------------------------
    const PlayState &play() const { return play_; }
    int round() const { return play_.CurrentRound; }
    int teams() const { return teams_; }
    QString teamName(int team) const;
    static QString defaultTeamName(int team);
    static constexpr int kTeamNameLength = 24;
    int32_t score(int team) const;
    std::array<int16_t, 2> dailyDoubles() const { return play_.DailyDoubleCells; }
    int clearedCells() const { return play_.ClearedCells; }
    const QString &setPath() const { return book_.setPath(); }
    const ClueBook &book() const { return book_; }

    CellState cell(int i) const;
    const std::array<CellState, rules::kCellCount> &cells() const { return cells_; }
    // The round's category title of a column (empty when it has none).
    QString categoryTitle(int column) const;
    // The title stands over its column while a cell of it is in play; else
    // it waits (the stash) until the host brings a cell back.
    bool titleShown(int column) const;

    // The clue on the TV, or the last one played (scores are entered for it).
    const Clue &clue() const { return clue_; }
    bool isClueOpen() const { return clueOpen_; }
    bool isReplyShown() const { return replyShown_; }
    // What the next click on the TV does.
    TvState tv() const { return tv_; }
    // The TV covers the board (a clue, a category, a picture).
    bool isTvShown() const { return tvShown_; }
    // Dollars one team key adds now (0 until the first cell is chosen).
    int32_t currentValue() const { return currentValue_; }
    // The last cell choice, reveal or accepted TV click, in whole seconds.
    qint64 lastClickTime() const { return lastClickTime_; }
    // From when the TV takes the next click, in milliseconds.
    qint64 nextClickAt() const { return nextClickAt_; }
    // When the answer time runs out; 0 while no answer timer runs.
    qint64 answerDeadline() const { return answerDeadline_; }
    int answerTimeMilliseconds() const { return answerTime_; }
    // When the final's thinking music ends; 0 while it does not play.
    qint64 musicDeadline() const { return musicDeadline_; }

    // From a game's start until its board closes.
    bool isGameRunning() const { return gameRunning_; }
    // The first round is set up: the game takes input.
    bool isInputReady() const { return inputReady_; }
    // A step is being shown that holds all input.
    bool isBusy() const;
    // The steps started and not yet shown, the oldest first.
    const QVector<Step> &pendingSteps() const { return steps_; }
    bool roomView() const { return view_.roomView; }
    bool fullScreen() const { return view_.fullScreen; }
    const ViewSettings &view() const { return view_; }

    // Typed wagers for the clue in play, a daily double or the final; -1
    // while a team has none. Cleared when the next clue opens.
    int32_t wager(int team) const;
    // The most the team may wager on the clue in play (-1: no wager now).
    int32_t wagerLimit(int team) const;
    // The team's wager on this clue has been judged (and not undone since):
    // a wager is judged once.
    bool isWagerJudged(int team) const;
    // What one step of a team adds at this moment: the current value, or 0
    // while the TV shows a daily double or the final at a step that has no
    // value of its own yet (the zoom, the final's picture).
    int32_t stepValue() const;

    // The score log, oldest first.
    const QVector<ScoreEntry> &scoreLog() const { return log_; }
    // The entry undo would take back, and the one redo would make again.
    const ScoreEntry *undoTarget() const;
    const ScoreEntry *redoTarget() const;

    const BuzzState &buzz() const { return buzz_; }
    // An ordinary clue's answer is on the TV (never a daily double or the final).
    bool isBuzzableAnswerShown() const;

    // The last picture problem of the clue now open; empty when there was none.
    QString lastPictureProblem() const { return pictureProblem_; }
    // Teams 1..teams, highest score first.
    QVector<rules::RankedTeam> ranking() const;
    SessionSnapshot snapshot() const;

signals:
    // ---- The game's life: one signal when it begins, one when it ends
    void gameBegun(bool resumed);
    void gameEnded(pryx::GameEnd how);

    // ---- What happened
    void roundBegun(int round);
    void cellChanged(int cell, pryx::CellState state);
    // The host put a cell back or took it off (after cellChanged).
    void cellOverridden(int cell, pryx::CellState state);
    void clueOpened(const pryx::Clue &clue);
    void replyShown();
    void clueClosed();
    void tvChanged(const pryx::TvState &state);
    void tvShownChanged(bool shown);
    void answerTimerChanged(qint64 deadline);
    void currentValueChanged(int32_t dollars);
    void nextClickChanged(qint64 milliseconds);
    void musicChanged(qint64 deadline);
    // delta as applied (the limits may shorten it).
    void scoreChanged(int team, int32_t delta, int32_t total, pryx::ScoreReason reason);
    // After scoreChanged, the log's new entry.
    void scoreLogged(const pryx::ScoreEntry &entry);
    void wagerChanged(int team, int32_t amount);
    void teamNameChanged(int team, const QString &name);
    void roomViewChanged(bool on);
    void fullScreenChanged(bool on);
    void buzzChanged(const pryx::BuzzState &state);
    // A team won the buzz (after buzzChanged has told the new state).
    void buzzWon(int team, const QString &nickname);
    // A view that shows the host why a picture is missing connects here.
    void pictureProblem(const QString &text);

    // ---- What the board shows and plays
    // A step to show; the session waits for stepShown().
    void stepStarted(const pryx::Step &step);
    // A cue that plays without being waited for.
    void cueRequested(pryx::Cue cue);
    // The host ended the thinking music: the wait for it ends now.
    void musicCutShort();

private:
    struct ScoreDecision {
        Refusal refusal = Refusal::None;
        int32_t delta = 0;
        ScoreReason reason = ScoreReason::TeamKey;
        bool judgesBuzz = false;
    };

    // Lifecycle (GameSession.cpp)
    Refusal inputRefusal() const;
    void resetGame(int teams, const QString &setPath);
    void endGame(GameEnd how);
    void startStep(const Step &step);
    qint64 nowMs() const;
    qint64 nowSeconds() const;
    // Rounds (SessionRounds.cpp)
    void nextRound();
    void beginRound();
    bool setUpNormalRound(int round);
    void setUpFinalRound();
    void endOfGame();
    void roundCleared(int round);
    // Clues and the TV (SessionClueFlow.cpp)
    void stepDone(const Step &step);
    void noteClick(qint64 seconds);
    void openClue(const Clue &clue);
    void showReply();
    void closeTv();
    void setCell(int i, CellState state);
    void setTv(const TvState &state);
    void setTvShown(bool shown);
    void setCurrentValue(int32_t dollars);
    void setAnswerDeadline(qint64 milliseconds);
    void setMusicDeadline(qint64 milliseconds);
    void startAnswerTimer();
    void revealFrom(int column);
    // Scores (SessionScoring.cpp)
    ScoreDecision decideScore(int team, bool subtract, ScoreSource source) const;
    int32_t changeScore(int team, int32_t delta, ScoreReason reason);
    ScoreEntry applyScoreChange(int team, int32_t delta, ScoreReason reason, int target);
    void announce(const ScoreEntry &entry);
    void clearWagers();
    // Buzzers (SessionBuzzers.cpp)
    void setBuzz(const BuzzState &state);
    void freshBuzz();
    void rejectBuzz();
    void updateBuzzersOpen();
    // Resume (SessionResume.cpp)
    SessionSnapshot fixedForResume(const SessionSnapshot &game) const;
    void restore(const SessionSnapshot &game);
    void restoreHistory(const GameHistory &history);

    Clock *clock_ = nullptr;
    Random *random_ = nullptr;
    SeededRandom ownRandom_; // until a seam is given

    PlayState play_;
    ClueBook book_;
    int teams_ = 0;
    std::array<QString, 10> teamNames_; // empty: the default name
    std::array<CellState, rules::kCellCount> cells_{};
    std::array<QString, rules::kColumnCount> titles_;
    Clue clue_;
    bool clueOpen_ = false;
    bool replyShown_ = false;
    TvState tv_;
    bool tvShown_ = false;
    int32_t currentValue_ = 0;
    qint64 lastClickTime_ = 0;
    qint64 nextClickAt_ = 0;
    qint64 answerDeadline_ = 0;
    int answerTime_ = 10000;
    qint64 musicDeadline_ = 0;
    bool gameRunning_ = false;
    bool inputReady_ = false;
    QVector<Step> steps_;
    ViewSettings view_;

    qint64 gameStartedAt_ = 0;
    std::array<int32_t, 10> wagers_;
    std::array<int, 10> wagerJudgements_; // the log index of each team's judged wager, -1: none
    bool valueForClue_ = false;           // the current value belongs to the clue open
    QVector<ScoreEntry> log_;
    QVector<int> undoable_; // log indexes, the newest last
    QVector<int> undone_;   // log indexes undone, the newest last
    BuzzState buzz_;
    QString pictureProblem_;
};

} // namespace pryx
