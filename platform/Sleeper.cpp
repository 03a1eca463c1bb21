#include "platform/Sleeper.h"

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

} // namespace pryx
