/*
 * Decodes the open clue's picture on a worker thread and uses idle time to decode listed pictures
 * ahead within a memory budget. open() answers from a picture decoded ahead, takes over the one
 * under way, or posts a new job. The worker leaves each result behind a mutex, and a queued call
 * runs deliver() in the service's thread, which hands results out and starts the next picture
 * ahead. The request queue, job ids and decoded pictures have no lock, so calls to the service
 * belong in its own thread; the cancel flags are atomics shared with the worker.
 */
#include "game/CluePictureService.h"

#include <QFile>
#include <QMetaObject>

#include <algorithm>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <pthread.h>
#include <sys/stat.h>

namespace pryx {
namespace {

// The file a picture was decoded from, as it stood then.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    // No real file has size -1, so the stamp of a file that stat() failed on differs from that of
    // a file it could read.
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds
    bool operator==(const FileStamp &) const = default;
};

FileStamp StampOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    return {info.st_dev, info.st_ino, qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

bool SameRequest(const CluePictureRequest &a, const CluePictureRequest &b)
{
    return a.setFilePath == b.setFilePath && a.value == b.value && a.bound == b.bound;
}

DecodedCluePicture Refused(PictureProblem problem)
{
    DecodedCluePicture result;
    result.problem = problem;
    return result;
}

using Flag = std::shared_ptr<std::atomic<bool>>;

// The flag is shared with State::outstanding: the service's thread sets it, the worker reads it,
// and it lives as long as either side holds it.
struct Job {
    quint64 id = 0;
    CluePictureRequest request;
    Flag cancelled;
};

struct Result {
    quint64 id = 0;
    DecodedCluePicture picture;
};

// The one thread that decodes, and the jobs handed to it in order.
class DecodeThread {
public:
    explicit DecodeThread(std::function<void()> resultsWaiting)
        : resultsWaiting_(std::move(resultsWaiting)), thread_([this] { run(); })
    {
    }
    // Stops after the job under way; the jobs still queued are never begun.
    ~DecodeThread()
    {
        {
            const std::lock_guard lock(mutex_);
            // Set under the lock, or the worker could test its condition, miss the wake-up and
            // sleep on while join() waits for it.
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void post(Job job)
    {
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
        }
        wake_.notify_all();
    }

    std::vector<Result> takeResults()
    {
        const std::lock_guard lock(mutex_);
        // Leaving the list empty also makes the worker's next result announce itself again.
        return std::exchange(results_, {});
    }

    // Once this returns, the results of the finished jobs are already in results_, because run()
    // clears busy_ and stores the result under the same lock.
    void waitUntilIdle()
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

    int begun() const
    {
        const std::lock_guard lock(mutex_);
        return begun_;
    }

private:
    void run()
    {
        pthread_setname_np(pthread_self(), "pryx-pictures");
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_)
                    return;
                job = std::move(queue_.front());
                queue_.pop_front();
                // Set under the same lock that empties the queue, so waitUntilIdle() cannot take a
                // job in the worker's hands for idleness.
                busy_ = true;
                if (!job.cancelled->load())
                    ++begun_;
            }
            // A job cancelled before it began still gives an empty result, since deliver() needs
            // one for each id to clear it from outstanding.
            Result result{job.id, {}};
            if (!job.cancelled->load()) {
                const CluePictureRequest &r = job.request;
                result.picture = LoadCluePicture(r.setFilePath, r.value, r.bound, job.cancelled.get());
            }
            bool first = false;
            {
                const std::lock_guard lock(mutex_);
                busy_ = false;
                // Only the first result of a batch queues a deliver(); later ones are collected by
                // the same call. If three results gather before the service's thread looks, it is
                // called once and takes all three.
                first = results_.empty();
                results_.push_back(std::move(result));
            }
            idle_.notify_all();
            // Called with the mutex released, so the callback never runs while the worker holds
            // it.
            if (first)
                resultsWaiting_();
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::vector<Result> results_;
    bool busy_ = false;
    bool stop_ = false;
    // Jobs already cancelled when the worker took them are not counted.
    int begun_ = 0;
    std::function<void()> resultsWaiting_;
    std::thread thread_; // last: it starts once the rest stands
};

} // namespace

struct CluePictureService::State {
    // The worker starts before the owner's d_ is set. That works because the callback only queues
    // a call, and d_ is first read when the owner's event loop runs it.
    explicit State(CluePictureService *owner)
        : owner(owner), thread([owner] {
              QMetaObject::invokeMethod(
                  owner, [owner] { owner->d_->deliver(); }, Qt::QueuedConnection);
          })
    {
    }

