/*
 * Checks rounding to a ladder of allowed values, up with `normalizeCeil` and down with
 * `normalizeFloor`. The scale stretches the ladder, and values beyond its top are held at the last
 * step.
 */
#include "qvlibrary/QVNormalizer.hpp"

#include <gtest/gtest.h>

namespace {

TEST(QVNormalizerTest, DefaultLadderHasItsFortyFourSteps) {
    const auto& ladder = qv::QVNormalizer::defaultLadder();
    ASSERT_EQ(ladder.size(), 44u);
    EXPECT_EQ(ladder.front(), 1);
    // Index 20 is the 21st step, so 21 rounds up to 25 and 24 rounds down to 20.
    EXPECT_EQ(ladder[20], 25);
    EXPECT_EQ(ladder.back(), 1000);
}

TEST(QVNormalizerTest, LadderExamples) {
    struct Case {
        const char* op;
        double value, scale, expected;
    };
    // With scale 10, 150 counts as 15, which is a step, and stays 150; 2400 counts as 240, falls
    // to 200 and gives 2000. Below the first step, rounding up gives 1 and rounding down 0.
    const Case cases[] = {
        {"ceil", 0, 1, 1},        {"ceil", 1, 1, 1},         {"ceil", 21, 1, 25},  {"ceil", 101, 1, 120},
        {"ceil", 1500, 1, 1000},  {"ceil", 150, 10, 150},    {"ceil", 7, 1, 7},    {"floor", 0.5, 1, 0},
        {"floor", 1, 1, 1},       {"floor", 24, 1, 20},      {"floor", 99, 1, 90}, {"floor", 5000, 1, 1000},
        {"floor", 1000, 1, 1000}, {"floor", 2400, 10, 2000},
    };
    for (const auto& c : cases) {
        const double result = std::string(c.op) == "ceil"
                                  ? qv::QVNormalizer::normalizeCeil(c.value, c.scale)
                                  : qv::QVNormalizer::normalizeFloor(c.value, c.scale);
        EXPECT_DOUBLE_EQ(result, c.expected) << c.op << " " << c.value << " scale " << c.scale;
    }
}

TEST(QVNormalizerTest, CustomLadder) {
    const qv::Ladder ladder{2, 4, 8};
    EXPECT_DOUBLE_EQ(qv::QVNormalizer::normalizeCeil(3, 1, ladder), 4);
    // Above the top, rounding up gives the last step, so the result can be smaller than the value.
    EXPECT_DOUBLE_EQ(qv::QVNormalizer::normalizeCeil(9, 1, ladder), 8);
    EXPECT_DOUBLE_EQ(qv::QVNormalizer::normalizeFloor(1, 1, ladder), 0);
    EXPECT_DOUBLE_EQ(qv::QVNormalizer::normalizeFloor(7.9, 1, ladder), 4);
}

} // namespace
