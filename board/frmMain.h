#pragma once
// The game board: six category panels over thirty value cells, the TV panel
// that covers the board while a clue is shown, and the team names and scores
// down the left margin. The board is a view of the game session: the host's
// presses, clicks and keys go to the session as commands, and the board
// shows what the session says happened, with the animations and cue waits
// of each step. Its members are spread over one file per concern:
// frmMain.cpp (elements, open, StartGame, close), SessionView.cpp (following
// the session), Steps.cpp (the steps), ClueFlow.cpp (the clue on the TV),
// Rounds.cpp, Scoring.cpp (keys, scores), BoardLayout.cpp, TvAnimation.cpp,
// CategoryReveal.cpp, Resume.cpp, HostCommands.cpp, RoomView.cpp,
// KeyboardPlay.cpp, Buzzers.cpp and TvPicture.cpp.
#include "core/rules/BoardFocus.h"
#include "core/rules/BoardRules.h"
#include "core/rules/Cue.h"
#include "core/rules/TextFit.h"
#include "core/rules/TvStep.h"
#include "core/session/GameSession.h"
#include "platform/CaptionPanel.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

class QContextMenuEvent;
class QMenu;

namespace pryx {
struct GameContext;
class PictureBox;
class RoomScoreboard;
class BuzzerJoinPanel;
class TvPictureView;
class ScorePlate;
class Announcer;
} // namespace pryx

