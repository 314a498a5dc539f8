/*
 * Checks how scores are brought to steps and play counts to labels; the score scale is shared
 * state, so the first test resets it at its start and its end.
 */
#include "qvlibrary/QVScoreNormalizer.hpp"

#include <gtest/gtest.h>

using engine::Value;

namespace {

TEST(QVScoreNormalizerTest, ScoresRoundUp) {
    qv::configQVScore().reset();
    EXPECT_DOUBLE_EQ(qv::QVScoreNormalizer::normalize(7), 7);
    EXPECT_DOUBLE_EQ(qv::QVScoreNormalizer::normalize(1001), 1000);
    EXPECT_DOUBLE_EQ(qv::QVScoreNormalizer::normalize(21), 25);

    qv::configQVScore() = qv::ConfigQVScore{10};
    EXPECT_DOUBLE_EQ(qv::QVScoreNormalizer::normalize(150), 150);
    // With a scale of 10, 150 lies on a step and stays, while 151 goes up to 160.
    EXPECT_DOUBLE_EQ(qv::QVScoreNormalizer::normalize(151), 160);
    qv::configQVScore() = qv::ConfigQVScore{};
    EXPECT_DOUBLE_EQ(qv::QVScoreNormalizer::normalize(21), 25); // no scale: 1
    qv::configQVScore().reset();
}

TEST(QVScoreNormalizerTest, PlayCounts) {
    EXPECT_EQ(qv::QVScoreNormalizer::playCountLadder().size(), 27u);
    struct Case {
        double count;
        Value expected;
    };
    // Counts below 20 stay numbers, cut to whole ones; above that the label names a step not above
    // the count, so 27 gives "25+".
    const Case cases[] = {{0, 0},      {19, 19},      {20, "20+"},    {27, "25+"},
                          {60, "50+"}, {100, "100+"}, {5000, "100+"}, {3.5, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(qv::QVScoreNormalizer::normalizePlayCount(c.count), c.expected) << c.count;
}

} // namespace
