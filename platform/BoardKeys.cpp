#include "platform/BoardKeys.h"

#include "core/rules/PlayRules.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace pryx {

namespace {

// Native scan codes are X keycodes only on the X11 and Wayland platforms.
quint32 XkbKeycodeOf(const QKeyEvent &event)
{
    static const bool xkb = QGuiApplication::platformName() == QLatin1String("xcb") ||
                            QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return xkb ? event.nativeScanCode() : 0;
}

} // namespace

int BoardKeyCodeOf(const QKeyEvent &event)
{
    return rules::BoardKeyCode(event.key(), event.modifiers(), XkbKeycodeOf(event));
}

} // namespace pryx
