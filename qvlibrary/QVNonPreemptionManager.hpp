#pragma once
// The cooperative task scheduler: several jobs share the single event thread. Each
// task runs in slices on a fiber of its own (Boost.Context), so it gives up its turn by a plain
// call made at any depth of its own calls: `checkPreemption`, a waiter's `yield`, or
// `runOutsideCoroutine`. The owner calls `step` once per frame; each step gives one task one
// slice, reports one finished task, or does nothing, in rotation.
//
// A task record (an engine record, identified by its identity) has the fields
//   name (the caller's label), task (the body, no arguments), onComplete (no arguments),
//   onError (one text: the message followed by the task's trace), preeptionChecks (default 1).
// The configuration given to `create` may hold `onEmptyCallback`.
//
// A finished task leaves the rotation when its completion is reported, also when its onComplete
// or onError throws (the throw becomes an "unhandledError" event), so it is never reported twice.

#include "engine/core/Value.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace qv {

namespace npm_detail {
struct TaskState;
}

/// What a task waits on: `yield` gives up the task's turn until `resume` is called from outside
/// the task (a timer, network or popup callback); `yield` then returns the values given to
/// `resume`. A `resume` that comes before the `yield` is kept, and the `yield` returns at once.
class WaitForCallback {
public:
    engine::Args yield();
    void resume(engine::Args values = {});

private:
    friend class QVNonPreemptionManager;
    std::weak_ptr<npm_detail::TaskState> task_;
    engine::Args values_;
    bool resumedEarly_ = false;
};

class QVNonPreemptionManager {
public:
    /// A new, empty scheduler (`new`); `config` may be null.
    static std::shared_ptr<QVNonPreemptionManager> create(engine::TablePtr config = nullptr);
    ~QVNonPreemptionManager();
    QVNonPreemptionManager(const QVNonPreemptionManager&) = delete;
    QVNonPreemptionManager& operator=(const QVNonPreemptionManager&) = delete;

    /// Appends a suspended task for the record; it does not run before a step reaches it.
    /// Fails with "taskParams for registerTask must be a table" for anything but a record.
    void registerTask(const engine::Value& taskParams);
    /// Removes the task of this very record, without reporting it; nothing when not registered.
    void stopTask(const engine::Value& taskParams);
    bool isEmpty() const { return tasks_.empty(); }
    /// One turn of the rotation. Nothing when called from inside a slice or a completion callback
    /// that a step of this scheduler runs.
    void step();

    /// The rotation's position, from 1.
    int currentIndex() const { return currentIndex_; }
    const engine::TablePtr& config() const { return config_; }

    /// Whether the caller runs inside a task of a scheduler.
    static bool isInTask();
    /// From inside a task: gives up the task's turn every `preeptionChecks` calls.
    static void checkPreemption();
    /// From inside a task: a waiter bound to that task.
    static std::shared_ptr<WaitForCallback> createWaitForCallback();
    /// From inside a task: runs `func` from the event loop, outside every task, after 0 ms, and
    /// continues the task when it returns. When `func` throws, the task fails with its message.
    static void runOutsideCoroutine(const std::function<void()>& func);

private:
    QVNonPreemptionManager() = default;
    void turn();
    void removeAt(std::size_t position);
    int indexOf(const engine::TablePtr& params) const;

    std::vector<std::shared_ptr<npm_detail::TaskState>> tasks_;
    int currentIndex_ = 1;
    engine::TablePtr config_;
    bool inStep_ = false;
};

} // namespace qv
