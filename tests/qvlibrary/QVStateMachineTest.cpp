/*
 * Runs state machines through inputs, direct state changes and resets, and compares the order of
 * their hook calls with a journal. A definition maps state keys to hooks and a transition table,
 * and each machine keeps its own current state and input queue on top of a shared definition. An
 * input looks up the current state's table, then runs exit, the optional transition hook and
 * enter. Inputs fed from inside a hook wait in the queue until the running transition is over.
 */
#include "qvlibrary/QVStateMachine.hpp"

#include "qvlibrary/QVAssert.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

using engine::Value;
using qv::QVStateMachine;
using qv::StateDefinition;
using qv::StateMachine;
using qv::StateMachineDefinition;
using qv::Transition;

namespace {

// A machine that writes every hook call into a journal.
class Journal : public StateMachine {
public:
    // One entry per hook call, written as hook, colon, the machine's state at that moment and, if
    // given, the parameters in brackets: "exit:idle(p)".
    std::vector<std::string> log;
    // Optional callback that lets a test act from inside a hook, for instance by feeding more
    // inputs.
    std::function<void(Journal&, const std::string& hook, const Value& state)> react;

    void note(const std::string& hook, const Value& params) {
        // The entry is written before react runs, so anything react triggers is logged after the
        // hook that caused it.
        log.push_back(hook + ":" + state().toString() +
                      (params.isNil() ? "" : "(" + params.toString() + ")"));
        if (react) react(*this, hook, state());
    }
};

// The cast is unchecked, so definitions built from journalState() or withHook() may be added to
// Journal machines only.
Journal& journal(StateMachine& m) {
    return static_cast<Journal&>(m);
}

// The hooks capture nothing and reach the journal through the machine they are given. That lets
// several machines use one definition and still log separately.
StateDefinition journalState(qv::TransitionTable table) {
    StateDefinition s;
    s.onEnter = [](StateMachine& m, const Value& p) { journal(m).note("enter", p); };
    s.onExit = [](StateMachine& m, const Value& p) { journal(m).note("exit", p); };
    s.transitionTable = std::move(table);
    return s;
}

// The hook writes both ends of the transition into its name. The text after the colon is still the
// old state, as in "transition idle>running:idle", because the hook runs before the state changes.
Transition withHook(Value to) {
    return Transition(std::move(to),
                      [](StateMachine& m, const Value& p, const Value& from, const Value& target) {
                          journal(m).note("transition " + from.toString() + ">" + target.toString(), p);
                      });
}

// idle --start--> running --stop--> idle; running --pause--> paused --start--> running
std::shared_ptr<StateMachineDefinition> lifeCycle() {
    // Each call builds a new definition, so tests do not share one by accident.
    auto def = std::make_shared<StateMachineDefinition>();
    def->initialState = "idle";
    def->initialParameters = "init";
    def->states.emplace("idle", journalState({{"start", withHook("running")}}));
    // "stop" leads to idle through a bare key without a hook, while "pause" carries one. The tests
    // use this difference to tell the two kinds of entry apart.
    def->states.emplace("running", journalState({{"stop", "idle"}, {"pause", withHook("paused")}}));
    def->states.emplace("paused", journalState({{"start", withHook("running")}}));
    return def;
}

} // namespace

TEST(QVStateMachineTest, AddingLoadsTheInitialStateWithoutEnteringIt) {
    Journal m;
    QVStateMachine::addStateMachine(m, lifeCycle());
    EXPECT_EQ(m.state(), Value("idle"));
    EXPECT_TRUE(m.log.empty());
    EXPECT_FALSE(m.machineIsOnTransition());
    EXPECT_TRUE(m.stateMachineQueue().empty());
    // Idle accepts only "start", so a table of size 1 shows that idle's own table was loaded.
    EXPECT_EQ(m.transitionTable().size(), 1u);
    EXPECT_EQ(m.initialParameters(), Value("init"));
}

