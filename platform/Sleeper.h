#pragma once
// The pauses of the TV animations. The real one keeps the window painting
// while it waits but leaves clicks and keys for afterwards.
#include <QVector>
#include <functional>

namespace pryx {

class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleep(int milliseconds) = 0;
};

class EventLoopSleeper final : public Sleeper {
public:
    void sleep(int milliseconds) override;
};

// Returns at once and records each pause; a hook lets a test look at the
// screen at every step.
class RecordingSleeper final : public Sleeper {
public:
    void sleep(int milliseconds) override
    {
        pauses.append(milliseconds);
        if (onSleep)
            onSleep(milliseconds);
    }
    QVector<int> pauses;
    std::function<void(int)> onSleep;
};

} // namespace pryx
