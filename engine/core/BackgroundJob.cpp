#include "engine/core/BackgroundJob.hpp"

#include <pthread.h>

#include <algorithm>
#include <deque>
#include <thread>
#include <utility>

namespace engine {

namespace {

class WorkerPool;
WorkerPool* gPool = nullptr; // the pool, once made (the fork handlers reach it here)

/// The worker threads and their queue. The pool is made on first use and never destroyed, so a
/// job handed over while the program exits still finds it.
///
/// A process forked from this one (a test's child, say) has none of the workers. A fork waits
/// until no worker is in the middle of a job and holds the lock across it, so every job is either
/// done or still waiting in the child's queue; the child starts with a fresh lock, no workers and
/// the jobs still waiting, and starts workers of its own when it hands over work. (A job a worker
/// was running at the fork could never finish in the child, and whoever settles it would wait for
/// good.)
class WorkerPool {
public:
    static WorkerPool& shared() {
        static WorkerPool* pool = [] {
            gPool = new WorkerPool();
            pthread_atfork([] { gPool->holdForFork(); }, [] { gPool->mutex_->unlock(); },
                           [] { gPool->forgetWorkers(); });
            return gPool;
        }();
        return *pool;
    }

    // The frame thread hands work over here: it holds the lock only to queue the job, and starts a
    // worker (when one is wanted) after letting go of it.
    void add(const std::shared_ptr<BackgroundJob>& job) {
        bool startWorker = false;
        {
            std::lock_guard lock(*mutex_);
            queue_.emplace_back(job);
            if (threads_ < maxThreads_ && idle_ == 0) {
                ++threads_;
                startWorker = true;
            }
        }
        if (startWorker)
            std::thread([this] { serve(); }).detach();
        else
            wake_->notify_one();
    }

private:
    WorkerPool() : maxThreads_(workersFor(std::thread::hardware_concurrency())) {}

    // Asking for the number of cores reads a system file: done once, when the pool is made.
    static int workersFor(unsigned cores) {
        // Leave a core to the frame thread; more than four buys little for pictures and sounds.
        return std::clamp(static_cast<int>(cores) - 1, 1, 4);
    }

    /// Before a fork: waits until no job is running and keeps the lock (released after the fork).
    void holdForFork() {
        std::unique_lock lock(*mutex_);
        quiet_->wait(lock, [this] { return running_ == 0; });
        lock.release();
    }

    /// In a forked child: the workers' lock and wake-ups belong to threads that are not there, so
    /// they are made anew (the old ones are left as they are, never used again).
    void forgetWorkers() {
        mutex_ = new std::mutex();
        wake_ = new std::condition_variable();
        quiet_ = new std::condition_variable();
        threads_ = 0;
        idle_ = 0;
        running_ = 0;
    }

    void serve() {
        std::unique_lock lock(*mutex_);
        for (;;) {
            ++idle_;
            wake_->wait(lock, [this] { return !queue_.empty(); });
            --idle_;
            std::weak_ptr<BackgroundJob> next = queue_.front();
            queue_.pop_front();
            ++running_;
            lock.unlock();
            // A job that its owner dropped (or settled itself) is skipped.
            if (auto job = next.lock()) job->tryRun();
            lock.lock();
            if (--running_ == 0) quiet_->notify_all();
        }
    }

    std::mutex* mutex_ = new std::mutex();
    std::condition_variable* wake_ = new std::condition_variable();
    std::condition_variable* quiet_ = new std::condition_variable(); // running_ fell to 0
    std::deque<std::weak_ptr<BackgroundJob>> queue_;
    const int maxThreads_;
    int threads_ = 0;
    int idle_ = 0;
    int running_ = 0; // workers between taking a job and being done with it
};

} // namespace

BackgroundJob::BackgroundJob(std::function<void()> work) : work_(std::move(work)) {}

void BackgroundJob::start(const std::shared_ptr<BackgroundJob>& job) {
    if (!job) return;
    WorkerPool::shared().add(job);
}

bool BackgroundJob::tryRun() {
    if (!claim()) return false;
    runClaimed();
    return true;
}

bool BackgroundJob::claim() {
    std::lock_guard lock(mutex_);
    if (state_ != State::Waiting) return false;
    state_ = State::Running;
    return true;
}

void BackgroundJob::runClaimed() {
    // The work reports its own failures in its result; an exception must not end a worker.
    try {
        work_();
    } catch (...) {
    }
    {
        std::lock_guard lock(mutex_);
        state_ = State::Done;
        work_ = nullptr;
    }
    finished_.notify_all();
}

void BackgroundJob::settle() {
    if (tryRun()) return;
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return state_ == State::Done; });
}

void BackgroundJob::cancel() {
    std::unique_lock lock(mutex_);
    if (state_ == State::Waiting) {
        state_ = State::Done;
        work_ = nullptr;
        return;
    }
    finished_.wait(lock, [this] { return state_ == State::Done; });
}

bool BackgroundJob::done() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Done;
}

} // namespace engine