TEST(QVStateMachineTest, ATransitionRunsExitTransitionAndEnterInOrder) {
    Journal m;
    m.addStateMachine(lifeCycle());
    m.transitionWithInput("start", "p");
    // Exit and the transition hook still see idle as the current state, and enter is the first to
    // see running. The parameter "p" is handed to all three.
    EXPECT_EQ(m.log, (std::vector<std::string>{"exit:idle(p)", "transition idle>running:idle(p)",
                                               "enter:running(p)"}));
    EXPECT_EQ(m.state(), Value("running"));

    // A bare state key calls onExit and onEnter but no transition hook.
    m.log.clear();
    m.transitionWithInput("stop");
    EXPECT_EQ(m.log, (std::vector<std::string>{"exit:running", "enter:idle"}));
}

TEST(QVStateMachineTest, AnInputWithoutAnEntryChangesNothing) {
    Journal m;
    m.addStateMachine(lifeCycle());
    // "stop" is known to running but not to idle, and 42 is no input at all. Neither may run a
    // hook, not even onExit.
    m.transitionWithInput("stop");
    m.transitionWithInput(42);
    EXPECT_EQ(m.state(), Value("idle"));
    EXPECT_TRUE(m.log.empty());
}

TEST(QVStateMachineTest, InputsFedFromAHookRunInFeedOrderAfterTheRunningTransition) {
    Journal m;
    m.addStateMachine(lifeCycle());
    // Restricts the feeding to the first transition hook. The fed inputs run transition hooks of
    // their own, and these would otherwise feed three more inputs each time.
    bool fed = false;
    m.react = [&](Journal& self, const std::string& hook, const Value&) {
        if (hook.rfind("transition", 0) == 0 && !fed) {
            fed = true;
            self.transitionWithInput("pause", 1);
            self.transitionWithInput("start", 2);
            self.transitionWithInput("stop", 3);
            // The three inputs are still queued at this point, so none of them ran inside the
            // hook. The flag shows the machine is in the middle of a transition.
            EXPECT_EQ(self.stateMachineQueue().size(), 3u);
            EXPECT_TRUE(self.machineIsOnTransition());
        }
    };
    m.transitionWithInput("start", 0);
    // Numbers 0 to 3 mark which input caused an entry. The path is idle, running, paused, running,
    // idle, and each exit follows the enter of the input before it. The last step uses the bare
    // "stop" key, so it logs no transition hook.
    EXPECT_EQ(m.log, (std::vector<std::string>{
                         "exit:idle(0)", "transition idle>running:idle(0)", "enter:running(0)", // running one
                         "exit:running(1)", "transition running>paused:running(1)", "enter:paused(1)",
                         "exit:paused(2)", "transition paused>running:paused(2)", "enter:running(2)",
                         "exit:running(3)", "enter:idle(3)"}));
    EXPECT_EQ(m.state(), Value("idle"));
    EXPECT_TRUE(m.stateMachineQueue().empty());
    EXPECT_FALSE(m.machineIsOnTransition());
}

TEST(QVStateMachineTest, SetStateAndResetStateAreNotQueued) {
    Journal m;
    m.addStateMachine(lifeCycle());
    m.react = [](Journal& self, const std::string& hook, const Value& state) {
        if (hook == "enter" && state == Value("running")) {
            self.react = nullptr;
            self.setState("paused");
        }
    };
    m.transitionWithInput("start");
    // The state set from the enter hook takes effect directly. It runs onExit and onEnter but no
    // transition hook, although running has one on its way to paused.
    EXPECT_EQ(m.log, (std::vector<std::string>{"exit:idle", "transition idle>running:idle", "enter:running",
                                               "exit:running", "enter:paused"}));
    EXPECT_EQ(m.state(), Value("paused"));
}

TEST(QVStateMachineTest, ResetStateUsesTheGivenOrTheStoredParameters) {
    Journal m;
    m.addStateMachine(lifeCycle());
    // A reset leaves the current state and enters the initial one even when both are idle. Without
    // an argument the definition's "init" is passed to the hooks, and an argument takes its place.
    m.resetState();
    EXPECT_EQ(m.log, (std::vector<std::string>{"exit:idle(init)", "enter:idle(init)"}));
    m.log.clear();
    QVStateMachine::resetMachineState(m, "mine");
    EXPECT_EQ(m.log, (std::vector<std::string>{"exit:idle(mine)", "enter:idle(mine)"}));
}

