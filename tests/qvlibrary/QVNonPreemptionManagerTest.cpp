/*
 * Checks a cooperative scheduler in which a step gives one task its turn, until the body ends,
 * checks for preemption or waits for a callback. Tasks are parameter tables holding a body and
 * optional `onComplete` and `onError` functions. Bodies and callbacks write short notes into the
 * shared `trace`, and the expected notes per step spell out the rotation. A finished or failed
 * body is reported on the task's next turn, after which the task leaves; the scheduler's empty
 * callback follows when the last one has gone. Stopping, resuming, failing and discarding are
 * checked against that same rotation.
 */
#include "qvlibrary/QVNonPreemptionManager.hpp"

#include "QVTimeTestSupport.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVSafeCall.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVNonPreemptionManager;

class QVNonPreemptionManagerTest : public qvtimetest::HeadlessTime {
protected:
    // The base teardown comes last, once the alerts have been cancelled.
    void TearDown() override {
        // The recoverable-error alerts of failing tasks are not left for other suites.
        for (auto& alert : engine::NativeDialogs::shared().pendingAlerts())
            engine::NativeDialogs::shared().cancelAlert(alert);
        HeadlessTime::TearDown();
    }
    std::vector<std::string> trace;

    // The returned function captures the fixture, so it must not be called after the test has
    // ended.
    Value note(const std::string& text) {
        return Value([this, text](const Args&) {
            trace.push_back(text);
            return Args{};
        });
    }
    // A task body: notes `name:1`, then gives up its turn and notes `name:2` ... `name:slices`.
    TablePtr slicedTask(const std::string& name, int slices, bool withComplete = true) {
        auto params = Table::make();
        params->set("name", name);
        params->set("task", Value([this, name, slices](const Args&) {
                        for (int i = 1; i <= slices; ++i) {
                            // No check precedes the first slice, so `slices` slices make `slices -
                            // 1` checks. With one check per turn, a task of 2 slices takes two
                            // steps for its body and a third for its completion.
                            if (i > 1) QVNonPreemptionManager::checkPreemption();
                            trace.push_back(name + ":" + std::to_string(i));
                        }
                        return Args{};
                    }));
        // Left out on request, so that a test can install a completion of its own.
        if (withComplete) params->set("onComplete", note(name + ":complete"));
        return params;
    }
    std::shared_ptr<QVNonPreemptionManager> managerWithEmptyCallback() {
        return QVNonPreemptionManager::create(Table::of({{"onEmptyCallback", note("empty")}}));
    }
    // Runs one step and gives what it noted.
    std::vector<std::string> step(QVNonPreemptionManager& manager) {
        // Cleared first, so that notes made between steps, for example inside a resume, are not
        // counted as this step's.
        trace.clear();
        manager.step();
        return trace;
    }
    using Notes = std::vector<std::string>;
};

TEST_F(QVNonPreemptionManagerTest, EmptySchedulerStepsWithoutEffect) {
    auto manager = QVNonPreemptionManager::create();
    EXPECT_TRUE(manager->isEmpty());
    EXPECT_NO_THROW(manager->step());
    // The index is 1-based, and it stays at 1 when a step finds no task.
    EXPECT_EQ(manager->currentIndex(), 1);
    manager->registerTask(slicedTask("a", 1));
    EXPECT_FALSE(manager->isEmpty());
}

