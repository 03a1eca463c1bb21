/*
 * Callers queue descriptors and line counts under one mutex, and a single worker thread does the
 * slow syncing and closing with that mutex released. The worker takes only the front file of the
 * queue, so a later file waits until the earlier one is closed and popped.
 */
#include "game/JournalSync.h"

#include <cerrno>
#include <unistd.h>

namespace pryx {

namespace {

// 0, or the error number of the failed sync.
int Sync(const JournalSync::SyncFunction &sync, int fd)
{
    for (;;) {
        // Cleared so that a sync function failing without setting errno is reported as EIO, not as
        // a stale number.
        errno = 0;
        if (sync(fd) == 0)
            return 0;
        if (errno != EINTR)
            return errno != 0 ? errno : EIO;
    }
}

} // namespace

JournalSync::JournalSync(FailureHandler onFailure) : onFailure_(std::move(onFailure))
{
    thread_ = std::thread([this] { run(); });
}

JournalSync::~JournalSync()
{
    {
        const std::lock_guard lock(mutex_);
        // Leaves keep alone, so a file already closed with close(false) is still dropped unsynced.
        for (File &file : files_)
            file.closing = true;
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

uint64_t JournalSync::open(int fd, int folderFd, SyncFunction sync)
{
    uint64_t number = 0;
    {
        const std::lock_guard lock(mutex_);
        if (!files_.empty())
            files_.back().closing = true;
        File file;
        file.number = number = nextNumber_++;
        file.fd = fd;
        file.folderFd = folderFd;
        file.sync = std::move(sync);
        files_.push_back(std::move(file));
    }
    wake_.notify_one();
    return number;
}

void JournalSync::written()
{
    {
        const std::lock_guard lock(mutex_);
        if (files_.empty() || files_.back().closing)
            return;
        ++files_.back().written;
    }
    wake_.notify_one();
}

void JournalSync::close(bool keep)
{
    {
        const std::lock_guard lock(mutex_);
        if (files_.empty() || files_.back().closing)
            return;
        files_.back().closing = true;
        files_.back().keep = keep;
    }
    wake_.notify_one();
}

void JournalSync::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (step(lock))
            continue;
        // Stopping alone is not enough: the queue must drain first, which closes each descriptor.
        if (stopping_ && files_.empty())
            return;
        // The mutex is held from step()'s last check until the wait begins, so no notification
        // slips between them.
        wake_.wait(lock);
    }
}

bool JournalSync::step(std::unique_lock<std::mutex> &lock)
{
    if (files_.empty())
        return false;
    // References to a deque's elements outlive pushes at its end; only this
    // thread pops.
    File &file = files_.front();
    const bool wanted = !file.failed && (!file.closing || file.keep);
    if (wanted && file.folderFd >= 0) {
        const int folder = file.folderFd;
        // Cleared before unlocking, so the closing step below cannot close it twice.
        file.folderFd = -1;
        lock.unlock();
        // Some file systems cannot sync a folder; the file is synced anyway.
        ::fsync(folder);
        ::close(folder);
        lock.lock();
        return true;
    }
    if (wanted && file.written > file.synced) {
        // Lines may arrive during the sync: if written goes from 5 to 7, synced becomes 5 and the
        // next step syncs again.
        const uint64_t target = file.written;
        lock.unlock();
        const int error = Sync(file.sync, file.fd);
        lock.lock();
        if (error == 0) {
            file.synced = target;
            return true;
        }
        // No sync is tried on this file again; it stays queued until closed.
        file.failed = true;
        const uint64_t number = file.number;
        // Unlocked so that the handler can call close() or open() without deadlock.
        lock.unlock();
        onFailure_(number, error);
        lock.lock();
        return true;
    }
    if (!file.closing)
        return false;
    const int fd = file.fd;
    const int folder = file.folderFd;
    files_.pop_front();
    lock.unlock();
    ::close(fd);
    if (folder >= 0)
        ::close(folder);
    lock.lock();
    return true;
}

} // namespace pryx
