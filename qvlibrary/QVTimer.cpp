/*
 * Puts pausable timers behind three fronts: direct calls on QVTimer, replacements for the engine's
 * own timer functions, and named timers owned by an object. Timers come from QVPausableTimer and
 * are normally entered in one shared list of weak pointers, which cancelAll and timerArray walk.
 * TimerControls keeps its own two lists, weak pointers for running timers and shared ones for
 * paused timers, and moves entries between them. Its destructor cancels whatever is left in both.
 */
#include "qvlibrary/QVTimer.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

using engine::Args;
using engine::Value;

namespace {

std::vector<std::weak_ptr<TimerHandle>>& trackingList() {
    return QVPausableTimer::trackedTimers();
}

// Null for anything that is not one of this layer's records; the replaced functions use that to
// recognise the engine's own handles.
TimerHandlePtr recordOf(const Value& v) {
    return v.asObjectOf<TimerHandle>();
}

// A missing or non-numeric count means 1. Zero, negative, non-finite and too large counts all
// become 0, which also keeps the cast within int range; fractions are cut, so 2.9 gives 2.
int repeatsOf(const Value& v) {
    if (!v.isNumber()) return 1;
    double n = v.asNumber();
    if (!std::isfinite(n) || n <= 0) return 0;
    return n >= 2147483647.0 ? 0 : static_cast<int>(n);
}

// The replaced engine functions. Named types, so the layer can tell whether it is installed.
struct LayerPerform {
    Value operator()(const Args& args) const {
        if (args.empty() || !args[0].isNumber())
            throw engine::ValueError("timers.after: the delay must be a number of milliseconds");
        Value callback = args.size() > 1 ? args[1] : Value();
        int repeats = 1;
        bool add = true;
        if (args.size() > 2) {
            // The third argument has two meanings: a boolean is the tracking flag and leaves the
            // count at 1, anything else is the count, with the flag then expected fourth.
            if (args[2].isBoolean()) {
                add = args[2].asBoolean();
            } else {
                repeats = repeatsOf(args[2]);
                if (args.size() > 3 && args[3].isBoolean()) add = args[3].asBoolean();
            }
        }
        return Value(QVTimer::start(args[0].asNumber(), callback, repeats, add));
    }
};

struct LayerCancel {
    Value operator()(const Value& handle) const {
        if (handle.isNil()) return Value();
        if (auto record = recordOf(handle)) {
            // Read before the cancel, so the answer tells whether the timer was still live when
            // the call came.
            bool wasActive = !record->shouldRemove;
            QVTimer::cancel(record);
            return wasActive;
        }
        // An engine handle made before the layer was installed.
        return QVPausableTimer::engineFunctions().cancel(handle);
    }
};

// Gives back the time left once the timer is paused. Foreign handles go to the saved engine
// functions, since the current table may hold this layer itself and would call straight back here.
struct LayerPause {
    Value operator()(const Value& handle) const {
        if (auto record = recordOf(handle)) {
            record->pause();
            return record->remainingTime;
        }
        return handle.isNil() ? Value() : QVPausableTimer::engineFunctions().pause(handle);
    }
};

struct LayerResume {
    Value operator()(const Value& handle) const {
        if (auto record = recordOf(handle)) {
            record->resume();
            return record->remainingTime;
        }
        return handle.isNil() ? Value() : QVPausableTimer::engineFunctions().resume(handle);
    }
};

} // namespace

// With add false the timer stays off the shared list, so cancelAll and timerArray do not see it.
// Negative counts are treated as 0.
TimerHandlePtr QVTimer::start(double time, Value callback, int repeats, bool add) {
    auto record = QVPausableTimer::newTimer(time, std::move(callback), repeats < 0 ? 0 : repeats);
    if (add) trackingList().push_back(record);
    return record;
}

void QVTimer::cancel(const TimerHandlePtr& handle) {
    if (handle) handle->cancel();
}

void QVTimer::pause(const TimerHandlePtr& handle) {
    if (handle) handle->pause();
}

void QVTimer::resume(const TimerHandlePtr& handle) {
    if (handle) handle->resume();
}

void QVTimer::untrack(const TimerHandle& handle) {
    QVPausableTimer::untrack(handle);
}

// Takes the front entry again and again instead of iterating, because cancelling changes the list.
// A timer added meanwhile is cancelled too.
void QVTimer::cancelAll() {
    auto& list = trackingList();
    while (!list.empty()) {
        auto record = list.front().lock();
        if (!record) {
            list.erase(list.begin());
            continue;
        }
        record->cancel(); // takes it off the list
        // If the cancel left the record in place, it is dropped here; otherwise the loop would
        // meet the same entry forever.
        if (!list.empty() && list.front().lock() == record) list.erase(list.begin());
    }
}

// Clears out dead entries first. The result holds shared pointers, so its timers stay valid while
// the caller works, even if the list changes.
std::vector<TimerHandlePtr> QVTimer::timerArray() {
    std::vector<TimerHandlePtr> out;
    auto& list = trackingList();
    std::erase_if(list, [](const std::weak_ptr<TimerHandle>& w) { return w.expired(); });
    for (auto& weak : list)
        if (auto record = weak.lock()) out.push_back(record);
    return out;
}

bool QVTimer::timerFunctionsInstalled() {
    // The stored callable's exact type is the sign of installation. Just this one function is
    // tested, as all four are installed together.
    return engine::timerFunctions().after.target<LayerPerform>() != nullptr;
}

