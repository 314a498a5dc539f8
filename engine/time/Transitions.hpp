#pragma once
// Transitions: numeric fields of a target animated over time on the engine clock.
//
// The target is any engine::Object (fields read and written with get/set: display objects) or a
// plain table. params:
//   every other numeric field  the field to animate and its end value (`to`) or start value (`from`)
//   time        duration of one iteration in ms (default 500)
//   delay       ms before the start (default 0)
//   delta       true: the given values are offsets from the current ones
//   iterations  how many times to run (default 1; 0 or -1: for ever); each iteration starts again
//               from the start values
//   transition  an easing name (see Easing.hpp; default "linear") or a function value
//               (t, d, b, c) -> value
//   onStart, onComplete, onRepeat, onCancel   function values (or tables/objects with a method of
//               that name), called with the target
//   tag         a string naming a group of transitions
// A `to` transition reads its start values when it is created if it has no delay, else when it
// starts (after the delay), so a delayed transition follows what happened meanwhile. A `from`
// transition reads its end values (the current ones) when it is created and sets the start
// values at once, so the target shows them during the delay. On completion an engine easing
// leaves exactly the end values; an easing given as a function (or by a name defined with
// easing::defineNamed) leaves its own value at the end of the time (combined easings need not end at the end value). Several transitions on the same
// field all run; the one updated last (the newest) wins each frame. Transitions update in
// creation order; callbacks may start, pause and cancel transitions freely.
//
// A dissolve cross-fades one object into another: one transition that takes the source's alpha
// from its current value to 0 and the destination's from 0 (shown at once) to 1. It counts as a
// transition of either object when transitions are picked by target.

#include "engine/core/Value.hpp"
#include "engine/time/Easing.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Clock;
class Transitions;

/// One running transition. Readable fields: "tag", "time", "delay", "iterations", "isPaused",
/// "isActive", "target".
class TransitionHandle : public Object {
public:
    std::string_view typeName() const override { return "transition"; }
    Value get(std::string_view key) const override;

    const Value& target() const { return target_; }
    /// The object a dissolve fades in (nil for other transitions).
    const Value& secondTarget() const { return second_; }
    const std::string& tag() const { return tag_; }
    bool isPaused() const { return paused_; }
    /// Not yet completed nor cancelled.
    bool isActive() const { return state_ == State::Waiting || state_ == State::Running; }

private:
    friend class Transitions;
    enum class State { Waiting, Running, Completed, Cancelled };
    struct Field {
        bool second = false; // a field of the dissolve's destination
        std::string key;
        Value tableKey;   // the key as a Value, for table targets
        double given = 0; // the value from params
        double start = 0;
        double end = 0;
    };
    const Value& targetOf(const Field& field) const;
    const Transitions* owner_ = nullptr;
    Value target_;
    Value second_;
    std::vector<Field> fields_;
    bool from_ = false;
    bool startsRead_ = false; // start and end values are known
    bool delta_ = false;
    double time_ = 500;
    double delay_ = 0;
    int iterations_ = 1; // 0: for ever
    int iteration_ = 0;  // completed iterations
    easing::EasingFunction easing_ = nullptr;
    Value easingFunction_; // a function value given as `transition`
    Value onStart_, onComplete_, onRepeat_, onCancel_;
    std::string tag_;
    double startTime_ = 0; // engine time the current iteration began (or, waiting, will begin)
    double pausedAt_ = 0;  // engine time of the pause
    bool paused_ = false;
    State state_ = State::Waiting;
    std::uint64_t serial_ = 0;
    std::uint64_t updatedIn_ = 0; // the update that last moved it
};

using TransitionHandlePtr = std::shared_ptr<TransitionHandle>;

class Transitions {
public:
    /// With a clock, new transitions count from clock->now(); without one, from the last update.
    explicit Transitions(const Clock* clock = nullptr) : clock_(clock) {}
    /// Drops every transition without callbacks; handles that outlive it read as cancelled.
    ~Transitions();
    Transitions(const Transitions&) = delete;
    Transitions& operator=(const Transitions&) = delete;

    /// Animates the target's fields to the values in params. A target that is neither an object
    /// nor a table, or a null params, throws ValueError. An unknown easing name falls back to
    /// linear with a logged warning.
    TransitionHandlePtr to(const Value& target, const TablePtr& params);
    /// Animates the target's fields from the values in params to their current values.
    TransitionHandlePtr from(const Value& target, const TablePtr& params);
    /// Cross-fades source into destination over `durationMs`, after `delayMs`: the destination's
    /// alpha becomes 0 at once. Both must be objects or tables (else ValueError).
    TransitionHandlePtr dissolve(const Value& source, const Value& destination, double durationMs,
                                 double delayMs = 0);

    // What to act on, by Value: a transition handle (one), a string (a tag), a table or object
    // (every transition of that target), nil (all). The empty tag names no transition. Each gives
    // how many transitions it touched.
    int cancel(const Value& what = Value());
    int pause(const Value& what = Value());
    int resume(const Value& what = Value());

    bool cancel(const TransitionHandlePtr& handle);
    bool pause(const TransitionHandlePtr& handle);
    bool resume(const TransitionHandlePtr& handle);

    /// Moves every running transition to `nowMs`. A callback's exception leaves update at once;
    /// calling update again with the same time then carries on with the transitions not yet
    /// moved in that update.
    void update(double nowMs);

    double now() const;
    /// Transitions not yet completed or cancelled, in creation order.
    std::vector<TransitionHandlePtr> activeTransitions() const;
    /// Active transitions of one target.
    std::vector<TransitionHandlePtr> transitionsOf(const Value& target) const;

private:
    TransitionHandlePtr start(const Value& target, const TablePtr& params, bool from);
    template <class F>
    int forEachMatching(const Value& what, F&& action);
    void readStarts(TransitionHandle& t);
    void begin(TransitionHandle& t);
    void apply(TransitionHandle& t, double elapsed);
    void prune();

    const Clock* clock_;
    double lastUpdate_ = 0;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t updateNumber_ = 0;
    std::uint64_t serialLimit_ = 0; // transitions of this serial and later wait for the next update
    bool interrupted_ = false;      // the last update ended with a callback's exception
    std::vector<TransitionHandlePtr> transitions_;
};

/// The program-wide transition functions. Everything that starts or cancels a transition of the
/// current runtime goes through these, so whoever replaces one (the game library's older
/// transition wrapper tracks every transition it starts) reaches every later caller. Handles
/// travel as Values so a replacement can hand out handles of its own kind.
struct TransitionFunctions {
    /// (target, params, further arguments...) -> handle.
    std::function<Value(const Args&)> to;
    std::function<Value(const Args&)> from;
    /// (source, destination, duration ms (500), delay ms (0), further arguments...) -> handle.
    std::function<Value(const Args&)> dissolve;
    /// what -> how many were cancelled. What: as Transitions::cancel (nil: all of them).
    std::function<Value(const Value&)> cancel;
};

/// The program-wide set.
TransitionFunctions& transitionFunctions();
/// Sets the program-wide functions back to the defaults, working on `transitions`.
void resetTransitionFunctions(Transitions* transitions);
/// Makes the defaults work on `transitions` (null: none, when they throw a clear error for the
/// starting functions and cancel nothing) and leaves the functions as they are, so a replacement
/// stays in place. The runtime calls this with its own Transitions.
void registerTransitions(Transitions* transitions);
/// The Transitions the defaults work on (null when none is registered).
Transitions* registeredTransitions();

} // namespace engine
