#pragma once
// Where the keyboard is on the board: a category title (row -1) or a cell
// (rows 0..4), in one of the six columns.
#include <Qt>

namespace pryx {

struct BoardFocus {
    int row = 0;    // -1 the category titles, 0..4 the value rows
    int column = 0; // 0..5

    bool onTitle() const { return row < 0; }
    int cell() const { return row * 6 + column; } // for a cell only

    friend bool operator==(const BoardFocus &, const BoardFocus &) = default;
};

// The focus after an arrow key; it stops at the board's edges. Any other key
// leaves it where it is.
inline BoardFocus MoveBoardFocus(BoardFocus focus, int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Left:
        focus.column = focus.column > 0 ? focus.column - 1 : 0;
        break;
    case Qt::Key_Right:
        focus.column = focus.column < 5 ? focus.column + 1 : 5;
        break;
    case Qt::Key_Up:
        focus.row = focus.row > -1 ? focus.row - 1 : -1;
        break;
    case Qt::Key_Down:
        focus.row = focus.row < 4 ? focus.row + 1 : 4;
        break;
    default:
        break;
    }
    return focus;
}

} // namespace pryx
