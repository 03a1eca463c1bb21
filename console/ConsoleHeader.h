#pragma once
// The console's top line: the round, what the room sees now, undo and redo
// of the score log (naming what they would change), the room's scoreboard
// switch and the phone buzzers' switch.
#include <QHBoxLayout>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace pryx {

class GameSession;

class ConsoleHeader : public QHBoxLayout {
    Q_OBJECT
public:
    ConsoleHeader(GameSession &session, QWidget *parent);

    void refresh();
    // The buzzers' switch shows whether the server runs, not what was clicked.
    void showBuzzersOn(bool on);
    void scaleType(const QFont &base);

    QLabel *lblRound = nullptr; // "Round 1", "Final", ...
    QLabel *lblTv = nullptr;    // what the room's TV shows now
    QPushButton *cmdUndo = nullptr;
    QPushButton *cmdRedo = nullptr;
    QCheckBox *chkRoomView = nullptr;
    QPushButton *cmdBuzzers = nullptr; // checkable: the phone buzzers on or off

signals:
    void buzzersToggled(bool on);

private:
    GameSession &session_;
    bool buzzersOn_ = false;
};

} // namespace pryx
