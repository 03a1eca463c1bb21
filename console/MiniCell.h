#pragma once
// A cell of the console's miniature board. A mouse press reports its button
// and modifiers as a press on the board's cell does (left 1, right 2; Shift 1,
// Ctrl 2, Alt 4); Space or Enter reports a left press with the modifiers
// held, so Shift+Ctrl+Alt+Space is the host's override. The arrow keys move
// to the neighbouring cell.
#include <QPushButton>

namespace pryx {

class MiniCell : public QPushButton {
    Q_OBJECT
public:
    MiniCell(int index, QWidget *parent);
    int index() const { return index_; }

signals:
    void pressedAs(int index, int button, int shift);
    // An arrow key: move by this many columns and rows.
    void moveRequested(int index, int columns, int rows);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int index_;
};

} // namespace pryx
