/*
 * Runs a table-driven state machine over a shared, constant definition. An input is looked up in
 * the current state's table, and a hit goes through setState, which runs the leaving hook, the
 * transition hook, the load and the entering hook in that order. Hooks may feed further inputs;
 * those wait in a queue that the outermost transitionWithInput call drains in its loop, so
 * transitions by input do not nest.
 */
#include "qvlibrary/QVStateMachine.hpp"

#include "qvlibrary/QVFiberUnwind.hpp"

#include "qvlibrary/QVAssert.hpp"

namespace qv {

namespace {
// Fallbacks with static lifetime: the accessors return references, which must stay valid when no
// state or definition is set.
const StateHook kNoHook;
const TransitionTable kNoTransitions;
const engine::Value kNil;
const StateMap kNoStates;
} // namespace

const StateMachineDefinition& StateMachine::definition() const {
    if (!definition_) raiseError("QVStateMachine", "addStateMachine", "the machine has no definition.");
    return *definition_;
}

void StateMachine::addStateMachine(StateMachineDefinitionPtr definition) {
    if (!definition) raiseError("QVStateMachine", "addStateMachine", "a definition is required.");
    definition_ = std::move(definition);
    queue_.clear();
    onTransition_ = false;
    loadState(definition_->initialState);
}

const engine::Value& StateMachine::initialState() const {
    return definition_ ? definition_->initialState : kNil;
}
const engine::Value& StateMachine::initialParameters() const {
    return definition_ ? definition_->initialParameters : kNil;
}
const StateMap& StateMachine::states() const {
    return definition_ ? definition_->states : kNoStates;
}
const StateHook& StateMachine::onEnter() const {
    return current_ ? current_->onEnter : kNoHook;
}
const StateHook& StateMachine::onExit() const {
    return current_ ? current_->onExit : kNoHook;
}
const TransitionTable& StateMachine::transitionTable() const {
    return current_ ? current_->transitionTable : kNoTransitions;
}

void StateMachine::loadState(const engine::Value& state) {
    if (state.isNil())
        raiseAssertion("ERROR : QVUtil :  loadMachineState - Attempt to transition to nil state.");
    const auto& states = definition().states;
    auto it = states.find(state);
    if (it == states.end()) {
        raiseError("QVStateMachine", "loadMachineState",
                   "the definition has no state '" + state.toString() + "'.");
    }
    state_ = state;
    // This points into the definition's map, so it stays valid only as long as definition_ holds
    // that same definition.
    current_ = &it->second;
}

void StateMachine::setState(const engine::Value& toState, const TransitionHook& onTransition,
                            const engine::Value& params) {
    if (toState.isNil())
        raiseAssertion("ERROR : QVUtil :  loadMachineState - Attempt to transition to nil state.");
    engine::Value fromState = state_;
    // Copies: a hook may replace the machine's definition.
    if (StateHook exit = onExit()) exit(*this, params);
    if (onTransition) onTransition(*this, params, fromState, toState);
    loadState(toState);
    // onEnter() is asked after the load and so yields the new state's hook, whereas onExit() above
    // gave the old state's.
    if (StateHook enter = onEnter()) enter(*this, params);
}

void StateMachine::resetState(const engine::Value& params) {
    setState(definition().initialState, {}, params.isNil() ? definition().initialParameters : params);
}

void StateMachine::enterState(const engine::Value& params) {
    if (StateHook enter = onEnter()) enter(*this, params);
}

void StateMachine::exitState(const engine::Value& params) {
    if (StateHook exit = onExit()) exit(*this, params);
}

void StateMachine::runInput(const engine::Value& input, const engine::Value& params) {
    const TransitionTable& table = transitionTable();
    auto it = table.find(input);
    // An input the current state has no entry for is dropped without calling a hook.
    if (it == table.end()) return;
    // A copy: the hooks may change the current state's table under us.
    Transition entry = it->second;
    setState(entry.state, entry.onTransition, params);
}

void StateMachine::transitionWithInput(const engine::Value& input, const engine::Value& params) {
    if (onTransition_) {
        queue_.emplace_back(input, params);
        return;
    }
    engine::Value nextInput = input;
    engine::Value nextParams = params;
    while (true) {
        onTransition_ = true;
        try {
            runInput(nextInput, nextParams);
        } catch (...) {
            rethrowFiberUnwind();
            onTransition_ = false;
            queue_.clear();
            throw;
        }
        onTransition_ = false;
        if (queue_.empty()) return;
        // If the hooks of the first input feed b and then c, b runs next; when b feeds d in turn,
        // the queue is c, d, so arrival order holds. The pair is moved out before pop_front
        // destroys it.
        std::tie(nextInput, nextParams) = std::move(queue_.front());
        queue_.pop_front();
    }
}

} // namespace qv
