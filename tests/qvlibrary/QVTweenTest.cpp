/*
 * Exercises timed property changes on display objects and plain tables, frame by frame under a
 * simulated runtime. A test starts tweens with to or from, moves time with advanceTo or a single
 * step of 10 ms, and then reads the target, the handle's fields, and the order in which callbacks
 * ran. Running tweens sit in one shared registry in the order they were started, and several tests
 * change it from inside a callback or between frames to see that the others are left alone. The
 * easing functions behind the motion are tested by themselves at the end.
 */
#include "QVTimeTestSupport.hpp"
#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::Value;
using qv::QVTransitionImproved;
using qv::TransitionHandlePtr;

namespace {

// Callbacks made by note() write into the fixture, so one journal shows the order of events across
// several tweens.
class QVTweenTest : public qvtimetest::HeadlessTime {
protected:
    // A new rect stands at x 0 and y 0 with alpha 1; the expected values below count from there.
    std::shared_ptr<engine::Rect> rect() { return std::make_shared<engine::Rect>(10, 10); }

    // A callback that writes its name into `journal`.
    Value note(const std::string& name) {
        return Value([this, name](const Args&) -> Args {
            journal.push_back(name);
            return {};
        });
    }
    std::vector<std::string> journal;
};

TEST_F(QVTweenTest, MovesFromCurrentValuesToTheTargetsAndCompletesExactly) {
    auto r = rect();
    r->setX(100);
    auto tween = QVTransitionImproved::to(
        Value(r), Table::of({{"x", 200}, {"alpha", 0}, {"time", 100}, {"onComplete", note("complete")}}));
    // On a handle, x is where the current leg starts and not where the object is now. endX is the
    // target, and dA the change in alpha, here 0 - 1.
    EXPECT_DOUBLE_EQ(tween->get("x").asNumber(), 100);
    EXPECT_DOUBLE_EQ(tween->get("endX").asNumber(), 200);
    EXPECT_DOUBLE_EQ(tween->get("dA").asNumber(), -1);
    advanceTo(50);
    EXPECT_DOUBLE_EQ(r->x(), 150);
    EXPECT_DOUBLE_EQ(r->alpha(), 0.5);
    advanceTo(100);
    EXPECT_DOUBLE_EQ(r->x(), 200);
    EXPECT_DOUBLE_EQ(r->alpha(), 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"complete"}));
    // A tween that completes is marked canceled as well, so canceled() tells that it has ended,
    // not how.
    EXPECT_TRUE(tween->canceled());
    EXPECT_TRUE(QVTransitionImproved::transitionStack().empty());
}

TEST_F(QVTweenTest, ZeroTimeCompletesInTheFirstFrameAfterTheDelayAndLoopsOncePerFrame) {
    auto r = rect();
    QVTransitionImproved::to(
        Value(r), Table::of({{"x", 50}, {"time", 0}, {"delay", 30}, {"onComplete", note("complete")}}));
    // At 30 ms the delay is used up but no time has passed after it. A tween starts once the time
    // after its delay is above 0, which is the frame at 40.
    advanceTo(30);
    EXPECT_TRUE(journal.empty());
    advanceTo(40);
    EXPECT_EQ(journal, (std::vector<std::string>{"complete"}));
    EXPECT_DOUBLE_EQ(r->x(), 50);

    journal.clear();
    QVTransitionImproved::to(Value(r), Table::of({{"x", 0},
                                                  {"time", 0},
                                                  {"loopCount", 2},
                                                  {"onLoop", note("loop")},
                                                  {"onComplete", note("complete")}}));
    // With a time of 0 each leg is over in the frame it begins, yet a frame ends one leg at most.
    // The two loops take two frames and the completion a third, so a tween without duration cannot
    // spin inside one frame.
    runtime->step();
    runtime->step();
    EXPECT_EQ(journal, (std::vector<std::string>{"loop", "loop"}));
    runtime->step();
    EXPECT_EQ(journal.back(), "complete");
}

TEST_F(QVTweenTest, ObjectWithoutPositionIsReportedMissingAndCancelled) {
    // The table has the property to be tweened but no x, and that is what makes it count as
    // missing.
    auto record = Table::of({{"alpha", 1}});
    QVTransitionImproved::to(Value(record), Table::of({{"alpha", 0},
                                                       {"onStop", note("stop")},
                                                       {"onCancel", note("cancel")},
                                                       {"onComplete", note("complete")}}));
    runtime->step();
    EXPECT_TRUE(printedLine("Transition Warning: Object Missing. Cancelling transition."));
    // Being cancelled this way runs the same callbacks as a call to cancel, stop first and then
    // cancel, and never onComplete.
    EXPECT_EQ(journal, (std::vector<std::string>{"stop", "cancel"}));
    EXPECT_TRUE(QVTransitionImproved::transitionStack().empty());
}

TEST_F(QVTweenTest, RemovedDisplayObjectIsMissingButAPlainRecordWithXRuns) {
    auto group = std::make_shared<engine::Group>();
    auto r = rect();
    group->insert(r);
    QVTransitionImproved::to(Value(r), Table::of({{"x", 100}, {"onCancel", note("cancel")}}));
    auto record = Table::of({{"x", 0}});
    QVTransitionImproved::to(Value(record), Table::of({{"x", 100}, {"time", 100}}));
    // The object was present when its tween was made, so its absence has to be noticed by the
    // frame. The other tween runs on to its end in the meantime.
    r->removeSelf();
    advanceTo(100);
    EXPECT_EQ(journal, (std::vector<std::string>{"cancel"}));
    EXPECT_DOUBLE_EQ(record->get("x").asNumber(), 100);
}

