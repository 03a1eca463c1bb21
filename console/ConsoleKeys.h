#pragma once
// The board's remote and team keys in the host console: Page Down, Right and
// Space click the TV while it is shown, and the team keys (with Shift: taken
// away) score, as on the board, wherever the focus is in the console; what
// is typed into a field stays typing.
#include <QObject>

class QWidget;

namespace pryx {

class GameSession;

class ConsoleKeys final : public QObject {
    Q_OBJECT
public:
    // Watches every key pressed in `window` (a filter on the application).
    ConsoleKeys(GameSession &session, QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GameSession &session_;
    QWidget &window_;
};

} // namespace pryx
