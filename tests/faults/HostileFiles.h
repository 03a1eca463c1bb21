#pragma once
// Hostile things in the file system for the fault tests: pipes and sockets
// where a set should be, huge sparse files, stale temporaries of a killed
// save, and a count of the bytes this process has read.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pryxtest {

inline QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

inline bool MakeFifo(const QString &path)
{
    return ::mkfifo(Native(path).constData(), 0666) == 0;
}

// A listening UNIX socket bound at `path`; the node stays after the socket
// is closed.
inline bool MakeSocketNode(const QString &path)
{
    const QByteArray name = Native(path);
    sockaddr_un address{};
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

inline mode_t FileType(const QString &path)
{
    struct stat info {};
    return ::lstat(Native(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// `head`, then a hole up to `size` bytes: the disk holds only the head.
inline bool MakeSparseFile(const QString &path, const QByteArray &head, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(head) == head.size() &&
           file.resize(size);
}

// Text that runs past the reader's first 64 KiB block, so a hole behind it
// is no early NUL byte that would mark the file as binary.
inline QByteArray LongTextHead(const QByteArray &firstLines)
{
    return firstLines + QByteArray("Category9=A line of ordinary text\r\n").repeated(2200);
}

// Bytes this process has read through read() and its kin so far.
inline qint64 BytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = io.readAll();
    const qsizetype at = text.indexOf("rchar:");
    return at < 0 ? -1 : text.mid(at + 6, text.indexOf('\n', at) - at - 6).trimmed().toLongLong();
}

// The number of a process that has ended.
inline pid_t DeadProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

inline bool SetAge(const QString &path, int seconds)
{
    timeval times[2];
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return ::lutimes(Native(path).constData(), times) == 0;
}

// Frees a reader stuck in open() or read() on a pipe: after `patience` it
// keeps opening the writing end and closing it again until destroyed.
class FifoUnblocker {
public:
    FifoUnblocker(const QString &path, std::chrono::milliseconds patience) : name_(Native(path))
    {
        thread_ = std::thread([this, patience] {
            const auto deadline = std::chrono::steady_clock::now() + patience;
            while (!done_) {
                if (std::chrono::steady_clock::now() >= deadline) {
                    const int fd = ::open(name_.constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        fired_ = true;
                        ::close(fd);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~FifoUnblocker()
    {
        done_ = true;
        thread_.join();
    }
    FifoUnblocker(const FifoUnblocker &) = delete;
    FifoUnblocker &operator=(const FifoUnblocker &) = delete;

    // True when some reader was stuck and had to be freed.
    bool fired() const { return fired_; }

private:
    QByteArray name_;
    std::atomic<bool> done_{false};
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

} // namespace pryxtest
