/*
 * Checks the fading of an object's fill between two colours, run on a headless clock. A transition
 * moves the target's colorScale from 0 to 1 through a replaceable callback, and the fill is
 * repainted along the way. The tests look at the fill at chosen times, at the completion call, and
 * at the colour record itself, whose channel writes repaint at once.
 */
#include "qvlibrary/QVColorTransition.hpp"

#include "QVTimeTestSupport.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Color;
using engine::Value;
using qv::QVColorTransition;

namespace {

class QVColorTransitionTest : public qvtimetest::HeadlessTime {
protected:
    static Color fill(const engine::Rect& r) { return r.fill().color; }
};

TEST_F(QVColorTransitionTest, DefaultsGoFromOpaqueWhiteToOpaqueBlackInOneSecond) {
    auto r = std::make_shared<engine::Rect>(10, 10);
    int completes = 0;
    QVColorTransition::colorTransition(Value(r), {1, 1, 1, 1}, {0, 0, 0, 1}, 1000, 0, {},
                                       Value([&](const Args&) -> Args {
                                           ++completes;
                                           return {};
                                       }));
    advanceTo(500);
    // Half of the 1000 ms has passed, so red is halfway from 1 to 0, while alpha is 1 in both
    // colours and stays there.
    EXPECT_NEAR(fill(*r).r, 0.5, 1e-6);
    EXPECT_NEAR(fill(*r).a, 1, 1e-6);
    advanceTo(1000);
    EXPECT_NEAR(fill(*r).g, 0, 1e-6);
    EXPECT_EQ(completes, 1);
}

TEST_F(QVColorTransitionTest, AlphaFollowsOnlyWhenBothColoursHaveIt) {
    auto r = std::make_shared<engine::Rect>(10, 10);
    // The second colour has no alpha, so alpha does not move: the first colour's 0.5 is still
    // there at the end.
    QVColorTransition::colorTransition(Value(r), {1, 0, 0, 0.5}, {0, 0, 1}, 100);
    advanceTo(100);
    EXPECT_NEAR(fill(*r).a, 0.5, 1e-6);
    EXPECT_NEAR(fill(*r).b, 1, 1e-6);

    auto s = std::make_shared<engine::Rect>(10, 10);
    s->setFillColor({0.2, 0.2, 0.2, 0.3});
    // The other way round: the start colour has no alpha, so the end alpha of 0 is not used and
    // the shape keeps its own 0.3. This transition starts at 100 and ends at 200.
    QVColorTransition::colorTransition(Value(s), {1, 1, 1}, {0, 0, 0, 0}, 100);
    advanceTo(200);
    EXPECT_NEAR(fill(*s).a, 0.3, 1e-6); // never painted
    EXPECT_NEAR(fill(*s).r, 0, 1e-6);
}

TEST_F(QVColorTransitionTest, ObjectWithoutFillStillCompletes) {
    // A group has no fill to paint, yet the completion call must come, as callers may wait for it.
    auto g = std::make_shared<engine::Group>();
    int completes = 0;
    QVColorTransition::colorTransition(Value(g), {1, 1, 1, 1}, {0, 0, 0, 1}, 100, 0, {},
                                       Value([&](const Args&) -> Args {
                                           ++completes;
                                           return {};
                                       }));
    advanceTo(200);
    EXPECT_EQ(completes, 1);
}

TEST_F(QVColorTransitionTest, TheCallbackCanBeReplaced) {
    auto saved = QVColorTransition::callback();
    engine::TablePtr seen;
    // callback() gives a reference to a shared hook. The replacement captures locals of this test,
    // so the saved one must be put back before they go out of scope.
    QVColorTransition::callback() = [&](const Value& target, const engine::TablePtr& params) -> Value {
        seen = params;
        EXPECT_DOUBLE_EQ(target.asObject()->get("colorScale").asNumber(), 0);
        return Value();
    };
    auto r = std::make_shared<engine::Rect>(10, 10);
    QVColorTransition::colorTransition(Value(r));
    QVColorTransition::callback() = saved;
    ASSERT_TRUE(seen);
    EXPECT_DOUBLE_EQ(seen->get("colorScale").asNumber(), 1);
    // Only the object was passed, so 1000 is the default duration.
    EXPECT_DOUBLE_EQ(seen->get("time").asNumber(), 1000);
    EXPECT_TRUE(seen->get("transition").isFunction());
}

TEST_F(QVColorTransitionTest, ColourRecordRepaintsOnEveryChannelWrite) {
    struct Holder : qv::ColorTransitionable {};
    Holder holder;
    auto r = std::make_shared<engine::Rect>(10, 10);
    QVColorTransition::addFeaturesTo(holder, Value(r));
    // Channels are keyed "1" to "4" for red, green, blue and alpha. Writing one repaints at once
    // and leaves the others as they were.
    holder.colorTransition->set("2", Value(0.25));
    EXPECT_NEAR(fill(*r).g, 0.25, 1e-6);
    EXPECT_NEAR(fill(*r).r, 1, 1e-6);
    // A key outside the four channels is not taken, and set reports that with false.
    EXPECT_FALSE(holder.colorTransition->set("5", Value(0.1)));
    // Alpha reads as nil for as long as no alpha has been given.
    EXPECT_TRUE(holder.colorTransition->get("alpha").isNil());
    holder.setColor({0.1, 0.2, 0.3});
    EXPECT_NEAR(fill(*r).b, 0.3, 1e-6);
    holder.colorTransition->set("4", Value(0.4));
    EXPECT_NEAR(fill(*r).a, 0.4, 1e-6);
    EXPECT_NEAR(fill(*r).r, 0.1, 1e-6);
}

} // namespace
