#include "qvlibrary/QVNonPreemptionManager.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVFiberUnwind.hpp"
#include "qvlibrary/QVSafeCall.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVUtil.hpp"

#include <algorithm>
#include <boost/context/fiber.hpp>
#include <boost/context/fixedsize_stack.hpp>
#include <stdexcept>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace qv {

namespace npm_detail {

// One registered task: its fiber, the context that resumed it while it runs, and its bookkeeping.
struct TaskState {
    engine::TablePtr params;
    boost::context::fiber caller; // the resumer, while the task runs
    boost::context::fiber fiber;  // the task, while it is suspended
    int checkTracker = 0;
    bool started = false;
    bool running = false; // inside a slice now (its fiber is the one executing or below it)
    bool finished = false;
    bool waitingForCallback = false;
    bool hasError = false;
    std::string errorMessage;
    bool registered = true;        // false once stopped or reported
    std::weak_ptr<TaskState> self; // for waiters made inside the task
    // The bounds of the task's own stack and of the stack that resumed it, for the address
    // sanitizer, which must be told of every switch between stacks.
    const void* stackBottom = nullptr;
    std::size_t stackSize = 0;
    const void* callerBottom = nullptr;
    std::size_t callerSize = 0;
    void* fakeStack = nullptr;

    TaskState() = default;
    TaskState(const TaskState&) = delete;
    TaskState& operator=(const TaskState&) = delete;
    ~TaskState();
};

} // namespace npm_detail

using npm_detail::TaskState;

namespace {

constexpr std::size_t kTaskStackSize = 256 * 1024;

// The task that runs now (innermost), or null outside every task.
TaskState* gCurrent = nullptr;

// C++ exceptions carry no trace; the task's trace names it as a cooperative task.
std::string taskTrace() {
    return "stack traceback:\n\t[cooperative task]";
}

// The address sanitizer keeps its own idea of the running stack; a switch it is not told of
// makes the next exception thrown on a task's stack look like a stack overflow. Each switch is
// announced just before it happens (`toStack`) and confirmed just after (`arrived`), which also
// gives the bounds of the stack that was left.
#if defined(__SANITIZE_ADDRESS__)
void toStack(void** fakeStack, const void* bottom, std::size_t size) {
    __sanitizer_start_switch_fiber(fakeStack, bottom, size);
}
void arrived(void* fakeStack, const void** leftBottom, std::size_t* leftSize) {
    __sanitizer_finish_switch_fiber(fakeStack, leftBottom, leftSize);
}
#else
void toStack(void**, const void*, std::size_t) {}
void arrived(void*, const void**, std::size_t*) {}
#endif

// The task's stack, with its bounds noted for the sanitizer.
struct NotedStack {
    boost::context::fixedsize_stack inner{kTaskStackSize};
    TaskState* state;
    boost::context::stack_context allocate() {
        boost::context::stack_context context = inner.allocate();
        state->stackSize = context.size;
        state->stackBottom = static_cast<char*>(context.sp) - context.size;
        return context;
    }
    void deallocate(boost::context::stack_context& context) noexcept { inner.deallocate(context); }
};

// Gives up the running task's turn: back to whoever resumed it.
void suspendCurrent(TaskState& state) {
    toStack(&state.fakeStack, state.callerBottom, state.callerSize);
    state.caller = std::move(state.caller).resume();
    arrived(state.fakeStack, &state.callerBottom, &state.callerSize);
}

} // namespace

// A task dropped while suspended is unwound on its own stack: TaskUnwind is thrown from its
// suspension point, destroys its frames in order and ends the fiber, which hands control back
// here. (Letting the fiber library unwind it would work too, but that switch cannot be announced
// to the address sanitizer.)
npm_detail::TaskState::~TaskState() {
    if (!fiber) return;
    void* fake = nullptr;
    toStack(&fake, stackBottom, stackSize);
    std::move(fiber).resume_with([this](boost::context::fiber&& dropper) -> boost::context::fiber {
        arrived(fakeStack, &callerBottom, &callerSize);
        caller = std::move(dropper);
        throw TaskUnwind{};
    });
    arrived(fake, nullptr, nullptr);
}

