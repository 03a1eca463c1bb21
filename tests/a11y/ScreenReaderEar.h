#pragma once
// What a screen reader is told, recorded offscreen: Orca speaks the object
// that takes the accessible focus, by its name, so the name of each focus
// the program gives is a phrase the player hears. (Qt sends no event at all
// without a screen reader's bridge, so the program's own seam is heard.)
#include "platform/Announcer.h"

#include <QAccessible>
#include <QStringList>

namespace pryxtest {

class ScreenReaderEar {
public:
    ScreenReaderEar()
    {
        pryx::SetFocusListener(
            [this](QAccessibleInterface *focused) { heard << focused->text(QAccessible::Name).simplified(); });
    }
    ~ScreenReaderEar() { pryx::SetFocusListener({}); }
    ScreenReaderEar(const ScreenReaderEar &) = delete;
    ScreenReaderEar &operator=(const ScreenReaderEar &) = delete;

    // The names of the objects that took the focus, oldest first.
    QStringList heard;
    QString last() const { return heard.isEmpty() ? QString() : heard.last(); }
    void clear() { heard.clear(); }
};

} // namespace pryxtest
