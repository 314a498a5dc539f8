/*
 * Keeps a list of weak entries and, while started, prints on a repeating timer the tracked objects
 * that are still alive. Tracking, untracking and reporting all prune entries whose object has
 * died, so the list does not grow with dead ones. A report can also be asked for directly, without
 * a start; it then prints with the function of the last start, or to the console if there was
 * none.
 */
#include "qvlibrary/QVLeakDetector.hpp"

#include "engine/core/Log.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVTable.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr double kDefaultDelayMs = 500;

const engine::Value& consolePrint() {
    static const engine::Value print([](const engine::Args& args) {
        engine::log::info(args.empty() ? std::string("nil") : args[0].toString());
        return engine::Args{};
    });
    return print;
}

engine::TablePtr defaults() {
    return engine::Table::of({{"delay", kDefaultDelayMs}, {"print", consolePrint()}});
}

} // namespace

std::shared_ptr<QVLeakDetector> QVLeakDetector::create() {
    return std::shared_ptr<QVLeakDetector>(new QVLeakDetector());
}

// track fills just one of the four fields, so the first one that yields something is the tracked
// value.
engine::Value QVLeakDetector::Entry::lock() const {
    if (!plain.isNil()) return plain;
    if (auto t = table.lock()) return engine::Value(t);
    if (auto o = object.lock()) return engine::Value(o);
    if (auto f = function.lock()) return engine::Value(f);
    return {};
}

// The nil check keeps a dead entry from matching a nil argument.
bool QVLeakDetector::Entry::holds(const engine::Value& value) const {
    const engine::Value alive = lock();
    return !alive.isNil() && alive == value;
}

void QVLeakDetector::prune() {
    std::erase_if(tracker_, [](const Entry& e) { return e.lock().isNil(); });
}

void QVLeakDetector::track(const engine::Value& object) {
    if (object.isNil()) return;
    prune();
    for (const Entry& e : tracker_)
        if (e.holds(object)) return;
    // Heap objects go into the weak pointer of their kind, so tracking does not keep them alive;
    // anything else is held by value.
    Entry entry;
    if (object.isTable())
        entry.table = object.asTable();
    else if (object.isObject())
        entry.object = object.asObject();
    else if (object.isFunction())
        entry.function = object.asFunction();
    else
        entry.plain = object;
    tracker_.push_back(std::move(entry));
}

void QVLeakDetector::untrack(const engine::Value& object) {
    std::erase_if(tracker_, [&object](const Entry& e) { return e.holds(object); });
    prune();
}

void QVLeakDetector::untrackAll() {
    tracker_.clear();
}

std::vector<engine::Value> QVLeakDetector::trackedObjects() const {
    std::vector<engine::Value> out;
    for (const Entry& e : tracker_)
        if (engine::Value v = e.lock(); !v.isNil()) out.push_back(std::move(v));
    return out;
}

void QVLeakDetector::start(const engine::TablePtr& config) {
    if (started_) return;
    engine::TablePtr settings = QVTable::insertDefaultKeys(config, defaults());
    double delay = settings->get("delay").numberOr(kDefaultDelayMs);
    // Written as a negated comparison so that NaN is caught too: 0, -5, NaN and infinity all
    // become 500.
    if (!(delay > 0) || !std::isfinite(delay)) delay = kDefaultDelayMs;
    print_ = settings->get("print");
    if (!print_.isFunction()) print_ = consolePrint();
    started_ = true;
    // The timer belongs to the detector's controls, which cancel it when the detector goes.
    std::weak_ptr<engine::Object> weak = weak_from_this();
    // The callback holds the detector weakly, because the detector owns the timer and a strong
    // pointer would keep both alive in a cycle. The closing 0 makes the timer repeat until it is
    // stopped.
    startTimer(engine::Value(kLeakDetectorTimer), delay, engine::Value([weak](const engine::Args&) {
                   if (auto self = std::static_pointer_cast<QVLeakDetector>(weak.lock())) self->report();
                   return engine::Args{};
               }),
               0);
}

void QVLeakDetector::stop() {
    if (!started_) return;
    started_ = false;
    stopTimer(engine::Value(kLeakDetectorTimer));
}

void QVLeakDetector::report() {
    const std::string time = engine::Value(engine::wallclock::socketTime()).toString();
    // Objects are freed as soon as their last owner lets them go, so there is nothing to collect:
    // what is still in the set is alive.
    prune();
    const std::string self = engine::Value(shared_from_this()).toString();
    engine::log::info("= QVLeakDetector START = : \t" + self + "\t" + time);
    const engine::Value print = print_.isFunction() ? print_ : consolePrint();
    // This copy holds strong references, so the objects outlive the loop, and a print function
    // that tracks or untracks something does not disturb it.
    const std::vector<engine::Value> objects = trackedObjects();
    for (const engine::Value& object : objects)
        print.call({object});
    engine::log::info("Script objects tracked:\t" + engine::Value(objects.size()).toString());
    engine::log::info("= QVLeakDetector  END  = : \t" + self + "\t" + time);
}

} // namespace qv
