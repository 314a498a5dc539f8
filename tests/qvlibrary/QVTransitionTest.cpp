/*
 * Checks how an object files its running transitions in slots, under a name or under a number
 * handed out in turn. There are two kinds of slots, one for engine transitions and one for tweens,
 * and an owner has neither until an install function is called on it. Reusing a key cancels what
 * still runs there, and counters and journals of callbacks show that this happens once and only to
 * the older entry. The last tests cover `performTransition`, which chooses its behaviour by the
 * kind of slots the owner has.
 */
#include "qvlibrary/QVTransition.hpp"

#include "QVTimeTestSupport.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/time/Easing.hpp"
#include "qvlibrary/QVCompatibleTransition.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::Value;
using qv::QVTransition;
using qv::QVTransitionImproved;
using qv::TransitionControls;

namespace {

// Transitions run on the simulated clock of the base class, where `advanceTo` takes an absolute
// time.
class QVTransitionTest : public qvtimetest::HeadlessTime {
protected:
    // The rectangle is not inserted into any group; the transitions here only need its properties.
    std::shared_ptr<engine::Rect> rect() { return std::make_shared<engine::Rect>(10, 10); }
    // The callback keeps a reference to `n`, so the counter must outlive every transition that may
    // still call it.
    Value counter(int& n) {
        return Value([&n](const Args&) -> Args {
            ++n;
            return {};
        });
    }
};

// Begins without slots of either kind. Each test installs the ones it needs before using the
// controls.
class Owner : public TransitionControls {};

// ---- engine transition slots -----------------------------------------------------------------

TEST_F(QVTransitionTest, UnnamedTransitionsTakePositionsThatNamesDoNotCount) {
    Owner owner;
    QVTransition::addControlsToTable(owner);
    auto r = rect();
    EXPECT_EQ(owner.transitionTo(Value(r), Table::of({{"x", 10}})), Value(1));
    EXPECT_EQ(owner.transitionTo(Value(r), Table::of({{"y", 10}}), Value("moveIn")), Value("moveIn"));
    // The number is 2 although it is the third entry, because the named one does not count.
    EXPECT_EQ(owner.transitionTo(Value(r), Table::of({{"alpha", 0}})), Value(2));
    EXPECT_EQ(owner.transitions().size(), 3u);
}

TEST_F(QVTransitionTest, RestartingANamedTransitionCancelsTheOldOneOnce) {
    Owner owner;
    QVTransition::addControlsToTable(owner);
    auto r = rect();
    int cancels = 0, secondCancels = 0;
    owner.transitionTo(Value(r), Table::of({{"x", 100}, {"time", 1000}, {"onCancel", counter(cancels)}}),
                       Value("moveIn"));
    advanceTo(100);
    // The first transition still has 900 ms to run when its name is taken over.
    Value key = owner.transitionTo(Value(r),
                                   Table::of({{"x", 0}, {"time", 100}, {"onCancel", counter(secondCancels)}}),
                                   Value("moveIn"));
    EXPECT_EQ(key, Value("moveIn"));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(owner.transitions().size(), 1u);
    // Long past the end of the second transition at 200. Its normal completion calls no
    // `onCancel`, and x stays at 0 because the first one no longer moves it.
    advanceTo(500);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(secondCancels, 0);
    EXPECT_DOUBLE_EQ(r->x(), 0);
}

TEST_F(QVTransitionTest, SingleSlotOperationsOnKeysWithoutEntriesDoNothing) {
    Owner owner;
    QVTransition::addControlsToTable(owner);
    auto r = rect();
    owner.transitionTo(Value(r), Table::of({{"x", 100}, {"time", 100}}), Value("a"));
    // None of these keys has an entry, so the calls must neither throw nor disturb "a", which
    // completes on time.
    owner.cancelTransition(Value("nothing"));
    owner.pauseTransition(Value(7));
    owner.resumeTransition(Value(7));
    advanceTo(100);
    EXPECT_DOUBLE_EQ(r->x(), 100);
}

TEST_F(QVTransitionTest, PauseResumeAndCancelOfOneSlot) {
    Owner owner;
    QVTransition::addControlsToTable(owner);
    auto r = rect();
    int cancels = 0;
    owner.transitionTo(Value(r), Table::of({{"x", 100}, {"time", 100}, {"onCancel", counter(cancels)}}),
                       Value("a"));
    // Half of 100 ms brings x to 50. The pause holds it there until 500, and 20 ms after the
    // resume it stands at 70.
    advanceTo(50);
    owner.pauseTransition(Value("a"));
    advanceTo(500);
    EXPECT_NEAR(r->x(), 50, 1e-9);
    owner.resumeTransition(Value("a"));
    advanceTo(520);
    EXPECT_NEAR(r->x(), 70, 1e-9);
    owner.cancelTransition(Value("a"));
    EXPECT_EQ(cancels, 1);
    // Cancelling also clears the slot, so the key no longer finds anything.
    EXPECT_FALSE(owner.transition(Value("a")));
}

TEST_F(QVTransitionTest, AfterCancelAllAnOldNameIsNotCancelledTwice) {
    Owner owner;
    QVTransition::addControlsToTable(owner);
    auto r = rect();
    int cancels = 0;
    owner.transitionTo(Value(r), Table::of({{"x", 100}, {"onCancel", counter(cancels)}}), Value("pulse"));
    owner.transitionTo(Value(r), Table::of({{"y", 100}, {"onCancel", counter(cancels)}}));
    owner.cancelAllTransitions();
    EXPECT_EQ(cancels, 2);
    // The slot was emptied by `cancelAllTransitions`, so reusing the name finds nothing to cancel
    // and the counter stays at 2.
    owner.transitionTo(Value(r), Table::of({{"x", 5}}), Value("pulse"));
    EXPECT_EQ(cancels, 2);
}

TEST_F(QVTransitionTest, AddTransitionHandleFilesAStartedTransition) {
    Owner owner;
    QVTransition::addControlsToTable(owner);
    auto r = rect();
    int cancels = 0;
    // Started directly, outside the owner. It gets a slot only when its handle is filed.
    auto first = QVTransition::to(Value(r), Table::of({{"x", 10}, {"onCancel", counter(cancels)}}));
    EXPECT_EQ(owner.addTransitionHandle(first), Value(1));
    auto second = QVTransition::to(Value(r), Table::of({{"x", 20}}));
    // Filing under an occupied key cancels the handle already there, just as restarting a named
    // transition does.
    EXPECT_EQ(owner.addTransitionHandle(second, Value(1)), Value(1));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(owner.transition(Value(1)), second);
}

TEST_F(QVTransitionTest, TransitionFromStartsAtTheGivenValues) {
    Owner owner;
    QVTransition::addControlsToTable(owner);
    auto r = rect();
    r->setAlpha(1);
    owner.transitionFrom(Value(r), Table::of({{"alpha", 0}, {"time", 100}}));
    // The given value applies at once, before any time passes. The value the object had before
    // becomes the target.
    EXPECT_DOUBLE_EQ(r->alpha(), 0);
    advanceTo(100);
    EXPECT_DOUBLE_EQ(r->alpha(), 1);
}

TEST_F(QVTransitionTest, TheImprovedNameOfThisModuleInstallsEngineSlots) {
    Owner owner;
    // Despite its name, this function of `QVTransition` installs engine slots. Tween slots come
    // from the function of the same name in `QVTransitionImproved`.
    QVTransition::addImprovedTransitionControlsToTable(owner);
    EXPECT_TRUE(owner.hasTransitionSlots());
    EXPECT_FALSE(owner.hasImprovedTransitionSlots());
}

// ---- tween slots -----------------------------------------------------------------------------

TEST_F(QVTransitionTest, TweenSlotsNumberHandlesAndNamesDoNotCount) {
    Owner owner;
    QVTransitionImproved::addImprovedTransitionControlsToTable(owner);
    auto r = rect();
    // The tween is already running when it is passed in. `startTransition` only files it and
    // returns its key.
    EXPECT_EQ(owner.startTransition(QVTransitionImproved::to(Value(r), Table::of({{"x", 1}}))), Value(1));
    EXPECT_EQ(owner.startTransition("bar", QVTransitionImproved::to(Value(r), Table::of({{"y", 1}}))),
              Value("bar"));
    EXPECT_EQ(owner.startTransition(QVTransitionImproved::to(Value(r), Table::of({{"alpha", 0}}))), Value(2));
}

TEST_F(QVTransitionTest, ReplacingANamedTweenStopsAndCancelsTheRunningOneOnly) {
    Owner owner;
    QVTransitionImproved::addImprovedTransitionControlsToTable(owner);
    auto r = rect();
    std::vector<std::string> journal;
    // `s` is copied into the callback because the argument is gone when it runs; the journal is
    // shared by reference.
    auto note = [&](const std::string& s) {
        return Value([&journal, s](const Args&) -> Args {
            journal.push_back(s);
            return {};
        });
    };
    owner.startTransition("bar",
                          QVTransitionImproved::to(Value(r), Table::of({{"x", 100},
                                                                        {"time", 1000},
                                                                        {"onStop", note("stop1")},
                                                                        {"onCancel", note("cancel1")}})));
    auto second = QVTransitionImproved::to(
        Value(r),
        Table::of({{"x", 0}, {"time", 10}, {"onStop", note("stop2")}, {"onCancel", note("cancel2")}}));
    // Replacing a running tween calls its `onStop` first and its `onCancel` second. The new
    // tween's callbacks stay silent.
    owner.startTransition("bar", second);
    EXPECT_EQ(journal, (std::vector<std::string>{"stop1", "cancel1"}));
    EXPECT_EQ(owner.qvtransition(Value("bar")), second);
    advanceTo(100); // the second completes: onStop only
    EXPECT_EQ(journal, (std::vector<std::string>{"stop1", "cancel1", "stop2"}));
    // The finished tween may be replaced without another callback: it has ended, so there is
    // nothing left to cancel.
    owner.startTransition("bar", QVTransitionImproved::to(Value(r), Table::of({{"x", 5}})));
    EXPECT_EQ(journal.size(), 3u);
    owner.cancelTransition(Value("bar"));
    EXPECT_EQ(journal.size(), 3u); // that one had no callbacks
}

TEST_F(QVTransitionTest, CancelledTweenIsNotCancelledAgainWhenItsNameIsReused) {
    Owner owner;
    QVTransitionImproved::addImprovedTransitionControlsToTable(owner);
    auto r = rect();
    int cancels = 0;
    owner.startTransition(
        "a", QVTransitionImproved::to(Value(r), Table::of({{"x", 1}, {"onCancel", counter(cancels)}})));
    owner.cancelTransition(Value("a"));
    // The earlier cancel already called `onCancel`. Reusing the name must not call it again.
    owner.startTransition("a", QVTransitionImproved::to(Value(r), Table::of({{"x", 2}})));
    EXPECT_EQ(cancels, 1);
}

TEST_F(QVTransitionTest, TheSixOperationsReachTheKindInstalledLast) {
    Owner owner;
    QVTransition::addControlsToTable(owner);
    auto r = rect();
    owner.transitionTo(Value(r), Table::of({{"x", 100}, {"time", 100}}), Value("engine"));
    // From here on the shared operations, such as `pauseAllTransitions`, act on tween slots. The
    // engine slots and their entry remain, but these calls no longer reach them.
    QVTransitionImproved::addImprovedTransitionControlsToTable(owner);
    auto tween = QVTransitionImproved::to(Value(r), Table::of({{"y", 100}, {"time", 100}}));
    owner.startTransition("tween", tween);
    owner.pauseAllTransitions();
    advanceTo(100);
    EXPECT_DOUBLE_EQ(r->x(), 100); // the engine transition ran on
    EXPECT_DOUBLE_EQ(r->y(), 0);   // the tween was paused
    EXPECT_TRUE(owner.hasTransitionSlots());
    owner.resumeAllTransitions();
    // The tween kept its full 100 ms during the pause and resumed at 100, so it ends at 200.
    advanceTo(200);
    EXPECT_DOUBLE_EQ(r->y(), 100);
}

// ---- compatible transitions ------------------------------------------------------------------

TEST_F(QVTransitionTest, PerformTransitionResolvesEasingNamesForEngineSlots) {
    Owner owner;
    QVTransition::addControlsToTable(owner);
    auto r = rect();
    auto params = Table::of({{"alpha", 0}, {"time", 100}, {"transition", "outBack"}});
    // For engine slots the easing name is replaced by its function in the caller's own table, so
    // the change is visible afterwards.
    qv::QVCompatibleTransition::performTransition(owner, Value(r), params, Value("alphaTransition"));
    Value easing = params->get("transition");
    EXPECT_EQ(easing, engine::easing::functionValue("outBack"));
    // A second run with the same table meets a function instead of a name and must leave it as it
    // is.
    qv::QVCompatibleTransition::performTransition(owner, Value(r), params, Value("alphaTransition"));
    EXPECT_EQ(params->get("transition"), easing);
    EXPECT_TRUE(owner.transition(Value("alphaTransition")));

    auto unknown = Table::of({{"alpha", 0}, {"transition", "noSuchEasing"}});
    qv::QVCompatibleTransition::performTransition(owner, Value(r), unknown);
    // An unknown easing name is removed from the table, so it does not reach the engine.
    EXPECT_FALSE(unknown->has("transition"));
}

TEST_F(QVTransitionTest, PerformTransitionFilesATweenOnTweenSlotsAndNothingWithoutSlots) {
    Owner tweened, bare;
    QVTransitionImproved::addImprovedTransitionControlsToTable(tweened);
    auto r = rect();
    auto params = Table::of({{"xScale", 2}, {"time", 100}, {"transition", "outBack"}});
    qv::QVCompatibleTransition::performTransition(tweened, Value(r), params, Value("scaleTransition"));
    // With tween slots the name stays in the table unchanged, unlike with engine slots.
    EXPECT_EQ(params->get("transition"), Value("outBack"));
    EXPECT_TRUE(tweened.qvtransition(Value("scaleTransition")));
    // An owner without slots starts nothing and raises no error, so the scale reached below comes
    // from the tween alone.
    EXPECT_NO_THROW(qv::QVCompatibleTransition::performTransition(bare, Value(r), params));
    advanceTo(100);
    EXPECT_DOUBLE_EQ(r->xScale(), 2);
}

} // namespace
