#pragma once
// Runs code that must never wait on a named pipe, so that a fault makes the
// test fail instead of hanging: should the code still be running after a
// generous while, the pipes it may be stuck on are opened from the other
// end, which lets it go on, and the run counts as blocked.
#include <QByteArray>
#include <QList>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace pryxtest {

// True when `work` returned by itself.
inline bool ReturnsWithoutWaitingOnPipes(const std::function<void()> &work, const QList<QByteArray> &pipes)
{
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
    std::thread worker([&] {
        work();
        const std::lock_guard lock(mutex);
        done = true;
        returned.notify_one();
    });
    std::unique_lock lock(mutex);
    const bool byItself = returned.wait_for(lock, std::chrono::seconds(20), [&] { return done; });
    // A reader waits for a writer and a writer for a reader: give both, as
    // often as it takes to reach the end.
    while (!done) {
        lock.unlock();
        for (const QByteArray &pipe : pipes) {
            for (int mode : {O_WRONLY, O_RDONLY}) {
                const int fd = ::open(pipe.constData(), mode | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
        }
        lock.lock();
        returned.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; });
    }
    lock.unlock();
    worker.join();
    return byItself;
}

} // namespace pryxtest
