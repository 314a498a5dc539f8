/*
 * Runs a reaction measurement as a state machine whose single definition all timers share. The
 * public methods and the timer callbacks do nothing but feed inputs; the transition hooks do the
 * work of taking times, starting or stopping the timers and sending the reports. A normal run goes
 * from start through the goal, reached when the first timer fires, to a stop fed by the game or by
 * the timeout timer. Pauses are summed up separately and taken out of the result at the stop.
 */
#include "qvlibrary/QVReactionTimer.hpp"

#include "engine/core/Events.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVPausableTimer.hpp"
#include "qvlibrary/QVTable.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

double now() {
    return QVPausableTimer::now();
}

using Hook = void (ReactionTimer::*)();

// The cast is unchecked, so a definition built with these transitions may be attached to
// ReactionTimer objects only.
Transition to(const char* state, Hook hook) {
    return Transition(Value(state), [hook](StateMachine& machine, const Value&, const Value&, const Value&) {
        (static_cast<ReactionTimer&>(machine).*hook)();
    });
}

// A timer callback that feeds the timer an input, holding the timer weakly.
Value feed(const std::weak_ptr<engine::Object>& weak, const char* input) {
    return Value([weak, input](const Args&) {
        if (auto held = std::static_pointer_cast<ReactionTimer>(weak.lock())) held->transitionWithInput(Value(input));
        return Args{};
    });
}

} // namespace

// Built once, on first use. Pausing has two states so that a resume returns to the phase it
// interrupted, before or after the goal. Neither lists the stop input, so a paused timer must be
// resumed before it can be stopped; reset works in every state.
const StateMachineDefinitionPtr& QVReactionTimer::definition() {
    static const StateMachineDefinitionPtr shared = [] {
        auto d = std::make_shared<StateMachineDefinition>();
        d->initialState = Value(kReactionTimerStateStoped);
        auto state = [&d](const char* name, std::initializer_list<std::pair<const char*, Transition>> table) {
            StateDefinition s;
            for (const auto& [input, transition] : table)
                s.transitionTable.emplace(Value(input), transition);
            d->states.emplace(Value(name), std::move(s));
        };
        const auto reset = to(kReactionTimerStateStoped, &ReactionTimer::onResetTransition);
        const auto stop = to(kReactionTimerStateStoped, &ReactionTimer::onStopTransition);
        state(kReactionTimerStateStoped,
              {{kReactionTimerInputStart, to(kReactionTimerStateStarted, &ReactionTimer::onStartTransition)},
               {kReactionTimerInputReset, reset}});
        state(kReactionTimerStateStarted,
              {{kReactionTimerInputPause, to(kReactionTimerStateStartedPaused, &ReactionTimer::onPauseTransition)},
               {kReactionTimerInputReachGoal, to(kReactionTimerStateGoal, &ReactionTimer::onReachGoalTransition)},
               {kReactionTimerInputStop, stop},
               {kReactionTimerInputReset, reset}});
        state(kReactionTimerStateGoal,
              {{kReactionTimerInputPause, to(kReactionTimerStateGoalPaused, &ReactionTimer::onPauseTransition)},
               {kReactionTimerInputStop, stop},
               {kReactionTimerInputReset, reset}});
        state(kReactionTimerStateStartedPaused,
              {{kReactionTimerInputResume, to(kReactionTimerStateStarted, &ReactionTimer::onResumeTransition)},
               {kReactionTimerInputReset, reset}});
        state(kReactionTimerStateGoalPaused,
              {{kReactionTimerInputResume, to(kReactionTimerStateGoal, &ReactionTimer::onResumeTransition)},
               {kReactionTimerInputReset, reset}});
        return StateMachineDefinitionPtr(d);
    }();
    return shared;
}

TablePtr QVReactionTimer::reactionTimerDefaultParams() {
    return Table::of({{"timegoal", 0}, {"timeout", 5000}});
}

// The caller's table is copied before the defaults go in, so it stays unchanged. A value that is
// present but not a number also falls back to its default.
ReactionTimerPtr QVReactionTimer::new_(TablePtr params) {
    params = QVTable::insertDefaultKeys(params ? params->deepCopy() : nullptr, reactionTimerDefaultParams());
    auto timer = std::make_shared<ReactionTimer>();
    timer->timegoal = params->get("timegoal").numberOr(0);
    timer->timeout = params->get("timeout").numberOr(5000);
    addTimerControlsToTable(*timer);
    timer->addStateMachine(definition());
    // Must follow addStateMachine, since the reset is itself an input that the machine handles.
    timer->reset();
    return timer;
}

