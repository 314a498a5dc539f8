#pragma once
// The state-machine mixin: a table-driven finite state machine that any class gains by deriving
// from StateMachine and calling `addStateMachine` with a shared definition.
//
// An input fed while a transition runs (typically from inside one of the hooks) is not run at
// once: it waits in `stateMachineQueue` and runs, in arrival order, as soon as the running
// transition has finished, all before the outermost `transitionWithInput` returns. `setState` and
// `resetState` are never queued.

#include "engine/core/Value.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace qv {

class StateMachine;

/// onEnter(machine, params) and onExit(machine, params).
using StateHook = std::function<void(StateMachine& machine, const engine::Value& params)>;
/// onTransition(machine, params, fromState, toState).
using TransitionHook = std::function<void(StateMachine& machine, const engine::Value& params,
                                          const engine::Value& fromState, const engine::Value& toState)>;

/// One entry of a transition table: the next state, with an optional transition hook.
struct Transition {
    engine::Value state;
    TransitionHook onTransition;

    /// A bare state key.
    template <class T>
    requires std::is_constructible_v<engine::Value, T> Transition(T&& next) : state(std::forward<T>(next)) {}
    Transition(engine::Value next, TransitionHook hook)
        : state(std::move(next)), onTransition(std::move(hook)) {}
};

using TransitionTable = std::unordered_map<engine::Value, Transition, engine::ValueHash>;

/// A state: its hooks and its transition table (an empty table ignores every input).
struct StateDefinition {
    StateHook onEnter;
    StateHook onExit;
    TransitionTable transitionTable;
};

using StateMap = std::unordered_map<engine::Value, StateDefinition, engine::ValueHash>;

/// Shared by every machine built from it, never copied.
struct StateMachineDefinition {
    /// State keys are strings or numbers.
    engine::Value initialState;
    /// The parameters `resetState` uses when it is given none.
    engine::Value initialParameters;
    StateMap states;
};

using StateMachineDefinitionPtr = std::shared_ptr<const StateMachineDefinition>;

class StateMachine {
public:
    StateMachine() = default;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;
    virtual ~StateMachine() = default;

    /// Installs the definition and loads its initial state without calling its onEnter.
    void addStateMachine(StateMachineDefinitionPtr definition);

    // ---- fields ----
    /// The key of the current state (nil before addStateMachine).
    const engine::Value& state() const { return state_; }
    const engine::Value& initialState() const;
    const engine::Value& initialParameters() const;
    const StateMap& states() const;
    /// The current state's hooks and table.
    const StateHook& onEnter() const;
    const StateHook& onExit() const;
    const TransitionTable& transitionTable() const;
    /// The pending inputs (input, params), oldest first.
    const std::deque<std::pair<engine::Value, engine::Value>>& stateMachineQueue() const { return queue_; }
    /// True while transitionWithInput is running a transition.
    bool machineIsOnTransition() const { return onTransition_; }

    // ---- operations ----
    /// Makes the state current without calling any hook. A nil state throws qv::AssertionError
    /// "ERROR : QVUtil :  loadMachineState - Attempt to transition to nil state."; a state the
    /// definition lacks throws qv::AssertionError too.
    void loadState(const engine::Value& state);
    /// Moves to `state` at once: onExit of the current state, onTransition, load, onEnter.
    void setState(const engine::Value& state, const TransitionHook& onTransition = {},
                  const engine::Value& params = {});
    /// Moves to the initial state with `params`, or the stored initialParameters when nil.
    void resetState(const engine::Value& params = {});
    /// Calls the current state's onEnter / onExit, when it has one.
    void enterState(const engine::Value& params = {});
    void exitState(const engine::Value& params = {});
    /// Feeds one input; queued while a transition runs. When a hook throws, the machine stays
    /// usable: the flag is cleared, the inputs queued behind it are dropped and the error
    /// reaches the caller.
    void transitionWithInput(const engine::Value& input, const engine::Value& params = {});

private:
    const StateMachineDefinition& definition() const;
    void runInput(const engine::Value& input, const engine::Value& params);

    StateMachineDefinitionPtr definition_;
    const StateDefinition* current_ = nullptr;
    engine::Value state_;
    std::deque<std::pair<engine::Value, engine::Value>> queue_;
    bool onTransition_ = false;
};

/// The module's operations, each taking the machine first.
struct QVStateMachine {
    static void addStateMachine(StateMachine& machine, StateMachineDefinitionPtr definition) {
        machine.addStateMachine(std::move(definition));
    }
    static void transitionMachineWithInput(StateMachine& machine, const engine::Value& input,
                                           const engine::Value& params = {}) {
        machine.transitionWithInput(input, params);
    }
    static void setMachineState(StateMachine& machine, const engine::Value& state,
                                const TransitionHook& onTransition = {}, const engine::Value& params = {}) {
        machine.setState(state, onTransition, params);
    }
    static void enterMachineState(StateMachine& machine, const engine::Value& params = {}) {
        machine.enterState(params);
    }
    static void exitMachineState(StateMachine& machine, const engine::Value& params = {}) {
        machine.exitState(params);
    }
    static void loadMachineState(StateMachine& machine, const engine::Value& state) {
        machine.loadState(state);
    }
    static void resetMachineState(StateMachine& machine, const engine::Value& params = {}) {
        machine.resetState(params);
    }
};

} // namespace qv
