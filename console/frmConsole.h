#pragma once
// The host console: a window of its own for the host's screen that shows
// what the room does not see yet (the reply, the wagers, the countdowns),
// the miniature board, every team with its score, and the score log. It
// reads the game model and never changes it: each command goes out as a
// signal that the program wires to the board, which runs the code of the
// key or click it stands for.
#include "core/session/GameSession.h"

#include <QImage>
#include <QVector>
#include <QWidget>
#include <array>
#include <vector>

class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace pryx {
struct GameContext;
class JoinCode;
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

    // ---- Phone buzzers. The program tells the console how the room joins
    // them; the console never reaches their server itself.
    struct BuzzerJoin {
        bool on = false;     // the server listens
        QString address;     // "http://192.168.1.20:8765/"
        QImage code;         // the address as a QR code, one pixel per module
        QString pin;         // the game's PIN
        QVector<int> phones; // phones joined, index = team - 1
    };
    void ShowBuzzers(const BuzzerJoin &join);
    const BuzzerJoin &Buzzers() const { return join_; }
    // Why the buzzers could not be turned on; the switch stays off.
    void ShowBuzzerProblem(const QString &text);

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
    QPushButton *cmdBuzzers = nullptr; // checkable: the phone buzzers on or off
    QLabel *lblBuzz = nullptr;         // open, who buzzed first, who sits out
    QStackedWidget *stkBody = nullptr; // the game, or the join code filling the window
    // The join panel beside the teams, shown while buzzers are on.
    QFrame *fraJoin = nullptr;
    pryx::JoinCode *picJoinCode = nullptr;
    QLabel *lblJoinTitle = nullptr;
    QLabel *lblJoinAddress = nullptr;
    QLabel *lblJoinPin = nullptr;
    QLabel *lblJoinPhones = nullptr; // per team
    QPushButton *cmdLargeCode = nullptr;
    // The same, filling the window, for a room that scans from afar.
    pryx::JoinCode *picLargeCode = nullptr;
    QLabel *lblLargeTitle = nullptr;
    QLabel *lblLargeAddress = nullptr;
    QLabel *lblLargePin = nullptr;
    QLabel *lblLargePhones = nullptr;
    QPushButton *cmdSmallCode = nullptr;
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
    // The host turned the phone buzzers on or off.
    void buzzersToggled(bool on);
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
    QWidget *BuildJoinPanel();
    QWidget *BuildLargeJoin();
    void BuildTeamRows();
    void BuildShortcuts();
    void Refresh();
    void RefreshClue();
    void RefreshBoard();
    void RefreshTeams();
    void RefreshCommands();
    void RefreshBuzz();
    void RefreshJoin();
    void AddLogLine(const pryx::ScoreEntry &entry);
    void FillLog();
    bool CommitWager(int team);
    void CommitCorrection(int team);
    void ShowMessage(const QString &text);
    void ShowPictureProblem(const QString &text); // a clue's picture not shown, and why
    bool Confirm(const QString &text);
    void ScaleTypeToScreen();
    // Whether the team's "+ value" and "- value" do something now: as its
    // team key does.
    bool CanScoreNow(int team) const;

    pryx::GameContext &context_;
    QTimer *countdownTimer_ = nullptr;
    QGridLayout *teamGrid_ = nullptr;
    std::vector<QLabel *> headers_; // over the team rows
    int nameWidth_ = 0;             // a team's name with its buzzer mark
    BuzzerJoin join_;
    int selectedCell_ = -1;
    int typeScreenHeight_ = 0; // the screen height the type was scaled for
    QString pictureMessage_;   // the picture problem the message line shows
};