void QVReactionTimer::publishGlobals() {
    for (const char* name : {kReactionTimerStateStoped, kReactionTimerStateStarted, kReactionTimerStateGoal,
                             kReactionTimerStateStartedPaused, kReactionTimerStateGoalPaused,
                             kReactionTimerInputStart, kReactionTimerInputReachGoal, kReactionTimerInputPause,
                             kReactionTimerInputStop, kReactionTimerInputReset})
        setGlobal(name, Value(name));
    // Published apart from the loop because this input's text differs from its global's name,
    // while the loop uses one string for both.
    setGlobal("kReactionTimerInputResume", Value(kReactionTimerInputResume));
}

void ReactionTimer::start() {
    transitionWithInput(Value(kReactionTimerInputStart));
}
void ReactionTimer::strikeGoal() {
    transitionWithInput(Value(kReactionTimerInputReachGoal));
}
void ReactionTimer::stop() {
    transitionWithInput(Value(kReactionTimerInputStop));
}
void ReactionTimer::pause() {
    transitionWithInput(Value(kReactionTimerInputPause));
}
void ReactionTimer::resume() {
    transitionWithInput(Value(kReactionTimerInputResume));
}
void ReactionTimer::reset() {
    transitionWithInput(Value(kReactionTimerInputReset));
}

void ReactionTimer::report(const char* phase) {
    dispatchRuntimeEvent(engine::makeEvent(kReactionTimerEvent, {{"target", Value(shared_from_this())},
                                                                 {"phase", phase},
                                                                 {"startTime", startTime},
                                                                 {"stopTime", stopTime},
                                                                 {"reactionTime", reactionTime}}));
}

// stopTime and reactionTime keep the previous run's values until a stop or a reset, so of the
// reports only "stop" carries fresh ones.
void ReactionTimer::onStartTransition() {
    startTime = now();
    pausedTime = 0;
    startTimer(timegoal, feed(weak_from_this(), kReactionTimerInputReachGoal));
    report("start");
}

// The timeout starts only here, so it is counted from the goal and not from the start.
void ReactionTimer::onReachGoalTransition() {
    report("goal");
    startTimer(timeout, feed(weak_from_this(), kReactionTimerInputStop));
}

// Stopping the timers first keeps a pending goal or timeout from feeding its input into a later
// run.
void ReactionTimer::onStopTransition() {
    stopAllTimers();
    stopTime = now();
    // Measured from the planned goal, not from the moment its callback ran. Started at 1000 with
    // timegoal 500 and paused for 200, the goal lies at 1700, so a stop at 2100 gives 400. Without
    // a pause, a stop at 1300 gives 1300 - 1500 = -200.
    reactionTime = stopTime - (startTime + timegoal + pausedTime);
    report("stop");
}

void ReactionTimer::onPauseTransition() {
    pauseStartTime = now();
    pauseAllTimers();
}

// Adds to the sum, so several pauses in one run all count. The fallback to now() makes a resume
// without a recorded pause add practically nothing.
void ReactionTimer::onResumeTransition() {
    pausedTime += now() - pauseStartTime.value_or(now());
    pauseStartTime.reset();
    resumeAllTimers();
}

// Sends no report, so listeners do not learn of a run that ends this way. timegoal and timeout are
// kept for the next start.
void ReactionTimer::onResetTransition() {
    startTime = stopTime = reactionTime = pausedTime = 0;
    pauseStartTime.reset();
    stopAllTimers();
}

Value ReactionTimer::get(std::string_view key) const {
    if (key == "timegoal") return timegoal;
    if (key == "timeout") return timeout;
    if (key == "startTime") return startTime;
    if (key == "stopTime") return stopTime;
    if (key == "reactionTime") return reactionTime;
    if (key == "pausedTime") return pausedTime;
    // Nil unless the timer is paused at the moment.
    if (key == "pauseStartTime") return pauseStartTime ? Value(*pauseStartTime) : Value();
    if (key == "state") return state();
    return Object::get(key);
}

} // namespace qv
