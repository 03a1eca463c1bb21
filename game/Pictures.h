#pragma once
// Pictures from the picture library and the painted window backgrounds.
//
// A window's background (the gradient, then whatever the window draws on it,
// such as a banner) is kept in a retained image that the window shows as its
// background brush, so a repaint shows it again without recomputing. Windows
// draw onto it and copy regions out of it only through these routines.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <functional>

class QPainter;
class QWidget;

namespace pryx {

struct GameState;
class PictureBox;

// Pictures are decoded once while some panel or box still shows them; this
// lets go of those that nothing shows any more.
void ForgetUnusedPictures();

// Once a zoom or a clue is over: lets go of every decoded picture and
// stretched copy that nothing shows any more, and hands the freed memory back
// to the system.
void ReleaseUnusedPictureMemory();

// Fetches picture pictureId from the loaded picture library; the box then
// has exactly the picture's size and shows it at (0, 0). Without the
// library, or without such a picture, the box stays as it was.
void LoadPictureInto(const GameState &state, PictureBox &box, int32_t pictureId);

// The decoded picture, or a null image when it cannot be had.
QImage FetchPicture(const GameState &state, int32_t pictureId);

// Clears the window's client area to its background colour and paints the
// black-blue-black gradient across it, as the window's retained background.
void PaintGradient(QWidget &window);

// The window's retained background (null before the first PaintGradient).
const QImage &RetainedBackground(const QWidget &window);

// Plain copy of sourceRect of source (all of it when sourceRect is null)
// onto the retained background at dest, clipped to the background; parts of
// sourceRect outside source leave the background as it was.
void DrawOntoBackground(QWidget &window, const QPoint &dest, const QImage &source, const QRect &sourceRect = QRect());

// Any other drawing onto the retained background; shown afterwards.
void PaintOntoBackground(QWidget &window, const std::function<void(QPainter &)> &draw);

// A copy of a rectangle of the retained background (outside parts black),
// e.g. for a panel that should look transparent over it.
QImage BackgroundRegion(const QWidget &window, const QRect &rect);

} // namespace pryx
