/*
 * Keeps a list of delayed calls and fires the due ones when update is given the current time.
 * Callers share the handles, but their state changes only through Timers: after adds one, pause,
 * resume and cancel change it, and update does the bookkeeping of the due ones before calling
 * their listeners. Finished and cancelled entries stay listed until prune runs. The program-wide
 * functions reach a Timers through the registered pointer or through a handle's owner.
 */
#include "engine/time/Timers.hpp"

#include "engine/core/Events.hpp"
#include "engine/time/Clock.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

// Frame times are sums of 1000/fps steps; a due time that the sum misses by rounding still counts.
constexpr double kDueTolerance = 1e-6;

Timers*& registeredSlot() {
    static Timers* timers = nullptr;
    return timers;
}

TimerHandlePtr handleOf(const Value& v) {
    return v.asObjectOf<TimerHandle>();
}

} // namespace

double TimerHandle::timeLeft() const {
    if (state_ == State::Paused) return remaining_;
    if (state_ == State::Running && owner_) return std::max(0.0, due_ - owner_->now());
    return 0;
}

Value TimerHandle::get(std::string_view key) const {
    if (key == "delay") return delay_;
    if (key == "iterations") return iterations_;
    if (key == "count") return count_;
    if (key == "timeLeft") return timeLeft();
    if (key == "isPaused") return isPaused();
    if (key == "isActive") return isActive();
    return {};
}

Timers::~Timers() {
    // Callers may still hold these handles, so they are detached from this object. The registered
    // pointer is cleared below only if it still points here, so a later registration survives.
    for (auto& t : timers_) {
        if (t->isActive()) t->state_ = TimerHandle::State::Cancelled;
        t->listener_ = Value();
        t->owner_ = nullptr;
    }
    if (registeredSlot() == this) registeredSlot() = nullptr;
}

double Timers::now() const {
    return clock_ ? clock_->now() : lastUpdate_;
}

TimerHandlePtr Timers::after(double delayMs, Value listener, int iterations) {
    if (!std::isfinite(delayMs) || delayMs < 0) delayMs = 0;
    auto t = std::make_shared<TimerHandle>();
    t->owner_ = this;
    t->listener_ = std::move(listener);
    t->delay_ = delayMs;
    t->iterations_ = iterations > 0 ? iterations : 0;
    t->due_ = now() + delayMs;
    t->serial_ = nextSerial_++;
    timers_.push_back(t);
    return t;
}

double Timers::pause(const TimerHandlePtr& handle) {
    if (!handle || handle->owner_ != this) return 0;
    if (handle->state_ == TimerHandle::State::Running) {
        // Due at 500 with now() at 320 stores 180; resuming at 1000 then makes it due at 1180. A
        // second pause skips this block and keeps the stored remainder.
        handle->remaining_ = std::max(0.0, handle->due_ - now());
        handle->state_ = TimerHandle::State::Paused;
    }
    return handle->state_ == TimerHandle::State::Paused ? handle->remaining_ : 0;
}

double Timers::resume(const TimerHandlePtr& handle) {
    if (!handle || handle->owner_ != this) return 0;
    if (handle->state_ == TimerHandle::State::Paused) {
        handle->due_ = now() + handle->remaining_;
        handle->state_ = TimerHandle::State::Running;
        return handle->remaining_;
    }
    return handle->timeLeft();
}

bool Timers::cancel(const TimerHandlePtr& handle) {
    if (!handle || handle->owner_ != this || !handle->isActive()) return false;
    handle->state_ = TimerHandle::State::Cancelled;
    handle->listener_ = Value(); // lets go of what the listener holds
    return true;
}

void Timers::cancelAll() {
    // Walks a copy, because letting go of a listener can run code that changes timers_.
    auto all = timers_;
    for (auto& t : all)
        cancel(t);
    prune();
}