    // A picture decoded ahead, or the one being decoded ahead (job != 0).
    struct Ahead {
        quint64 job = 0;
        CluePictureRequest request;
        QString path;
        FileStamp stamp;
        DecodedCluePicture picture;
    };

    quint64 post(const CluePictureRequest &request)
    {
        const quint64 id = nextId++;
        Flag cancelled = std::make_shared<std::atomic<bool>>(false);
        outstanding.emplace(id, cancelled);
        thread.post({id, request, std::move(cancelled)});
        return id;
    }

    // Only sets the flag; the entry stays in outstanding until the worker's result for that id
    // comes back.
    void cancel(quint64 id)
    {
        if (const auto found = outstanding.find(id); found != outstanding.end())
            found->second->store(true);
    }

    // The clue's picture is let go: its decoding stops, its result is not
    // handed over.
    void release()
    {
        if (wantedJob != 0)
            cancel(wantedJob);
        wantedJob = 0;
        ready = nullptr;
    }

    qint64 aheadBytes() const
    {
        qint64 bytes = 0;
        for (const Ahead &ahead : decodedAhead)
            bytes += ahead.picture.image.sizeInBytes();
        return bytes;
    }

    // A picture decoded ahead gives what decoding the file now for this
    // box would give.
    static bool Serves(const Ahead &ahead, const QString &path, const FileStamp &stamp, const QSize &bound)
    {
        if (ahead.path != path || !(ahead.stamp == stamp))
            return false;
        // A failure has no image size to compare, so it is repeated only for the very same box.
        if (!ahead.picture.ok())
            return ahead.request.bound == bound;
        // The boxes may differ as long as both lead to the same decoded size.
        return DecodedPictureSize(ahead.picture.natural, bound, ahead.picture.vector) == ahead.picture.image.size();
    }

    // Decoding ahead goes on once the game's thread is back in its loop, so
    // a clue opened right after a drop() comes first.
    void scheduleAheadLater()
    {
        QMetaObject::invokeMethod(
            owner, [this] { scheduleAhead(); }, Qt::QueuedConnection);
    }

    // May call done before it returns, when the value is refused or the picture was decoded ahead;
    // otherwise done comes from deliver(). Opening again lets go of the earlier clue's picture,
    // whose callback is then never called.
    void open(const CluePictureRequest &request, Ready done)
    {
        release();
        const PictureLocation location = ResolveCluePicture(request.setFilePath, request.value);
        if (!location.ok()) {
            scheduleAheadLater();
            done(Refused(location.problem));
            return;
        }
        const FileStamp stamp = StampOf(location.path);
        for (qsizetype i = 0; i < decodedAhead.size(); ++i) {
            if (Serves(decodedAhead[i], location.path, stamp, request.bound)) {
                const DecodedCluePicture picture = decodedAhead.takeAt(i).picture;
                scheduleAheadLater();
                done(picture);
                return;
            }
        }
        if (inFlight.job != 0) {
            // Compares the resolved path and not the value, so two values that lead to the same
            // file share one decode.
            if (inFlight.path == location.path && inFlight.stamp == stamp && inFlight.request.bound == request.bound) {
                wantedJob = std::exchange(inFlight, {}).job; // the picture being decoded ahead is this one
                ready = std::move(done);
                return;
            }
            // The clue's picture first; this one again afterwards.
            cancel(inFlight.job);
            // At the front, so the interrupted picture is the next one tried when decoding ahead
            // resumes.
            aheadQueue.prepend(inFlight.request);
            inFlight = {};
        }
        wantedJob = post(request);
        ready = std::move(done);
    }

    void deliver()
    {
        for (Result &result : thread.takeResults()) {
            const auto found = outstanding.find(result.id);
            // Read at each result's turn, so a done() called earlier in this batch can still
            // cancel a later one.
            const bool cancelled = found == outstanding.end() || found->second->load();
            if (found != outstanding.end())
                outstanding.erase(found);
            if (cancelled)
                continue;
            if (result.id == wantedJob) {
                // The callback is moved out and the state cleared first, because done may call
                // open() and set both anew.
                Ready done = std::move(ready);
                wantedJob = 0;
                ready = nullptr;
                done(result.picture);
            } else if (result.id == inFlight.job) {
                Ahead ahead = std::exchange(inFlight, {});
                ahead.job = 0;
                ahead.picture = std::move(result.picture);
                // Checked again with the real image size; a picture that does not fit is dropped
                // and not queued again.
                if (aheadBytes() + ahead.picture.image.sizeInBytes() <= kPrefetchBudget)
                    decodedAhead.append(std::move(ahead));
            }
        }
        scheduleAhead();
    }

