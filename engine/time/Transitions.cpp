/*
 * Animates numeric fields of objects and tables over time. Creating a transition builds a shared
 * handle with its fields, easing, callbacks and start time, and appends it to a list; update then
 * walks a copy of that list, writes the eased values and fires callbacks. Cancelling only marks a
 * handle, and the entry leaves the list at the end of the next update that finishes normally, so
 * readers of the list filter on isActive. Serial and update numbers decide which handles a given
 * update may move. The free functions at the end route program-wide calls to one registered
 * instance through replaceable function objects.
 */
#include "engine/time/Transitions.hpp"

#include "engine/core/Log.hpp"
#include "engine/time/Clock.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

// Frame times are sums of 1000/fps steps; an end time the sum misses by rounding still counts.
constexpr double kTimeTolerance = 1e-6;
constexpr double kDefaultTime = 500;

constexpr std::array<std::string_view, 12> kReservedKeys = {
    "time",       "delay",    "delta",    "iterations", "transition", "onStart",
    "onComplete", "onRepeat", "onCancel", "onPause",    "onResume",   "tag"};

// Keys that configure the transition and so never become animated fields, even when numeric:
// {time=200, x=50} animates x alone.
bool reserved(std::string_view key) {
    for (auto k : kReservedKeys)
        if (k == key) return true;
    return false;
}

// Objects are addressed by the string key, tables by the original key Value. A missing or
// non-numeric field counts as 0, so a transition on it starts from 0.
double readField(const Value& target, const std::string& key, const Value& tableKey) {
    if (target.isObject()) return target.asObject()->get(key).numberOr(0);
    if (target.isTable()) return target.asTable()->get(tableKey).numberOr(0);
    return 0;
}

void writeField(const Value& target, const std::string& key, const Value& tableKey, double value) {
    if (target.isObject())
        target.asObject()->set(key, Value(value));
    else if (target.isTable())
        target.asTable()->set(tableKey, Value(value));
}

// Callbacks are function values called with the target, or tables/objects with a method of the
// callback's name, called with (listener, target).
void callBack(const Value& callback, std::string_view name, const Value& target) {
    if (callback.isFunction()) {
        callback.call({target});
        return;
    }
    Value method;
    if (callback.isTable())
        method = callback.asTable()->get(std::string(name));
    else if (callback.isObject())
        method = callback.asObject()->get(name);
    if (method.isFunction()) method.call({callback, target});
}

// Replaces NaN and infinities, which would otherwise spread into start times and every value
// computed from them.
double finite(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

// The one place the registered instance is kept. The pointer is not owned, so whoever registers an
// instance must clear or replace it before that instance dies.
Transitions*& registeredSlot() {
    static Transitions* transitions = nullptr;
    return transitions;
}

} // namespace

const Value& TransitionHandle::targetOf(const Field& field) const {
    return field.second ? second_ : target_;
}

Value TransitionHandle::get(std::string_view key) const {
    if (key == "tag") return tag_;
    if (key == "time") return time_;
    if (key == "delay") return delay_;
    // Endless transitions are stored as 0 but reported as -1.
    if (key == "iterations") return iterations_ == 0 ? -1 : iterations_;
    if (key == "isPaused") return paused_;
    if (key == "isActive") return isActive();
    if (key == "target") return target_;
    return {};
}

// Callers may still hold handles. Each is marked cancelled unless it had already completed, lets
// go of its callbacks and easing function, and loses its owner pointer so it doesn't dangle.
Transitions::~Transitions() {
    for (auto& t : transitions_) {
        if (t->isActive()) t->state_ = TransitionHandle::State::Cancelled;
        t->onStart_ = t->onComplete_ = t->onRepeat_ = t->onCancel_ = t->easingFunction_ = Value();
        t->owner_ = nullptr;
    }
}

double Transitions::now() const {
    // Without a clock, time stands still between updates: a transition created after update(1000)
    // starts from 1000.
    return clock_ ? clock_->now() : lastUpdate_;
}