TEST_F(QVTweenTest, PausedTweenContinuesWhereItStopped) {
    auto r = rect();
    auto tween = QVTransitionImproved::to(Value(r), Table::of({{"x", 100}, {"time", 1000}}));
    advanceTo(300);
    EXPECT_DOUBLE_EQ(r->x(), 30);
    QVTransitionImproved::pause(tween);
    // Ten seconds in the paused state add nothing to the elapsed time. After the resume, 200 ms
    // join the 300 from before, and 500 of 1000 ms put x at 50.
    advanceTo(10300);
    EXPECT_DOUBLE_EQ(r->x(), 30);
    QVTransitionImproved::resume(tween);
    advanceTo(10500);
    EXPECT_DOUBLE_EQ(r->x(), 50);
}

TEST_F(QVTweenTest, HalfTimeScaleDoublesTheDelayAndTheLeg) {
    auto r = rect();
    auto tween = QVTransitionImproved::to(Value(r), Table::of({{"x", 100},
                                                               {"time", 100},
                                                               {"delay", 100},
                                                               {"onStart", note("start")},
                                                               {"onComplete", note("complete")}}));
    // Set after the tween was made, the scale still covers the delay. At 0.5 the delay of 100
    // lasts until 200 on the clock, and the leg of 100 until 400.
    tween->set("timeScale", 0.5);
    // The scaled time is exactly 100 here, equal to the delay, so nothing has started.
    advanceTo(200);
    EXPECT_TRUE(journal.empty());
    // 300 ms on the clock are 150 of the tween's own, 50 of them after the delay: half of the leg.
    advanceTo(300);
    EXPECT_DOUBLE_EQ(r->x(), 50);
    EXPECT_EQ(journal, (std::vector<std::string>{"start"}));
    advanceTo(390);
    EXPECT_EQ(journal.size(), 1u);
    advanceTo(400);
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "complete"}));
}

// loopCount counts the repeats, not the legs: 2 forward makes three legs and ends at 100, while 1
// with bounce makes two legs and ends back at 0. A negative count never completes.
TEST_F(QVTweenTest, LoopsForwardBounceAndEndless) {
    struct Case {
        const char* direction;
        int loopCount;
        int loops;
        int completes;
        double endX;
    };
    // For the endless case, 29 is a lower limit and the endX of -1 is not looked at. 3000 ms hold
    // 30 legs of 100, with 29 turns between them.
    const Case cases[] = {{"forward", 2, 2, 1, 100}, {"bounce", 1, 1, 1, 0}, {"forward", -1, 29, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.direction) + " " + std::to_string(c.loopCount));
        auto r = rect();
        int loops = 0, completes = 0;
        auto tween =
            QVTransitionImproved::to(Value(r), Table::of({{"x", 100},
                                                          {"time", 100},
                                                          {"loopCount", c.loopCount},
                                                          {"loopDirection", c.direction},
                                                          {"onLoop", Value([&](const Args&) -> Args {
                                                               ++loops;
                                                               return {};
                                                           })},
                                                          {"onComplete", Value([&](const Args&) -> Args {
                                                               ++completes;
                                                               return {};
                                                           })}}));
        // Counts from now() because the runtime's clock runs on from one case to the next.
        advanceTo(now() + 3000);
        EXPECT_EQ(completes, c.completes);
        if (c.loopCount >= 0) {
            EXPECT_EQ(loops, c.loops);
            EXPECT_DOUBLE_EQ(r->x(), c.endX);
        } else {
            EXPECT_GE(loops, c.loops);
            // An endless tween has to be stopped here: its callbacks refer to counters that go out
            // of scope at the end of this round.
            QVTransitionImproved::cancel(tween);
        }
    }
}

TEST_F(QVTweenTest, FractionListenersFireOnEveryLegAndMirrorOnBounce) {
    auto r = rect();
    std::vector<std::pair<double, double>> quarter, half; // (time within the run, fraction)
    auto listener = [&](std::vector<std::pair<double, double>>& into) {
        // The vector is captured by reference, so it must outlive the tween. It does, because both
        // legs are over at 200 and the vectors belong to the test.
        return Value([&into, this](const Args& a) -> Args {
            // The listener's second argument is the fraction it fired for, on the way back the
            // mirrored one.
            into.emplace_back(now(), a[1].asNumber());
            return {};
        });
    };
    auto fractions = Table::list({Value(Table::of({{"fraction", 0.25}, {"listener", listener(quarter)}})),
                                  Value(Table::of({{"fraction", 0.5}, {"listener", listener(half)}}))});
    QVTransitionImproved::to(Value(r), Table::of({{"x", 100},
                                                  {"time", 100},
                                                  {"loopCount", 1},
                                                  {"loopDirection", "bounce"},
                                                  {"onFrac", fractions}}));
    // Runs 200 ms past the end of the second leg, so a listener firing too often would show in the
    // sizes below.
    advanceTo(400);
    // First leg 0..100; the second leg's clock starts again with the frame after 100 (t = now - 100).
    ASSERT_EQ(quarter.size(), 2u);
    // 0.25 of 100 ms is 25, which falls between two frames, so the listener fires in the first
    // frame past it.
    EXPECT_DOUBLE_EQ(quarter[0].first, 30);
    EXPECT_DOUBLE_EQ(quarter[0].second, 0.25);
    EXPECT_DOUBLE_EQ(quarter[1].second, 0.75);
    // On the way back 0.25 becomes 1 - 0.25 = 0.75, or 75 ms into the leg. The next frame is 80 ms
    // in, which is 180 on the clock. A fraction of 0.5 is its own mirror.
    EXPECT_DOUBLE_EQ(quarter[1].first, 180);
    ASSERT_EQ(half.size(), 2u);
    EXPECT_DOUBLE_EQ(half[0].second, 0.5);
    EXPECT_DOUBLE_EQ(half[1].second, 0.5);
    // The caller's records are not marked.
    EXPECT_FALSE(fractions->get(1).asTable()->has("used"));
    EXPECT_DOUBLE_EQ(fractions->get(1).asTable()->get("fraction").asNumber(), 0.25);
}