namespace {

// Runs the task until it gives up its turn or its body ends. A body that throws ends the task
// with that message as its error, shown at once.
void resumeTask(const std::shared_ptr<TaskState>& state) {
    // A task already inside a slice (one that asked for a step from a slice its waiter gave) is
    // not resumed into itself.
    if (state->finished || state->running) return;
    if (!state->started) {
        state->started = true;
        TaskState* raw = state.get();
        state->fiber = boost::context::fiber(std::allocator_arg, NotedStack{{kTaskStackSize}, raw},
                                             [raw](boost::context::fiber&& caller) {
                                                 arrived(nullptr, &raw->callerBottom, &raw->callerSize);
                                                 raw->caller = std::move(caller);
                                                 try {
                                                     engine::Value body = raw->params->get("task");
                                                     if (!body.isFunction())
                                                         throw std::runtime_error("task is not a function");
                                                     body.call();
                                                 } catch (const boost::context::detail::forced_unwind&) {
                                                     toStack(nullptr, raw->callerBottom, raw->callerSize);
                                                     throw;
                                                 } catch (const std::exception& e) {
                                                     raw->hasError = true;
                                                     raw->errorMessage = e.what();
                                                 } catch (...) {
                                                     raw->hasError = true;
                                                     raw->errorMessage = "unknown error";
                                                 }
                                                 raw->finished = true;
                                                 // The task's stack is left for good.
                                                 toStack(nullptr, raw->callerBottom, raw->callerSize);
                                                 return std::move(raw->caller);
                                             });
    }
    std::shared_ptr<TaskState> keep = state; // a task that stops itself lives to the end of its slice
    TaskState* previous = gCurrent;
    gCurrent = state.get();
    state->running = true;
    void* fakeStack = nullptr;
    toStack(&fakeStack, state->stackBottom, state->stackSize);
    state->fiber = std::move(state->fiber).resume();
    arrived(fakeStack, nullptr, nullptr);
    state->running = false;
    gCurrent = previous;
    if (state->finished && state->hasError) QVUtil::showRecoverableError(state->errorMessage, taskTrace());
}

// Every fiber that runs library code is a registered task's, so outside a task is the one misuse.
TaskState& currentTask(const char* outside) {
    if (!gCurrent) throw AssertionError(outside);
    return *gCurrent;
}

} // namespace

// ---- waiter ----------------------------------------------------------------------------------

engine::Args WaitForCallback::yield() {
    auto state = task_.lock();
    if (!state || gCurrent != state.get())
        throw AssertionError("waitForCallback must be called from a coroutine");
    if (resumedEarly_) {
        resumedEarly_ = false;
        return std::move(values_);
    }
    state->waitingForCallback = true;
    suspendCurrent(*state);
    return std::move(values_);
}

void WaitForCallback::resume(engine::Args values) {
    auto state = task_.lock();
    if (!state || state->finished) return;
    values_ = std::move(values);
    if (!state->waitingForCallback) {
        // The callback came before the task reached its yield: the yield returns at once.
        resumedEarly_ = true;
        return;
    }
    state->waitingForCallback = false;
    if (!state->registered) return; // stopped while waiting: never resumed again
    resumeTask(state);
}

// ---- scheduler -------------------------------------------------------------------------------

std::shared_ptr<QVNonPreemptionManager> QVNonPreemptionManager::create(engine::TablePtr config) {
    std::shared_ptr<QVNonPreemptionManager> manager(new QVNonPreemptionManager());
    manager->config_ = config ? std::move(config) : engine::Table::make();
    return manager;
}

QVNonPreemptionManager::~QVNonPreemptionManager() = default;

void QVNonPreemptionManager::registerTask(const engine::Value& taskParams) {
    if (!taskParams.isTable()) throw AssertionError("taskParams for registerTask must be a table");
    const engine::TablePtr& params = taskParams.asTable();
    if (params->get("preeptionChecks").isNil()) params->set("preeptionChecks", 1.0);
    auto state = std::make_shared<TaskState>();
    state->params = params;
    state->self = state;
    tasks_.push_back(std::move(state));
}