TransitionHandlePtr Transitions::to(const Value& target, const TablePtr& params) {
    return start(target, params, false);
}

TransitionHandlePtr Transitions::from(const Value& target, const TablePtr& params) {
    return start(target, params, true);
}

TransitionHandlePtr Transitions::dissolve(const Value& source, const Value& destination, double durationMs,
                                         double delayMs) {
    for (const Value* v : {&source, &destination})
        if (!v->isObject() && !v->isTable())
            throw ValueError("transition.dissolve: both objects must be display objects or tables, not " +
                             std::string(v->typeName()));
    auto t = std::make_shared<TransitionHandle>();
    t->owner_ = this;
    t->target_ = source;
    t->second_ = destination;
    // The source heads for alpha 0 and the destination for 1. The true flag makes targetOf pick
    // second_ for the latter.
    t->fields_.push_back({false, "alpha", Value("alpha"), 0, 0, 0});
    t->fields_.push_back({true, "alpha", Value("alpha"), 1, 0, 0});
    t->time_ = std::max(0.0, finite(durationMs, kDefaultTime));
    t->delay_ = std::max(0.0, finite(delayMs, 0));
    t->easing_ = easing::linear;
    t->startTime_ = now() + t->delay_;
    t->serial_ = nextSerial_++;
    // The destination is transparent from now on; the source fades from wherever it stands.
    writeField(destination, "alpha", Value("alpha"), 0);
    // This has to follow the write above, so that the destination's start is read as 0. With a
    // delay the reading waits for begin, and the source then fades from the alpha it has at that
    // moment.
    if (t->delay_ <= 0) readStarts(*t);
    transitions_.push_back(t);
    return t;
}

// Shared body of to and from. The target and params are checked before anything is built, and the
// handle joins the list last, so a throw on the way leaves the list unchanged.
TransitionHandlePtr Transitions::start(const Value& target, const TablePtr& params, bool from) {
    const char* what = from ? "transition.from" : "transition.to";
    if (!target.isObject() && !target.isTable())
        throw ValueError(std::string(what) + ": the target must be a display object or a table, not " +
                         std::string(target.typeName()));
    if (!params) throw ValueError(std::string(what) + ": the parameters are missing");

    auto t = std::make_shared<TransitionHandle>();
    t->owner_ = this;
    t->target_ = target;
    t->from_ = from;
    for (const auto& [key, value] : *params) {
        // Fields need a string key and a number value; array entries, strings and callbacks in
        // params are passed over.
        if (!key.isString() || !value.isNumber() || reserved(key.asString())) continue;
        if (!std::isfinite(value.asNumber())) continue;
        t->fields_.push_back({false, key.asString(), key, value.asNumber(), 0, 0});
    }
    t->time_ = std::max(0.0, finite(params->get("time").numberOr(kDefaultTime), kDefaultTime));
    t->delay_ = std::max(0.0, finite(params->get("delay").numberOr(0), 0));
    t->delta_ = params->get("delta").truthy();
    double iterations = finite(params->get("iterations").numberOr(1), 1);
    // Fractions are cut, so 2.7 runs twice. Anything below 1 becomes 0, which means for ever, and
    // so does a count too large for int, where the cast would be undefined.
    t->iterations_ = iterations >= 1 && iterations < 2147483647.0 ? static_cast<int>(iterations) : 0;

    Value easing = params->get("transition");
    t->easing_ = easing::linear;
    if (easing.isString()) {
        // Engine easings are tried first, then functions defined under a name. A null easing_ is
        // what tells apply to call easingFunction_ instead, so exactly one of the two must be set.
        if (auto f = easing::find(easing.asString()))
            t->easing_ = f;
        else if (Value named = easing::namedFunction(easing.asString()); named.isFunction()) {
            t->easing_ = nullptr;
            t->easingFunction_ = named;
        } else
            log::warning(std::string(what) + ": unknown easing \"" + easing.asString() + "\", using linear");
    } else if (easing.isFunction()) {
        // A function value that stands for an engine easing is turned back into the native one, so
        // it also lands exactly on the end values.
        if (auto f = easing::fromValue(easing))
            t->easing_ = f;
        else {
            t->easing_ = nullptr;
            t->easingFunction_ = easing;
        }
    } else if (!easing.isNil()) {
        log::warning(std::string(what) + ": the easing must be a name or a function, using linear");
    }

    t->onStart_ = params->get("onStart");
    t->onComplete_ = params->get("onComplete");
    t->onRepeat_ = params->get("onRepeat");
    t->onCancel_ = params->get("onCancel");
    t->tag_ = params->get("tag").stringOr("");
    t->startTime_ = now() + t->delay_;
    t->serial_ = nextSerial_++;

    // Values must be read before they are written: readStarts takes the target's current values as
    // the end, and the loop then overwrites them.
    if (from) {
        // The current values are where it ends; the target shows the start values from now on.
        readStarts(*t);
        for (const auto& f : t->fields_)
            writeField(target, f.key, f.tableKey, f.start);
    } else if (t->delay_ <= 0) {
        readStarts(*t);
    }
    transitions_.push_back(t);
    return t;
}