class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(pryx::GameContext &context, QWidget *parent = nullptr);
    ~frmMain() override;

    // ---- Elements of the board (objectNames as the member, arrays "_<index>")
    pryx::CaptionPanel *vseCategories = nullptr;        // container of the six titles
    std::array<pryx::CaptionPanel *, 6> vseCategory{};  // index = column; design caption "PotPourri"
    std::array<pryx::CaptionPanel *, 5> vseQuestions{}; // row containers, row r holds cells 6r..6r+5
    std::array<pryx::CaptionPanel *, 30> vseQuestion{}; // cell i: row i / 6, column i % 6
    pryx::CaptionPanel *vseTV = nullptr;                // hidden over the board until a clue is shown
    QLabel *lblCategory = nullptr;                      // on the TV, top left during a clue
    QLabel *lblValue = nullptr;                         // on the TV, top right during a clue
    std::vector<QLabel *> lblTeam, lblScore;            // board margin, index = team - 1
    std::vector<QLabel *> lblTeam2, lblScore2;          // the same pair on the TV
    QListWidget *lstWinner = nullptr;                   // hidden, sorted: ranks the teams at the end
    QTimer *tmrQuestion = nullptr;                      // one-shot answer timer
    pryx::PictureBox *picText = nullptr;                // hidden scratch surface: pictures, measuring
    pryx::TvPictureView *picClue = nullptr;             // on the TV: the clue's picture, when it has one
    pryx::ScorePlate *picScorePlate = nullptr;          // on the TV: behind the scores on the daily double

    // ---- Board state, written only from the game session's signals
    int16_t Teams = 0;        // teams scored, 0..10; 0 = no scoring
    int16_t CurrentValue = 0; // dollars one team key adds
    qint64 LastClickTime = 0; // whole seconds on game.services.clock
    int HorizontalGap = 5;    // layout gaps in pixels
    int VerticalGap = 5;
    std::array<QString, 6> StashedTitle; // a column's title while all its cells are off the board

    // What the next click on the TV does: the session's TV step, also kept
    // in its written form as the TV panel's marker text.
    pryx::TvState Tv() const;
    QString TvMarker() const;

    // Dollars of cell i in round r (100..500 in round 1, 200..1000 in round 2).
    static int32_t CellValue(int i, int r);

    // ---- Set-up: each asks the session, which the board then shows
    void StartGame(int teams);
    // Instead of StartGame: the game of a journal, as it stood, without the
    // opening cue or the board filling.
    void ResumeGame(const pryx::SessionSnapshot &Game, const pryx::GameHistory &History = {});

    // True once the first round has been set up; presses, clicks and keys
    // before that (while cue 107 plays) are ignored.
    bool InputReady() const;
    // True from the moment the board starts closing; code returning from a
    // wait must stop when this is set.
    bool BoardClosed() const { return closed_; }

    // Waits that pump events (a cue played to its end) or only repaint (the
    // animations' pauses). The board is never destroyed while one of these is
    // on the stack; each returns false when the board was closed meanwhile,
    // and the caller must then return without touching the game any further.
    bool WaitForCue(pryx::Cue cue);
    bool Pause(int milliseconds);

    // ---- Layout and text fitting
    void Form_Resize();
    void vseCategory_RealignFrame(int Index);
    void vseQuestion_RealignFrame(int Index);
    // Overflow: whether a text that still overflows at the search's result
    // goes on shrinking (the TV's clues and the titles, never cut off).
    void CramText(const QString &S, pryx::CaptionPanel &V, double FS, double MaxWidth, double MaxHeight,
                  pryx::Overflow Overflow = pryx::Overflow::Kept);
    // The title size of the layout (10, 15 or 20 points by the banner picture).
    double TitleSize() const;

    // ---- TV animations and the category reveal
    void ZoomTV(pryx::CaptionPanel &V, int32_t PictureID);
    void RotateTV(int32_t PictureID1, int32_t PictureID2);
    // True while the TV shows a clue's picture above the clue's text.
    bool CluePictureShown() const;
    void vseCategory_Click(int Index);
    bool RevealBusy() const;

    // ---- The host's mouse and keys, passed to the session
    void ShowAnswerText(int n);
    void ShowQuestionText(int n);
    void vseQuestion_MouseDown(int Index, int Button, int Shift);
    void vseTV_Click();
    void tmrQuestion_Timer();
    // Key code and modifier sum (Shift 1, Ctrl 2, Alt 4); true when consumed.
    bool Form_KeyDown(int KeyCode, int Shift);

    // ---- Keyboard play (KeyboardPlay.cpp): arrows, Enter, Space; true when consumed.
    bool KeyboardPlayKey(int Key, Qt::KeyboardModifiers Modifiers);
    pryx::BoardFocus KeyboardFocus() const { return keyboardFocus_; }
    bool KeyboardRingShown() const { return keyboardRingShown_; }
    // ---- The host's other keys, the remote and the room's view
    // (HostCommands.cpp, RoomView.cpp).
    // The keys beside the team keys, by Qt key and modifier sum: F2 (the
    // console), F11 (full screen), Ctrl+Z (undo), Ctrl+Shift+Z and Ctrl+Y
    // (redo), and Page Down, Right and Space (a click on the TV while it is
    // shown). True when consumed.
    bool HostKeyDown(int QtKey, int Shift);
    // Full screen or a window on the board's screen; refused while the TV
    // is shown (the TV fills the window it was zoomed into).
    bool ToggleFullScreen();
    // The room's scoreboard (the session's view setting) along the bottom of
    // the board and the TV, and the scores box at the end in type the room
    // can read. Off by default.
    bool RoomView() const { return roomView_; }
    pryx::RoomScoreboard *RoomScoreboardWidget() const { return roomScoreboard_; }
    QMenu *BoardMenu() const { return mnuBoard_; } // null until first shown
    // ---- Phone buzzers (Buzzers.cpp): nothing of this shows unless the host
    // turned buzzers on. The join panel stands beside the board while no clue
    // is on the TV; the strip on the TV names the team that buzzed.
    // An empty address or PIN hides the panel.
    void ShowBuzzerJoin(const QString &Address, const QImage &Code, const QString &Pin, int Phones);
    // The host's window on another screen (the console): the scores box at
    // the end shows there too, within the host's reach.
    void SetHostWindow(QWidget *Window) { hostWindow_ = Window; }
    pryx::BuzzerJoinPanel *pnlBuzzerJoin = nullptr;
    QLabel *lblBuzzer = nullptr; // the strip with the team that buzzed, on the TV

signals:
    // The board closed (board close has run): the selection window comes back.
    void finished();
    // F2 or the board's menu: the host asks for the console.
    void consoleRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override; // Scoring.cpp

