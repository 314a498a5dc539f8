#pragma once
// The program-wide tracking layer over the pausable timers, the engine's delayed-call functions
// as the library replaces them, and TimerControls: one object's own named and anonymous timers
// that pause, resume and stop together.
//
// Once installTimerFunctions() has run, every engine::timerFunctions().after call in
// the program (library and game alike) creates a pausable, speed-scaled TimerHandle, tracked
// unless its creator passes false as the add flag:
//   after(time, callback [, repeats] [, add])   (a boolean third argument is add)

#include "engine/core/Value.hpp"
#include "qvlibrary/QVPausableTimer.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace qv {

struct QVTimer {
    /// Starts a timer of `repeats` firings (0: until cancelled); tracked when `add` is true.
    static TimerHandlePtr start(double time, engine::Value callback, int repeats = 1, bool add = true);
    /// Cancels a timer and takes it off the tracking list; nothing for a null handle.
    static void cancel(const TimerHandlePtr& handle);
    static void pause(const TimerHandlePtr& handle);
    static void resume(const TimerHandlePtr& handle);
    /// Cancels every tracked timer, oldest first, until the tracking list is empty.
    static void cancelAll();
    /// The tracked timers alive, oldest first.
    static std::vector<TimerHandlePtr> timerArray();

    /// Replaces the engine's program-wide delayed-call functions with this layer. Idempotent; the
    /// layer stays in place when runtimes are made or destroyed (they only register their timers
    /// below it).
    static void installTimerFunctions();
    /// Whether the engine's functions are this layer now.
    static bool timerFunctionsInstalled();

    /// Takes a record off the tracking list (the handle's cancel does this).
    static void untrack(const TimerHandle& handle);
};

class TimerControls;

/// Installs (or empties) an object's timer controls.
void addTimerControlsToTable(TimerControls& object);

/// An object's own timers. Any id that is not a number names a timer; anonymous timers get
/// whole-number ids. `timers` holds the running timers weakly (the engine's scheduler holds a
/// scheduled timer); `pausedTimers` holds the paused ones firmly.
class TimerControls {
public:
    TimerControls() = default;
    TimerControls(const TimerControls&) = delete;
    TimerControls& operator=(const TimerControls&) = delete;
    /// Cancels the object's running and paused timers: their callbacks belong to it.
    virtual ~TimerControls();

    /// An anonymous tracked timer under a free whole-number id.
    void startTimer(double time, engine::Value callback, int repeats = 1);
    /// A named tracked timer; a timer of the object under that id, running or paused, is cancelled
    /// first. A number is no name: with a number id the timer is filed anonymously.
    void startTimer(const engine::Value& id, double time, engine::Value callback, int repeats = 1);
    void pauseTimer(const engine::Value& id);
    void resumeTimer(const engine::Value& id);
    void stopTimer(const engine::Value& id);
    void pauseAllTimers();
    void resumeAllTimers();
    void stopAllTimers();

    /// The running timer under id (null when none is alive).
    TimerHandlePtr runningTimer(const engine::Value& id) const;
    /// The paused timer under id (null when none).
    TimerHandlePtr pausedTimer(const engine::Value& id) const;
    /// Live entries of `timers` and of `pausedTimers`.
    std::vector<std::pair<engine::Value, TimerHandlePtr>> timers() const;
    const std::vector<std::pair<engine::Value, TimerHandlePtr>>& pausedTimers() const { return paused_; }

private:
    friend void addTimerControlsToTable(TimerControls& object);
    engine::Value freeId() const;
    void prune() const;

    mutable std::vector<std::pair<engine::Value, std::weak_ptr<TimerHandle>>> running_;
    std::vector<std::pair<engine::Value, TimerHandlePtr>> paused_;
};

} // namespace qv