// Turns the given values into start and end. With a current value of 100 and 50 given, `to` runs
// from 100 to 50 and, with delta, from 100 to 150; `from` runs from 50 to 100 and, with delta,
// from 150 to 100.
void Transitions::readStarts(TransitionHandle& t) {
    for (auto& f : t.fields_) {
        double current = readField(t.targetOf(f), f.key, f.tableKey);
        if (t.from_) {
            f.end = current;
            f.start = t.delta_ ? current + f.given : f.given;
        } else {
            f.start = current;
            f.end = t.delta_ ? current + f.given : f.given;
        }
    }
    t.startsRead_ = true;
}

void Transitions::begin(TransitionHandle& t) {
    // A `from` transition and one without delay have read their values already; reading again
    // would pick up changes made since.
    if (!t.startsRead_) readStarts(t);
    t.state_ = TransitionHandle::State::Running;
}

// Writes each field's value for a moment of the current iteration. Reaching time_ counts as the
// end, which also keeps a zero duration away from the native easings.
void Transitions::apply(TransitionHandle& t, double elapsed) {
    const bool atEnd = elapsed >= t.time_;
    for (const auto& f : t.fields_) {
        double value;
        if (t.easing_) {
            // The end value is used as stored, because start + (end - start) can miss it by
            // rounding.
            value = atEnd ? f.end : t.easing_(elapsed, t.time_, f.start, f.end - f.start);
        } else {
            // A function easing is called at the end too, with the time held to time_, and its
            // result is kept. If it gives no number, the field takes the end value at the end and
            // the start value before it.
            double e = atEnd ? t.time_ : elapsed;
            value = t.easingFunction_.call1({e, t.time_, f.start, f.end - f.start})
                        .numberOr(atEnd ? f.end : f.start);
        }
        writeField(t.targetOf(f), f.key, f.tableKey, value);
    }
}

