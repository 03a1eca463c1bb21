// Pieces the benchmarks share: a clock moved on by hand and the process's
// own memory figures.
#pragma once

#include "platform/Clock.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace pryxbench {

// The monotonic clock, moved on by hand past the pauses the game asks for
// between clicks.
class SteppedClock final : public pryx::Clock {
public:
    qint64 nowSeconds() override { return nowMilliseconds() / 1000; }
    qint64 nowMilliseconds() override { return real_.nowMilliseconds() + offset; }
    qint64 offset = 0;

private:
    pryx::SteadyClock real_;
};

// One "kB" field of /proc/self/status (VmRSS:, VmHWM:) in MiB, -1 when the
// file cannot be read.
inline double StatusMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

} // namespace pryxbench
