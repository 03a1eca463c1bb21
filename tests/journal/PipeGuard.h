#pragma once
// Runs code that must never wait on a named pipe, so that a fault makes the
// test fail instead of hanging: should the code still be running after a
// generous while, the pipes it may be stuck on are opened from the other
// end, as often as it takes to let it go on, and the run counts as blocked.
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

// While alive, watches the code that runs meanwhile on any thread.
class PipeReleaser {
public:
    explicit PipeReleaser(QList<QByteArray> pipes) : pipes_(std::move(pipes))
    {
        watcher_ = std::thread([this] { watch(); });
    }
    ~PipeReleaser() { done(); }
    PipeReleaser(const PipeReleaser &) = delete;
    PipeReleaser &operator=(const PipeReleaser &) = delete;

    // The code returned: true when it did so by itself.
    bool done()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        finished_.notify_one();
        if (watcher_.joinable())
            watcher_.join();
        return !released_;
    }

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        if (finished_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; }))
            return;
        released_ = true;
        while (!done_) {
            lock.unlock();
            release();
            lock.lock();
            finished_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; });
        }
    }
    // A reader waits for a writer and a writer for a reader: give both.
    void release() const
    {
        for (const QByteArray &pipe : pipes_) {
            for (int mode : {O_WRONLY, O_RDONLY}) {
                const int fd = ::open(pipe.constData(), mode | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
        }
    }

    const QList<QByteArray> pipes_;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    bool released_ = false;
    std::thread watcher_;
};

// True when `work` returned by itself.
inline bool ReturnsWithoutWaitingOnPipes(const std::function<void()> &work, const QList<QByteArray> &pipes)
{
    PipeReleaser releaser(pipes);
    work();
    return releaser.done();
}

} // namespace pryxtest