// Listeners are armed again for each leg: with a loopCount of 2 there are three legs, so the
// fraction 0 fires three times. The fraction 1.5 lies beyond the end of every leg.
TEST_F(QVTweenTest, FractionAboveOneNeverFiresAndZeroFiresAtTheFirstStepOfEachLeg) {
    auto r = rect();
    int above = 0, zero = 0;
    auto fractions =
        Table::list({Value(Table::of({{"fraction", 1.5}, {"listener", Value([&](const Args&) -> Args {
                                                              ++above;
                                                              return {};
                                                          })}})),
                     Value(Table::of({{"fraction", 0}, {"listener", Value([&](const Args&) -> Args {
                                                            ++zero;
                                                            return {};
                                                        })}}))});
    QVTransitionImproved::to(Value(r),
                             Table::of({{"x", 100}, {"time", 100}, {"loopCount", 2}, {"onFrac", fractions}}));
    advanceTo(1000);
    EXPECT_EQ(above, 0);
    EXPECT_EQ(zero, 3);
}

// The first frame is 10 ms long and the whole tween 5, so the start and the end fall into the same
// frame. Both callbacks must still run, in this order.
TEST_F(QVTweenTest, OnStartRunsBeforeACompletionInTheSameFrame) {
    auto r = rect();
    QVTransitionImproved::to(
        Value(r),
        Table::of({{"x", 10}, {"time", 5}, {"onStart", note("start")}, {"onComplete", note("complete")}}));
    runtime->step();
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "complete"}));
}

// A tween that is waiting out its delay is already in the registry and can be cancelled. It
// reports the stop although onStart never ran, and the target has not moved.
TEST_F(QVTweenTest, CancelledDuringTheDelayNeverStarts) {
    auto r = rect();
    auto tween = QVTransitionImproved::to(Value(r), Table::of({{"x", 10},
                                                               {"delay", 100},
                                                               {"onStart", note("start")},
                                                               {"onStop", note("stop")},
                                                               {"onCancel", note("cancel")}}));
    advanceTo(50);
    QVTransitionImproved::cancel(tween);
    QVTransitionImproved::cancel(tween); // a second cancel does nothing
    advanceTo(500);
    EXPECT_EQ(journal, (std::vector<std::string>{"stop", "cancel"}));
    EXPECT_DOUBLE_EQ(r->x(), 0);
}

// The change is 0 here, an edge case for an elastic curve, which commonly divides by an amplitude
// taken from the change. A result of 0 / 0 would be NaN and fail the comparison.
TEST_F(QVTweenTest, ElasticTweenWithoutChangeStaysAtItsStart) {
    auto r = rect();
    r->setY(40);
    QVTransitionImproved::to(Value(r), Table::of({{"y", 40}, {"time", 100}, {"transition", "inOutElastic"}}));
    // Twelve frames of 10 ms go past the end at 100, so the last frame of the tween is covered
    // too.
    for (int i = 0; i < 12; ++i) {
        runtime->step();
        EXPECT_DOUBLE_EQ(r->y(), 40);
    }
}

// from puts the object at the given values at once and then tweens back to where it was. With
// delta the 30 is an offset, so x jumps from 10 to 40, and the way back is an offset of -30.
TEST_F(QVTweenTest, FromWithDeltaMovesAtOnceAndTweensBack) {
    auto r = rect();
    r->setX(10);
    auto params = Table::of({{"x", 30}, {"delta", true}, {"time", 100}});
    QVTransitionImproved::from(Value(r), params);
    EXPECT_DOUBLE_EQ(r->x(), 40);
    // The caller's table is turned around in place. Passing the same table to from again would
    // therefore not repeat the effect.
    EXPECT_DOUBLE_EQ(params->get("x").asNumber(), -30);
    advanceTo(100);
    EXPECT_DOUBLE_EQ(r->x(), 10);
}

TEST_F(QVTweenTest, FromWithAbsoluteValuesRewritesTheRecordWithTheFormerValues) {
    auto r = rect();
    r->setAlpha(0.8);
    auto params = Table::of({{"alpha", 0}, {"time", 100}});
    QVTransitionImproved::from(Value(r), params);
    EXPECT_DOUBLE_EQ(r->alpha(), 0);
    // Without delta the former value itself takes the place of the given one, and becomes the
    // target.
    EXPECT_DOUBLE_EQ(params->get("alpha").asNumber(), 0.8);
    advanceTo(100);
    EXPECT_DOUBLE_EQ(r->alpha(), 0.8);
}

TEST_F(QVTweenTest, CancelAllCancelsNewestFirstAndPauseAllFreezesEveryTween) {
    auto r = rect();
    // Neither tween has a time. Both are still running after 100 ms of unpaused time, or their
    // cancel callbacks could not run below.
    QVTransitionImproved::to(Value(r), Table::of({{"x", 10}, {"onCancel", note("first")}}));
    QVTransitionImproved::to(Value(r), Table::of({{"y", 10}, {"onCancel", note("second")}}));
    // Paused before the first frame, so x stays at 0 through 200 ms. Both tweens act on one
    // object, each on its own property.
    QVTransitionImproved::pauseAll();
    advanceTo(200);
    EXPECT_DOUBLE_EQ(r->x(), 0);
    QVTransitionImproved::resumeAll();
    advanceTo(300);
    EXPECT_GT(r->x(), 0);
    QVTransitionImproved::cancelAll();
    // The reverse of the order in which they were started.
    EXPECT_EQ(journal, (std::vector<std::string>{"second", "first"}));
    EXPECT_TRUE(QVTransitionImproved::transitionStack().empty());
}

