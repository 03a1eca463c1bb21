#pragma once
// Waits for tests: a pause returns at once and is recorded (a hook lets a
// test look at the screen at every step); a cue wait handles the pending
// events and returns at once.
#include "platform/Sleeper.h"

#include <QCoreApplication>
#include <QVector>
#include <functional>

namespace pryx {

class RecordingSleeper final : public Sleeper {
public:
    void sleep(int milliseconds) override
    {
        pauses.append(milliseconds);
        if (onSleep)
            onSleep(milliseconds);
    }
    void handleEventsFor(int) override
    {
        ++eventWaits;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    QVector<int> pauses;
    int eventWaits = 0;
    std::function<void(int)> onSleep;
};

} // namespace pryx
