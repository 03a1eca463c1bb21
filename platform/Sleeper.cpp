#include "platform/Sleeper.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace pryx {

void EventLoopSleeper::sleep(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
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
