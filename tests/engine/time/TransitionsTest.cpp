/*
 * Runs Transitions against tables and a small object class, using a clock that the fixture moves
 * in 1/60 s frames before each update. A test passes a target and a parameter table that mixes
 * fields to animate with reserved keys such as time, delay and callbacks, then lets frames pass
 * and reads the target back. Callbacks made by note() add labels to the fixture's shared list,
 * which shows both whether and in what order they ran. End values are mostly compared exactly and
 * values on the way with a tolerance.
 */
#include "engine/time/Transitions.hpp"

#include "engine/core/Log.hpp"
#include "engine/time/Clock.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
// Readable values in failure messages.
inline void PrintTo(const Value& v, std::ostream* os) {
    *os << v.typeName() << " " << v.toString();
}
} // namespace engine

namespace {

using engine::Args;
using engine::Clock;
using engine::Table;
using engine::TablePtr;
using engine::TransitionHandlePtr;
using engine::Transitions;
using engine::Value;

/// A display-like object with two numeric fields reached through get/set.
class Sprite : public engine::Object {
public:
    // Fields are reached by key, as on a table, so transitions can treat both kinds of target
    // alike. An unknown key reads as nil and is refused by set().
    std::string_view typeName() const override { return "sprite"; }
    Value get(std::string_view key) const override {
        if (key == "x") return x;
        if (key == "alpha") return alpha;
        return {};
    }
    bool set(std::string_view key, const Value& value) override {
        if (key == "x")
            x = value.asNumber();
        else if (key == "alpha")
            alpha = value.asNumber();
        else
            return false;
        ++writes;
        return true;
    }
    double x = 0;
    // Starts fully opaque; the tests for from() and dissolve() count on this 1 as the value to
    // return to.
    double alpha = 1;
    int writes = 0;
};

class TransitionsTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1000.0 / 60.0;

    void run(double ms) {
        // Rounds to whole frames, so spans such as 50, 100 and 250 ms are exactly 3, 6 and 15
        // frames.
        int frames = static_cast<int>(ms / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) {
            ++frames_;
            // Set before the update, so that anything a callback starts sees the current frame's
            // time.
            clock.reset(frames_ * kFrame);
            transitions.update(clock.now());
        }
    }

    /// A callback recording "<label>" each time it is called with `expectedTarget`.
    Value note(std::string label, Value expectedTarget = Value()) {
        // A nil expectedTarget turns the check of the first argument off. The callback holds the
        // fixture's address and is valid only as long as the fixture.
        return Value([this, label, expectedTarget](const Args& args) -> Args {
            if (!expectedTarget.isNil()) {
                EXPECT_EQ(args.at(0), expectedTarget) << label;
            }
            calls.push_back(label);
            return {};
        });
    }

    // Declared ahead of the transitions, which are given its address, so it outlives them.
    Clock clock;
    Transitions transitions{&clock};
    std::vector<std::string> calls;
    long frames_ = 0;
};

TEST_F(TransitionsTest, ReachesExactEndValuesOnTablesAndObjects) {
    auto record = Table::of({{"value", 0.1}, {"other", 5}});
    auto sprite = std::make_shared<Sprite>();
    transitions.to(Value(record), Table::of({{"value", 0.3},
                                             {"time", 300},
                                             {"transition", "outQuad"},
                                             {"onComplete", note("record done", Value(record))}}));
    transitions.to(Value(sprite), Table::of({{"x", 100.7},
                                             {"alpha", 0.3},
                                             {"time", 500},
                                             {"transition", "easing.inOutSine"},
                                             {"onComplete", note("sprite done", Value(sprite))}}));
    // Both are under way here: the record at 250 of 300 ms, the sprite at 250 of 500.
    run(250);
    EXPECT_GT(record->get("value").asNumber(), 0.1);
    EXPECT_LT(record->get("value").asNumber(), 0.3);
    run(1000);
    EXPECT_EQ(record->get("value"), Value(0.3)); // exactly, not 0.1 + (0.3 - 0.1)
    EXPECT_EQ(record->get("other"), Value(5));
    EXPECT_EQ(sprite->x, 100.7);
    EXPECT_EQ(sprite->alpha, 0.3);
    // Each callback comes when its own time is up, so the record's at 300 ms is ahead of the
    // sprite's at 500.
    EXPECT_EQ(calls, (std::vector<std::string>{"record done", "sprite done"}));
    EXPECT_TRUE(transitions.activeTransitions().empty());
}