TEST_F(QVTweenTest, PathsPlaceTheObjectByTheUneasedElapsedTime) {
    auto r = rect();
    // Takes one parameter and returns both coordinates, with y twice x, so swapped coordinates
    // would show.
    auto curve = Value([](const Args& a) -> Args {
        double p = a[0].asNumber();
        return {p, 2 * p};
    });
    QVTransitionImproved::to(
        Value(r), Table::of({{"time", 100},
                             {"transition", "inQuad"},
                             {"parametrizedCurve", Table::of({{"startT", 5}, {"curve", curve}})}}));
    advanceTo(40);
    // The parameter is startT plus the elapsed milliseconds: 5 + 40 = 45. Had inQuad been applied,
    // the 40 would have shrunk to 16 and x would be 21.
    EXPECT_DOUBLE_EQ(r->x(), 45);
    EXPECT_DOUBLE_EQ(r->y(), 90);
    advanceTo(100);
    EXPECT_DOUBLE_EQ(r->x(), 105);
}

// A wrong name is not an error; 40 of 100 ms give 40, the straight line.
TEST_F(QVTweenTest, UnknownEasingNamesEaseLinearly) {
    auto r = rect();
    QVTransitionImproved::to(Value(r), Table::of({{"x", 100}, {"time", 100}, {"transition", "wobbly"}}));
    advanceTo(40);
    EXPECT_DOUBLE_EQ(r->x(), 40);
}

TEST_F(QVTweenTest, BounceLegsUseTheMirrorEasing) {
    auto r = rect();
    auto tween = QVTransitionImproved::to(Value(r), Table::of({{"x", 100},
                                                               {"time", 100},
                                                               {"loopCount", 1},
                                                               {"loopDirection", "bounce"},
                                                               {"transition", "inQuad"}}));
    // The easing for the way back is worked out when the tween is made, before any leg has ended.
    EXPECT_EQ(tween->transitionEasingBounce(), "outQuad");
    advanceTo(30);
    EXPECT_NEAR(r->x(), 9, 1e-9); // inQuad at 0.3
    advanceTo(180);               // 80 ms into the way back: outQuad retraces inQuad, at 1 - 0.8 of the way
    // outQuad at 0.8 is 1 - 0.2 * 0.2 = 0.96, so x has come back from 100 by 96 and stands at 4.
    // Running inQuad backwards in time gives the same path, which is the point of the mirror.
    EXPECT_NEAR(r->x(), 100 * 0.2 * 0.2, 1e-9);
}