TEST(QVStateMachineTest, NumericStateKeysStepInOrder) {
    auto def = std::make_shared<StateMachineDefinition>();
    def->initialState = 1;
    for (int i = 1; i <= 3; ++i) {
        StateDefinition s;
        // State 3 gets no "Next" entry, so the chain ends there. Three inputs from state 1 give 1,
        // 2, 3 and again 3.
        if (i < 3) s.transitionTable.emplace("Next", i + 1);
        def->states.emplace(i, std::move(s));
    }
    StateMachine m;
    m.addStateMachine(def);
    std::vector<Value> seen{m.state()};
    for (int i = 0; i < 3; ++i) {
        QVStateMachine::transitionMachineWithInput(m, "Next");
        seen.push_back(m.state());
    }
    EXPECT_EQ(seen, (std::vector<Value>{1, 2, 3, 3}));
}

TEST(QVStateMachineTest, ANilStateIsAnAssertionWithTheLibrarysMessage) {
    // No initialState is set, so it is nil and loading it must fail although the definition does
    // contain a state.
    auto def = std::make_shared<StateMachineDefinition>();
    def->states.emplace("a", StateDefinition{});
    StateMachine m;
    try {
        m.addStateMachine(def);
        FAIL();
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(), "ERROR : QVUtil :  loadMachineState - Attempt to transition to nil state.");
    }
    // The same definition and machine are used again, which shows that the failed attempt does not
    // block a later one.
    def->initialState = "a";
    m.addStateMachine(def);
    // Nil and unknown keys must be refused before anything is changed, so the machine still
    // reports "a" afterwards.
    EXPECT_THROW(m.setState(Value()), qv::AssertionError);
    EXPECT_THROW(m.loadState("unknown"), qv::AssertionError);
    EXPECT_EQ(m.state(), Value("a"));
}

TEST(QVStateMachineTest, AHookErrorReachesTheCallerAndTheMachineStaysUsable) {
    auto def = std::make_shared<StateMachineDefinition>();
    def->initialState = "a";
    StateDefinition a;
    a.transitionTable.emplace("go", "b");
    // The hook feeds "back" before it throws, so the queue holds an input when the error leaves
    // the transition. This makes the check for an empty queue meaningful.
    a.transitionTable.emplace("fail",
                              Transition("b", [](StateMachine& m, const Value&, const Value&, const Value&) {
                                  m.transitionWithInput("back");
                                  throw std::runtime_error("hook failed");
                              }));
    StateDefinition b;
    b.transitionTable.emplace("back", "a");
    def->states.emplace("a", std::move(a));
    def->states.emplace("b", std::move(b));
    StateMachine m;
    m.addStateMachine(def);
    // The error comes before the switch to b, so the state remains a. Both the transition flag and
    // the queue have to be cleared on the way out.
    EXPECT_THROW(m.transitionWithInput("fail"), std::runtime_error);
    EXPECT_FALSE(m.machineIsOnTransition());
    EXPECT_TRUE(m.stateMachineQueue().empty());
    EXPECT_EQ(m.state(), Value("a"));
    // If the machine still believed itself to be on a transition, this input would only be queued
    // and the state would stay a.
    m.transitionWithInput("go");
    EXPECT_EQ(m.state(), Value("b"));
}

TEST(QVStateMachineTest, MachinesOfOneDefinitionShareOnlyTheDefinition) {
    auto def = lifeCycle();
    Journal first, second;
    first.addStateMachine(def);
    second.addStateMachine(def);
    first.transitionWithInput("start");
    EXPECT_EQ(first.state(), Value("running"));
    EXPECT_EQ(second.state(), Value("idle"));
    // Comparing addresses shows that both machines refer to the same state table and hold no
    // copies.
    EXPECT_EQ(&first.states(), &second.states());
}