// Advances the eligible transitions in creation order. Each handle is stamped with the update
// number, so a repeated call for the same time after an exception skips those already dealt with.
void Transitions::update(double nowMs) {
    // Keeping the old update number and serial limit is what makes this call a continuation. Any
    // other time begins a fresh update, in which every active transition may move again.
    const bool resuming = interrupted_ && nowMs == lastUpdate_;
    if (!resuming) {
        ++updateNumber_;
        serialLimit_ = nextSerial_; // transitions started by callbacks begin with the next update
    }
    lastUpdate_ = nowMs;
    interrupted_ = true; // until the loop below ends normally
    // Callbacks may append to transitions_, which would invalidate iteration over it. The copied
    // shared pointers also keep each handle alive while its callbacks run.
    auto snapshot = transitions_;
    for (const auto& handle : snapshot) {
        TransitionHandle& t = *handle;
        if (!t.isActive() || t.paused_ || t.serial_ >= serialLimit_ || t.updatedIn_ == updateNumber_)
            continue;
        // Stamped before any callback runs: if onStart throws, the continued update skips this
        // transition instead of moving it twice.
        t.updatedIn_ = updateNumber_;
        if (t.state_ == TransitionHandle::State::Waiting) {
            if (nowMs + kTimeTolerance < t.startTime_) continue;
            // The state turns to Running before onStart is called, so onStart fires once even if
            // it throws or pauses the transition.
            begin(t);
            callBack(t.onStart_, "onStart", t.target_);
            // onStart may have cancelled or paused this very transition; its fields must then stay
            // untouched.
            if (!t.isActive() || t.paused_) continue;
        }
        // Counted from the planned start, not from the first frame: due at 100 and first updated
        // at 116, it is already 16 ms in.
        double elapsed = nowMs - t.startTime_;
        if (elapsed + kTimeTolerance < t.time_) {
            // A start accepted through the tolerance can leave elapsed slightly below zero.
            apply(t, std::max(0.0, elapsed));
            continue;
        }
        // The end of an iteration: the fields get their end values first.
        apply(t, t.time_);
        ++t.iteration_;
        if (t.iterations_ > 0 && t.iteration_ >= t.iterations_) {
            t.state_ = TransitionHandle::State::Completed;
            // The state is final and the handle's callbacks are released before the call, so
            // cancelling from inside onComplete returns false. The local copy keeps the function
            // alive while it runs.
            Value onComplete = t.onComplete_;
            t.onStart_ = t.onComplete_ = t.onRepeat_ = t.onCancel_ = Value();
            callBack(onComplete, "onComplete", t.target_);
        } else {
            // The next iteration begins where this one was due to end, so repeats keep their
            // rhythm whatever the frame rate; at most one iteration ends per update.
            t.startTime_ = t.time_ > 0 ? t.startTime_ + t.time_ : nowMs;
            callBack(t.onRepeat_, "onRepeat", t.target_);
        }
    }
    // Reached only when no callback threw. After a throw, finished handles stay listed until a
    // later update gets here.
    interrupted_ = false;
    prune();
}

// Stops one active transition of this instance and leaves its fields where they stand. The handle
// is marked and its callbacks cleared before onCancel runs, so a nested cancel of the same handle
// returns false.
bool Transitions::cancel(const TransitionHandlePtr& handle) {
    if (!handle || handle->owner_ != this || !handle->isActive()) return false;
    handle->state_ = TransitionHandle::State::Cancelled;
    handle->paused_ = false;
    Value onCancel = handle->onCancel_;
    handle->onStart_ = handle->onComplete_ = handle->onRepeat_ = handle->onCancel_ = Value();
    callBack(onCancel, "onCancel", handle->target_);
    return true;
}

bool Transitions::pause(const TransitionHandlePtr& handle) {
    if (!handle || handle->owner_ != this || !handle->isActive() || handle->paused_) return false;
    handle->paused_ = true;
    handle->pausedAt_ = now();
    return true;
}

// Shifts the start by the length of the pause, which works during the delay as well. Started at
// 100, paused at 300 and resumed at 1000, the start becomes 800, so elapsed is again 200.
bool Transitions::resume(const TransitionHandlePtr& handle) {
    if (!handle || handle->owner_ != this || !handle->isActive() || !handle->paused_) return false;
    handle->paused_ = false;
    handle->startTime_ += std::max(0.0, now() - handle->pausedAt_);
    return true;
}

