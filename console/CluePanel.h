#pragma once
// The console's clue panel: the clue in play with what the room does not see
// yet (the reply, the wagers), the buzzers' state, the countdowns, and the
// buttons that click the TV and end the final's music.
#include <QFrame>

class QLabel;
class QPushButton;

namespace pryx {

class Clock;
class GameSession;

class CluePanel : public QFrame {
    Q_OBJECT
public:
    CluePanel(GameSession &session, Clock *clock, QWidget *parent);

    void refresh();
    // Reads the game's clock and rewrites the countdowns.
    void updateCountdown();
    void scaleType(const QFont &base);

    QLabel *lblClue = nullptr;      // category and value, daily double or final
    QLabel *lblBuzz = nullptr;      // open, who buzzed first, who sits out
    QLabel *lblAnswer = nullptr;    // the clue the room sees
    QLabel *lblQuestion = nullptr;  // the reply, before the room sees it
    QLabel *lblWagers = nullptr;    // the typed wagers of the clue
    QLabel *lblCountdown = nullptr; // answer time or the final's music
    QLabel *lblClickWait = nullptr; // the 3-second wait before the TV takes a click
    QPushButton *cmdTv = nullptr;   // a click on the TV
    QPushButton *cmdEndMusic = nullptr;

private:
    void refreshClue();
    void refreshBuzz();
    void refreshButtons();

    GameSession &session_;
    Clock *clock_;
};

} // namespace pryx
