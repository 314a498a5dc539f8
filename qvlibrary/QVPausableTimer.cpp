/*
 * Runs a record as a succession of engine timers: a repeating one for the regular rhythm and,
 * after a resume, a single shot for the rest of the interrupted interval, from which fire returns
 * to a repeating one. Pausing drops the engine timer and works out the nominal time left; resuming
 * turns that back into an engine delay. Two lists hold records weakly: one of all records, which
 * the bulk operations walk, and the tracking list, which a cancel cleans. A scheduled record stays
 * alive through its engine listener, even when its creator drops the handle.
 */
#include "qvlibrary/QVPausableTimer.hpp"

#include "engine/core/Events.hpp"
#include "engine/display/Runtime.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

using engine::Args;
using engine::Value;

namespace {

// Every record ever created, held weakly, oldest first.
std::vector<std::weak_ptr<TimerHandle>>& allRecords() {
    static std::vector<std::weak_ptr<TimerHandle>> records;
    return records;
}

void pruneRecords() {
    auto& records = allRecords();
    std::erase_if(records, [](const std::weak_ptr<TimerHandle>& w) { return w.expired(); });
}

// Walks the list of all timers from its end: records that are gone or cancelled leave it, every
// other record gets `step` (pause or resume).
void forEachLiveRecordFromTheEnd(void (TimerHandle::*step)()) {
    auto& records = allRecords();
    // The index runs from size down to 1, so the unsigned counter never wraps, and erasing
    // position i - 1 does not shift the records still to be visited.
    for (std::size_t i = records.size(); i >= 1; --i) {
        // Passes over positions beyond the end, should a step have shortened the list.
        if (i > records.size()) continue;
        auto record = records[i - 1].lock();
        if (!record || record->shouldRemove) {
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(i - 1));
            continue;
        }
        ((*record).*step)();
    }
}

// Calls a timer callback: a function with the event, a listener with a `timerEnd` method as
// method(listener, event). Anything else is not called.
void callTimerListener(const Value& listener, const engine::TablePtr& event) {
    if (listener.isFunction()) {
        listener.call({Value(event)});
        return;
    }
    Value method;
    if (listener.isTable())
        method = listener.asTable()->get("timerEnd");
    else if (listener.isObject())
        method = listener.asObject()->get("timerEnd");
    if (method.isFunction()) method.call({listener, Value(event)});
}

} // namespace

// The functions are captured at the first call and kept, so a later replacement of the engine's
// functions does not reach the records.
engine::TimerFunctions& QVPausableTimer::engineFunctions() {
    static engine::TimerFunctions functions = engine::timerFunctions();
    return functions;
}

// A new factor does not alter engine timers already scheduled; it enters the delay at the next
// schedule.
double& QVPausableTimer::speed() {
    static double factor = NORMAL;
    return factor;
}

// Without a runtime or registered timers the clock stands at 0, so a pause then measures no
// elapsed time.
double QVPausableTimer::now() {
    if (auto* runtime = engine::Runtime::currentOrNull()) return runtime->clock().now();
    if (auto* timers = engine::registeredTimers()) return timers->now();
    return 0;
}

// ---- TimerHandle ---------------------------------------------------------------------------

TimerHandlePtr TimerHandle::self() {
    return std::static_pointer_cast<TimerHandle>(shared_from_this());
}

Value TimerHandle::get(std::string_view key) const {
    if (key == "duration") return duration;
    if (key == "callback") return callback;
    if (key == "count") return count;
    if (key == "counter") return counter;
    if (key == "isInfinite") return isInfinite;
    if (key == "name") return name;
    if (key == "userData") return userData;
    if (key == "onEnd") return onEnd;
    if (key == "paused") return paused;
    if (key == "shouldRemove") return shouldRemove;
    if (key == "pausingTime") return pausingTime;
    if (key == "intervalStartTime") return intervalStartTime;
    if (key == "remainingTime") return remainingTime;
    if (key == "speed") return speed;
    return {};
}

void TimerHandle::schedule(double delayMs, int iterations, bool single) {
    // This strong reference in the listener keeps the record alive while the engine holds the
    // timer; engineTimer_ is weak so that the two do not own each other.
    TimerHandlePtr record = self();
    Value listener([record, single](const Args& args) -> Args {
        engine::TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        if (!event) event = engine::makeEvent("timer");
        record->fire(event, single);
        return {};
    });
    Value handle = QVPausableTimer::engineFunctions().after(Args{delayMs, listener, iterations});
    engineTimer_ = handle.asObjectOf<engine::TimerHandle>();
}

void TimerHandle::cancelEngineTimer() {
    if (auto timer = engineTimer_.lock()) QVPausableTimer::engineFunctions().cancel(Value(timer));
    engineTimer_.reset();
}

