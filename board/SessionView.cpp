// The board follows the game session: every signal becomes what the board
// shows (captions, titles, scores, the TV's marker, the answer timer) or
// plays (cues); the steps are in Steps.cpp. A board that is closing shows
// nothing more.
#include "board/frmMain.h"

#include "board/ScorePlate.h"

#include "core/rules/PlayRules.h"
#include "game/GameContext.h"
#include "game/Pictures.h"
#include "game/SoundPlayer.h"

namespace rules = pryx::rules;
using pryx::GameSession;

void frmMain::FollowSession()
{
    GameSession &session = Session();
    // Each handler runs only while the board is open: a closed board that
    // waits for its deletion shows nothing of the next game.
    const auto open = [this](auto handler) {
        return [this, handler](auto &&...args) {
            if (!closed_)
                handler(std::forward<decltype(args)>(args)...);
        };
    };
    connect(&session, &GameSession::gameBegun, this, open([this](bool resumed) { ShowGameBegun(resumed); }));
    connect(&session, &GameSession::roundBegun, this, open([this](int round) {
        ShowRound(round);
        AnnounceRound(round);
    }));
    connect(&session, &GameSession::cellChanged, this,
            open([this](int cell, pryx::CellState) { ShowCellChange(cell); }));
    connect(&session, &GameSession::tvChanged, this, open([this](const pryx::TvState &tv) { ShowTvState(tv); }));
    connect(&session, &GameSession::tvShownChanged, this, open([this](bool shown) { ShowTvShown(shown); }));
    connect(&session, &GameSession::replyShown, this, open([this] {
        ShowQuestionText(Session().clue().cell);
        SpeakReply();
    }));
    connect(&session, &GameSession::clueClosed, this, open([this] { ShowClueClosed(); }));
    connect(&session, &GameSession::answerTimerChanged, this, open([this](qint64 at) { FollowAnswerTimer(at); }));
    connect(&session, &GameSession::currentValueChanged, this,
            open([this](int32_t dollars) { CurrentValue = static_cast<int16_t>(dollars); }));
    connect(&session, &GameSession::nextClickChanged, this,
            open([this](qint64) { LastClickTime = Session().lastClickTime(); }));
    connect(&session, &GameSession::scoreChanged, this,
            open([this](int team, int32_t, int32_t total, pryx::ScoreReason) { ShowScore(team, total); }));
    connect(&session, &GameSession::scoreLogged, this,
            open([this](const pryx::ScoreEntry &entry) { AnnounceScore(entry); }));
    connect(&session, &GameSession::roomViewChanged, this, open([this](bool on) { ApplyRoomView(on); }));
    connect(&session, &GameSession::fullScreenChanged, this, open([this](bool on) { ApplyFullScreen(on); }));
    connect(&session, &GameSession::cueRequested, this, open([this](pryx::Cue cue) { PlayRequestedCue(cue); }));
    connect(&session, &GameSession::musicCutShort, this, open([this] { context_.sound().cutWaitShort(); }));
    connect(&session, &GameSession::stepStarted, this, open([this](const pryx::Step &step) { ShowStep(step); }));
    ShowTvState(session.tv());
}

// A game begins: the team labels, and for a resumed game the whole board
// as it stood. A started game's first round follows after the opening cue.
void frmMain::ShowGameBegun(bool Resumed)
{
    const GameSession &session = Session();
    PrepareTeams(session.teams());
    CurrentValue = static_cast<int16_t>(session.currentValue());
    LastClickTime = session.lastClickTime();
    tmrQuestion->setInterval(session.answerTimeMilliseconds());
    FollowAnswerTimer(session.answerDeadline());
    ShowTvState(session.tv());
    DropCluePicture();
    if (session.roomView() != roomView_)
        ApplyRoomView(session.roomView());
    if (Resumed) {
        ApplyFullScreen(session.fullScreen());
        ShowResumedBoard();
        return;
    }
    // A new game's board stands as it was placed (full screen on the room's
    // screen when there is one); the session learns it.
    Session().setFullScreen(windowState().testFlag(Qt::WindowFullScreen));
    Form_Resize();
    show();
}

void frmMain::ShowTvState(const pryx::TvState &State)
{
    vseTV->setMarker(pryx::TvMarkerText(State));
    PlaceScorePlate();
    const QString spoken = TvSpokenName(State.step, vseTV->caption());
    if (vseTV->accessibleName() != spoken)
        vseTV->setAccessibleName(spoken);
}

void frmMain::PlaceScorePlate()
{
    if (!picScorePlate)
        return;
    QList<QWidget *> labels;
    if (Tv().step == pryx::TvStep::DailyDoublePicture && Session().isTvShown())
        for (size_t i = 0; i < lblTeam2.size(); ++i)
            labels << lblTeam2[i] << lblScore2[i];
    picScorePlate->cover(labels);
}

// The TV comes forward with the step that zooms it; it goes as soon as the
// session says it no longer covers the board.
void frmMain::ShowTvShown(bool Shown)
{
    if (Shown)
        return;
    vseTV->hide();
    SpeakTvGone();
}

void frmMain::ShowClueClosed()
{
    DropCluePicture();
    vseTV->hide();
    SpeakTvGone();
    // The hidden TV need not keep its screen-sized copies, nor the shared
    // cache the zoom's in-between sizes.
    vseTV->releasePaintCaches();
    pryx::ReleaseUnusedPictureMemory();
}

// A cell changed: its caption, and its column's title, which stands while a
// cell of the column is in play and waits in the stash otherwise.
void frmMain::ShowCellChange(int Index)
{
    if (Index < 0 || Index >= rules::kCellCount)
        return;
    ShowCellState(Index);
    vseQuestion[Index]->repaintNow();
    ShowColumnTitle(Index % rules::kColumnCount);
}

void frmMain::ShowColumnTitle(int Column)
{
    const GameSession &session = Session();
    const QString title = session.categoryTitle(Column);
    pryx::CaptionPanel &panel = *vseCategory[Column];
    const bool shown = session.titleShown(Column);
    const QString caption = shown ? title : QString();
    StashedTitle[Column] = shown ? QString() : title;
    if (panel.caption() == caption)
        return;
    panel.setCaption(caption);
    if (shown)
        vseCategory_RealignFrame(Column);
    panel.repaintNow();
}

void frmMain::FollowAnswerTimer(qint64 Deadline)
{
    if (Deadline > 0)
        tmrQuestion->start();
    else
        tmrQuestion->stop();
}

void frmMain::PlayRequestedCue(pryx::Cue Cue)
{
    context_.sound().play(Cue);
}
