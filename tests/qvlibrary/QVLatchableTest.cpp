/*
 * Checks QVLatchable, an object that is dragged by touch and, once released, pulled by a joint to
 * a latch. The fixture updates the physics world on every enterFrame event, so stepping the
 * runtime is what moves bodies, reports contacts and lets a travel arrive. Latches come in two
 * forms: sensor bodies, which are counted while the object overlaps them, and plain tables with a
 * position, which are handed to latchTo. The hooks write into logs, and the tests compare the
 * logged counts before and after stepping to tell what happens at once from what happens later.
 */
#include "qvlibrary/QVLatchable.hpp"

#include "QVMotionFixture.hpp"
#include "engine/services/Physics.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVPausableTimer.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::Latchable;
using qv::LatchablePtr;
using qv::QVLatchable;

namespace {

using LatchRect = qv::LatchObject<engine::Rect>;

/// Notes every call of a hook with its latch argument.
struct HookLog {
    std::vector<Value> latches;
    Value function() {
        return Value([this](const Args& args) -> Args {
            // The latch is the second argument. A call without one is noted as nil, so the count
            // stays right even then.
            latches.push_back(args.size() > 1 ? args[1] : Value());
            return {};
        });
    }
    std::size_t count() const { return latches.size(); }
};

// The runtime and the message log used by the tests come from HeadlessScreen; this class adds the
// physics world, the hook logs and the list that keeps the created objects alive.
class QVLatchableTest : public qvmotiontest::HeadlessScreen {
protected:
    void SetUp() override {
        // The base class goes first because the listener below is added to its runtime.
        HeadlessScreen::SetUp();
        qv::QVTimer::installTimerFunctions();
        physics = std::make_unique<engine::Physics>();
        physics->start();
        // Without gravity, bodies move only through joints or a velocity that a test sets, so
        // expected positions can be given exactly.
        physics->setGravity(0, 0);
        // The listener holds a plain pointer to the world, so TearDown has to remove it before it
        // destroys the world.
        engine::Physics* world = physics.get();
        frameHook = Value([world](const Args&) -> Args {
            world->update();
            return {};
        });
        runtime->addEventListener("enterFrame", frameHook);
    }
    void TearDown() override {
        // Timers are cancelled before the objects go, so that no pending check fires on a
        // half-dismantled scene. The objects are released while the physics world still exists,
        // and the base class comes last because the listener is removed from its runtime.
        qv::QVTimer::cancelAll();
        qv::QVPausableTimer::cancelAllTimers();
        objects.clear();
        runtime->removeEventListener("enterFrame", frameHook);
        physics.reset();
        // One test switches debug on; clearing it here keeps the setting from reaching the next
        // test, even when that test fails early.
        qv::configQV().debug = false;
        HeadlessScreen::TearDown();
    }

    /// A 40 x 40 latchable at (x, y) accepting "utensilLatch" and "wallLatch", with logged
    /// onLatch and onDidLatch, started with true unless told otherwise.
    LatchablePtr makeLatchable(double x, double y, TablePtr extra = nullptr, bool start = true) {
        auto config = Table::of({{"width", 40},
                                 {"height", 40},
                                 {"latchesTo", Table::of({{"utensilLatch", true}, {"wallLatch", true}})},
                                 {"onLatch", latched.function()},
                                 {"onDidLatch", didLatch.function()},
                                 {"onHoverLatch", hovered.function()}});
        // Extra entries are set after the defaults, so an entry with the same key replaces the
        // default one.
        if (extra)
            for (const auto& [k, v] : *extra)
                config->set(k, v);
        auto latchable = QVLatchable::create(config);
        latchable->setPosition(x, y);
        // Starting with true switches the latch controls on. Tests that look at the inactive
        // state, or need a pointer to the object before its start hook runs, pass false and start
        // it themselves.
        if (start) latchable->gameObject_start({Value(true)});
        objects.push_back(latchable);
        return latchable;
    }

    /// A 60 x 60 kinematic sensor latch at (x, y).
    std::shared_ptr<LatchRect> makeLatch(double x, double y, const char* type, bool full = false) {
        // Being 20 larger than a latchable in both directions, a latch a short way off still
        // overlaps it. It is a sensor, so the overlap is reported without pushing either body.
        auto latch = std::make_shared<LatchRect>(60, 60);
        latch->setPosition(x, y);
        latch->latchType = Value(type);
        latch->latchFull = full;
        runtime->stage().insert(latch);
        auto fixture = Table::of({{"isSensor", true}});
        EXPECT_TRUE(physics->attachBody(latch, "kinematic", {fixture}));
        objects.push_back(latch);
        return latch;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime->step();
    }

