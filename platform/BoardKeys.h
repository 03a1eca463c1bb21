#pragma once
// The board's key code of a key event, as the board and the host console
// read the team keys: with Shift held the number row reports its shifted
// symbol, so the physical key decides where the platform gives it.
class QKeyEvent;

namespace pryx {

int BoardKeyCodeOf(const QKeyEvent &event);

} // namespace pryx
