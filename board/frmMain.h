#pragma once
// The game board: six category panels over thirty value cells, the TV panel
// that covers the board while a clue is shown, and the team names and scores
// down the left margin. The board's members are spread over one file per
// concern: frmMain.cpp (model, open, StartGame, close), BoardLayout.cpp
// (Form_Resize, realign handlers, CramText), TvAnimation.cpp (ZoomTV,
// RotateTV), CategoryReveal.cpp, and the rules of play (ClueFlow.cpp,
// Scoring.cpp, Rounds.cpp).
#include "core/rules/BoardFocus.h"
#include "core/rules/BoardRules.h"
#include "core/rules/Cue.h"
#include "core/rules/TextFit.h"
#include "core/rules/TvStep.h"
#include "core/session/GameSession.h"
#include "platform/CaptionPanel.h"

#include <QLabel>
#include <QListWidget>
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

    // ---- Board state
    int16_t Teams = 0;        // teams scored, 0..10; 0 = no scoring
    int16_t CurrentValue = 0; // dollars one team key adds
    qint64 LastClickTime = 0; // whole seconds on game.services.clock
    int HorizontalGap = 5;    // layout gaps in pixels
    int VerticalGap = 5;
    std::array<QString, 6> StashedTitle; // a column's title while all its cells are off the board

    // What the next click on the TV does: the game model's TV step, also
    // kept in its written form as the TV panel's marker text.
    pryx::TvState Tv() const;
    void SetTv(pryx::TvStep Step, int Cell = 0);
    QString TvMarker() const;
    void SetTvMarker(const QString &marker);

    // Dollars of cell i in round r (100..500 in round 1, 200..1000 in round 2).
    static int32_t CellValue(int i, int r);

    // ---- Set-up
    void StartGame(int teams);
    // Instead of StartGame: the game of a journal, as it stood, without the
    // opening cue or the board filling (Resume.cpp).
    void ResumeGame(const pryx::SessionSnapshot &Game);

    // True once the first round has been set up; presses, clicks and keys
    // before that (while cue 107 plays) are ignored.
    bool InputReady() const { return inputReady_; }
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
    bool RevealBusy() const { return revealBusy_; }

    // ---- Rules of play (ClueFlow.cpp, Scoring.cpp, Rounds.cpp)
    void BeginRound();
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
    // ---- The host console's commands, the remote and the room's view
    // (HostCommands.cpp, RoomView.cpp). Each returns false when refused; each
    // refuses while input is not ready and while the board closes.
    // The keys beside the team keys, by Qt key and modifier sum: F2 (the
    // console), F11 (full screen), Ctrl+Z (undo), Ctrl+Shift+Z and Ctrl+Y
    // (redo), and Page Down, Right and Space (a click on the TV while it is
    // shown). True when consumed.
    bool HostKeyDown(int QtKey, int Shift);
    // One step of CurrentValue for team 1..10, as its team key (Sign < 0:
    // as Shift with it). Refused as the key is, and while the TV is shown
    // unless it shows a daily double or the final.
    bool ScoreStep(int Team, int Sign);
    // The team's typed wager on the daily double or the final (-1 removes
    // it); the game model checks it against the rules.
    bool SetWager(int Team, int32_t Amount);
    // The typed wager won (Right) or lost; also while the TV is shown.
    bool ApplyWager(int Team, bool Right);
    // A typed score in place of the team's; also while the TV is shown.
    bool CorrectScore(int Team, int32_t Total);
    // Also while the TV is shown: they concern only scores.
    bool UndoScore();
    bool RedoScore();
    // During the final's thinking music: the music stops and the game goes
    // on as when it ends by itself.
    bool EndThinkingMusic();
    // Full screen or a window on the board's screen; refused while the TV
    // is shown (the TV fills the window it was zoomed into).
    bool ToggleFullScreen();
    // The room's scoreboard along the bottom of the board and the TV, and the
    // scores box at the end in type the room can read. Off by default.
    void SetRoomView(bool On);
    bool RoomView() const { return roomView_; }
    pryx::RoomScoreboard *RoomScoreboardWidget() const { return roomScoreboard_; }
    QMenu *BoardMenu() const { return mnuBoard_; } // null until first shown
    // ---- Phone buzzers (Buzzers.cpp): nothing of this shows unless the host
    // turned buzzers on. The join panel stands beside the board while no clue
    // is on the TV; the strip on the TV names the team that buzzed.
    // An empty address or PIN hides the panel.
    void ShowBuzzerJoin(const QString &Address, const QImage &Code, const QString &Pin, int Phones);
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
    // Clue flow (ClueFlow.cpp)
    bool CellInPlay(int Index) const; // as the game model holds it
    void ShowCellState(int Index);    // the caption follows the model's cell
    pryx::Clue ClueOfCell(int Index) const;
    pryx::Clue FinalClue() const;
    void StartAnswerTimer();
    void StopAnswerTimer();
    bool ColumnEmpty(int Column) const;
    void StashColumnTitleIfEmpty(int Column);
    QString LookupInSet(const QString &Section, const QString &Key, const QString &Default) const;
    void CramIntoTV(const QString &Text); // 80 % x 75 % of the TV from cell 0's font size
    void OverrideCell(int Index);         // Shift+Ctrl+Alt with the left button
    void ChooseCell(int Index);
    void PrepareClueHeader(int Index, bool DailyDouble, const QSize &Tv);
    void ShowClueHeader(int Index, bool DailyDouble);
    void ShowFinalCategory();
    void ShowFinalAnswer();
    void ShowDailyDoubleAnswer(int Index);
    void CloseTV();
    // Scoring (Scoring.cpp)
    void AddToScore(int Team, int32_t Delta);
    void ShowScore(int Team, int32_t Total); // the score labels after a change
    // Rounds (Rounds.cpp)
    void ShowBoardRows(bool Visible);
    bool SetUpNormalRound(int Round); // false when all six columns are empty
    void SetUpFinalRound();
    void EndOfGame();
    // Buzzers (Buzzers.cpp)
    void BuildBuzzerViews();
    void PlaceBuzzerViews();
    void ShowBuzzStrip(const pryx::BuzzState &State);
    // With buzzers on, the buzzed team's key while its answer is on the TV:
    // plain credits the team, Shift takes the value away and opens the
    // buzzers for the others. False for every other key.
    bool JudgeBuzzedReply(int KeyCode, int Shift);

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
    pryx::Clue ClueOfRound(int Round, int Index, bool DailyDouble) const;
    void ShowFinalPictureAtOnce();
    void BoardOpen();
    void BoardClose();
    void LeaveWait();
    void ShowPictureOnTV(int32_t PictureID);
    // A clue's picture (TvPicture.cpp): decoded once when the clue opens (or
    // the problem reported to the game model), shown above the clue's text,
    // dropped with the reply or the clue.
    void BuildCluePicture();
    void OpenCluePicture(const pryx::Clue &Clue);
    void ShowCluePicture();
    void DropCluePicture();
    void PlaceCluePicture();           // after the TV's size changed
    void PlaceClueHeaderOverPicture(); // after the header's labels were placed
    double pictureHeaderShare_ = 0;    // of the TV's height, from the top
    bool cluePictureShown_ = false;
    // Host console, remote and room's view (HostCommands.cpp, RoomView.cpp)
    void SetCurrentValue(int16_t Value); // also in the game model
    void NoteClickTime(qint64 Now);      // LastClickTime, and when the TV takes the next click
    bool TvShowsWagerClue() const;       // the TV shows a daily double or the final
    void PlaceOnRoomScreen();            // full screen on the second screen, when there is one
    void BuildBoardMenu();
    int RoomViewHeight() const; // what the room's scoreboard takes of the window's height
    void PlaceRoomScoreboard();
    int ScoresBoxPixelSize() const; // the scores box's type with the room's view on

    pryx::GameContext &context_;
    pryx::CaptionPanel &FocusedPanel() const;
    void ShowKeyboardFocus(bool Shown);

    pryx::BoardFocus keyboardFocus_;
    bool keyboardRingShown_ = false;
    bool inputReady_ = false;
    bool closed_ = false;
    bool revealBusy_ = false;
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
    bool thinking_ = false; // the final's thinking music is being waited for
    bool roomView_ = false;
    pryx::RoomScoreboard *roomScoreboard_ = nullptr; // made when first switched on
    QMenu *mnuBoard_ = nullptr;
};