int QVNonPreemptionManager::indexOf(const engine::TablePtr& params) const {
    for (std::size_t i = 0; i < tasks_.size(); ++i)
        if (tasks_[i]->params == params) return static_cast<int>(i);
    return -1;
}

void QVNonPreemptionManager::removeAt(std::size_t position) {
    if (static_cast<int>(position) + 1 <= currentIndex_) --currentIndex_;
    tasks_[position]->registered = false;
    tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(position));
}

void QVNonPreemptionManager::stopTask(const engine::Value& taskParams) {
    if (!taskParams.isTable()) return;
    int position = indexOf(taskParams.asTable());
    if (position >= 0) removeAt(static_cast<std::size_t>(position));
}

void QVNonPreemptionManager::step() {
    if (inStep_) return;
    inStep_ = true;
    try {
        turn();
    } catch (const std::exception& e) {
        QVUtil::showRecoverableError(e.what(), "stack traceback:\n\t[scheduler driver]");
    }
    inStep_ = false;
}

void QVNonPreemptionManager::turn() {
    if (currentIndex_ >= 1 && currentIndex_ <= static_cast<int>(tasks_.size())) {
        std::shared_ptr<TaskState> state = tasks_[static_cast<std::size_t>(currentIndex_ - 1)];
        if (!state->waitingForCallback) {
            if (state->finished) {
                const engine::TablePtr& params = state->params;
                safeInvoke([&] {
                    if (state->hasError) {
                        engine::Value onError = params->get("onError");
                        if (onError.isFunction())
                            onError.call({engine::Value(state->errorMessage + "\n" + taskTrace())});
                    } else {
                        engine::Value onComplete = params->get("onComplete");
                        if (onComplete.isFunction()) onComplete.call();
                    }
                });
                // Removed whether or not its callback threw, so it is reported once only.
                int position = indexOf(params);
                if (position >= 0) removeAt(static_cast<std::size_t>(position));
                if (tasks_.empty()) {
                    engine::Value onEmpty = config_->get("onEmptyCallback");
                    if (onEmpty.isFunction()) safeInvoke([&] { onEmpty.call(); });
                }
            } else {
                resumeTask(state);
            }
        }
    }
    const int count = static_cast<int>(tasks_.size());
    currentIndex_ = count == 0 ? 1 : (currentIndex_ % count) + 1;
    if (currentIndex_ < 1) currentIndex_ = 1;
}

bool QVNonPreemptionManager::isInTask() {
    return gCurrent != nullptr;
}

void QVNonPreemptionManager::checkPreemption() {
    TaskState& state = currentTask("checkPreemption must be called from a coroutine");
    const double limit = state.params->get("preeptionChecks").numberOr(1.0);
    state.checkTracker += 1;
    if (state.checkTracker >= limit) {
        state.checkTracker = 0;
        suspendCurrent(state);
    }
}

std::shared_ptr<WaitForCallback> QVNonPreemptionManager::createWaitForCallback() {
    TaskState& state = currentTask("waitForCallback must be called from a coroutine");
    auto waiter = std::make_shared<WaitForCallback>();
    waiter->task_ = state.self;
    return waiter;
}

void QVNonPreemptionManager::runOutsideCoroutine(const std::function<void()>& func) {
    auto waiter = createWaitForCallback();
    auto failure = std::make_shared<std::string>();
    auto failed = std::make_shared<bool>(false);
    QVTimer::start(0, engine::Value([func, waiter, failure, failed](const engine::Args&) {
                       try {
                           if (func) func();
                       } catch (const boost::context::detail::forced_unwind&) {
                           throw;
                       } catch (const TaskUnwind&) {
                           throw;
                       } catch (const std::exception& e) {
                           *failed = true;
                           *failure = e.what();
                       } catch (...) {
                           *failed = true;
                           *failure = "unknown error";
                       }
                       waiter->resume();
                       return engine::Args{};
                   }));
    waiter->yield();
    if (*failed) throw std::runtime_error(*failure);
}

} // namespace qv
