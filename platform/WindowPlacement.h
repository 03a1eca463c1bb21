#pragma once
// Where a top-level window of a fixed design size first appears.
#include <QSize>

class QWidget;

namespace pryx {

// Gives the window this outer size, its frame included as far as the frame
// is known, and centres that outer rectangle on the window's screen; where
// the screen is too small it fits the window into the screen's free area,
// down to the window's minimum size.
void PlaceOnScreen(QWidget &window, const QSize &outerSize);

// For the window's first showing: places it now, and once more when the
// window manager's frame becomes known (it is not while the window is first
// shown), so the window with its frame sits in the middle of the screen.
void PlaceOnScreenWithItsFrame(QWidget &window, const QSize &outerSize);

} // namespace pryx