    /// Steps frames until onDidLatch has been called `calls` times (at most two seconds).
    bool waitForDidLatch(std::size_t calls) {
        // The count is checked before each step, so nothing is stepped when it has already been
        // reached. Callers assert the result because they read the logged entry next.
        for (int i = 0; i < 120 && didLatch.count() < calls; ++i)
            runtime->step();
        return didLatch.count() >= calls;
    }

    std::unique_ptr<engine::Physics> physics;
    Value frameHook;
    HookLog latched, didLatch, hovered;
    std::vector<engine::DisplayObjectPtr> objects;
};

TEST_F(QVLatchableTest, ReleasedOverTwoAcceptingLatchesItTravelsToTheNearerSkippingAFullOne) {
    auto latchable = makeLatchable(100, 100);
    auto far = makeLatch(100, 150, "utensilLatch");                 // |dx| + |dy| = 50
    auto near = makeLatch(130, 100, "utensilLatch");                // 30
    auto full = makeLatch(105, 100, "utensilLatch", /*full=*/true); // 5, but full
    auto foreign = makeLatch(100, 102, "otherLatch");               // 2, type not accepted
    // Contacts are found when the world is stepped, so the reference counts need one frame before
    // they can be read.
    frames(1);
    EXPECT_EQ(latchable->latchReferenceCount(Value(near)), 1);
    EXPECT_EQ(latchable->latchReferenceCount(Value(far)), 1);
    EXPECT_EQ(latchable->latchReferenceCount(Value(foreign)), 0);
    EXPECT_EQ(hovered.count(), 4u); // hovering is reported for every latch type

    EXPECT_EQ(runtime->injectTouch("began", 100, 100), Value(true));
    // Holds the id of the dragging touch, and 0 is a valid id. The value is therefore compared as
    // an optional, and the check after the release asks whether it is empty, not whether it is
    // zero.
    EXPECT_EQ(latchable->isFocused, std::optional<int>(0));
    EXPECT_TRUE(latchable->dragJoint);
    runtime->injectTouch("ended", 100, 100);
    EXPECT_FALSE(latchable->isFocused);
    EXPECT_FALSE(latchable->dragJoint);
    // The distances are 50, 30, 5 and 2. The two closest are passed over, one for being full and
    // one for its type, which leaves 30 as the smallest.
    EXPECT_EQ(latchable->currentLatch(), Value(near));
    // No frame has run since the release, so onLatch is called within the touch event itself,
    // while onDidLatch waits for the arrival.
    ASSERT_EQ(latched.count(), 1u);
    EXPECT_EQ(latched.latches[0], Value(near));
    ASSERT_TRUE(latchable->latchJoint);
    EXPECT_NEAR(latchable->latchJoint->getTarget().x, 130, 1e-3);

    ASSERT_TRUE(waitForDidLatch(1));
    EXPECT_EQ(didLatch.latches[0], Value(near));
    EXPECT_NEAR(latchable->x(), 130, 1);
    EXPECT_NEAR(latchable->y(), 100, 1);
    EXPECT_TRUE(latchable->latchJoint); // it stays held at its latch
    EXPECT_TRUE(latchable->hasEventListener("touch"));
}

TEST_F(QVLatchableTest, LeavingALatchCountsItDownAndReportsTheUnhover) {
    HookLog unhovered;
    auto latchable = makeLatchable(100, 100, Table::of({{"onUnhoverLatch", unhovered.function()}}));
    auto latch = makeLatch(130, 100, "utensilLatch");
    frames(1);
    EXPECT_EQ(latchable->latchReferenceCount(Value(latch)), 1);
    runtime->injectTouch("began", 100, 100);
    // Ten moves of 20 take the touch from y 100 to 300, well clear of a latch 60 high at y 100. A
    // frame follows each move so that the joint can pull the body along.
    for (int i = 1; i <= 10; ++i) {
        runtime->injectTouch("moved", 100, 100 + 20 * i);
        frames(1);
    }
    // The body trails the touch, so two more frames let the end of the contact be reported before
    // the log is read.
    frames(2);
    ASSERT_EQ(unhovered.count(), 1u);
    EXPECT_EQ(unhovered.latches[0], Value(latch));
    EXPECT_EQ(latchable->latchReferenceCount(Value(latch)), 0);
    runtime->injectTouch("ended", 100, 300);
    EXPECT_EQ(latched.count(), 0u); // nothing to go to
}

TEST_F(QVLatchableTest, ReleasedOverNoLatchItGoesBackToItsLatch) {
    auto latchable = makeLatchable(100, -50);
    // A table with a position is enough for a latch. It has no body and so is never hovered, which
    // is why the later release finds nothing beneath it and falls back to the current latch.
    auto wall = Table::of({{"x", 100}, {"y", 200}, {"latchType", "wallLatch"}});
    latchable->latchTo(Value(wall));
    EXPECT_FALSE(latchable->hasEventListener("touch")); // no touches while travelling
    ASSERT_TRUE(waitForDidLatch(1));
    EXPECT_NEAR(latchable->y(), 200, 1);

    runtime->injectTouch("began", 100, 200);
    EXPECT_FALSE(latchable->latchJoint); // a new touch removes the latch joint
    // Ten moves of 15 and 10 lead from (100, 200) to (250, 300), so the way back is long enough to
    // show real travel.
    for (int i = 1; i <= 10; ++i) {
        runtime->injectTouch("moved", 100 + 15 * i, 200 + 10 * i);
        frames(1);
    }
    EXPECT_NEAR(latchable->x(), 250, 2);
    EXPECT_NEAR(latchable->y(), 300, 2);
    runtime->injectTouch("ended", 250, 300);
    // The first travel already accounts for one call, so the return is the second and its latch
    // has index 1.
    ASSERT_TRUE(waitForDidLatch(2));
    EXPECT_EQ(didLatch.latches[1], Value(wall));
    EXPECT_NEAR(latchable->x(), 100, 1);
    EXPECT_NEAR(latchable->y(), 200, 1);
}

TEST_F(QVLatchableTest, ReleasedWithNoLatchAtAllItStaysWhereItWasReleased) {
    auto latchable = makeLatchable(100, 100);
    runtime->injectTouch("began", 100, 100);
    for (int i = 1; i <= 5; ++i) {
        runtime->injectTouch("moved", 100 + 10 * i, 100);
        frames(1);
    }
    // Lets the speed of the drag die away before the release, so that the following frames measure
    // whether it stays put and not how far it drifts.
    frames(30); // held still
    runtime->injectTouch("ended", 150, 100);
    double released = latchable->x();
    EXPECT_NEAR(released, 150, 1);
    frames(30);
    EXPECT_EQ(latched.count(), 0u);
    EXPECT_EQ(didLatch.count(), 0u);
    EXPECT_NEAR(latchable->x(), released, 1);
}

TEST_F(QVLatchableTest, StoppedDuringTravelNeverReportsArrival) {
    auto latchable = makeLatchable(100, 100);
    // A weak pull keeps the travel going for a while.
    latchable->config->set("jointConfigurer", Value([](const Args& args) -> Args {
                               auto joint = args.at(0).asObjectOf<engine::TouchJoint>();
                               joint->setMaximumForce(20);
                               joint->setFrequency(2);
                               joint->setDampingRatio(1);
                               return {};
                           }));
    latchable->latchTo(Value(Table::of({{"x", 300}, {"y", 400}, {"latchType", "wallLatch"}})));
    EXPECT_EQ(latched.count(), 1u);
    frames(3);
    // Shows that the travel is still under way. Had it already ended, the missing arrival below
    // would prove nothing about stopping.
    EXPECT_TRUE(latchable->runningTimer(Value(qv::kLatchTravel)));
    latchable->gameObject_stop();
    EXPECT_EQ(latchable->gameObjectState(), Value(qv::kStateDead));
    // Far more frames than the other tests allow for a complete travel, so an arrival that
    // survived the stop would show up here.
    frames(240);
    EXPECT_EQ(didLatch.count(), 0u);
    EXPECT_FALSE(latchable->hasEventListener("touch"));
    EXPECT_FALSE(latchable->hasEventListener("collision"));
    EXPECT_FALSE(latchable->latchJoint);
    EXPECT_FALSE(latchable->latchControlsActive);
}

TEST_F(QVLatchableTest, PauseHoldsTheTravelUntilResume) {
    auto latchable = makeLatchable(100, 100);
    // The target is where the object already stands, so without the pause it would arrive almost
    // at once. Sixty silent frames can then only come from the pause.
    latchable->latchTo(Value(Table::of({{"x", 100}, {"y", 100}})));
    latchable->gameObject_pause();
    frames(60);
    EXPECT_EQ(didLatch.count(), 0u);
    latchable->gameObject_resume();
    frames(2);
    EXPECT_EQ(didLatch.count(), 1u);
}

TEST_F(QVLatchableTest, LatchAtTheTruePositionArrivesAfterAZeroTimer) {
    auto latchable = makeLatchable(100, 100, Table::of({{"offsetX", 10}, {"offsetY", -5}}));
    // With offsets 10 and -5 the object at (100, 100) has its true position at (110, 95), which is
    // exactly this latch, so there is no way left to travel.
    auto here = Table::of({{"x", 110}, {"y", 95}});
    latchable->latchTo(Value(here));
    EXPECT_EQ(latched.count(), 1u);
    // The arrival is put off even when there is no distance to cover, so code following latchTo
    // runs before onDidLatch does.
    EXPECT_EQ(didLatch.count(), 0u); // not inside latchTo
    frames(1);
    ASSERT_EQ(didLatch.count(), 1u);
    EXPECT_EQ(didLatch.latches[0], Value(here));
}

TEST_F(QVLatchableTest, LatchWithoutPositionOrNothingStillReportsBothHooks) {
    auto latchable = makeLatchable(100, 100);
    // A nil latch gives no place to go, yet the arrival is still reported one frame later, with
    // nil passed to the hook.
    latchable->latchTo(Value());
    frames(1);
    EXPECT_EQ(latched.count(), 1u);
    ASSERT_EQ(didLatch.count(), 1u);
    EXPECT_TRUE(didLatch.latches[0].isNil());
    EXPECT_TRUE(latchable->currentLatch().isNil());
}

TEST_F(QVLatchableTest, TravelOfABodyThatKeepsMovingEndsAtTheEleventhCheck) {
    // Replaces the default damped body. Without damping or gravity, and with a joint that has no
    // force, nothing slows the body, so its speed stays at 50.
    auto config = Table::of({{"customBuilder", Value([this](const Args& args) -> Args {
                                  auto object = args.at(0).asObjectOf<engine::DisplayObject>();
                                  auto body = physics->attachBody(
                                      object, "dynamic", {Table::of({{"isSensor", true}, {"radius", 5}})});
                                  body->setLinearDamping(0);
                                  body->setGravityScale(0);
                                  return {};
                              })},
                             {"jointConfigurer", Value([](const Args& args) -> Args {
                                  args.at(0).asObjectOf<engine::TouchJoint>()->setMaximumForce(0);
                                  return {};
                              })}});
    auto latchable = makeLatchable(0, 240, config);
    latchable->body()->setLinearVelocity(50, 0); // slower than 100: every later check follows at once
    latchable->latchTo(Value(Table::of({{"x", 5000}, {"y", 240}})));
    // At 60 frames a second, 40 frames at speed 50 cover about 33 of the 5000 to the target. The
    // travel thus cannot end by getting close.
    frames(40);
    ASSERT_EQ(didLatch.count(), 1u);
    // The body is still moving, so the end of the travel came from the limit on checks and not
    // from coming to rest.
    EXPECT_GT(std::fabs(latchable->body()->linearVelocity().x), 1);
}

TEST_F(QVLatchableTest, LatchToDuringADragChangesNeitherTheLatchNorTheDrag) {
    auto latchable = makeLatchable(100, 100);
    runtime->injectTouch("began", 100, 100);
    // The call is ignored as a whole while a touch holds the object: the current latch stays nil,
    // no hook runs and the drag joint remains.
    latchable->latchTo(Value(Table::of({{"x", 10}, {"y", 10}})));
    EXPECT_TRUE(latchable->currentLatch().isNil());
    EXPECT_EQ(latched.count(), 0u);
    EXPECT_TRUE(latchable->dragJoint);
    EXPECT_EQ(latchable->isFocused, std::optional<int>(0));
}

TEST_F(QVLatchableTest, ASecondTouchTakesTheDragOver) {
    runtime->setMultitouchEnabled(true);
    auto latchable = makeLatchable(100, 100);
    runtime->injectTouch("began", 100, 100, 1);
    // Kept in a local because the second touch replaces the joint, and the old one has to be shown
    // to be inactive.
    auto firstJoint = latchable->dragJoint;
    runtime->injectTouch("began", 110, 100, 2);
    EXPECT_EQ(latchable->isFocused, std::optional<int>(2));
    EXPECT_FALSE(firstJoint->isActive());
    EXPECT_EQ(runtime->focusOf(2).get(), latchable.get());
    EXPECT_FALSE(runtime->focusOf(1));
    // The first touch no longer moves it.
    runtime->injectTouch("moved", 300, 300, 1);
    // The target is still that of the second touch at x 110; had the first touch kept its hold, it
    // would be 300.
    EXPECT_NEAR(latchable->dragJoint->getTarget().x, 110, 1e-3);
}

TEST_F(QVLatchableTest, WithoutControlsTouchesPassAndLatchToOnlyChangesTheCurrentLatch) {
    auto latchable = makeLatchable(100, 100, nullptr, /*start=*/false);
    // Started without an argument, the object leaves its controls off. Touches are then not
    // handled, which shows as a nil result, and latchTo records the latch without travelling.
    latchable->gameObject_start();
    EXPECT_FALSE(latchable->latchControlsActive);
    EXPECT_TRUE(runtime->injectTouch("began", 100, 100).isNil());
    auto wall = Table::of({{"x", 100}, {"y", 300}});
    latchable->latchTo(Value(wall));
    EXPECT_EQ(latchable->currentLatch(), Value(wall));
    frames(10);
    EXPECT_EQ(latched.count(), 0u);
    EXPECT_EQ(didLatch.count(), 0u);

    // Ends the unhandled touch before the controls go on; the next one uses id 3, so its focus can
    // be told apart.
    runtime->injectTouch("ended", 100, 100);
    latchable->setLatchControlsActive(true);
    EXPECT_EQ(runtime->injectTouch("began", 100, 100, 3), Value(true));
    // Switching off in the middle of a drag must also release the touch, or later events with id 3
    // would still be sent to this object.
    latchable->setLatchControlsActive(Value("yes")); // anything but true switches off
    EXPECT_FALSE(latchable->latchControlsActive);
    EXPECT_FALSE(latchable->isFocused);
    EXPECT_FALSE(runtime->focusOf(3));
}

TEST_F(QVLatchableTest, OnTouchRunsFirstAndCanSwitchTheControlsOff) {
    int touches = 0;
    // The hook goes into the config before the object exists, so it refers to this variable, which
    // is filled in after creation and before the first touch.
    Latchable* raw = nullptr;
    auto latchable = makeLatchable(100, 100, Table::of({{"onTouch", Value([&](const Args& args) -> Args {
                                                             ++touches;
                                                             EXPECT_EQ(args.at(1)["phase"], Value("began"));
                                                             raw->setLatchControlsActive(false);
                                                             return {};
                                                         })}}));
    raw = latchable.get();
    // The hook has switched the controls off by the time they are looked at, so the touch is not
    // taken: the result is nil and no focus is set.
    EXPECT_TRUE(runtime->injectTouch("began", 100, 100).isNil());
    EXPECT_EQ(touches, 1);
    EXPECT_FALSE(latchable->isFocused);
}

TEST_F(QVLatchableTest, StartArgumentMustBeABooleanOrNothing) {
    auto latchable = makeLatchable(100, 100, nullptr, /*start=*/false);
    try {
        latchable->gameObject_start({Value(5)});
        FAIL() << "expected an assertion";
    } catch (const qv::AssertionError& e) {
        EXPECT_EQ(std::string(e.what()), "QVLatchable : ERROR - onStart received non-nil, non-boolean "
                                         "parameter '5' in its second parameter "
                                         "'active'.");
    }

    qv::configQV().debug = true;
    auto other = makeLatchable(100, 100, nullptr, /*start=*/false);
    // In debug mode the flag still takes effect and a warning is logged as well.
    other->gameObject_start({Value(true)});
    EXPECT_TRUE(other->latchControlsActive);
    EXPECT_TRUE(log->contains(
        "QVLatchable : WARNING : DEPRECATED - passing the 'active' flag in QVLatchable gameObject_start is "
        "deprecated. Always set the active status with setLatchControlsActive(true) or "
        "setLatchControlsActive(false) instead."));
}

TEST_F(QVLatchableTest, CallerHooksRunAroundTheLibraryWork) {
    std::vector<std::string> order;
    Latchable* raw = nullptr;
    auto callbacks =
        Table::of({{"onStart", Value([&](const Args& args) -> Args {
                        // The state of the touch listener at the moment of the call shows the
                        // order: it is already added when onStart runs and not yet removed when
                        // onStop runs.
                        order.push_back(raw->hasEventListener("touch") ? "start:listening" : "start:deaf");
                        EXPECT_EQ(args.size(), 2u);
                        return {};
                    })},
                   {"onStop", Value([&](const Args&) -> Args {
                        order.push_back(raw->hasEventListener("touch") ? "stop:listening" : "stop:deaf");
                        return {};
                    })}});
    auto latchable =
        makeLatchable(100, 100, Table::of({{"gameObject", Table::of({{"callbacks", callbacks}})}}), false);
    // Created without being started, so that the pointer is set before the start hook uses it.
    raw = latchable.get();
    latchable->gameObject_start({Value(true)});
    latchable->gameObject_stop();
    EXPECT_EQ(order, (std::vector<std::string>{"start:listening", "stop:listening"}));
    EXPECT_FALSE(latchable->hasEventListener("touch"));
}

TEST_F(QVLatchableTest, ReferenceCountsAndCleaning) {
    auto latchable = makeLatchable(100, 100);
    auto accepted = makeLatch(500, 500, "utensilLatch");
    auto refused = makeLatch(600, 500, "oven");
    auto full = makeLatch(700, 500, "utensilLatch", true);
    auto untyped = Table::of({{"x", 1}, {"y", 1}});
    // Counts down from 2 to 1 and then to 0. At 0 the entry itself goes, which the empty list
    // confirms.
    latchable->setLatchReferenceCount(Value(accepted), 2);
    latchable->incrementLatchReferenceCount(Value(accepted), -1);
    EXPECT_EQ(latchable->latchReferenceCount(Value(accepted)), 1);
    latchable->incrementLatchReferenceCount(Value(accepted), -1);
    EXPECT_TRUE(latchable->latches().empty());

    for (const Value& l : {Value(accepted), Value(refused), Value(full), Value(untyped)})
        latchable->setLatchReferenceCount(l, 1);
    latchable->setCurrentLatch(Value(refused)); // current: kept although its type is not accepted
    // Of the four entries two stay: the accepted one with room, and the refused one because it is
    // current. The full one and the one without a type are dropped.
    latchable->cleanLatches();
    ASSERT_EQ(latchable->latches().size(), 2u);
    EXPECT_EQ(latchable->latchReferenceCount(Value(accepted)), 1);
    EXPECT_EQ(latchable->latchReferenceCount(Value(refused)), 1);

    // Being current was all that kept the refused latch, so making another one current leaves it
    // to the next cleaning.
    latchable->setCurrentLatch(Value(accepted)); // the former current one is dropped next time
    latchable->cleanLatches();
    EXPECT_EQ(latchable->latchReferenceCount(Value(refused)), 0);
    EXPECT_EQ(latchable->latchReferenceCount(Value(accepted)), 1);

    // A latch that is already current, lacks x or is the object itself changes nothing.
    latchable->setCurrentLatch(Value(Table::of({{"y", 3}})));
    latchable->setCurrentLatch(Value(latchable));
    EXPECT_EQ(latchable->currentLatch(), Value(accepted));
    latchable->setCurrentLatch(Value());
    EXPECT_TRUE(latchable->currentLatch().isNil());
}

TEST_F(QVLatchableTest, DefaultBodyIsADampedSensorThatDoesNotFall) {
    auto latchable = makeLatchable(100, 100);
    auto body = latchable->body();
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->isSensor());
    EXPECT_TRUE(body->isFixedRotation());
    EXPECT_DOUBLE_EQ(body->gravityScale(), 0);
    EXPECT_DOUBLE_EQ(body->linearDamping(), 22);
    EXPECT_EQ(latchable->child(1), latchable->baseRect);
    EXPECT_FALSE(latchable->baseRect->isVisible());

    // Setting customBuilder to false asks for no body at all, unlike leaving it out, which gives
    // the default body checked above.
    auto bodiless = makeLatchable(100, 100, Table::of({{"customBuilder", false}}));
    EXPECT_FALSE(bodiless->body());
}

} // namespace