TEST_F(QVNonPreemptionManagerTest, OneTaskSlicesThenCompletionThenEmptyCallback) {
    auto manager = managerWithEmptyCallback();
    auto task = slicedTask("a", 2);
    manager->registerTask(task);
    // Registration writes the default into the caller's own table. The key has to be spelled
    // exactly like this to be found.
    EXPECT_EQ(task->get("preeptionChecks"), Value(1.0));
    EXPECT_TRUE(trace.empty()); // nothing runs before a step
    EXPECT_EQ(step(*manager), (Notes{"a:1"}));
    EXPECT_EQ(step(*manager), (Notes{"a:2"}));
    EXPECT_FALSE(manager->isEmpty());
    // The completion takes a step of its own; the empty callback follows once the task has left.
    trace.clear();
    // The callback is replaced after the manager was created, so it must be looked up in the
    // config when it is due. Asking `isEmpty` inside it shows that the last task is removed before
    // the call, not after it.
    manager->config()->set("onEmptyCallback", Value([&](const Args&) {
                               trace.push_back(manager->isEmpty() ? "empty" : "not empty");
                               return Args{};
                           }));
    manager->step();
    EXPECT_EQ(trace, (Notes{"a:complete", "empty"}));
    EXPECT_TRUE(manager->isEmpty());
    // The empty callback belongs to the step in which the last task left; later steps on an empty
    // scheduler do not repeat it.
    EXPECT_TRUE(step(*manager).empty());
}

TEST_F(QVNonPreemptionManagerTest, TwoTasksAlternateAndAreReportedOnTheirOwnTurns) {
    auto manager = managerWithEmptyCallback();
    manager->registerTask(slicedTask("a", 1));
    manager->registerTask(slicedTask("b", 2));
    std::vector<Notes> steps;
    for (int i = 0; i < 5; ++i)
        steps.push_back(step(*manager));
    // `a` ends its body in step 1, yet its completion waits for its next turn in step 3, after `b`
    // has run. Once `a` has left, steps 4 and 5 both go to `b`.
    EXPECT_EQ(steps,
              (std::vector<Notes>{{"a:1"}, {"b:1"}, {"a:complete"}, {"b:2"}, {"b:complete", "empty"}}));
    EXPECT_TRUE(manager->isEmpty());
}

TEST_F(QVNonPreemptionManagerTest, PreemptionChecksGroupUnitsOfWorkPerSlice) {
    auto manager = QVNonPreemptionManager::create();
    auto task = slicedTask("a", 5);
    // Set before registration, so that the default of 1 is not used. Five units make four checks:
    // those before units 2 and 4 pass straight through, those before units 3 and 5 give up the
    // turn.
    task->set("preeptionChecks", 2.0);
    manager->registerTask(task);
    // Checks come before units 2 to 5: every second check gives up the turn.
    EXPECT_EQ(step(*manager), (Notes{"a:1", "a:2"}));
    EXPECT_EQ(step(*manager), (Notes{"a:3", "a:4"}));
    EXPECT_EQ(step(*manager), (Notes{"a:5"}));
    EXPECT_EQ(step(*manager), (Notes{"a:complete"}));
}

TEST_F(QVNonPreemptionManagerTest, StoppingTasksMovesTheRotationBackByOnePlace) {
    struct Case {
        int taskCount;
        int stepsBefore;
        int stopped; // 0-based
        // The notes expected from each step after the stop; an empty entry is a step that runs
        // nothing.
        std::vector<Notes> after;
    };
    const std::vector<Case> cases = {
        // the first of two stopped after the first step: the second runs on the next two steps
        {2, 1, 0, {{"t1:1"}, {"t1:2"}}},
        // the second of three stopped after the first step: the first again, then the third
        {3, 1, 1, {{"t0:2"}, {"t2:1"}}},
        // the first of two stopped when its turn comes next: the next step runs nothing
        {2, 2, 0, {{}, {"t1:2"}}},
    };
    // In the last case both tasks have had one slice and the turn is back at `t0`. Stopping `t0`
    // moves the rotation back to before the first place, so one step passes without a task and
    // `t1:2` comes on the step after it.
    for (const Case& c : cases) {
        auto manager = managerWithEmptyCallback();
        std::vector<TablePtr> tasks;
        for (int i = 0; i < c.taskCount; ++i) {
            // Two slices each, so that a task which has run once still has a body slice left to
            // show where the rotation stands.
            tasks.push_back(slicedTask("t" + std::to_string(i), 2));
            manager->registerTask(tasks.back());
        }
        for (int i = 0; i < c.stepsBefore; ++i)
            manager->step();
        manager->stopTask(tasks[static_cast<std::size_t>(c.stopped)]);
        std::vector<Notes> steps;
        for (std::size_t i = 0; i < c.after.size(); ++i)
            steps.push_back(step(*manager));
        EXPECT_EQ(steps, c.after) << c.taskCount << " tasks, stopped " << c.stopped;
    }
}

