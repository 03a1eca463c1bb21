#pragma once
// The console's miniature board: the round's titles over its thirty cells,
// each showing whether it is in play, on the TV, played or taken out. Its
// cells act as the board's: a press chooses the cell, Shift+Ctrl+Alt with
// the left button takes it out or brings it back, and the cell the host is
// on (focused or last pressed) is the one the console's commands concern.
#include <QWidget>

#include <array>

class QLabel;

namespace pryx {

class GameSession;
class MiniCell;

class MiniBoard : public QWidget {
    Q_OBJECT
public:
    MiniBoard(GameSession &session, QWidget *parent);

    void refresh();
    void scaleType(const QFont &base);
    // The cell the host is on; -1 before any.
    int selectedCell() const { return selectedCell_; }
    void selectCell(int cell);
    // The host's override on the selected cell.
    void overrideSelected();

    std::array<QLabel *, 6> lblColumn{};
    std::array<MiniCell *, 30> cmdCell{};

signals:
    void selectionChanged(int cell);
    // The session refused a press on a cell: why, in a few words.
    void refused(const QString &reason);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void press(int cell, int button, int shift);
    void moveFocus(int cell, int columns, int rows);

    GameSession &session_;
    int selectedCell_ = -1;
};

} // namespace pryx