    // The next picture to decode ahead, while no clue's picture is being
    // decoded and its largest size still fits the budget.
    void scheduleAhead()
    {
        while (wantedJob == 0 && inFlight.job == 0 && !aheadQueue.isEmpty()) {
            const QSize bound = aheadQueue.first().bound;
            // Reckons with a full box at 4 bytes a pixel: 1920 by 1080 counts as 8294400 bytes.
            // The request stays at the front of the queue.
            if (aheadBytes() + qint64(bound.width()) * bound.height() * 4 > kPrefetchBudget)
                return; // again once a picture decoded ahead is handed over
            const CluePictureRequest request = aheadQueue.takeFirst();
            const PictureLocation location = ResolveCluePicture(request.setFilePath, request.value);
            if (!location.ok())
                continue; // open() tells why
            // Taken before the decode, so if the file is changed meanwhile, open() sees another
            // stamp and does not use the outdated picture.
            const FileStamp stamp = StampOf(location.path);
            bool known = false;
            for (const Ahead &ahead : decodedAhead)
                known = known || Serves(ahead, location.path, stamp, request.bound);
            if (known)
                continue;
            // Setting inFlight.job ends the loop, so one picture at a time is decoded ahead.
            inFlight = {post(request), request, location.path, stamp, {}};
        }
    }

    // The new list replaces the old one: decoded pictures it no longer names are freed, and an
    // unlisted decode under way is cancelled. Pictures already decoded are queued again too, and
    // scheduleAhead() skips them if their file is unchanged.
    void prefetch(const QList<CluePictureRequest> &requests)
    {
        const auto listed = [&](const CluePictureRequest &request) {
            return std::any_of(requests.begin(), requests.end(),
                               [&](const CluePictureRequest &r) { return SameRequest(r, request); });
        };
        decodedAhead.removeIf([&](const Ahead &ahead) { return !listed(ahead.request); });
        aheadQueue.clear();
        for (const CluePictureRequest &request : requests) {
            if (!(inFlight.job != 0 && SameRequest(inFlight.request, request)))
                aheadQueue.append(request);
        }
        if (inFlight.job != 0 && !listed(inFlight.request)) {
            cancel(inFlight.job);
            inFlight = {};
        }
        scheduleAhead();
    }

    // Blocks until nothing is outstanding, running callbacks from here. It loops because deliver()
    // may post the next picture ahead.
    void settle()
    {
        for (;;) {
            thread.waitUntilIdle();
            deliver();
            if (outstanding.empty())
                return;
        }
    }

    void stopAll()
    {
        for (auto &[id, cancelled] : outstanding)
            cancelled->store(true);
    }

    CluePictureService *owner;
    // Starts at 1, since job id 0 means no job in wantedJob and inFlight.
    quint64 nextId = 1;
    std::unordered_map<quint64, Flag> outstanding; // posted, not yet handed over
    quint64 wantedJob = 0;                         // the clue's picture
    Ready ready;
    QList<CluePictureRequest> aheadQueue; // to decode ahead, not yet begun
    Ahead inFlight;
    QList<Ahead> decodedAhead;
    DecodeThread thread; // last: joined before the rest goes
};

CluePictureService::CluePictureService(QObject *parent) : QObject(parent), d_(std::make_unique<State>(this)) {}

CluePictureService::~CluePictureService()
{
    // Set before d_ is destroyed, which joins the worker: the decode under way can then stop early
    // instead of holding up the join.
    d_->stopAll();
}

void CluePictureService::open(const CluePictureRequest &request, Ready ready)
{
    d_->open(request, std::move(ready));
}

void CluePictureService::drop()
{
    d_->release();
    // Needed here because scheduleAhead() starts nothing while a clue's picture is wanted, and a
    // released job no longer is.
    d_->scheduleAheadLater();
}

bool CluePictureService::waiting() const
{
    return d_->wantedJob != 0;
}

void CluePictureService::prefetch(const QList<CluePictureRequest> &requests)
{
    d_->prefetch(requests);
}

qint64 CluePictureService::prefetchedBytes() const
{
    return d_->aheadBytes();
}

int CluePictureService::prefetchedCount() const
{
    // Includes pictures whose decoding failed, which are kept so that open() can report the
    // problem at once.
    return int(d_->decodedAhead.size());
}

int CluePictureService::decodesBegun() const
{
    return d_->thread.begun();
}

void CluePictureService::settle()
{
    d_->settle();
}

} // namespace pryx