TEST_F(TransitionsTest, LinearProgressFollowsTheClock) {
    auto record = Table::of({{"x", 0}});
    // No easing is named, so progress is linear: 25 after a quarter of the time and 75 after three
    // quarters.
    transitions.to(Value(record), Table::of({{"x", 100}, {"time", 1000}}));
    run(250);
    EXPECT_NEAR(record->get("x").asNumber(), 25, 1e-6);
    run(500);
    EXPECT_NEAR(record->get("x").asNumber(), 75, 1e-6);
}

TEST_F(TransitionsTest, DelayWaitsAndStartValuesAreReadAtTheStart) {
    auto record = Table::of({{"x", 0}});
    auto handle = transitions.to(
        Value(record),
        Table::of({{"x", 100}, {"time", 100}, {"delay", 500}, {"onStart", note("start", Value(record))}}));
    run(300);
    EXPECT_TRUE(calls.empty());
    record->set("x", 50); // moved by someone else during the delay
    run(200);
    EXPECT_EQ(calls, (std::vector<std::string>{"start"}));
    // The fade from 50 to 100 is half done, giving 75. Had the start value been read at the call
    // to to(), the result would be 50.
    run(50);
    EXPECT_NEAR(record->get("x").asNumber(), 75, 1e-6);
    run(100);
    EXPECT_EQ(record->get("x"), Value(100));
    EXPECT_FALSE(handle->isActive());
}

TEST_F(TransitionsTest, DeltaValuesAreOffsets) {
    auto sprite = std::make_shared<Sprite>();
    sprite->x = 10;
    // With delta set, the numbers are added to the starting values: x ends at 10 + 5 = 15 and
    // alpha at 1 - 0.5 = 0.5.
    transitions.to(Value(sprite), Table::of({{"x", 5}, {"alpha", -0.5}, {"delta", true}, {"time", 100}}));
    run(200);
    EXPECT_EQ(sprite->x, 15);
    EXPECT_EQ(sprite->alpha, 0.5);
}

TEST_F(TransitionsTest, IterationsRestartFromTheStartAndCallOnRepeat) {
    auto record = Table::of({{"x", 0}});
    auto cb = note("repeat");
    transitions.to(Value(record), Table::of({{"x", 10},
                                             {"time", 100},
                                             {"iterations", 3},
                                             {"onRepeat", note("repeat")},
                                             {"onComplete", note("complete")}}));
    // 50 ms into the second run of 100 ms, so x is back at half of 10.
    run(150);
    EXPECT_NEAR(record->get("x").asNumber(), 5, 1e-6) << "the second run starts again from 0";
    run(1000);
    // onRepeat is called between runs, so three runs give two repeats. The last run ends with
    // onComplete instead.
    EXPECT_EQ(calls, (std::vector<std::string>{"repeat", "repeat", "complete"}));
    EXPECT_EQ(record->get("x"), Value(10));
}

TEST_F(TransitionsTest, NegativeOrZeroIterationsRunForEver) {
    for (int iterations : {-1, 0}) {
        SCOPED_TRACE(iterations);
        calls.clear();
        auto record = Table::of({{"x", 0}});
        auto handle = transitions.to(
            Value(record),
            Table::of({{"x", 1}, {"time", 100}, {"iterations", iterations}, {"onRepeat", note("repeat")}}));
        run(1000);
        // 1000 ms holds ten runs of 100 ms, and with no last run each of them ends in a repeat.
        EXPECT_EQ(calls.size(), 10u);
        EXPECT_TRUE(handle->isActive());
        // Zero and negative counts are both reported as -1.
        EXPECT_EQ(handle->get("iterations"), Value(-1));
        // An endless transition left running would add its labels to the count of the next round,
        // since the list is shared.
        transitions.cancel(handle);
    }
}