TEST_F(QVNonPreemptionManagerTest, StoppingTheLastTaskEmptiesWithoutCallbacks) {
    auto manager = managerWithEmptyCallback();
    auto task = slicedTask("a", 2);
    manager->registerTask(task);
    manager->step();
    manager->stopTask(task);
    manager->stopTask(Table::make()); // not registered: nothing
    EXPECT_TRUE(manager->isEmpty());
    // The stopped task's second slice and its completion are dropped, and the empty callback does
    // not run in this step.
    EXPECT_TRUE(step(*manager).empty());
    // A task registered once the scheduler is empty runs at the next step.
    manager->registerTask(slicedTask("b", 1));
    EXPECT_EQ(step(*manager), (Notes{"b:1"}));
}

TEST_F(QVNonPreemptionManagerTest, WaitingTaskIsPassedOverUntilResumedWithAValue) {
    auto manager = managerWithEmptyCallback();
    // Filled in by the task body on its first turn and used by the test from outside, so it must
    // not be touched before the first step.
    std::shared_ptr<qv::WaitForCallback> waiter;
    auto waiting = Table::make();
    waiting->set("task", Value([&](const Args&) {
                     waiter = QVNonPreemptionManager::createWaitForCallback();
                     trace.push_back("w:wait");
                     // Suspends the task here; what is passed to `resume` comes back as the
                     // result.
                     Args got = waiter->yield();
                     trace.push_back("w:got " + (got.empty() ? std::string("nothing") : got[0].toString()));
                     return Args{};
                 }));
    waiting->set("onComplete", note("w:complete"));
    manager->registerTask(waiting);
    manager->registerTask(slicedTask("b", 3));
    EXPECT_EQ(step(*manager), (Notes{"w:wait"}));
    EXPECT_EQ(step(*manager), (Notes{"b:1"}));
    // A waiting task keeps its place in the rotation, so its turn uses up a whole step without
    // running anything or passing on to `b`.
    EXPECT_TRUE(step(*manager).empty()); // lands on the waiting task
    EXPECT_EQ(step(*manager), (Notes{"b:2"}));
    trace.clear();
    waiter->resume({Value("answer")});
    EXPECT_EQ(trace, (Notes{"w:got answer"})); // runs at once, inside the resume
    // The body ended inside the resume, but its completion is still left to the task's next turn
    // in a step.
    EXPECT_EQ(step(*manager), (Notes{"w:complete"}));
    EXPECT_EQ(step(*manager), (Notes{"b:3"}));
    EXPECT_FALSE(manager->isEmpty());
    EXPECT_EQ(step(*manager), (Notes{"b:complete", "empty"}));
}

TEST_F(QVNonPreemptionManagerTest, AStepAskedFromATaskResumedByItsWaiterDoesNotRunThatTask) {
    // The resumed task asks its own scheduler for a step that lands on the task itself.
    auto manager = managerWithEmptyCallback();
    std::shared_ptr<qv::WaitForCallback> waiter;
    auto waiting = Table::make();
    waiting->set("task", Value([&](const Args&) {
                     waiter = QVNonPreemptionManager::createWaitForCallback();
                     waiter->yield();
                     trace.push_back("w:resumed");
                     // The task is running at this moment through the waiter, not through a step.
                     // The nested step finds it as the only task and must return without entering
                     // it a second time.
                     manager->step();
                     trace.push_back("w:after step");
                     // Gives up the turn to whoever resumed the task, here the test's `resume`
                     // call, which then returns.
                     QVNonPreemptionManager::checkPreemption();
                     trace.push_back("w:end");
                     return Args{};
                 }));
    waiting->set("onComplete", note("w:complete"));
    manager->registerTask(waiting);
    EXPECT_TRUE(step(*manager).empty());
    trace.clear();
    waiter->resume();
    EXPECT_EQ(trace, (Notes{"w:resumed", "w:after step"}));
    // From here on the task is scheduled by steps again and goes on behind its check.
    EXPECT_EQ(step(*manager), (Notes{"w:end"}));
    EXPECT_EQ(step(*manager), (Notes{"w:complete", "empty"}));
}

