/*
 * Checks the qv math helpers by feeding fixed inputs and comparing the results with hand-worked
 * values: bit operations on 1-based positions, factorials and primes, plane geometry, in-place
 * vector changes and random draws. The bit and geometry tests share no state. The two random tests
 * set the seed first, then judge many draws by range and average, not by exact values. Coordinates
 * follow the display system, with y growing downwards, so top is smaller than bottom.
 */
#include "qvlibrary/QVMath.hpp"

#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVUtil.hpp"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using engine::Point;
using engine::Table;
using engine::Value;

namespace {

// Bit positions count from 1 at the lowest bit, so 5 (binary 101) has bits 1 and 3 set. Only a
// real true sets a bit: bitMask(true, 1, "x", true) gives 1 + 8 = 9, and setBit(7, 3, 1) clears
// bit 3, giving 7 - 4 = 3. xandBit yields 1 when both sides are equal, so a clear bit 1 in 6
// combined with false becomes set and gives 7. The 2^52 case needs a field wider than 32 bits.
TEST(QVMathTest, BitExamples) {
    struct Case {
        const char* what;
        qv::BitField result, expected;
    };
    const Case cases[] = {
        {"bitMask(true, false, true)", qv::bitMask({true, false, true}), 5},
        {"bitMask(true, 1, 'x', true)", qv::bitMask(engine::Args{true, 1, "x", true}), 9},
        {"setBit(5, 2, true)", qv::setBit(5, 2, true), 7},
        {"setBit(7, 3, 1)", qv::setBit(7, 3, 1), 3},
        {"xorBit(7, 1, true)", qv::xorBit(7, 1, true), 6},
        {"xandBit(6, 1, false)", qv::xandBit(6, 1, false), 7},
        {"andBit(7, 2, false)", qv::andBit(7, 2, false), 5},
        {"orBit(5, 2, true)", qv::orBit(5, 2, true), 7},
        {"orBit(5, 1, false)", qv::orBit(5, 1, false), 5},
        {"setBit(2^52, 53, false)", qv::setBit(qv::BitField{1} << 52, 53, false), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_FALSE(qv::getBit(5, 2));
    EXPECT_TRUE(qv::getBit(5, 3));
    // A custom rule sees the current bit and the value.
    const auto flip = [](int bit, const Value&) { return 1 - bit; };
    // Bit 3 of 5 is 1, the rule turns it into 0, and 5 - 4 leaves 1.
    EXPECT_EQ(qv::modifyBit(flip, 5, 3, Value()), 1u);
}

TEST(QVMathTest, BitRangeWalksAndChecksItsArguments) {
    using Walk = std::vector<std::pair<int, bool>>;
    // A single index is the last one and the walk starts at 1; with two indexes the first comes
    // first, and both ends are included.
    EXPECT_EQ(qv::bitRange(5, 3), (Walk{{1, true}, {2, false}, {3, true}}));
    EXPECT_EQ(qv::bitRange(5, 2, 3), (Walk{{2, false}, {3, true}}));

    // Returns the assertion text, or a fixed phrase when nothing was thrown, so a missing check
    // shows up as a readable mismatch. Other exception types pass through and fail the test.
    const auto message = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const qv::AssertionError& e) {
            return std::string(e.what());
        }
        return std::string("no assertion");
    };
    EXPECT_EQ(message([] { qv::bitRange(5, "a", 3); }), "QVMath : bitRange : ERROR : type error in argument "
                                                        "firstIndex : expected number, got \"a\" instead.");
    EXPECT_EQ(message([] { qv::bitRange(5, 4, 2); }),
              "QVMath : bitRange : ERROR : index interval [4,2] is empty.");
    // With one index given, the error must name lastIndex, since that is the role the lone
    // argument plays.
    EXPECT_EQ(
        message([] { qv::bitRange(5, Value()); }),
        "QVMath : bitRange : ERROR : type error in argument lastIndex : expected number, got nil instead.");
}

TEST(QVMathTest, FactorialAndPrimes) {
    EXPECT_DOUBLE_EQ(qv::factorial(0), 1);
    EXPECT_DOUBLE_EQ(qv::factorial(1), 1);
    EXPECT_DOUBLE_EQ(qv::factorial(5), 120);
    // Negative input gives 1, the same as 0, rather than an error.
    EXPECT_DOUBLE_EQ(qv::factorial(-3), 1);
    EXPECT_EQ(qv::nextPrime(0), 2);
    EXPECT_EQ(qv::nextPrime(1), 2);
    // The result is strictly greater than the argument, so a prime does not return itself.
    EXPECT_EQ(qv::nextPrime(2), 3);
    EXPECT_EQ(qv::nextPrime(7), 11);
    EXPECT_EQ(qv::nextPrime(112), 113);
    // From 113 on there is no answer, so callers have to handle an empty optional.
    EXPECT_EQ(qv::nextPrime(113), std::nullopt);
    EXPECT_DOUBLE_EQ(qv::kRadiansToDegrees * qv::kDegreesToRadians, 1);
}

TEST(QVMathTest, TrianglesRectanglesAndCircles) {
    const Point a{0, 0}, b{10, 0}, c{0, 10};
    EXPECT_TRUE(qv::pPointInTriangle({5, 5}, a, b, c)); // on the long edge
    EXPECT_TRUE(qv::pPointInTriangle({0, 0}, a, b, c)); // a corner
    EXPECT_TRUE(qv::pPointInTriangle({2, 2}, a, b, c));
    EXPECT_FALSE(qv::pPointInTriangle({5.01, 5.01}, a, b, c));
    // A triangle without area contains nothing, not even a point lying on its line.
    EXPECT_FALSE(qv::pPointInTriangle({1, 1}, {0, 0}, {1, 1}, {2, 2})); // degenerate

    // Corners going around and in reading order both cover the rectangle.
    EXPECT_TRUE(qv::pPointInRect({9, 1}, {0, 0}, {10, 0}, {10, 10}, {0, 10}));
    // The points (9, 1) and (1, 9) lie on opposite sides of the diagonal from (0, 0) to (10, 10),
    // so together they show that both halves are covered.
    EXPECT_TRUE(qv::pPointInRect({9, 1}, {0, 0}, {10, 0}, {0, 10}, {10, 10}));
    EXPECT_TRUE(qv::pPointInRect({1, 9}, {0, 0}, {10, 0}, {0, 10}, {10, 10}));
    EXPECT_FALSE(qv::pPointInRect({11, 5}, {0, 0}, {10, 0}, {0, 10}, {10, 10}));

    // The circle leaves out its boundary, unlike the triangle: 9 + 16 equals 25 and fails, while 9
    // + 15.21 passes.
    EXPECT_FALSE(qv::pPointInCircle({3, 4}, {0, 0}, 5)); // on the boundary
    EXPECT_TRUE(qv::pPointInCircle({3, 3.9}, {0, 0}, 5));

    // The fields run left, right, top, bottom.
    EXPECT_TRUE(qv::rectIntersectsRect({0, 10, 0, 10}, {10, 20, 0, 10})); // shared edge
    EXPECT_FALSE(qv::rectIntersectsRect({0, 10, 0, 10}, {10.5, 20, 0, 10}));
    EXPECT_FALSE(qv::rectIntersectsRect({0, 10, 0, 10}, {0, 10, 11, 20}));
}

TEST(QVMathTest, SegmentsAndDistances) {
    EXPECT_DOUBLE_EQ(qv::distanceBetweenTwoPoints({0, 0}, {3, 4}), 5);
    // The result is a fraction along the line, 0 at the first end and 1 at the second: 5 of 10
    // gives 0.5.
    EXPECT_DOUBLE_EQ(qv::closestPointOnLineU({5, 7}, {0, 0}, {10, 0}), 0.5);
    // The segment version clamps that fraction, so 1.5 becomes 1 and -0.5 becomes 0.
    EXPECT_EQ(qv::closestPointOnLineSegment({15, 3}, {0, 0}, {10, 0}), (Point{10, 0}));
    EXPECT_EQ(qv::closestPointOnLineSegment({-5, 3}, {0, 0}, {10, 0}), (Point{0, 0}));
    // Equal ends have zero length, which would mean dividing by zero; the shared end is the
    // answer.
    EXPECT_EQ(qv::closestPointOnLineSegment({4, 4}, {1, 1}, {1, 1}), (Point{1, 1}));
    EXPECT_DOUBLE_EQ(qv::distanceToLineSegment({5, 3}, {0, 0}, {10, 0}), 3);
    // A point inside the box still gets its distance to the nearest edge, here 1, not 0.
    EXPECT_DOUBLE_EQ(qv::distanceToBox({5, 1}, {0, 0}, {10, 0}, {0, 10}, {10, 10}), 1);
    EXPECT_DOUBLE_EQ(qv::distanceToBox({5, 12}, {0, 0}, {10, 0}, {0, 10}, {10, 10}), 2);
}

TEST(QVMathTest, ObjectRectangleOfADisplayObject) {
    auto group = std::make_shared<engine::Group>();
    group->setPosition(100, 0);
    auto rect = std::make_shared<engine::Rect>(100, 50);
    group->insert(rect);
    rect->setPosition(-100, 0); // centred on (0, 0) in content units

    // The rectangle is in content units, so the group's offset counts: 100 - 100 puts the centre
    // at 0, and half of 100 by 50 gives the edges.
    const auto r = qv::getObjectRect(*rect);
    EXPECT_DOUBLE_EQ(r.left, -50);
    EXPECT_DOUBLE_EQ(r.right, 50);
    EXPECT_DOUBLE_EQ(r.top, -25);
    EXPECT_DOUBLE_EQ(r.bottom, 25);
    EXPECT_EQ(r.v1, (Point{-50, -25}));
    EXPECT_EQ(r.v3, (Point{50, 25}));
    EXPECT_DOUBLE_EQ(qv::distanceToRect({60, 0}, r), 10);
    EXPECT_DOUBLE_EQ(qv::distanceToRect({0, -30}, r), 5);
}

TEST(QVMathTest, VectorsChangeInPlace) {
    Point v{1, 0};
    // The argument itself is changed and returned by reference, so callers needing the old vector
    // must copy it first.
    Point& same = qv::rotateVector(v, qv::kPi / 2);
    EXPECT_EQ(&same, &v);
    EXPECT_NEAR(v.x, 0, 1e-12);
    EXPECT_NEAR(v.y, 1, 1e-12);
    Point w{3, 4};
    EXPECT_DOUBLE_EQ(qv::vectorNorm(w), 5);
    qv::normalizeVector(w);
    EXPECT_DOUBLE_EQ(w.x, 0.6);
    EXPECT_DOUBLE_EQ(w.y, 0.8);
}

TEST(QVMathTest, WeightedDrawsFollowTheWeights) {
    qv::setRandomSeed(2024);
    const std::vector<qv::WeightedEntry> entries{{"zero", 0}, {"one", 1}, {"three", 3}};
    int one = 0, three = 0;
    for (int i = 0; i < 8000; ++i) {
        const Value drawn = qv::drawNumberFromDistribution(entries);
        // A zero weight must never be drawn; stopping here avoids thousands of repeated failures.
        ASSERT_NE(drawn, Value("zero"));
        if (drawn == Value("one"))
            ++one;
        else if (drawn == Value("three"))
            ++three;
    }
    EXPECT_EQ(one + three, 8000);
    // Weights 1 and 3 predict about 2000 and 6000 draws; the tolerance accepts between 1861 and
    // 2162 draws of "one".
    EXPECT_NEAR(static_cast<double>(three) / one, 3.0, 0.3);

    // With no entries, or with a total weight of zero, there is nothing to draw and the result is
    // nil.
    EXPECT_TRUE(qv::drawNumberFromDistribution(std::vector<qv::WeightedEntry>{}).isNil());
    EXPECT_TRUE(qv::drawNumberFromDistribution(std::vector<qv::WeightedEntry>{{"a", 0}, {"b", 0}}).isNil());
    // Entries may also come as a table of records with number and freq fields.
    const auto records = Table::list({Value(Table::of({{"number", 7}, {"freq", 2}}))});
    EXPECT_EQ(qv::drawNumberFromDistribution(records), Value(7));
}

TEST(QVMathTest, BellAndEllipseDrawsStayInRange) {
    qv::setRandomSeed(7);
    double sum = 0;
    for (int i = 0; i < 2000; ++i) {
        const double r = qv::normalRandom(10, 20);
        ASSERT_GE(r, 10);
        ASSERT_LE(r, 20);
        sum += r;
    }
    EXPECT_NEAR(sum / 2000, 15, 0.2);
    for (int i = 0; i < 100; ++i) {
        // An unrotated quarter arc of an ellipse with semi-axes 4 and 2.
        const Point p = qv::drawPointOnElipsis(4, 2, 0, qv::kPi / 2, 0);
        // Points on the curve satisfy x²/16 + y²/4 = 1, whatever angle was drawn.
        EXPECT_NEAR(p.x * p.x / 16 + p.y * p.y / 4, 1, 1e-9);
        EXPECT_GE(p.x, -1e-9);
        EXPECT_GE(p.y, -1e-9);
    }
    // Equal start and end angles remove the randomness: the point (4, 0) turned by 90 degrees
    // lands on (0, 4).
    const Point turned = qv::drawPointOnElipsis(4, 2, 0, 0, qv::kPi / 2); // t = 0, turned a quarter
    EXPECT_NEAR(turned.x, 0, 1e-12);
    EXPECT_NEAR(turned.y, 4, 1e-12);
}

} // namespace
