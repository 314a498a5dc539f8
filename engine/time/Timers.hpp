#pragma once
// Delayed calls on the engine clock.
//
// after(delay, listener, iterations) schedules a listener that fires `iterations`
// times (0 or a negative count: for ever), every `delay` ms. The listener is a function value,
// called with the event, or a table/object with a "timer" method, called with (listener, event).
// The event is {name = "timer", source = handle, count = firings so far including this one,
// time = engine time of the firing}. A timer fires at most once per update; the next firing is
// due one delay after the previous due time, so repeating timers do not drift with the frame
// rate. Due timers fire in due-time order, then in creation order. A timer created during an
// update is first considered by the next update.
//
// pause keeps the time left of the current interval and resume continues with it. Cancelling,
// pausing or resuming from inside a listener, and creating timers there, are all allowed.

#include "engine/core/Value.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class Clock;
class Timers;

/// One scheduled delayed call. Readable fields: "delay", "iterations", "count" (firings so
/// far), "timeLeft", "isPaused", "isActive" (running or paused).
class TimerHandle : public Object {
public:
    std::string_view typeName() const override { return "timer"; }
    Value get(std::string_view key) const override;

    double delay() const { return delay_; }
    /// 0 for a timer that fires for ever.
    int iterations() const { return iterations_; }
    int count() const { return count_; }
    bool isPaused() const { return state_ == State::Paused; }
    /// Running or paused: it will (or may, once resumed) fire again.
    bool isActive() const { return state_ == State::Running || state_ == State::Paused; }
    /// Milliseconds left of the current interval (0 once finished or cancelled).
    double timeLeft() const;
    /// The Timers that scheduled it (null once that is gone).
    Timers* owner() const { return owner_; }

private:
    friend class Timers;
    enum class State { Running, Paused, Finished, Cancelled };
    Timers* owner_ = nullptr;
    Value listener_;
    double delay_ = 0;
    int iterations_ = 1;
    int count_ = 0;
    double due_ = 0;       // engine time of the next firing while running
    double remaining_ = 0; // time left while paused
    std::uint64_t serial_ = 0;
    std::uint64_t lastFiredUpdate_ = 0;
    State state_ = State::Running;
};

using TimerHandlePtr = std::shared_ptr<TimerHandle>;

class Timers {
public:
    /// With a clock, new timers count from clock->now(); without one, from the last update time.
    explicit Timers(const Clock* clock = nullptr) : clock_(clock) {}
    /// Cancels every timer still scheduled; handles that outlive it read as cancelled.
    ~Timers();
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    /// Schedules a delayed call. A negative or non-finite delay counts as 0. A listener that is
    /// neither a function nor a table/object is still scheduled and counted, but nothing is called.
    TimerHandlePtr after(double delayMs, Value listener, int iterations = 1);
    /// Pauses a running timer; gives the ms left (0 for a finished, cancelled or null handle).
    double pause(const TimerHandlePtr& handle);
    /// Resumes a paused timer with the time it had left; gives the ms left (0 when not active).
    double resume(const TimerHandlePtr& handle);
    /// Cancels a running or paused timer; false when it was not active (or null).
    bool cancel(const TimerHandlePtr& handle);
    /// Cancels every timer.
    void cancelAll();

    /// Fires the timers due at `nowMs`. A listener's exception leaves update at once; calling
    /// update again with the same time then carries on with what was still due (what already
    /// fired does not fire twice, timers started meanwhile still wait for the next update).
    void update(double nowMs);

    /// The current engine time as the timers see it.
    double now() const;
    /// Timers that are running or paused, in creation order.
    std::vector<TimerHandlePtr> activeTimers() const;

private:
    void prune();

    const Clock* clock_;
    double lastUpdate_ = 0;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t updateNumber_ = 0;
    std::uint64_t serialLimit_ = 0;      // timers of this serial and later wait for the next update
    bool interrupted_ = false;           // the last update ended with a listener's exception
    std::vector<TimerHandlePtr> timers_; // creation order; finished ones are dropped on update
};

/// The program-wide delayed-call functions. Everything that starts, cancels, pauses or resumes a
/// delayed call goes through these, so whoever replaces one (the game library wraps them with
/// its own pausable records) reaches every later caller. Handles travel as Values so a
/// replacement can hand out handles of its own kind.
struct TimerFunctions {
    /// (delay ms, listener, further arguments...) -> handle. The default reads the third
    /// argument as the iteration count (absent: 1) and throws ValueError for a delay that is not
    /// a number or a listener that is not a function, table or object.
    std::function<Value(const Args&)> after;
    /// handle -> result (cancel: true when it was active; pause/resume: ms left).
    std::function<Value(const Value&)> cancel;
    std::function<Value(const Value&)> pause;
    std::function<Value(const Value&)> resume;
};

/// The program-wide set.
TimerFunctions& timerFunctions();
/// Sets the program-wide functions back to the defaults working on `timers` (the runtime calls
/// this with its own Timers; null makes the defaults throw a clear error for after and
/// do nothing for the others).
void resetTimerFunctions(Timers* timers);
/// Makes the defaults work on `timers` (null: none) and leaves the functions as they are, so a
/// replacement installed by the library stays in place. The runtime calls this with its own Timers.
void registerTimers(Timers* timers);
/// The Timers the defaults work on (null when none is registered).
Timers* registeredTimers();

} // namespace engine