void QVTimer::installTimerFunctions() {
    // Saves the engine's own functions first (once), while they are still the engine's.
    QVPausableTimer::engineFunctions();
    // A repeated install changes nothing.
    if (timerFunctionsInstalled()) return;
    auto& functions = engine::timerFunctions();
    functions.after = LayerPerform{};
    functions.cancel = LayerCancel{};
    functions.pause = LayerPause{};
    functions.resume = LayerResume{};
}

// ---- TimerControls -------------------------------------------------------------------------

void addTimerControlsToTable(TimerControls& object) {
    // Forgets the entries without cancelling: a timer that is still running goes on but can no
    // longer be reached through this object.
    object.running_.clear();
    object.paused_.clear();
}

TimerControls::~TimerControls() {
    // Keeps the object's timers from firing after it is gone.
    stopAllTimers();
}

void TimerControls::prune() const {
    // Drops entries whose records no longer exist. The paused list needs no such step, since it
    // keeps its records alive.
    std::erase_if(running_, [](const auto& entry) { return entry.second.expired(); });
}

// The lowest positive whole number not in use: with 1 and 3 taken it gives 2. Paused ids count as
// taken because resuming brings the timer back under the same id.
Value TimerControls::freeId() const {
    prune();
    for (long long id = 1;; ++id) {
        Value key(id);
        bool used =
            std::any_of(running_.begin(), running_.end(), [&](const auto& e) { return e.first == key; }) ||
            std::any_of(paused_.begin(), paused_.end(), [&](const auto& e) { return e.first == key; });
        if (!used) return key;
    }
}

void TimerControls::startTimer(double time, Value callback, int repeats) {
    Value id = freeId();
    running_.emplace_back(id, QVTimer::start(time, std::move(callback), repeats, true));
}

void TimerControls::startTimer(const Value& id, double time, Value callback, int repeats) {
    // Numbers are reserved for automatic ids, so a numeric id is not kept: asking for 7 on an
    // object without timers gives 1.
    if (id.isNumber() || id.isNil()) {
        startTimer(time, std::move(callback), repeats);
        return;
    }
    // Ends a running or paused timer of the same name first, so that a name stands for one timer.
    stopTimer(id);
    running_.emplace_back(id, QVTimer::start(time, std::move(callback), repeats, true));
}

// An entry whose record has died is passed over and the search goes on.
TimerHandlePtr TimerControls::runningTimer(const Value& id) const {
    for (auto& [key, weak] : running_)
        if (key == id)
            if (auto record = weak.lock()) return record;
    return nullptr;
}

TimerHandlePtr TimerControls::pausedTimer(const Value& id) const {
    for (auto& [key, record] : paused_)
        if (key == id) return record;
    return nullptr;
}

// Lists the live running timers; paused ones are left out.
std::vector<std::pair<Value, TimerHandlePtr>> TimerControls::timers() const {
    std::vector<std::pair<Value, TimerHandlePtr>> out;
    for (auto& [key, weak] : running_)
        if (auto record = weak.lock()) out.emplace_back(key, record);
    return out;
}

// Moves the first match to the paused list, which now keeps the record alive. If the record has
// already died, its entry is just removed.
void TimerControls::pauseTimer(const Value& id) {
    for (std::size_t i = 0; i < running_.size(); ++i) {
        if (running_[i].first != id) continue;
        auto record = running_[i].second.lock();
        running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
        if (!record) return;
        record->pause();
        paused_.emplace_back(id, record);
        return;
    }
}

void TimerControls::resumeTimer(const Value& id) {
    for (std::size_t i = 0; i < paused_.size(); ++i) {
        if (paused_[i].first != id) continue;
        // A copy of the shared pointer is needed, because the erase drops the list's own hold on
        // the record.
        auto record = paused_[i].second;
        paused_.erase(paused_.begin() + static_cast<std::ptrdiff_t>(i));
        record->resume();
        running_.emplace_back(id, record);
        return;
    }
}

void TimerControls::stopTimer(const Value& id) {
    // Counting down means an erase does not shift entries still to be visited, and ending at 1
    // keeps the unsigned index from wrapping below zero.
    for (std::size_t i = running_.size(); i >= 1; --i) {
        if (running_[i - 1].first != id) continue;
        auto record = running_[i - 1].second.lock();
        running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i - 1));
        if (record) record->cancel();
    }
    // A paused timer has to be cancelled as well, or a later resume would bring it back.
    for (std::size_t i = paused_.size(); i >= 1; --i) {
        if (paused_[i - 1].first != id) continue;
        auto record = paused_[i - 1].second;
        paused_.erase(paused_.begin() + static_cast<std::ptrdiff_t>(i - 1));
        record->cancel();
    }
}

void TimerControls::pauseAllTimers() {
    // The list is moved out so the loop does not depend on running_ while timers are being paused;
    // the clear is there because a moved-from vector has no guaranteed content.
    auto running = std::move(running_);
    running_.clear();
    for (auto& [id, weak] : running) {
        auto record = weak.lock();
        if (!record || record->shouldRemove) continue; // finished: nothing to keep
        record->pause();
        paused_.emplace_back(id, record);
    }
}

// Entries return to the running list under their old ids and in the order they were paused.
void TimerControls::resumeAllTimers() {
    auto paused = std::move(paused_);
    paused_.clear();
    for (auto& [id, record] : paused) {
        record->resume();
        running_.emplace_back(id, record);
    }
}

void TimerControls::stopAllTimers() {
    // Both lists are emptied before the first cancel, so the object already counts as having no
    // timers while the local copies are worked through.
    auto running = std::move(running_);
    auto paused = std::move(paused_);
    running_.clear();
    paused_.clear();
    for (auto& [id, weak] : running)
        if (auto record = weak.lock()) record->cancel();
    for (auto& [id, record] : paused)
        record->cancel();
}

} // namespace qv