// Collects the matches before acting, since onCancel can start transitions and so change the list.
// The result counts successful actions, not matches: pausing a group with one member already
// paused leaves that one out. A number or boolean matches nothing.
template <class F>
int Transitions::forEachMatching(const Value& what, F&& action) {
    std::vector<TransitionHandlePtr> matching;
    if (auto one = what.asObjectOf<TransitionHandle>()) {
        matching.push_back(one);
    } else {
        for (const auto& t : transitions_) {
            if (!t->isActive()) continue;
            if (what.isNil() || (what.isString() && !t->tag_.empty() && t->tag_ == what.asString()) ||
                ((what.isTable() || what.isObject()) && (t->target_ == what || t->second_ == what)))
                matching.push_back(t);
        }
    }
    int n = 0;
    for (const auto& t : matching)
        if (action(t)) ++n;
    return n;
}

int Transitions::cancel(const Value& what) {
    return forEachMatching(what, [this](const TransitionHandlePtr& t) { return cancel(t); });
}

int Transitions::pause(const Value& what) {
    return forEachMatching(what, [this](const TransitionHandlePtr& t) { return pause(t); });
}

int Transitions::resume(const Value& what) {
    return forEachMatching(what, [this](const TransitionHandlePtr& t) { return resume(t); });
}

std::vector<TransitionHandlePtr> Transitions::activeTransitions() const {
    std::vector<TransitionHandlePtr> out;
    for (const auto& t : transitions_)
        if (t->isActive()) out.push_back(t);
    return out;
}

std::vector<TransitionHandlePtr> Transitions::transitionsOf(const Value& target) const {
    std::vector<TransitionHandlePtr> out;
    for (const auto& t : transitions_)
        if (t->isActive() && (t->target_ == target || t->second_ == target)) out.push_back(t);
    return out;
}

// Only update calls this, after its loop has ended.
void Transitions::prune() {
    std::erase_if(transitions_, [](const TransitionHandlePtr& t) { return !t->isActive(); });
}

// ---- program-wide functions ----

namespace {

Transitions& requireRegistered(const char* what) {
    Transitions* transitions = registeredSlot();
    if (!transitions)
        throw std::logic_error(std::string(what) + ": no transitions are registered (no runtime)");
    return *transitions;
}

// Missing arguments read as nil, so the checks and defaults further down deal with short calls.
Value argument(const Args& args, std::size_t i) {
    return i < args.size() ? args[i] : Value();
}

// The functions look up the registered instance at each call instead of capturing it, so
// registerTransitions can swap the instance without rebuilding them.
TransitionFunctions defaultFunctions() {
    TransitionFunctions f;
    f.to = [](const Args& args) -> Value {
        Transitions& transitions = requireRegistered("transition.to");
        return Value(transitions.to(argument(args, 0), argument(args, 1).tableOr()));
    };
    f.from = [](const Args& args) -> Value {
        Transitions& transitions = requireRegistered("transition.from");
        return Value(transitions.from(argument(args, 0), argument(args, 1).tableOr()));
    };
    f.dissolve = [](const Args& args) -> Value {
        Transitions& transitions = requireRegistered("transition.dissolve");
        return Value(transitions.dissolve(argument(args, 0), argument(args, 1),
                                          argument(args, 2).numberOr(kDefaultTime),
                                          argument(args, 3).numberOr(0)));
    };
    f.cancel = [](const Value& what) -> Value {
        // Unlike the starting functions, cancelling with nothing registered is no error and
        // reports 0.
        Transitions* transitions = registeredSlot();
        return transitions ? double(transitions->cancel(what)) : 0.0;
    };
    return f;
}

} // namespace

// Hands out the live set by reference: assigning to a member changes what later callers through
// this function get.
TransitionFunctions& transitionFunctions() {
    static TransitionFunctions functions = defaultFunctions();
    return functions;
}

// Besides switching the instance, this discards replaced functions, which registerTransitions
// keeps.
void resetTransitionFunctions(Transitions* transitions) {
    registeredSlot() = transitions;
    transitionFunctions() = defaultFunctions();
}

void registerTransitions(Transitions* transitions) {
    registeredSlot() = transitions;
}

Transitions* registeredTransitions() {
    return registeredSlot();
}

} // namespace engine