TEST_F(QVNonPreemptionManagerTest, YieldFromNestedCallsAndTasksRegisteredFromATask) {
    auto manager = QVNonPreemptionManager::create();
    // A `std::function` taken by reference, so that the lambda can call itself. Starting at depth
    // 20 there are 21 calls on the task's stack when it yields, and all of them must still be
    // there when it is resumed.
    std::function<void(int)> nested = [&](int depth) {
        if (depth == 0) {
            trace.push_back("deep");
            QVNonPreemptionManager::checkPreemption();
            trace.push_back("back");
            return;
        }
        nested(depth - 1);
    };
    auto outer = Table::make();
    outer->set("task", Value([&](const Args&) {
                   // The list changes while a step is running a task from it. `b` was registered
                   // before the first step, so the order becomes outer, `b`, `late`.
                   manager->registerTask(slicedTask("late", 1));
                   nested(20);
                   return Args{};
               }));
    manager->registerTask(outer);
    manager->registerTask(slicedTask("b", 1));
    EXPECT_EQ(step(*manager), (Notes{"deep"}));
    EXPECT_EQ(step(*manager), (Notes{"b:1"}));
    EXPECT_EQ(step(*manager), (Notes{"late:1"})); // joined the end of the rotation
    // The rotation has wrapped round to the outer task, which goes on from the innermost call.
    EXPECT_EQ(step(*manager), (Notes{"back"}));
}

TEST_F(QVNonPreemptionManagerTest, FailuresAreShownReportedOnceAndDoNotStopTheRotation) {
    std::vector<std::string> errors;
    // Keeps the messages of unhandled errors only. The previous dispatch has to be put back at the
    // end, because this lambda refers to a local of the test.
    auto previous = qv::setRuntimeEventDispatch([&](const TablePtr& event) {
        if (event->get("name") == Value("unhandledError"))
            errors.push_back(event->get("errorMessage").toString());
    });
    auto manager = managerWithEmptyCallback();
    auto failing = Table::make();
    failing->set("task", Value([](const Args&) -> Args { throw std::runtime_error("body broke"); }));
    std::string reported;
    // Throws on purpose after storing the text, so that the failure of an error handler is covered
    // as well.
    failing->set("onError", Value([&](const Args& args) -> Args {
                     reported = args.at(0).toString();
                     throw std::runtime_error("onError broke");
                 }));
    auto throwingComplete = slicedTask("c", 1, false);
    throwingComplete->set("onComplete",
                          Value([](const Args&) -> Args { throw std::runtime_error("onComplete broke"); }));
    manager->registerTask(failing);
    manager->registerTask(throwingComplete);
    manager->step(); // the body fails: shown at once
    bool shown = false;
    for (const auto& line : printed)
        shown = shown || line.find("body broke") != std::string::npos;
    EXPECT_TRUE(shown);
    // The second task's turn: its body runs and ends, and its throwing completion is left for a
    // later step.
    manager->step();
    manager->step(); // onError runs and throws; the task leaves all the same
    // The report starts with the message and a line break; what follows the break is not compared.
    EXPECT_EQ(reported.rfind("body broke\n", 0), 0u);
    // The failed task was the first of two, so its removal puts the remaining task in place 1,
    // where the next step finds it.
    EXPECT_EQ(manager->currentIndex(), 1);
    EXPECT_EQ(step(*manager), (Notes{"empty"})); // onComplete throws; removed; the scheduler is empty
    EXPECT_TRUE(manager->isEmpty());
    EXPECT_EQ(errors, (std::vector<std::string>{"onError broke", "onComplete broke"}));
    EXPECT_TRUE(step(*manager).empty()); // never reported again
    qv::setRuntimeEventDispatch(previous);
}

