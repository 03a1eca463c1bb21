#pragma once
// Where a top-level window of a fixed design size first appears.
#include <QSize>

class QWidget;

namespace pryx {

// Gives the window this outer size (its frame included, which is known only
// once the window is on the screen, so call it again from showEvent) and
// centres it on its screen.
void PlaceOnScreen(QWidget &window, const QSize &outerSize);

} // namespace pryx
