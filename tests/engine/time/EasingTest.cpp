/*
 * Checks easing curves called with elapsed time, duration, start value and change in value, where
 * a call at the full duration gives start plus change. Curves are mostly fetched by name, then
 * tested at their ends, at sample points along the way, and when wrapped as an engine::Value and
 * turned back into a function pointer. The tests share no state, so they can run in any order.
 */
#include "engine/time/Easing.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <set>
#include <string>

namespace {

namespace easing = engine::easing;

TEST(EasingTest, EveryEasingHitsItsEndPointsExactly) {
    struct Range {
        double d, b, c;
    };
    const Range ranges[] = {{1000, 0, 1}, {300, 0.1, 0.2}, {1, -50, 320.7}, {480, 1, 0.1}, {16.5, 3, -3}};
    // The loop below visits just what names() lists, so a name dropped from that list would go
    // unnoticed without this count.
    ASSERT_EQ(easing::names().size(), 41u);
    for (const auto& name : easing::names()) {
        auto f = easing::find(name);
        ASSERT_NE(f, nullptr) << name;
        for (const auto& r : ranges) {
            SCOPED_TRACE(name + " d=" + std::to_string(r.d));
            EXPECT_EQ(f(0, r.d, r.b, r.c), r.b);
            // Compared with EXPECT_EQ, not a tolerance: a curve has to return b + c itself at the
            // end, with no rounding left over from its formula.
            EXPECT_EQ(f(r.d, r.d, r.b, r.c), r.b + r.c);
            EXPECT_EQ(f(-10, r.d, r.b, r.c), r.b) << "before the start";
            EXPECT_EQ(f(r.d * 2, r.d, r.b, r.c), r.b + r.c) << "after the end";
            // With d = 0 the time is both at the start and at the end. The end wins, and t / d
            // must not turn into 0 / 0.
            EXPECT_EQ(f(0, 0, r.b, r.c), r.b + r.c) << "zero duration";
            double mid = f(r.d / 2, r.d, r.b, r.c);
            EXPECT_TRUE(std::isfinite(mid));
        }
    }
}

TEST(EasingTest, KnownValuesAlongTheCurves) {
    struct Case {
        const char* name;
        // Fraction of the duration: 0.25 becomes t = 50 of the 200 used in the calls below.
        double p;
        double expected; // on the unit range
    };
    // The combined curves follow from the simple ones. outInQuad at 0.25 is outQuad at 0.5,
    // halved: 0.75 / 2 = 0.375. inBounce mirrors outBounce: 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {"linear", 0.25, 0.25},
        {"inQuad", 0.5, 0.25},
        {"outQuad", 0.5, 0.75},
        {"inOutQuad", 0.25, 0.125},
        {"outInQuad", 0.25, 0.375},
        {"inCubic", 0.5, 0.125},
        {"outCubic", 0.5, 0.875},
        {"inQuart", 0.5, 0.0625},
        {"inQuint", 0.5, 0.03125},
        {"inSine", 0.5, 1 - std::cos(std::numbers::pi / 4)},
        {"outSine", 0.5, std::sin(std::numbers::pi / 4)},
        {"inOutSine", 0.5, 0.5},
        {"inExpo", 0.5, std::pow(2.0, -5)},
        {"outExpo", 0.5, 1 - std::pow(2.0, -5)},
        {"inCirc", 0.5, 1 - std::sqrt(0.75)},
        {"outCirc", 0.5, std::sqrt(0.75)},
        {"outBounce", 0.5, 0.765625},
        {"inBounce", 0.5, 0.234375},
        {"inOutBounce", 0.5, 0.5},
        {"inOutElastic", 0.5, 0.5},
        {"outBack", 0.5, 1.0876975},
        {"inOutBack", 0.25, -0.09968184375},
        {"inOutElastic", 0.25,
         -0.5 * std::pow(2.0, -5) * std::sin((-0.5 - 0.1125) * 2 * std::numbers::pi / 0.45)},
        {"inElastic", 0.5, -std::pow(2.0, -5) * std::sin((-0.5 - 0.075) * 2 * std::numbers::pi / 0.3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = easing::find(c.name);
        ASSERT_NE(f, nullptr);
        EXPECT_NEAR(f(c.p * 200, 200, 0, 1), c.expected, 1e-9);
        // The same point on a range from 10 to 12 shows that b shifts and c scales the curve:
        // inQuad at 0.5 gives 10 + 2 * 0.25 = 10.5.
        EXPECT_NEAR(f(c.p * 200, 200, 10, 2), 10 + 2 * c.expected, 1e-9);
    }
    // Back and elastic overshoot their range.
    EXPECT_LT(easing::inBack(0.2, 1, 0, 1), 0);
    EXPECT_GT(easing::outBack(0.8, 1, 0, 1), 1);
    EXPECT_GT(easing::outElastic(0.1, 1, 0, 1), 1);
}

TEST(EasingTest, LookupAcceptsPrefixedAndLongNames) {
    struct Case {
        const char* asked;
        easing::EasingFunction expected;
    };
    const Case cases[] = {
        {"easing.outQuad", easing::outQuad},   {"outCircular", easing::outCirc},
        {"inOutQuadratic", easing::inOutQuad}, {"easing.inOutQuadratic", easing::inOutQuad},
        {"inExponential", easing::inExpo},     {"outSinusoidal", easing::outSine},
        {"outInQuartic", easing::outInQuart},  {"inQuintic", easing::inQuint},
        {"easing.linear", easing::linear},     {"outBack", easing::outBack},
    };
    for (const auto& c : cases)
        EXPECT_EQ(easing::find(c.asked), c.expected) << c.asked;
    // Matching is case-sensitive and covers the whole name: a family without its direction, a bare
    // prefix, or a long name with a trailing letter finds nothing.
    for (const char* unknown : {"", "quad", "easing.", "Linear", "inWobble", "outCircularX"})
        EXPECT_EQ(easing::find(unknown), nullptr) << unknown;
}

TEST(EasingTest, FunctionValuesAreStableAndCallable) {
    engine::Value a = easing::functionValue("outQuad");
    engine::Value b = easing::functionValue("easing.outQuad");
    ASSERT_TRUE(a.isFunction());
    EXPECT_EQ(a, b);
    // The way back from a Value works for the engine's own easings. Any other function, like the
    // lambda at the end of this test, gives nullptr, which lets a caller tell the two apart.
    EXPECT_EQ(easing::fromValue(a), easing::outQuad);
    EXPECT_NEAR(a.call1({50, 100, 0, 1}).asNumber(), 0.75, 1e-12);
    EXPECT_TRUE(easing::functionValue("nothing").isNil());
    EXPECT_EQ(easing::fromValue(engine::Value([](const engine::Args&) { return engine::Args{}; })), nullptr);
}

} // namespace