void Timers::update(double nowMs) {
    // After an exception, a call with the same time keeps the old update number and serial limit.
    // A different time starts a new turn, in which timers that already fired may fire again.
    const bool resuming = interrupted_ && nowMs == lastUpdate_;
    if (!resuming) {
        ++updateNumber_;
        serialLimit_ = nextSerial_; // timers created from here on wait a turn
    }
    lastUpdate_ = nowMs;
    interrupted_ = true; // until the loop below ends normally
    // Local copies, because a listener may call update itself and change the members.
    const std::uint64_t update = updateNumber_;
    const std::uint64_t serialLimit = serialLimit_;
    const double limit = nowMs + kDueTolerance;

    // A separate list of shared handles, since listeners may add to timers_ or prune it during the
    // calls below.
    std::vector<TimerHandlePtr> due;
    for (const auto& t : timers_)
        if (t->state_ == TimerHandle::State::Running && t->serial_ < serialLimit && t->due_ <= limit)
            due.push_back(t);
    std::stable_sort(due.begin(), due.end(), [](const TimerHandlePtr& a, const TimerHandlePtr& b) {
        if (a->due_ != b->due_) return a->due_ < b->due_;
        return a->serial_ < b->serial_;
    });

    for (const auto& t : due) {
        // An earlier listener may have cancelled, paused or rescheduled this one.
        if (t->state_ != TimerHandle::State::Running || t->due_ > limit || t->lastFiredUpdate_ == update)
            continue;
        t->lastFiredUpdate_ = update;
        ++t->count_;
        // Copied out first, because finishing below, or cancelling from inside the listener,
        // empties the field.
        Value listener = t->listener_;
        if (t->iterations_ > 0 && t->count_ >= t->iterations_) {
            t->state_ = TimerHandle::State::Finished;
            t->listener_ = Value();
        } else {
            // Counts from the old due time, not from nowMs: with a delay of 100, a timer due at
            // 100 but fired at 160 is next due at 200. After a long gap, overdue firings are
            // caught up one per update.
            t->due_ += t->delay_;
        }
        // The bookkeeping above is done first, so a listener that throws leaves the timer sound.
        auto event = makeEvent("timer", {{"source", Value(t)}, {"count", t->count_}, {"time", nowMs}});
        callListener(listener, "timer", event);
    }
    // An exception skips this line and the prune, which leaves interrupted_ true for the next
    // call.
    interrupted_ = false;
    prune();
}

std::vector<TimerHandlePtr> Timers::activeTimers() const {
    std::vector<TimerHandlePtr> out;
    for (const auto& t : timers_)
        if (t->isActive()) out.push_back(t);
    return out;
}

void Timers::prune() {
    std::erase_if(timers_, [](const TimerHandlePtr& t) { return !t->isActive(); });
}

// ---- program-wide functions ----

namespace {

TimerFunctions defaultFunctions() {
    TimerFunctions f;
    f.after = [](const Args& args) -> Value {
        // Looked up at call time, so registerTimers takes effect without rebuilding the functions.
        Timers* timers = registeredTimers();
        if (!timers) throw std::logic_error("timers.after: no timers are registered (no runtime)");
        if (args.empty() || !args[0].isNumber())
            throw ValueError("timers.after: the delay must be a number of milliseconds");
        Value listener = args.size() > 1 ? args[1] : Value();
        if (!listener.isFunction() && !listener.isTable() && !listener.isObject())
            throw ValueError(
                "timers.after: the listener must be a function or a table with a timer method");
        int iterations = 1;
        if (args.size() > 2 && args[2].isNumber()) {
            double n = args[2].asNumber();
            // The range is tested before the cast, because converting a double that int cannot
            // hold is undefined. 2.9 becomes 2; 0.5, negative, infinite or too large counts become
            // 0, which repeats for ever.
            iterations = std::isfinite(n) && n >= 1 && n < 2147483647.0 ? static_cast<int>(n) : 0;
        }
        return Value(timers->after(args[0].asNumber(), listener, iterations));
    };
    f.cancel = [](const Value& h) -> Value {
        auto handle = handleOf(h);
        // Goes to the handle's own Timers, which need not be the registered one.
        return handle && handle->owner() ? handle->owner()->cancel(handle) : false;
    };
    f.pause = [](const Value& h) -> Value {
        auto handle = handleOf(h);
        return handle && handle->owner() ? handle->owner()->pause(handle) : 0.0;
    };
    f.resume = [](const Value& h) -> Value {
        auto handle = handleOf(h);
        return handle && handle->owner() ? handle->owner()->resume(handle) : 0.0;
    };
    return f;
}

} // namespace

TimerFunctions& timerFunctions() {
    static TimerFunctions functions = defaultFunctions();
    return functions;
}

void resetTimerFunctions(Timers* timers) {
    registeredSlot() = timers;
    timerFunctions() = defaultFunctions();
}

void registerTimers(Timers* timers) { registeredSlot() = timers; }

Timers* registeredTimers() {
    return registeredSlot();
}

} // namespace engine
