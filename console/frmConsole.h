#pragma once
// The host console: a window of its own for the host's screen that shows
// what the room does not see yet (the reply, the wagers, the countdowns),
// the miniature board, every team with its score, and the score log. It
// follows the game session and sends it commands, as the board's mouse and
// keys do. Its parts are classes of their own: the clue panel, the
// miniature board, the teams table, the score log and the join panels.
#include "console/JoinPanels.h"
#include "console/TeamsTable.h"

#include <QWidget>
#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace pryx {
struct GameContext;
class CluePanel;
class ConsoleHeader;
class MiniBoard;
class MiniCell;
class ScoreLogView;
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
    int SelectedCell() const;
    void SelectCell(int cell);

    // ---- Phone buzzers. The program tells the console how the room joins
    // them; the console never reaches their server itself.
    using BuzzerJoin = pryx::BuzzerJoinInfo;
    void ShowBuzzers(const BuzzerJoin &join);
    const BuzzerJoin &Buzzers() const { return join_; }
    // Why the buzzers could not be turned on; the switch stays off.
    void ShowBuzzerProblem(const QString &text);

    // ---- Controls (objectNames as the members); the parts' own controls
    // are reachable here by the same names.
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
    QPushButton *cmdBuzzers = nullptr; // checkable: the phone buzzers on or off
    QLabel *lblBuzz = nullptr;         // open, who buzzed first, who sits out
    QStackedWidget *stkBody = nullptr; // the game, or the join code filling the window
    QFrame *fraJoin = nullptr;
    pryx::JoinCode *picJoinCode = nullptr;
    QLabel *lblJoinTitle = nullptr;
    QLabel *lblJoinAddress = nullptr;
    QLabel *lblJoinPin = nullptr;
    QLabel *lblJoinPhones = nullptr;
    QPushButton *cmdLargeCode = nullptr;
    pryx::JoinCode *picLargeCode = nullptr;
    QLabel *lblLargeTitle = nullptr;
    QLabel *lblLargeAddress = nullptr;
    QLabel *lblLargePin = nullptr;
    QLabel *lblLargePhones = nullptr;
    QPushButton *cmdSmallCode = nullptr;
    std::array<QLabel *, 6> lblColumn{};
    std::array<pryx::MiniCell *, 30> cmdCell{};
    using TeamRow = pryx::TeamsTable::TeamRow;
    std::vector<TeamRow> teamRows; // index = team - 1 (the teams table's rows)
    QListWidget *lstLog = nullptr; // newest first

signals:
    // The host turned the phone buzzers on or off.
    void buzzersToggled(bool on);
    // The host closed the console (the game goes on).
    void finished();
    // F2 in the console: as on the board, the console goes (one screen).
    void consoleToggled();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void BuildControls();
    void BuildTeamRows();
    QWidget *BuildCommands();
    void BuildShortcuts();
    void FollowSession();
    void Refresh();
    void RefreshCommands();
    void RefreshJoin();
    void ShowMessage(const QString &text);
    void ShowPictureProblem(const QString &text); // a clue's picture not shown, and why
    bool Confirm(const QString &text);
    void ScaleTypeToScreen();

    pryx::GameContext &context_;
    pryx::ConsoleHeader *header_ = nullptr;
    pryx::CluePanel *clue_ = nullptr;
    pryx::MiniBoard *board_ = nullptr;
    pryx::TeamsTable *teams_ = nullptr;
    pryx::ScoreLogView *log_ = nullptr;
    pryx::JoinPanels *joinPanels_ = nullptr;
    QTimer *countdownTimer_ = nullptr;
    BuzzerJoin join_;
    int typeScreenHeight_ = 0; // the screen height the type was scaled for
    QString pictureMessage_;   // the picture problem the message line shows
};
