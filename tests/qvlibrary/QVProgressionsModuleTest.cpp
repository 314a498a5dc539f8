/*
 * Checks progressions, callables that take an index and give back an optional number. One table of
 * cases runs a known index through each kind and compares the value. Two further tests cover the
 * inputs that yield no value and the point where factorials overflow a double.
 */
#include "qvlibrary/QVProgressionsModule.hpp"

#include <cmath>
#include <gtest/gtest.h>

using engine::Table;
using engine::Value;
using qv::Progression;
using qv::QVProgressionsModule;

namespace {

struct Case {
    const char* what;
    Progression progression;
    double index;
    double expected;
};

TEST(QVProgressionsModuleTest, EachKindGivesItsValue) {
    // Table indexes count from one, so index 2 gives 20. Index 4 and index 0 both lie outside the
    // three entries and both give the last one, 30.
    const auto table = QVProgressionsModule::tableProgression(Table::list({10, 20, 30}));
    const Case cases[] = {
        {"table entry", table, 2, 20},
        {"table past its end: last entry", table, 4, 30},
        {"table before its start: last entry", table, 0, 30},
        {"factorial of 0", QVProgressionsModule::factorial(), 0, 1},
        {"factorial of 5", QVProgressionsModule::factorial(), 5, 120},
        {"linear(2, 1)", QVProgressionsModule::linear(2, 1), 3, 7},
        {"linear() is the index", QVProgressionsModule::linear(), 9, 9},
        {"constant(7)", QVProgressionsModule::constant(7), 1234, 7},
        {"exponential(2)", QVProgressionsModule::exponential(2), 10, 1024},
    };
    for (const auto& c : cases) {
        const auto value = c.progression(c.index);
        // Dereferencing an empty optional is undefined, so the check has to stop the test first.
        ASSERT_TRUE(value.has_value()) << c.what;
        EXPECT_EQ(*value, c.expected) << c.what;
    }
}

TEST(QVProgressionsModuleTest, AnEmptyTableGivesNoValue) {
    const auto empty = QVProgressionsModule::tableProgression(Table::make());
    EXPECT_FALSE(empty(1).has_value());
    EXPECT_FALSE(empty(0).has_value());
}

TEST(QVProgressionsModuleTest, FactorialStaysFiniteUpTo170AndIsInfiniteFrom171) {
    const auto factorial = QVProgressionsModule::factorial();
    // Asked out of order: a later, smaller index reads what the first call computed.
    const auto at171 = factorial(171);
    ASSERT_TRUE(at171.has_value());
    EXPECT_TRUE(std::isinf(*at171));
    const auto at170 = factorial(170);
    ASSERT_TRUE(at170.has_value());
    EXPECT_TRUE(std::isfinite(*at170));
    // Compared as a ratio, because an absolute tolerance means nothing near 1e306.
    EXPECT_NEAR(*at170 / 7.257415615307994e306, 1.0, 1e-12);
    EXPECT_EQ(*factorial(20), 2432902008176640000.0);
    EXPECT_TRUE(std::isinf(*factorial(500)));
    EXPECT_FALSE(factorial(-1).has_value());
    EXPECT_FALSE(factorial(2.5).has_value());
}

} // namespace