TEST_F(QVNonPreemptionManagerTest, CallsOutsideATaskAreProgrammingErrors) {
    // Both static calls act on the task that is running, and here there is none.
    EXPECT_THROW(QVNonPreemptionManager::checkPreemption(), qv::AssertionError);
    EXPECT_THROW(QVNonPreemptionManager::createWaitForCallback(), qv::AssertionError);
    auto manager = QVNonPreemptionManager::create();
    try {
        manager->registerTask(Value(3.0));
        FAIL();
    } catch (const qv::AssertionError& e) {
        // Searches for the text rather than comparing the whole message, so wording around it may
        // differ.
        EXPECT_NE(std::string(e.what()).find("taskParams for registerTask must be a table"),
                  std::string::npos);
    }
}

TEST_F(QVNonPreemptionManagerTest, RunOutsideCoroutineContinuesAfterTheEventLoopRanTheFunction) {
    auto manager = QVNonPreemptionManager::create();
    auto task = Table::make();
    task->set("task", Value([&](const Args&) {
                  trace.push_back("before");
                  // The task is suspended until the function has run from the runtime's timer. It
                  // then continues in that same frame, without a step of the manager.
                  QVNonPreemptionManager::runOutsideCoroutine([&] { trace.push_back("outside"); });
                  trace.push_back("after");
                  return Args{};
              }));
    manager->registerTask(task);
    EXPECT_EQ(step(*manager), (Notes{"before"}));
    trace.clear();
    runtime->step(); // the 0 ms timer fires on the next frame
    EXPECT_EQ(trace, (Notes{"outside", "after"}));
}

TEST_F(QVNonPreemptionManagerTest, DiscardingASchedulerUnwindsItsSuspendedTasks) {
    // Declared outside the block, because the guard writes to it while the manager is being
    // destroyed.
    bool unwound = false;
    struct Guard {
        bool* flag;
        ~Guard() { *flag = true; }
    };
    {
        auto manager = QVNonPreemptionManager::create();
        auto task = Table::make();
        task->set("task", Value([&](const Args&) {
                      // Lives on the suspended task's stack, so its destructor runs only if that
                      // stack is unwound and not merely released.
                      Guard guard{&unwound};
                      QVNonPreemptionManager::checkPreemption();
                      return Args{};
                  }));
        manager->registerTask(task);
        manager->step();
        EXPECT_FALSE(unwound);
    }
    EXPECT_TRUE(unwound);
}

} // namespace

// A task dropped while suspended inside a protected call is unwound through that call: the
// protected call does not stop the unwinding, and what the task's stack holds is destroyed.
TEST_F(QVNonPreemptionManagerTest, ATaskDroppedWhileSuspendedInsideAProtectedCallIsUnwound) {
    struct Guard {
        bool* destroyed;
        ~Guard() { *destroyed = true; }
    };
    bool destroyed = false;
    bool ranPastTheYield = false;
    {
        // The closures take locals by reference and do not own the manager, so leaving this block
        // can destroy it.
        auto manager = QVNonPreemptionManager::create();
        auto params = Table::make();
        params->set("task", Value([&](const Args&) {
                        Guard guard{&destroyed};
                        qv::safeCall(Value([&](const Args&) {
                            QVNonPreemptionManager::checkPreemption();
                            // The first step stops at the check above, the second resumes inside
                            // the protected call and stops here. The drop therefore hits a task
                            // that was already resumed once within that call.
                            QVNonPreemptionManager::checkPreemption();
                            ranPastTheYield = true;
                            return Args{};
                        }));
                        return Args{};
                    }));
        manager->registerTask(params);
        manager->step();
        manager->step();
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
    // Unwinding leaves from the second check, so the statement behind it must not run.
    EXPECT_FALSE(ranPastTheYield);
}