void TimerHandle::fire(const engine::TablePtr& event, bool single) {
    // The callback may cancel the timer and so release the listener that holds this record; keep
    // lets the rest of the method run on a living object.
    TimerHandlePtr keep = self();
    // A cleared callback marks a cancelled record, so a late firing only drops the engine timer
    // and counts nothing.
    if (callback.isNil()) {
        cancelEngineTimer();
        return;
    }
    // The event may carry a name of its own; listeners are to see the record's name or none.
    if (name.isNil())
        event->remove("name");
    else
        event->set("name", name);
    event->set("userData", userData);
    event->set("source", Value(keep));
    // counter is raised only after the callback, hence the 1: the first firing reports 1.
    event->set("count", counter + 1);
    callTimerListener(callback, event);
    if (!isInfinite) {
        ++counter;
        if (counter >= count) {
            // The record is already cancelled when onEnd runs. Cancelling clears callback but not
            // onEnd, which is why it can still be called here.
            cancel();
            if (!onEnd.isNil()) callTimerListener(onEnd, event);
        }
    }
    // A new interval begins now, with its full nominal length; a later pause measures from this
    // point.
    remainingTime = duration;
    intervalStartTime = QVPausableTimer::now();
    // A repeating engine timer goes on by itself. After a single shot, a record paused by its own
    // callback waits for resume to schedule it, and a cancelled one must not be scheduled again.
    if (!single || paused || shouldRemove) return;
    // The single firing after a resume: carry on with the regular rhythm.
    const double factor = QVPausableTimer::speed();
    speed = factor;
    // Only the firings still due are scheduled: with a count of 5, two firings before the pause
    // and the single one after it, counter is 3 and the new timer gets 2 iterations.
    if (isInfinite)
        schedule(duration * factor, 0, false);
    else if (counter < count)
        schedule(duration * factor, count - counter, false);
    else
        cancel();
}

void TimerHandle::pause() {
    // Done even when already paused, so that a paused record is left with no engine timer.
    cancelEngineTimer();
    if (paused) return;
    paused = true;
    const double t = QVPausableTimer::now();
    pausingTime = t;
    const double factor = QVPausableTimer::speed();
    // Elapsed clock time is divided by the factor to get nominal time. With a factor of 0.5
    // throughout, a 1000 ms interval is scheduled as 500 ms; a pause after 200 ms has used 400
    // nominal ms and leaves 600. The floor of 0 covers a pause that comes later than the firing
    // was due.
    remainingTime = std::max(0.0, remainingTime - (t - intervalStartTime) / factor);
}

void TimerHandle::resume() {
    if (!paused) return;
    paused = false;
    // A record cancelled while paused loses its paused mark but is not scheduled again.
    if (shouldRemove) return;
    if (!isInfinite && counter >= count) {
        cancel();
        return;
    }
    const double factor = QVPausableTimer::speed();
    // One shot for the remainder only: 600 nominal ms at a factor of 0.5 become a delay of 300 ms.
    // The flag true tells fire to restore the full interval afterwards.
    schedule(remainingTime * factor, 1, true);
    intervalStartTime = QVPausableTimer::now();
    speed = factor;
}

void TimerHandle::oldCancel() {
    cancelEngineTimer();
    shouldRemove = true;
    callback = Value();
}

void TimerHandle::cancel() {
    oldCancel();
    QVPausableTimer::untrack(*this);
}

// ---- module ------------------------------------------------------------------------------

TimerHandlePtr QVPausableTimer::newTimer(double duration, Value callback, int count,
                                         const TimerParams& params) {
    // The saved engine functions must be taken before anything replaces them.
    engineFunctions();
    auto record = std::make_shared<TimerHandle>();
    // A negative, infinite or NaN duration becomes 0, so the arithmetic on remainingTime stays
    // finite.
    if (!std::isfinite(duration) || duration < 0) duration = 0;
    record->duration = duration;
    record->callback = std::move(callback);
    // A negative count is treated as 0, which makes the timer infinite.
    record->count = count < 0 ? 0 : count;
    record->isInfinite = record->count == 0;
    record->counter = 0;
    record->name = params.name;
    record->userData = params.userData;
    record->onEnd = params.onEnd;
    record->remainingTime = duration;
    record->intervalStartTime = now();
    record->speed = speed();
    record->schedule(duration * record->speed, record->count, false);
    auto& records = allRecords();
    // Drop the records that are gone whenever the list has doubled since the last sweep.
    static std::size_t sweepAt = 64;
    if (records.size() >= sweepAt) {
        pruneRecords();
        // If 50 of 64 records survive a sweep, the next one waits until the list holds 100, which
        // keeps the cost per new timer low.
        sweepAt = std::max<std::size_t>(64, records.size() * 2);
    }
    records.push_back(record);
    return record;
}

void QVPausableTimer::pauseAllTimers() {
    forEachLiveRecordFromTheEnd(&TimerHandle::pause);
}

void QVPausableTimer::resumeAllTimers() {
    forEachLiveRecordFromTheEnd(&TimerHandle::resume);
}

void QVPausableTimer::cancelAllTimers() {
    // The list is taken out first and the records are cancelled from the local copy; the clear
    // makes the moved-from vector surely empty.
    auto records = std::move(allRecords());
    allRecords().clear();
    for (auto& weak : records)
        if (auto record = weak.lock()) record->cancel();
}

// Cancelled records are included as long as something still holds them and no bulk walk has
// dropped them.
std::vector<TimerHandlePtr> QVPausableTimer::allTimers() {
    std::vector<TimerHandlePtr> out;
    for (auto& weak : allRecords())
        if (auto record = weak.lock()) out.push_back(record);
    return out;
}

std::vector<std::weak_ptr<TimerHandle>>& QVPausableTimer::trackedTimers() {
    static std::vector<std::weak_ptr<TimerHandle>> list;
    return list;
}

// Searches from the newest end, dropping expired entries on the way, and stops at the match; an
// untracked record simply is not found.
void QVPausableTimer::untrack(const TimerHandle& handle) {
    auto& list = trackedTimers();
    for (std::size_t i = list.size(); i >= 1; --i) {
        auto record = list[i - 1].lock();
        if (!record) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i - 1));
            continue;
        }
        if (record.get() == &handle) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i - 1));
            return;
        }
    }
}

} // namespace qv
