#pragma once
// The journal's disk syncs on a thread of their own, so that the game never
// waits for the disk. The game writes each line with write() at once (a
// process that dies keeps it: it is in the kernel) and tells this thread;
// the thread syncs the file, in order, one sync covering every line that
// arrived meanwhile. A power cut loses at most the lines since the last
// sync that completed.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace pryx {

class JournalSync {
public:
    // Syncs a file's data to the disk: 0, or -1 with errno (fdatasync's contract).
    using SyncFunction = std::function<int(int fd)>;
    // A sync failed with this error number; called on the sync thread.
    using FailureHandler = std::function<void(uint64_t file, int error)>;

    explicit JournalSync(FailureHandler onFailure);
    // Syncs what was written and closes every file.
    ~JournalSync();
    JournalSync(const JournalSync &) = delete;
    JournalSync &operator=(const JournalSync &) = delete;

    // Takes over a journal's descriptor, and its folder's (synced once, so
    // that a new file's name is on the disk too; -1 for none). The file
    // before it, if any, is closed as with close(true). Returns the file's
    // number, as failures name it.
    uint64_t open(int fd, int folderFd, SyncFunction sync);
    // Lines were written to the file now open.
    void written();
    // The file now open ends: what was written is synced first when `keep`;
    // the descriptor is closed on the sync thread once it is done with it.
    void close(bool keep);

private:
    struct File {
        uint64_t number = 0;
        int fd = -1;
        int folderFd = -1;
        SyncFunction sync;
        uint64_t written = 0; // lines written, as told
        uint64_t synced = 0;  // of them, on the disk
        bool closing = false;
        bool keep = true;
        bool failed = false;
    };

    void run();
    // With the lock held: the oldest file's next step, false when it has none.
    bool step(std::unique_lock<std::mutex> &lock);

    FailureHandler onFailure_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<File> files_; // oldest first; the open one, if any, last
    uint64_t nextNumber_ = 1;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace pryx