private:
    pryx::GameSession &Session() const;
    // Following the session (SessionView.cpp)
    void FollowSession();
    void ShowGameBegun(bool Resumed);
    void ShowTvState(const pryx::TvState &State);
    void ShowTvShown(bool Shown);
    void PlaceScorePlate(); // behind the TV's scores while the daily-double picture stands
    void ShowCellChange(int Index);
    void ShowColumnTitle(int Column); // the title over its column, or in the stash
    void ShowClueClosed();
    void FollowAnswerTimer(qint64 Deadline);
    void PlayRequestedCue(pryx::Cue Cue);
    // The steps the session waits for (Steps.cpp); each returns false when
    // the board went away meanwhile.
    void ShowStep(const pryx::Step &Step);
    bool ShowZoomToAnswer(int Index);
    bool ShowZoomToDailyDouble(int Index);
    bool ShowDailyDoubleAnswer(int Index);
    bool ShowZoomToFinal();
    bool ShowFinalCategory();
    bool ShowFinalAnswer();
    bool ShowRevealedTitle(int Column);
    bool ShowScoresBox();
    // Clue display (ClueFlow.cpp)
    bool CellInPlay(int Index) const;     // as the session holds it
    void ShowCellState(int Index);        // the caption follows the session's cell
    void CramIntoTV(const QString &Text); // 80 % x 75 % of the TV from cell 0's font size
    void PrepareClueHeader(int Index, bool DailyDouble, const QSize &Tv);
    void ShowClueHeader(int Index, bool DailyDouble);
    // Scoring (Scoring.cpp)
    void ShowScore(int Team, int32_t Total); // the score labels after a change
    // Rounds (Rounds.cpp)
    void ShowBoardRows(bool Visible);
    void ShowRound(int Round);
    void ShowNormalRound();
    void ShowFinalRound();
    // Buzzers (Buzzers.cpp)
    void BuildBuzzerViews();
    void PlaceBuzzerViews();
    void ShowBuzzStrip(const pryx::BuzzState &State);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override; // HostCommands.cpp

private:
    void BuildBoard();
    void BuildTeamLabels();
    QLabel *NewTeamLabel(QWidget *parent, const QString &name, int index);
    void RemoveExtraTeamLabels();
    void PrepareTeams(int teams);
    // Resume.cpp
    void ShowResumedBoard();
    void ShowFinalPictureAtOnce();
    void BoardOpen();
    void BoardClose();
    void LeaveWait();
    void ShowPictureOnTV(int32_t PictureID);
    // A clue's picture (TvPicture.cpp): decoded once when the clue opens (or
    // the problem reported to the game model), shown above the clue's text,
    // dropped with the reply or the clue.
    void BuildCluePicture();
    bool AnswerOnTv() const;
    void OpenCluePicture(const pryx::Clue &Clue);
    void ShowCluePicture();
    void DropCluePicture();
    void PlaceCluePicture();           // after the TV's size changed
    void PlaceClueHeaderOverPicture(); // after the header's labels were placed
    double pictureHeaderShare_ = 0;    // of the TV's height, from the top
    bool cluePictureShown_ = false;
    // Host keys, remote and room's view (HostCommands.cpp, RoomView.cpp)
    void PlaceOnRoomScreen(); // full screen on the second screen, when there is one
    void BuildBoardMenu();
    void ApplyRoomView(bool On);
    void ApplyFullScreen(bool On);
    int RoomViewHeight() const; // what the room's scoreboard takes of the window's height
    void PlaceRoomScoreboard();
    int ScoresBoxPixelSize() const; // the scores box's type with the room's view on

    // What a screen reader says (Announcements.cpp)
    static QString TvSpokenName(pryx::TvStep Step, const QString &Caption);
    QString ScorePhrase(const pryx::ScoreEntry &Entry) const;
    QString RingPhrase() const; // empty while the ring is not shown
    QString RoundPhrase(int Round) const;
    void BuildAnnouncer();
    void Announce(const QString &Phrase);
    void AnnounceRefusal(const pryx::Outcome &Outcome);
    void AnnounceScore(const pryx::ScoreEntry &Entry);
    void AnnounceRound(int Round);
    void SpeakOnTv(const QString &Text);
    void SpeakStepShown(const pryx::Step &Step);
    void SpeakRevealedTitle(int Column);
    void SpeakReply();
    void SpeakTvGone();
    pryx::Announcer *announcer_ = nullptr;

    pryx::GameContext &context_;
    pryx::CaptionPanel &FocusedPanel() const;
    // Speak: the reader is told where the ring now is.
    void ShowKeyboardFocus(bool Shown, bool Speak = true);

    pryx::BoardFocus keyboardFocus_;
    bool keyboardRingShown_ = false;
    bool closed_ = false;
    int waitDepth_ = 0; // nested waits currently on the stack
    bool deleteAfterWait_ = false;
    // The banner's strip for the window's width, decoded once and kept for
    // the board's life (the whole banner is several times the screen).
    struct BannerStrip {
        int32_t pictureId = 0;
        QSize size;   // window width by strip height it was cut for
        QPoint dest;  // where its top-left corner goes on the window
        QImage image; // null: there was nothing to draw
        bool cut = false;
    } bannerStrip_;
    bool roomView_ = false;
    pryx::RoomScoreboard *roomScoreboard_ = nullptr; // made when first switched on
    QMenu *mnuBoard_ = nullptr;
    QPointer<QWidget> hostWindow_;
};
