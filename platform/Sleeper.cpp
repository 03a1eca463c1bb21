#include "platform/Sleeper.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace pryx {

namespace {

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

// Swallows the clicks and keys that reach a widget during a pause. Held back
// and handled afterwards, they would act on whatever lies under the pointer
// once the animation is over (a cell under the TV, a second reveal).
class InputDiscarder final : public QObject {
public:
    InputDiscarder() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // At the widget, not at its window: the window keeps its own count of
        // buttons held and of the widget that took the press.
        return watched->isWidgetType() && IsUserInput(event->type());
    }
};

} // namespace

void EventLoopSleeper::sleep(int milliseconds)
{
    if (milliseconds <= 0 || !QCoreApplication::instance())
        return;
    InputDiscarder discarder;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::AllEvents);
}

void EventLoopSleeper::handleEventsFor(int milliseconds)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (milliseconds <= 0)
        return;
    // Blocks until the next event, at the latest until this timer fires.
    // processEvents, not a nested QEventLoop: objects deleted later are left
    // for the loop that asked for it, as by the pass above.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(milliseconds);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace pryx