TEST_F(QVTweenTest, EveryMixOfPropertiesReachesItsOwnTargets) {
    // Up to four of the display object's own fields are written straight from the frame's pass;
    // more of them, or another property among them, go the general way. Each property gets a
    // target of its own, so a value written to the wrong one shows.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, double>> targets;
    };
    const Case cases[] = {
        {"x and y", {{"x", 40}, {"y", -60}}},
        {"rotation and alpha", {{"rotation", 90}, {"alpha", 0.5}}},
        {"scales and y", {{"y", 8}, {"xScale", 3}, {"yScale", 0.5}}},
        {"five fields", {{"x", 40}, {"y", -60}, {"xScale", 3}, {"yScale", 0.5}, {"alpha", 0.25}}},
        {"x with width", {{"x", 40}, {"width", 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = rect();
        auto params = Table::of({{"time", 100}});
        for (const auto& [key, target] : c.targets)
            params->set(key, target);
        QVTransitionImproved::to(Value(r), params);
        // Read after to() but before any frame, as to() itself does not move the object.
        std::vector<double> starts;
        for (const auto& [key, target] : c.targets)
            starts.push_back(r->get(key).asNumber());
        advanceTo(now() + 50);
        for (std::size_t i = 0; i < c.targets.size(); ++i) {
            const auto& [key, target] = c.targets[i];
            // Linear easing at half time is the middle of start and target, for instance 20 for a
            // width going from 10 to 30.
            EXPECT_NEAR(r->get(key).asNumber(), (starts[i] + target) / 2, 1e-9) << key;
        }
        // 10 ms past the end. The last frame has to write the targets exactly, while the middle
        // above may be off by rounding.
        advanceTo(now() + 60);
        for (const auto& [key, target] : c.targets)
            EXPECT_DOUBLE_EQ(r->get(key).asNumber(), target) << key;
    }
}

TEST_F(QVTweenTest, TweensStartedAndCancelledByACallbackDuringAFrameLeaveTheOthersOnTheirOwn) {
    // The first tween's start callback starts fifty tweens (the running tweens' storage grows
    // while the frame walks it) and cancels the third, which comes later in the same frame.
    auto a = rect(), b = rect(), c = rect();
    // Keeps the fifty rects at hand so that their positions can be read after the frame.
    std::vector<std::shared_ptr<engine::Rect>> started;
    // Declared ahead of the first tween because its callback refers to it. It gets its value
    // before the first frame, and the callback runs no sooner than that.
    TransitionHandlePtr third;
    QVTransitionImproved::to(
        Value(a),
        Table::of(
            {{"x", 100},
             {"time", 100},
             {"onStart", Value([&](const Args&) -> Args {
                  for (int i = 0; i < 50; ++i) {
                      started.push_back(rect());
                      QVTransitionImproved::to(Value(started.back()), Table::of({{"x", 10}, {"time", 100}}));
                  }
                  QVTransitionImproved::cancel(third);
                  return {};
              })}}));
    auto second = QVTransitionImproved::to(Value(b), Table::of({{"x", 100}, {"time", 100}}));
    third = QVTransitionImproved::to(Value(c),
                                     Table::of({{"x", 100}, {"time", 100}, {"onCancel", note("cancel")}}));
    runtime->step();
    // The first tween still makes its own move in the frame in which its callback changed the
    // registry.
    EXPECT_DOUBLE_EQ(a->x(), 10);
    EXPECT_DOUBLE_EQ(b->x(), 10);
    // Had the frame walked a copy of the list without looking at the cancelled mark, this would be
    // 10.
    EXPECT_DOUBLE_EQ(c->x(), 0) << "cancelled before its turn";
    EXPECT_EQ(journal, (std::vector<std::string>{"cancel"}));
    for (const auto& r : started)
        EXPECT_DOUBLE_EQ(r->x(), 0) << "started during the frame: moves from the next one";
    // The first, the second and the fifty new ones; the third is gone.
    EXPECT_EQ(QVTransitionImproved::transitionStack().size(), 52u);

    runtime->step();
    EXPECT_DOUBLE_EQ(a->x(), 20);
    EXPECT_DOUBLE_EQ(b->x(), 20);
    EXPECT_DOUBLE_EQ(c->x(), 0);
    for (const auto& r : started)
        EXPECT_DOUBLE_EQ(r->x(), 1);
    EXPECT_DOUBLE_EQ(second->get("timePassed").asNumber(), 20);
    QVTransitionImproved::pause(second);
    runtime->step();
    EXPECT_DOUBLE_EQ(a->x(), 30);
    EXPECT_DOUBLE_EQ(b->x(), 20);
    EXPECT_DOUBLE_EQ(started.back()->x(), 2);
}

TEST_F(QVTweenTest, TweensCancelledBetweenFramesLeaveTheOthersRunningInTheirOrder) {
    // Forty tweens; cancelling them one by one between frames (a few, then most, so the running
    // tweens' storage is both left with gaps and tidied), with new ones started in between. The
    // others keep moving, in the order they were started, and a cancelled one stays where it was.
    std::vector<std::shared_ptr<engine::Rect>> rects;
    std::vector<TransitionHandlePtr> tweens;
    // Each tween moves a rect of its own by 10 in a frame, so a position tells how many frames its
    // tween has run.
    auto start = [&] {
        rects.push_back(rect());
        tweens.push_back(QVTransitionImproved::to(Value(rects.back()), Table::of({{"x", 100}, {"time", 100}})));
    };
    for (int i = 0; i < 40; ++i) start();
    runtime->step();
    auto expectRunning = [&](const std::vector<int>& running) {
        std::vector<TransitionHandlePtr> expected;
        for (int i : running) expected.push_back(tweens[static_cast<std::size_t>(i)]);
        // Compares the handles in sequence, so a tween missing, left over or out of place fails
        // alike.
        EXPECT_EQ(QVTransitionImproved::transitionStack(), expected);
    };
    std::vector<int> running;
    // Leaves out 3, 13, 23 and 33, the four cancelled first: 36 of 40 remain.
    for (int i = 0; i < 40; ++i)
        if (i % 10 != 3) running.push_back(i);
    for (int i = 3; i < 40; i += 10) QVTransitionImproved::cancel(tweens[static_cast<std::size_t>(i)]);
    expectRunning(running);
    // Started while the registry may still have gaps; it must go to the end and not into one of
    // them.
    start(); // the 41st, last in the order
    running.push_back(40);
    runtime->step();
    EXPECT_DOUBLE_EQ(rects[0]->x(), 20);
    EXPECT_DOUBLE_EQ(rects[3]->x(), 10);
    EXPECT_DOUBLE_EQ(rects[40]->x(), 10);

    std::vector<int> kept;
    // Keeps the multiples of 4, which are the 11 indices from 0 to 40, and cancels the other 26 of
    // the 37. None of the four cancelled before is a multiple of 4.
    for (int i : running)
        if (i % 4 == 0) kept.push_back(i);
        else QVTransitionImproved::cancel(tweens[static_cast<std::size_t>(i)]);
    expectRunning(kept);
    runtime->step();
    for (int i = 0; i <= 40; ++i) {
        const bool moving = std::find(kept.begin(), kept.end(), i) != kept.end();
        // By now a kept tween has run three frames, or two for the late one. Those cancelled in
        // the second round ran two and those of the first round a single one.
        const double expected = moving ? (i == 40 ? 20 : 30) : (i % 10 == 3 ? 10 : 20);
        EXPECT_DOUBLE_EQ(rects[static_cast<std::size_t>(i)]->x(), expected) << i;
    }
    for (int i : kept) QVTransitionImproved::cancel(tweens[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(QVTransitionImproved::transitionStack().empty());
}

TEST_F(QVTweenTest, PauseAllAndResumeAllLeaveTweensCancelledBetweenFramesAsTheyEnded) {
    // Five tweens, two cancelled between frames (too few for their holes to be closed yet):
    // pausing and resuming every tween reaches the three others only.
    std::vector<std::shared_ptr<engine::Rect>> rects;
    std::vector<TransitionHandlePtr> tweens;
    for (int i = 0; i < 5; ++i) {
        rects.push_back(rect());
        tweens.push_back(QVTransitionImproved::to(Value(rects.back()), Table::of({{"x", 100}, {"time", 100}})));
    }
    advanceTo(20);
    // Cancels entries between others, so the walks of pauseAll and resumeAll meet the gaps.
    QVTransitionImproved::cancel(tweens[1]);
    QVTransitionImproved::cancel(tweens[3]);
    QVTransitionImproved::pauseAll();
    EXPECT_EQ(QVTransitionImproved::transitionStack(),
              (std::vector<TransitionHandlePtr>{tweens[0], tweens[2], tweens[4]}));
    // isActive() stands for not being paused. The two cancelled tweens still say true, which shows
    // that pauseAll passed them over.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(tweens[i]->isActive(), i == 1 || i == 3) << i;
    advanceTo(50);
    for (const auto& r : rects)
        EXPECT_DOUBLE_EQ(r->x(), 20);
    QVTransitionImproved::resumeAll();
    // 20 ms before the pause and 20 after the resume make 40. The cancelled ones stay at the 20
    // they had.
    advanceTo(70);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(tweens[i]->isActive()) << i;
        EXPECT_DOUBLE_EQ(rects[i]->x(), i == 1 || i == 3 ? 20 : 40) << i;
        EXPECT_DOUBLE_EQ(tweens[i]->timePassed(), i == 1 || i == 3 ? 20 : 40) << i;
    }
}

TEST_F(QVTweenTest, ATweenStartedWhileCancellingAllLeavesTheRegistryWithoutEnding) {
    // The cancel callback of the only tween starts another: cancelAll takes it out without
    // cancelling it. It never moves, keeps its fields, and a later cancel still calls back once.
    auto a = rect(), b = rect();
    // Filled in by the callback below, so the test can reach a tween that no longer appears in the
    // registry.
    TransitionHandlePtr late;
    QVTransitionImproved::to(Value(a), Table::of({{"x", 100},
                                                  {"time", 100},
                                                  {"onCancel", Value([&](const Args&) -> Args {
                                                       late = QVTransitionImproved::to(
                                                           Value(b), Table::of({{"x", 100},
                                                                                {"time", 100},
                                                                                {"delay", 7},
                                                                                {"onCancel", note("late")}}));
                                                       return {};
                                                   })}}));
    advanceTo(10);
    // Time had to pass first only for the outer tween; the inner one is made during this very
    // call.
    QVTransitionImproved::cancelAll();
    ASSERT_TRUE(late);
    // Out of the registry but not marked as ended. The two facts are separate, which is why cancel
    // still has something to do for it later.
    EXPECT_FALSE(late->canceled());
    EXPECT_TRUE(QVTransitionImproved::transitionStack().empty());
    advanceTo(60);
    EXPECT_DOUBLE_EQ(b->x(), 0);
    EXPECT_DOUBLE_EQ(late->delay(), 7);
    EXPECT_DOUBLE_EQ(late->timePassed(), 0);
    // The first cancel runs the callback, the second finds the tween ended and does nothing.
    QVTransitionImproved::cancel(late);
    QVTransitionImproved::cancel(late);
    EXPECT_EQ(journal, (std::vector<std::string>{"late"}));
    EXPECT_TRUE(QVTransitionImproved::transitionStack().empty());
}

TEST_F(QVTweenTest, AnEndedTweenKeepsItsLastFieldsAndTheOthersKeepTheirOwn) {
    auto a = rect(), b = rect(), c = rect();
    auto first = QVTransitionImproved::to(Value(a), Table::of({{"x", 100}, {"time", 100}}));
    auto second = QVTransitionImproved::to(Value(b), Table::of({{"x", 100}, {"time", 100}}));
    // A longer time and a delay set this one apart, so values mixed up between the tweens cannot
    // pass unseen.
    auto last = QVTransitionImproved::to(Value(c), Table::of({{"x", 100}, {"time", 200}, {"delay", 10}}));
    advanceTo(50);
    QVTransitionImproved::cancel(first);
    QVTransitionImproved::pause(last);
    EXPECT_DOUBLE_EQ(first->get("timePassed").asNumber(), 50);
    // An ended tween was not paused, so it still reads as active; the paused one below reads as
    // not active.
    EXPECT_TRUE(first->get("isActive").truthy());
    EXPECT_TRUE(first->get("canceled").truthy());
    EXPECT_DOUBLE_EQ(last->get("delay").asNumber(), 10);
    EXPECT_DOUBLE_EQ(last->get("time").asNumber(), 200);
    EXPECT_FALSE(last->get("isActive").truthy());
    advanceTo(80);
    EXPECT_DOUBLE_EQ(a->x(), 50);
    EXPECT_DOUBLE_EQ(b->x(), 80);
    // (50 - 10) / 200 of the way is 20, held by the pause while the clock went on to 80.
    EXPECT_DOUBLE_EQ(c->x(), 20);
    EXPECT_DOUBLE_EQ(first->get("timePassed").asNumber(), 50);
    EXPECT_DOUBLE_EQ(second->get("timePassed").asNumber(), 80);
    QVTransitionImproved::resume(last);
    advanceTo(100);
    // 50 ms before the pause and 20 after it, less the delay of 10, are 60 of 200 ms.
    EXPECT_DOUBLE_EQ(c->x(), 30);
    EXPECT_DOUBLE_EQ(b->x(), 100);
    EXPECT_TRUE(second->canceled());
    EXPECT_DOUBLE_EQ(second->get("timePassed").asNumber(), 100);
}

TEST_F(QVTweenTest, ATweenMadeAfterAnotherHandleIsGoneStartsFromItsOwnState) {
    // The first tween ends reversed (one bounce), paused, slowed and cancelled; once its handle is
    // gone, the next tween may reuse what it left and must start as made all the same.
    auto a = rect(), b = rect();
    auto first = QVTransitionImproved::to(
        Value(a), Table::of({{"x", 100}, {"time", 100}, {"loopCount", 3}, {"loopDirection", "bounce"}}));
    // At half speed a leg of 100 takes 200 on the clock, so at 250 the second leg, the way back,
    // is under way.
    first->set("timeScale", Value(0.5));
    advanceTo(250);
    ASSERT_DOUBLE_EQ(first->get("x").asNumber(), 100); // on its way back
    QVTransitionImproved::pause(first);
    QVTransitionImproved::cancel(first);
    // Lets a frame pass between the cancel and letting go of the handle, so that the tween has
    // left the registry by the time its last handle goes.
    advanceTo(260);
    first.reset();
    auto next = QVTransitionImproved::to(Value(b), Table::of({{"x", 40}, {"time", 100}}));
    // Paused, slowed and with loops left is how the first tween ended; none of it may show here.
    EXPECT_TRUE(next->isActive());
    EXPECT_DOUBLE_EQ(next->timeScale(), 1);
    EXPECT_EQ(next->loopCount(), 0);
    advanceTo(310);
    // Started at 260, so 50 of 100 ms have passed at full speed and in the forward direction.
    EXPECT_DOUBLE_EQ(b->x(), 20);
    advanceTo(400);
    EXPECT_DOUBLE_EQ(b->x(), 40);
    EXPECT_TRUE(next->canceled());
}

TEST_F(QVTweenTest, AHandleLetGoOfLivesOnUntilItsTweenLeavesTheOrder) {
    // The first tween runs to its end with no handle held, found by a weak reference meanwhile.
    // The second is cancelled and let go of before its hole closes: the tweens started after it
    // must not take its place. The third lets go of its own handle in its completion. Once they
    // are gone, the weak references find none of the tweens started in their slots.
    auto a = rect(), b = rect(), c = rect(), d = rect(), e = rect();
    qv::TweenRef loose;
    // The returned handle dies with this statement. A TweenRef does not keep the tween alive; the
    // registry does, until the tween ends.
    loose = QVTransitionImproved::to(Value(a), Table::of({{"x", 100}, {"time", 100}, {"onComplete", note("a")}}));
    auto second = QVTransitionImproved::to(Value(b), Table::of({{"x", 100}, {"time", 100}}));
    TransitionHandlePtr third;
    third = QVTransitionImproved::to(Value(c), Table::of({{"x", 100},
                                                          {"time", 100},
                                                          {"onComplete", Value([&](const Args&) -> Args {
                                                               // The callback drops the last handle outside the
                                                               // registry while its own tween is being completed,
                                                               // so the frame may not depend on the caller's
                                                               // handle.
                                                               third.reset();
                                                               journal.push_back("c");
                                                               return {};
                                                           })}}));
    auto fourth = QVTransitionImproved::to(Value(d), Table::of({{"x", 100}, {"time", 200}}));
    advanceTo(50);
    ASSERT_TRUE(loose.lock());
    EXPECT_DOUBLE_EQ(a->x(), 50);
    const qv::TweenRef cancelled = second;
    QVTransitionImproved::cancel(second);
    second.reset();
    auto fifth = QVTransitionImproved::to(Value(e), Table::of({{"x", 100}, {"time", 100}}));
    EXPECT_EQ(QVTransitionImproved::transitionStack(),
              (std::vector<TransitionHandlePtr>{loose.lock(), third, fourth, fifth}));
    // Cancelled and without a handle, the tween can still be found until the next frame closes its
    // gap.
    ASSERT_TRUE(cancelled.lock());
    EXPECT_TRUE(cancelled.lock()->canceled());
    advanceTo(100);
    EXPECT_DOUBLE_EQ(a->x(), 100);
    EXPECT_DOUBLE_EQ(b->x(), 50);
    EXPECT_DOUBLE_EQ(c->x(), 100);
    EXPECT_FALSE(third);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(loose.expired());
    EXPECT_TRUE(cancelled.expired());
    // The fifth started at 50 and needs until 150, the fourth until 200, so both are still running
    // at 100.
    EXPECT_EQ(QVTransitionImproved::transitionStack(), (std::vector<TransitionHandlePtr>{fourth, fifth}));

    // New tweens may take over the storage of ended ones. An old reference must then find nothing
    // rather than the tween that moved in.
    std::vector<TransitionHandlePtr> later;
    for (int i = 0; i < 4; ++i)
        later.push_back(QVTransitionImproved::to(Value(rect()), Table::of({{"x", 100}})));
    EXPECT_FALSE(loose.lock());
    EXPECT_FALSE(cancelled.lock());
    EXPECT_EQ(QVTransitionImproved::transitionStack().size(), 6u);
    EXPECT_EQ(qv::TweenRef(later.back()).lock(), later.back());
    // A reference that was never set finds nothing either.
    EXPECT_FALSE(qv::TweenRef().lock());
}

TEST_F(QVTweenTest, LoopsWithoutACallbackRunAsThoseWithOneOnEveryFrame) {
    // Three tweens of the same fields: the first loops inside the frame's pass, the second has a
    // loop callback, the third a property besides the display fields (both of those loop through
    // their handles). They agree bit for bit on every frame, and the first follows the named
    // easing of each leg (inlined or called through the table).
    struct Case {
        const char* direction;
        int loopCount;
        const char* easing;
    };
    const Case cases[] = {
        {"bounce", 3, "inQuad"}, {"forward", 2, "outCubic"}, {"bounce", -1, "inOutQuad"}, {"bounce", 2, "inOutSine"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.direction) + " " + std::to_string(c.loopCount) + " " + c.easing);
        std::vector<std::shared_ptr<engine::Rect>> rects;
        std::vector<TransitionHandlePtr> tweens;
        int loops = 0;
        for (int k = 0; k < 3; ++k) {
            auto r = rect();
            // Start values, targets and a time of 97 that do not come out even in binary or in
            // frames of 10 ms, so a difference in the order of the arithmetic would show in the
            // last bits.
            r->setX(10.1);
            r->setY(-5.3);
            r->setAlpha(0.9);
            auto params = Table::of({{"x", 100.7},
                                     {"y", 7.9},
                                     {"alpha", 0.15},
                                     {"time", 97},
                                     {"delay", 5},
                                     {"transition", c.easing},
                                     {"loopCount", c.loopCount},
                                     {"loopDirection", c.direction}});
            if (k == 1)
                params->set("onLoop", Value([&loops](const Args&) -> Args {
                                ++loops;
                                return {};
                            }));
            // A property outside the display fields sends this tween the general way while x, y
            // and alpha stay comparable.
            if (k == 2) params->set("width", 30);
            rects.push_back(r);
            tweens.push_back(QVTransitionImproved::to(Value(r), params));
        }
        const TransitionHandlePtr& quiet = tweens[0];
        const auto& moved = rects[0];
        // Stays false after the first difference and ends the loop, so a single frame is reported
        // and not every one after it.
        bool agreed = true;
        for (int frame = 0; frame < 120 && agreed; ++frame) {
            const double oldX = moved->x(), oldY = moved->y();
            runtime->step();
            for (std::size_t k = 1; k < 3; ++k) {
                agreed = agreed && rects[k]->x() == moved->x() && rects[k]->y() == moved->y() &&
                         rects[k]->alpha() == moved->alpha() && tweens[k]->loopCount() == quiet->loopCount() &&
                         tweens[k]->transitionEasing() == quiet->transitionEasing() &&
                         tweens[k]->canceled() == quiet->canceled();
                for (const char* key : {"x", "endX", "dX", "y", "endY", "dY", "alpha", "endAlpha", "dA"})
                    agreed = agreed && tweens[k]->get(key) == quiet->get(key);
            }
            EXPECT_TRUE(agreed) << "frame " << frame;
            // Time within the current leg. A tween that has ended, or a leg with no time behind it
            // yet, has no point on the curve to compare with.
            const double t = quiet->timePassed() - quiet->delay();
            if (quiet->canceled() || t <= 0) continue;
            // Called with start 0 and change 1, an easing returns the share of the way covered,
            // which then serves x, y and alpha alike.
            const double eased = qv::tweenEasing::find(quiet->transitionEasing())(t, 0, 1, 97);
            const double x = quiet->get("x").asNumber() + quiet->get("dX").asNumber() * eased;
            const double y = quiet->get("y").asNumber() + quiet->get("dY").asNumber() * eased;
            // Written as the old position plus a difference because the comparison is exact: in
            // floating point, a + (b - a) need not equal b. Alpha is set outright, and is held
            // between 0 and 1.
            EXPECT_EQ(moved->x(), oldX + (x - oldX)) << "frame " << frame;
            EXPECT_EQ(moved->y(), oldY + (y - oldY)) << "frame " << frame;
            EXPECT_EQ(moved->alpha(),
                      std::clamp(quiet->get("alpha").asNumber() + quiet->get("dA").asNumber() * eased, 0.0, 1.0))
                << "frame " << frame;
        }
        if (c.loopCount >= 0) {
            EXPECT_EQ(loops, c.loopCount);
            EXPECT_TRUE(quiet->canceled());
            // An odd number of bounces makes an even number of legs and ends at the start: 3 loops
            // are 4 legs, back at 10.1. With 2 loops the third leg ends at 100.7.
            const bool back = std::string(c.direction) == "bounce" && c.loopCount % 2 == 1;
            EXPECT_EQ(moved->x(), back ? 10.1 : 100.7);
        } else {
            EXPECT_GE(loops, 10);
            // The count goes down by one at each loop even when it is endless, so after 10 loops
            // it reads -11. It never comes to 0, and so the tween never completes.
            EXPECT_EQ(quiet->loopCount(), -1 - loops);
            // The second tween's callback counts into a variable of this round, so the tweens must
            // not outlive it.
            for (const auto& tween : tweens)
                QVTransitionImproved::cancel(tween);
        }
    }
}

TEST(QVTweenEasingTest, EveryNamedEasingStartsAndEndsAtItsValues) {
    for (const auto& name : qv::tweenEasing::names()) {
        SCOPED_TRACE(name);
        auto e = qv::tweenEasing::find(name);
        ASSERT_TRUE(e);
        // The arguments are elapsed time, start value, change and duration. At time 0 the result
        // is the start of 5, and at 200 of 200 it is 5 + 10 = 15.
        EXPECT_NEAR(e(0, 5, 10, 200), 5, 1e-9);
        EXPECT_NEAR(e(200, 5, 10, 200), 15, 1e-9);
        // With no change the value stays at 5 at any time, here at an instant inside the curve.
        EXPECT_NEAR(e(87, 5, 0, 200), 5, 1e-9);
    }
    EXPECT_EQ(qv::tweenEasing::names().size(), 31u);
    // find answers null for an unknown name. Easing such a tween linearly is not its doing but
    // that of the code that uses the name.
    EXPECT_EQ(qv::tweenEasing::find("outInQuad"), nullptr);
}

// The mirror swaps in and out at the front of the name. Linear and the inOut curves run the same
// in both directions, so they are their own mirrors.
TEST(QVTweenEasingTest, MirrorNames) {
    const std::pair<const char*, const char*> cases[] = {{"inQuad", "outQuad"},
                                                         {"outBounce", "inBounce"},
                                                         {"linear", "linear"},
                                                         {"inOutElastic", "inOutElastic"}};
    for (auto [name, mirror] : cases)
        EXPECT_EQ(qv::tweenEasing::mirrorName(name), mirror) << name;
}

} // namespace
