#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace pryx {

void PlaceOnScreen(QWidget &window, const QSize &outerSize)
{
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    window.resize(outerSize - frame);
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    window.move(area.left() + (area.width() - outerSize.width()) / 2,
                area.top() + (area.height() - outerSize.height()) / 2);
}

} // namespace pryx