TEST_F(TransitionsTest, FromSetsTheGivenValuesAtOnceAndEndsAtTheCurrentOnes) {
    auto sprite = std::make_shared<Sprite>();
    sprite->x = 40;
    transitions.from(Value(sprite), Table::of({{"x", 0}, {"alpha", 0}, {"time", 100}, {"delay", 200}}));
    // The given values are written inside from() itself, before the delay of 200 ms has passed, so
    // the target does not show its old state while waiting.
    EXPECT_EQ(sprite->x, 0);
    EXPECT_EQ(sprite->alpha, 0);
    run(250);
    // 200 ms of delay and half of the 100 ms move: x is halfway from 0 back to 40.
    EXPECT_NEAR(sprite->x, 20, 1e-6);
    run(100);
    EXPECT_EQ(sprite->x, 40);
    EXPECT_EQ(sprite->alpha, 1);

    auto record = Table::of({{"y", 10}});
    // With delta, the start is an offset from the current value, 10 - 10 = 0, and the move ends at
    // the 10 the field held before.
    transitions.from(Value(record), Table::of({{"y", -10}, {"delta", true}, {"time", 100}}));
    EXPECT_EQ(record->get("y"), Value(0));
    run(200);
    EXPECT_EQ(record->get("y"), Value(10));
}

TEST_F(TransitionsTest, PauseHoldsTheValueAndResumeContinues) {
    auto record = Table::of({{"x", 0}});
    auto handle =
        transitions.to(Value(record), Table::of({{"x", 100}, {"time", 1000}, {"onComplete", note("done")}}));
    run(500);
    EXPECT_TRUE(transitions.pause(handle));
    // A second pause reports false because nothing changes.
    EXPECT_FALSE(transitions.pause(handle));
    run(2000);
    EXPECT_NEAR(record->get("x").asNumber(), 50, 1e-6);
    EXPECT_TRUE(handle->isPaused());
    EXPECT_TRUE(transitions.resume(handle));
    // The 500 ms run before the pause still count, so 250 more make 750 of 1000 and x reaches 75.
    // The 2000 ms spent paused are left out.
    run(250);
    EXPECT_NEAR(record->get("x").asNumber(), 75, 1e-6);
    run(250);
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
}

TEST_F(TransitionsTest, PauseDuringTheDelayKeepsTheDelayLeft) {
    auto record = Table::of({{"x", 0}});
    auto handle = transitions.to(
        Value(record), Table::of({{"x", 100}, {"time", 100}, {"delay", 400}, {"onStart", note("start")}}));
    run(300);
    transitions.pause(Value(handle));
    run(1000);
    transitions.resume(Value(handle));
    // 300 of the 400 ms delay had passed before the pause, so 100 are left. The first half of them
    // must not trigger onStart.
    run(50);
    EXPECT_TRUE(calls.empty());
    run(50);
    EXPECT_EQ(calls, (std::vector<std::string>{"start"}));
}

