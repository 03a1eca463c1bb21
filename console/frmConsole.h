#pragma once
// The host console: a window of its own for the host's screen that shows
// what the room does not see yet (the reply, the wagers, the countdowns),
// the miniature board, every team with its score, and the score log. It
// reads the game model and never changes it: each command goes out as a
// signal that the program wires to the board, which runs the code of the
// key or click it stands for.
#include "core/session/GameSession.h"

#include <QWidget>
#include <array>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace pryx {
struct GameContext;
class MiniCell;
} // namespace pryx

class frmConsole : public QWidget {
    Q_OBJECT
public:
    explicit frmConsole(pryx::GameContext &context, QWidget *parent = nullptr);
    ~frmConsole() override;

    // Reads the game's clock and rewrites the countdowns; a timer calls it
    // while the window is shown.
    void UpdateCountdown();
    // The cell of the miniature board the host is on (the focused one, or
    // the last one pressed); -1 before any.
    int SelectedCell() const { return selectedCell_; }
    void SelectCell(int cell);

    // ---- Controls (objectNames as the members)
    QLabel *lblRound = nullptr;     // "Round 1", "Final", ...
    QLabel *lblTv = nullptr;        // what the room's TV shows now
    QLabel *lblClue = nullptr;      // category and value, daily double or final
    QLabel *lblAnswer = nullptr;    // the clue the room sees
    QLabel *lblQuestion = nullptr;  // the reply, before the room sees it
    QLabel *lblWagers = nullptr;    // the typed wagers of the clue
    QLabel *lblCountdown = nullptr; // answer time or the final's music
    QLabel *lblClickWait = nullptr; // the 3-second wait before the TV takes a click
    QLabel *lblMessage = nullptr;   // why a typed amount was refused, or a clue's picture not shown
    QPushButton *cmdTv = nullptr;   // a click on the TV
    QPushButton *cmdEndMusic = nullptr;
    QPushButton *cmdOverride = nullptr; // takes the selected cell out or brings it back
    QPushButton *cmdEndRound = nullptr;
    QPushButton *cmdEndGame = nullptr;
    QPushButton *cmdUndo = nullptr;
    QPushButton *cmdRedo = nullptr;
    QCheckBox *chkRoomView = nullptr;
    std::array<QLabel *, 6> lblColumn{};
    std::array<pryx::MiniCell *, 30> cmdCell{};
    struct TeamRow {
        QLabel *name = nullptr;
        QLabel *score = nullptr;
        QPushButton *plus = nullptr;
        QPushButton *minus = nullptr;
        QLineEdit *wager = nullptr;
        QPushButton *right = nullptr;
        QPushButton *wrong = nullptr;
        QLineEdit *correction = nullptr;
        QPushButton *set = nullptr;
    };
    std::vector<TeamRow> teamRows; // index = team - 1
    QListWidget *lstLog = nullptr; // newest first

signals:
    void tvClickRequested();
    void cellPressed(int cell, int button, int shift);
    void endRoundRequested();
    void endGameRequested();
    void scoreStepRequested(int team, int sign);
    void wagerEntered(int team, int32_t amount); // -1: none
    void wagerApplyRequested(int team, bool right);
    void scoreCorrected(int team, int32_t total);
    void undoRequested();
    void redoRequested();
    void endMusicRequested();
    void roomViewToggled(bool on);
    // The host closed the console (the game goes on).
    void finished();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    QWidget *BuildCluePanel();
    QWidget *BuildMiniBoard();
    QWidget *BuildCommands();
    QWidget *BuildTeams();
    void BuildTeamRows();
    void BuildShortcuts();
    void Refresh();
    void RefreshClue();
    void RefreshBoard();
    void RefreshTeams();
    void RefreshCommands();
    void AddLogLine(const pryx::ScoreEntry &entry);
    void FillLog();
    bool CommitWager(int team);
    void CommitCorrection(int team);
    void ShowMessage(const QString &text);
    void ShowPictureProblem(const QString &text); // a clue's picture not shown, and why
    bool Confirm(const QString &text);
    void ScaleTypeToScreen();
    bool CanScoreNow() const;

    pryx::GameContext &context_;
    QTimer *countdownTimer_ = nullptr;
    QGridLayout *teamGrid_ = nullptr;
    std::vector<QLabel *> headers_; // over the team rows
    int selectedCell_ = -1;
    int typeScreenHeight_ = 0; // the screen height the type was scaled for
    QString pictureMessage_;   // the picture problem the message line shows
};
