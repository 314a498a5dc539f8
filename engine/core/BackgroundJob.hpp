#pragma once
// Work that can leave the frame thread: a job is handed to a small pool of worker threads, and
// whoever needs its result first calls settle(). When no worker has taken the job yet, settle()
// runs it right there, so a result that is needed at once costs no more than it did before; when
// a worker is on it, settle() waits for it to finish. A job that is no longer wanted is cancelled
// (a job not begun is dropped; one running is waited for), so its inputs can be freed safely.
//
// The work must touch only what it owns (its inputs, its result) and thread-safe libraries: it
// runs on whichever thread gets to it first.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace engine {

class BackgroundJob {
public:
    explicit BackgroundJob(std::function<void()> work);
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    /// Makes sure the work has run: runs it here when nobody has begun it, waits when a worker is
    /// running it, returns at once when it is done (or was cancelled).
    void settle();
    /// Drops the work when nobody has begun it; waits for it when a worker is running it.
    void cancel();
    /// Runs the work here when nobody has begun it; gives whether it did (the workers' entry).
    bool tryRun();
    /// Whether the work has finished (or was cancelled). Never blocks.
    bool done() const;

    /// Hands a job to the worker threads (started on first use, a few of them, never stopped: a
    /// worker waiting for work holds nothing).
    static void start(const std::shared_ptr<BackgroundJob>& job);

private:
    enum class State { Waiting, Running, Done };
    /// Takes the job if nobody has: true when the caller is now running it.
    bool claim();
    void runClaimed();

    std::function<void()> work_;
    mutable std::mutex mutex_;
    std::condition_variable finished_;
    State state_ = State::Waiting;
};

using BackgroundJobPtr = std::shared_ptr<BackgroundJob>;

} // namespace engine
