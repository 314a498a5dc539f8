/*
 * Checks the easing combinators, which take easing functions or numbers and return a new easing
 * called with (time, T, f, d). Here T is the duration, f the start value and d the change, so a
 * plain easing runs from f to f + d. Tables of hand-worked values cover the results, and further
 * tests cover arguments rejected at build time. The last two run easings in the engine's own
 * argument order and inside real transitions.
 */
#include "qvlibrary/QVEasing.hpp"

#include "engine/core/Log.hpp"
#include "engine/time/Easing.hpp"
#include "engine/time/Transitions.hpp"
#include "qvlibrary/QVAssert.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::Value;
using qv::EasingFunction;
using qv::QVEasing;

namespace {

// With the default arguments a plain easing runs from 10 to 30, so an eased fraction p reads as 10
// + 20p.
double at(const EasingFunction& e, double time, double T = 100, double f = 10, double d = 20) {
    return e.call1({time, T, f, d}).asNumber();
}

// These are looked up while the program starts, before any test's set-up, so functionValue has to
// work by then.
const EasingFunction linear = engine::easing::functionValue("linear");
const EasingFunction inQuad = engine::easing::functionValue("inQuad");
const EasingFunction outQuad = engine::easing::functionValue("outQuad");

// The loop easings go out in the first half and back in the second. At 25, loopEasing(inQuad) is
// halfway out: 0.5 squared is 0.25, giving 15. Phases shift the time and wrap within T: -30 at
// time 0 reads linear at 70, giving 24. A phase of 0 also wraps time T back to 0, hence 10 and not
// 30.
TEST(QVEasingTest, CombinatorValuesAtTheirTellingTimes) {
    // Concatenation gives each easing its own full run. With fraction 0.2 the first ends at time
    // 20 on 30. Time 60 is then (60 - 20) / 80 = 0.5 of the second, and mirrored linear gives 20
    // there.
    struct Case {
        std::string name;
        EasingFunction easing;
        double time;
        double expected;
    };
    // T = 100, f = 10, d = 20 throughout.
    const Case cases[] = {
        {"continuousLoop at 0", QVEasing::continuousLoop(), 0, 10},
        {"continuousLoop at T/2", QVEasing::continuousLoop(), 50, 30},
        {"continuousLoop at T", QVEasing::continuousLoop(), 100, 10},
        {"constantFrom", QVEasing::constantFrom(), 70, 10},
        {"constant", QVEasing::constant(3), 70, 3},
        {"loopEasing at 0", QVEasing::loopEasing(inQuad), 0, 10},
        {"loopEasing at T/2", QVEasing::loopEasing(inQuad), 50, 30},
        {"loopEasing at T", QVEasing::loopEasing(inQuad), 100, 10},
        {"loopEasing at T/4", QVEasing::loopEasing(inQuad), 25, 15},
        {"phaseEasing 0 at T is e at 0", QVEasing::phaseEasing(linear, 0), 100, 10},
        {"phaseEasing 30", QVEasing::phaseEasing(linear, 30), 0, 16},
        {"phaseEasing -30 wraps", QVEasing::phaseEasing(linear, -30), 0, 24},
        {"phaseFracEasing -0.25 wraps", QVEasing::phaseFracEasing(linear, -0.25), 0, 25},
        {"reverseEasing", QVEasing::reverseEasing(inQuad), 100, 10},
        {"reverseEasing at 0", QVEasing::reverseEasing(inQuad), 0, 30},
        {"mirrorEasing at 0", QVEasing::mirrorEasing(inQuad), 0, 30},
        {"mirrorEasing at T", QVEasing::mirrorEasing(inQuad), 100, 10},
        {"zigZag at T/2", QVEasing::zigZagEasings(outQuad, inQuad), 50, 30},
        {"zigZag at T", QVEasing::zigZagEasings(outQuad, inQuad), 100, 10},
        {"zigZag first half", QVEasing::zigZagEasings(outQuad, inQuad), 25, 25},
        {"concat at the fraction", QVEasing::concatEasingsFrac(linear, QVEasing::mirrorEasing(linear), 0.2),
         20, 30},
        {"concat after", QVEasing::concatEasingsFrac(linear, QVEasing::mirrorEasing(linear), 0.2), 60, 20},
        {"concat default half", QVEasing::concatEasingsFrac(linear, linear), 25, 20},
        {"chop over 0..1 is the easing", QVEasing::chopEasing(inQuad, 0, 1), 30, 10 + 20 * 0.09},
        {"chop second half of inQuad", QVEasing::chopEasing(inQuad, 0.5, 1), 0, 10},
        {"chop second half of inQuad at T", QVEasing::chopEasing(inQuad, 0.5, 1), 100, 30},
        {"chop of a flat stretch", QVEasing::chopEasing(QVEasing::constantFrom(), 0.2, 0.6), 40, 10},
        {"bezier 0 1 is linear", QVEasing::bezier1D({0, 1}), 30, 16},
        {"bezier 0 0 1 is u squared", QVEasing::bezier1D({0, 0, 1}), 30, 10 + 20 * 0.09},
        {"bezier single value", QVEasing::bezier1D({0.5}), 80, 20},
        {"bezier cubic ends", QVEasing::bezier1D({0, 0.3, 0.9, 1}), 100, 30},
    };
    // A chopped easing is rescaled to run from f to f + d. The second half of inQuad covers 0.25
    // to 1, so its start maps to 10 and its end to 30. A stretch with no change has nothing to
    // rescale and gives f. The tolerance allows for rounding in these divisions.
    for (const Case& c : cases)
        EXPECT_NEAR(at(c.easing, c.time), c.expected, 1e-9) << c.name;
}

TEST(QVEasingTest, ZigZagAtTimeOneOfOneGivesTheRestValue) {
    auto pulse = QVEasing::zigZagEasings(outQuad, inQuad);
    // A pulse with T = 1 must end on its start value 1, not on the peak 1.2.
    EXPECT_DOUBLE_EQ(pulse.call1({1, 1, 1, 0.2}).asNumber(), 1);
}

TEST(QVEasingTest, BezierMatchesTheBernsteinForm) {
    auto e = QVEasing::bezier1D({0.1, 0.8, -0.4, 1.2});
    for (double u : {0.0, 0.2, 0.5, 0.9}) {
        const double v = 1 - u;
        const double b = 0.1 * v * v * v + 3 * 0.8 * u * v * v + 3 * -0.4 * u * u * v + 1.2 * u * u * u;
        EXPECT_NEAR(at(e, u * 100, 100, 0, 1), b, 1e-12) << u;
    }
}

TEST(QVEasingTest, ChopEasing1DFixesItsRangeWhenBuilt) {
    auto e = QVEasing::chopEasing1D(inQuad, 0.5, 1, 100, 10, 20);
    // Only time and duration are passed here, since f and d were fixed at construction. At time 50
    // the chop reads inQuad at 0.75: (0.5625 - 0.25) / 0.75 is about 0.417, giving about 18.33.
    EXPECT_NEAR(e.call1({0, 100}).asNumber(), 10, 1e-9);
    EXPECT_NEAR(e.call1({100, 100}).asNumber(), 30, 1e-9);
    EXPECT_NEAR(e.call1({50, 100}).asNumber(), at(QVEasing::chopEasing(inQuad, 0.5, 1), 50), 1e-9);
}

// Bad arguments must fail in the builder, not later in the middle of a transition. Unlike
// chopEasing, which returns f for a flat stretch, chopEasing1D refuses one. The messages are
// compared whole, including how the numbers are printed.
TEST(QVEasingTest, DivisionsByZeroStopWhenTheEasingIsBuilt) {
    struct Case {
        std::string name;
        std::function<void()> build;
        std::string message;
    };
    const Case cases[] = {
        {"concat fraction 0", [] { QVEasing::concatEasingsFrac(linear, linear, 0); },
         "ERROR : QVEasing : concatEasingsFrac - fraction must lie strictly between 0 and 1, got 0"},
        {"concat fraction 1", [] { QVEasing::concatEasingsFrac(linear, linear, 1); },
         "ERROR : QVEasing : concatEasingsFrac - fraction must lie strictly between 0 and 1, got 1"},
        {"chop1D over a flat stretch",
         [] { QVEasing::chopEasing1D(QVEasing::constantFrom(), 0.2, 0.6, 100, 0, 1); },
         "ERROR : QVEasing : chopEasing1D - the easing does not change between startFrac 0.2 and endFrac "
         "0.6, so it "
         "cannot be rescaled"},
        {"chop1D over nothing", [] { QVEasing::chopEasing1D(linear, 0.5, 0.5, 100, 0, 1); },
         "ERROR : QVEasing : chopEasing1D - the easing does not change between startFrac 0.5 and endFrac "
         "0.5, so it "
         "cannot be rescaled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.build();
            // Reached only when the builder returned normally, which would otherwise let the case
            // pass unnoticed.
            ADD_FAILURE() << "no assertion";
        } catch (const qv::AssertionError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(QVEasingTest, BuiltEasingsServeAsEngineTransitionEasings) {
    // The engine calls a function easing with (t, d, b, c), the same order.
    auto e = QVEasing::mirrorEasing(engine::easing::functionValue("outBounce"));
    // At time 0 the mirror reads outBounce at its end, so the result is the full change of 20.
    double viaEngineOrder = e.call1({0, 1000, 0, 20}).asNumber();
    EXPECT_DOUBLE_EQ(viaEngineOrder, 20);
}

TEST(QVEasingTest, TheFixedEasingsAreReachedByTheirNamesInTransitions) {
    std::vector<std::string> warnings;
    // The sink writes into a local vector, so it must be removed before the test returns.
    engine::log::setSink([&](engine::log::Level, std::string_view line) { warnings.emplace_back(line); });
    struct Case {
        const char* name;
        EasingFunction easing;
    };
    const Case cases[] = {{"continuousLoop", QVEasing::continuousLoop()}, {"constantFrom", QVEasing::constantFrom()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bare name and the "easing." form must both yield the very function that the builder
        // returns.
        EXPECT_EQ(engine::easing::functionValue(c.name), c.easing);
        EXPECT_EQ(engine::easing::functionValue(std::string("easing.") + c.name), c.easing);
        // A field moved by the name follows the easing through a whole run, to its last value.
        engine::Transitions transitions;
        auto target = engine::Table::of({{"alpha", 0}});
        transitions.to(Value(target), engine::Table::of({{"alpha", 1}, {"time", 1000}, {"transition", c.name}}));
        transitions.update(0);
        for (double t : {250.0, 500.0, 750.0, 1000.0}) {
            // update takes the running time, not a step. At 1000 both easings are back at 0, so
            // the field must end there and not jump to the requested 1.
            transitions.update(t);
            EXPECT_DOUBLE_EQ(target->get("alpha").asNumber(), at(c.easing, t, 1000, 0, 1)) << t;
        }
    }
    engine::log::setSink(nullptr);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

} // namespace