TEST_F(TransitionsTest, PauseResumeAndCancelByTagTargetAndAll) {
    auto a = Table::of({{"x", 0}});
    auto b = Table::of({{"x", 0}});
    auto a1 =
        transitions.to(Value(a), Table::of({{"x", 10}, {"tag", "menu"}, {"onCancel", note("a1", Value(a))}}));
    auto a2 = transitions.to(Value(a), Table::of({{"y", 10}, {"onCancel", note("a2", Value(a))}}));
    auto b1 =
        transitions.to(Value(b), Table::of({{"x", 10}, {"tag", "menu"}, {"onCancel", note("b1", Value(b))}}));
    auto b2 = transitions.to(Value(b), Table::of({{"y", 10}, {"onCancel", note("b2", Value(b))}}));

    // A string selects by tag, here a1 and b1 although they have different targets. The return
    // value is the number of transitions that changed.
    EXPECT_EQ(transitions.pause(Value("menu")), 2);
    EXPECT_TRUE(a1->isPaused() && b1->isPaused() && !a2->isPaused());
    EXPECT_EQ(transitions.resume(Value("menu")), 2);
    // A table selects by target, which takes b1 and b2 whatever their tags.
    EXPECT_EQ(transitions.pause(Value(b)), 2);
    // Nil selects all of them, but just the two that are paused count as resumed.
    EXPECT_EQ(transitions.resume(Value()), 2);
    EXPECT_EQ(transitions.pause(Value("")), 0) << "untagged transitions have no tag to match";
    // A number is neither a tag nor a target, so it matches nothing and is not an error.
    EXPECT_EQ(transitions.cancel(Value(3)), 0);

    EXPECT_EQ(transitions.cancel(Value("menu")), 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
    // One, not two: a1 has the same target but went with the "menu" tag above.
    EXPECT_EQ(transitions.cancel(Value(a)), 1);
    EXPECT_EQ(transitions.cancel(Value(a1)), 0) << "a cancelled transition is not cancelled twice";
    EXPECT_EQ(transitions.cancel(Value()), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
    EXPECT_EQ(transitions.cancel(Value("none")), 0);
    run(1000);
    EXPECT_EQ(a->get("x"), Value(0)) << "cancelled transitions leave the values where they were";
}

TEST_F(TransitionsTest, CompletedTransitionsIgnorePauseResumeAndCancel) {
    auto record = Table::of({{"x", 0}});
    auto handle = transitions.to(
        Value(record),
        Table::of({{"x", 1}, {"time", 100}, {"onCancel", note("cancel")}, {"onComplete", note("done")}}));
    run(200);
    EXPECT_FALSE(transitions.pause(handle));
    EXPECT_FALSE(transitions.resume(handle));
    // The transition is already finished, so cancel() does nothing and onCancel stays silent;
    // otherwise one transition would report both endings.
    EXPECT_FALSE(transitions.cancel(handle));
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
}

TEST_F(TransitionsTest, CallbacksMayStartAndCancelTransitions) {
    auto record = Table::of({{"x", 0}});
    // A chain: each completion starts the next leg.
    transitions.to(
        Value(record),
        Table::of({{"x", 10}, {"time", 100}, {"onComplete", Value([this, record](const Args&) -> Args {
                                                  // Started from within the update that finished the
                                                  // first leg. It takes 10 as its start value and is
                                                  // not advanced in that same update.
                                                  transitions.to(Value(record),
                                                                 Table::of({{"x", 0},
                                                                            {"time", 100},
                                                                            {"onComplete", note("back")}}));
                                                  return {};
                                              })}}));
    run(100);
    EXPECT_EQ(record->get("x"), Value(10)) << "the new leg moves from the next update on";
    run(50);
    EXPECT_NEAR(record->get("x").asNumber(), 5, 1e-6);
    run(100);
    EXPECT_EQ(record->get("x"), Value(0));
    EXPECT_EQ(calls, (std::vector<std::string>{"back"}));

    // A cancel callback that starts a replacement: cancel-all does not reach what it starts.
    calls.clear();
    transitions.to(
        Value(record),
        Table::of({{"x", 50}, {"onCancel", Value([this, record](const Args&) -> Args {
                                   transitions.to(
                                       Value(record),
                                       Table::of(
                                           {{"x", 20}, {"time", 100}, {"onComplete", note("replacement")}}));
                                   return {};
                               })}}));
    // The replacement is added while cancel() is still at work. It must go through the transitions
    // that existed at the call, or it would cancel the new one as well and count it.
    EXPECT_EQ(transitions.cancel(Value()), 1);
    run(200);
    EXPECT_EQ(record->get("x"), Value(20));
    EXPECT_EQ(calls, (std::vector<std::string>{"replacement"}));

    // A transition cancelling itself from onStart never moves its target.
    TransitionHandlePtr self;
    self = transitions.to(Value(record),
                          Table::of({{"x", 99}, {"onStart", Value([this, &self](const Args&) -> Args {
                                                     // self is captured by reference and is filled in
                                                     // when to() returns, so onStart has to come from a
                                                     // later update and not from inside to().
                                                     transitions.cancel(self);
                                                     return {};
                                                 })}}));
    run(1000);
    // Still the 20 left by the replacement: the transition has to check that it is active after
    // onStart, before it writes anything.
    EXPECT_EQ(record->get("x"), Value(20));
}

TEST_F(TransitionsTest, FunctionEasingsAreCalledAndKeepTheirOwnEndValue) {
    // Up and back down: the value at the end of the time is the start value.
    Value zigZag([](const Args& a) -> Args {
        double t = a[0].asNumber(), d = a[1].asNumber(), b = a[2].asNumber(), c = a[3].asNumber();
        double p = t / d;
        // Rises to b + c at half time and falls back to b at the end. With b = 1 and c = 0.2 that
        // is 1.2 after 500 ms and 1.0 after 1000.
        return {Value(b + c * (p < 0.5 ? 2 * p : 2 - 2 * p))};
    });
    auto record = Table::of({{"scale", 1}});
    transitions.to(Value(record), Table::of({{"scale", 1.2}, {"time", 1000}, {"transition", zigZag}}));
    run(500);
    EXPECT_NEAR(record->get("scale").asNumber(), 1.2, 1e-9);
    run(600);
    // A custom function has the last word on the final value, so the field is not forced to the
    // requested 1.2.
    EXPECT_NEAR(record->get("scale").asNumber(), 1.0, 1e-12);

    // The engine's own easings given as function values still end exactly.
    auto other = Table::of({{"v", 0.1}});
    // A function value made from one of the engine's easings is treated like its name, so the end
    // value is written exactly and not as the result of a sum.
    transitions.to(
        Value(other),
        Table::of({{"v", 0.7}, {"time", 100}, {"transition", engine::easing::functionValue("outBack")}}));
    run(200);
    EXPECT_EQ(other->get("v"), Value(0.7));
}

TEST_F(TransitionsTest, UnknownEasingNamesFallBackToLinearWithAWarning) {
    std::vector<std::string> lines;
    auto previous =
        engine::log::setSink([&](engine::log::Level, std::string_view m) { lines.emplace_back(m); });
    engine::log::setConsoleEnabled(false);
    auto record = Table::of({{"x", 0}});
    transitions.to(Value(record), Table::of({{"x", 100}, {"time", 1000}, {"transition", "wobbly"}}));
    // Put back before the first ASSERT, which can leave the test early: the sink refers to the
    // local vector and must not outlive it.
    engine::log::setSink(previous);
    engine::log::setConsoleEnabled(true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("wobbly"), std::string::npos);
    // Half the time gives half the way, which is the linear fallback at work.
    run(500);
    EXPECT_NEAR(record->get("x").asNumber(), 50, 1e-6);
}

TEST_F(TransitionsTest, TransitionsOnOneFieldAllRunAndTheNewestWins) {
    auto record = Table::of({{"x", 0}});
    auto older = transitions.to(Value(record), Table::of({{"x", 100}, {"time", 1000}}));
    transitions.to(Value(record), Table::of({{"x", -100}, {"time", 1000}}));
    run(500);
    // Both write x in each update, the older one first, so the newer one's value stays. Exactly
    // -50 at half time also means that its start of 0 was read before the older one had moved the
    // field.
    EXPECT_NEAR(record->get("x").asNumber(), -50, 1e-6);
    EXPECT_TRUE(older->isActive());
    EXPECT_EQ(transitions.transitionsOf(Value(record)).size(), 2u);
}

TEST_F(TransitionsTest, ZeroTimeCompletesOnTheNextUpdate) {
    auto record = Table::of({{"x", 0}});
    transitions.to(Value(record), Table::of({{"x", 7}, {"time", 0}, {"onComplete", note("done")}}));
    // to() does not write the field itself, not even when there is no time to wait.
    EXPECT_EQ(record->get("x"), Value(0));
    run(kFrame);
    EXPECT_EQ(record->get("x"), Value(7));
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
}

TEST_F(TransitionsTest, BadTargetsAndParametersAreClearErrors) {
    // Numbers and nil have no fields to animate, and a missing parameter table is refused as well.
    EXPECT_THROW(transitions.to(Value(3), Table::of({{"x", 1}})), engine::ValueError);
    EXPECT_THROW(transitions.from(Value(), Table::of({{"x", 1}})), engine::ValueError);
    EXPECT_THROW(transitions.to(Value(Table::make()), nullptr), engine::ValueError);
    // Non-numeric and non-finite values are not animated; reserved keys are not fields.
    auto record = Table::of({{"x", 0}});
    transitions.to(Value(record), Table::of({{"x", std::nan("")}, {"name", "pan"}, {"time", 100}}));
    run(200);
    EXPECT_EQ(record->get("x"), Value(0));
    EXPECT_FALSE(record->has("name"));
    // time is a finite number like any field value, so it is its being reserved that keeps it off
    // the record.
    EXPECT_FALSE(record->has("time"));
}

TEST_F(TransitionsTest, AThrowingCallbackLeavesTheOthersToTheNextCall) {
    auto a = Table::of({{"x", 0}});
    auto b = Table::of({{"x", 0}});
    int thrown = 0;
    transitions.to(Value(a),
                   Table::of({{"x", 1}, {"time", 100}, {"onComplete", Value([&](const Args&) -> Args {
                                                            ++thrown;
                                                            throw std::runtime_error("callback failed");
                                                        })}}));
    transitions.to(Value(b), Table::of({{"x", 1}, {"time", 100}, {"onComplete", note("b done")}}));
    EXPECT_THROW(transitions.update(100), std::runtime_error);
    // The end value is written before onComplete is called, so it holds even if the callback
    // throws.
    EXPECT_EQ(a->get("x"), Value(1));
    EXPECT_TRUE(calls.empty());
    // The same time again finishes what the exception cut short. The thrower was marked as
    // complete before its callback ran, so it is not called a second time.
    transitions.update(100);
    EXPECT_EQ(thrown, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b done"}));
    EXPECT_EQ(b->get("x"), Value(1));
    EXPECT_TRUE(transitions.activeTransitions().empty());
}

} // namespace

TEST_F(TransitionsTest, ADissolveCrossFadesTheSourceIntoTheDestination) {
    auto from = std::make_shared<Sprite>(), to = std::make_shared<Sprite>();
    Sprite &source = *from, &destination = *to;
    source.alpha = 0.8;
    // One transition drives both objects: the source goes from its own alpha to 0 while the
    // destination goes from 0 to 1.
    auto t = transitions.dissolve(Value(from), Value(to), 200);
    EXPECT_DOUBLE_EQ(destination.alpha, 0) << "the destination is transparent at once";
    run(100);
    // Halfway, the source has half of its 0.8 left, so the fade scales the alpha it found and does
    // not assume 1.
    EXPECT_NEAR(source.alpha, 0.4, 1e-9);
    EXPECT_NEAR(destination.alpha, 0.5, 1e-9);
    EXPECT_EQ(transitions.transitionsOf(Value(to)).size(), 1u) << "it counts as the destination's too";
    run(100);
    EXPECT_DOUBLE_EQ(source.alpha, 0);
    EXPECT_DOUBLE_EQ(destination.alpha, 1);
    EXPECT_FALSE(t->isActive());
}

TEST_F(TransitionsTest, ADelayedDissolveLeavesTheSourceAloneUntilItStartsAndCancelsByEitherObject) {
    auto from = std::make_shared<Sprite>(), to = std::make_shared<Sprite>();
    Sprite &source = *from, &destination = *to;
    // A fade of 100 ms after a delay of 100 ms.
    transitions.dissolve(Value(from), Value(to), 100, 100);
    run(50);
    EXPECT_DOUBLE_EQ(source.alpha, 1);
    // As with from(), the destination is hidden at the call, without waiting for the delay.
    EXPECT_DOUBLE_EQ(destination.alpha, 0);
    source.alpha = 0.5; // read when the fade begins
    run(100);
    // 150 ms in all, so the fade is half done and 0.5 has become 0.25. An alpha read at the call
    // would give 0.5 here.
    EXPECT_NEAR(source.alpha, 0.25, 1e-9);
    // Cancelling through the destination ends the whole dissolve, the source's half included, and
    // counts as one.
    EXPECT_EQ(transitions.cancel(Value(to)), 1);
    EXPECT_TRUE(transitions.activeTransitions().empty());
    EXPECT_THROW(transitions.dissolve(Value(from), Value(3), 100), engine::ValueError);
}
