/*
 * Pins the arithmetic that turns seconds left and measured deviations into points. Time limits are
 * built from a base and a difficulty, then graded under the standard or the assemble rule, while
 * deviations are graded against a pair of thresholds. Points run from 0 to 1, and -1 stands apart
 * as failure.
 */
#include "game/RecipesData/RecipeGrading.hpp"

#include <gtest/gtest.h>

namespace game::RecipesData {
namespace {

void expectLimits(const TimeLimits& limits, double perfect, double fail, double total) {
    EXPECT_NEAR(limits.perfectTime, perfect, 1e-9);
    EXPECT_NEAR(limits.failTime, fail, 1e-9);
    EXPECT_NEAR(limits.totalTime, total, 1e-9);
}

TEST(RecipeGradingTest, TimeLimitsAreBaseTimesFieldTimesDifficulty) {
    // For the normal multiplier the total is three times the base, 28 * 3 = 84. At every
    // difficulty the perfect time is half the total and the fail time three tenths of it: 42 and
    // 25.2.
    expectLimits(timeLimitsFor(28, normalMultiplier), 42, 25.2, 84);
    expectLimits(timeLimitsFor(1, hardMultiplier), 1.875, 1.125, 3.75);
    expectLimits(timeLimitsFor(9, easyMultiplier), 11.25, 6.75, 22.5);
    expectLimits(timeLimitsFor(3, normalMultiplier), 4.5, 2.7, 9);
}

TEST(RecipeGradingTest, SecondsLeftScoreFullMarksAboveThePerfectTimeAndRiseLinearlyFromTheFailTime) {
    const TimeLimits limits = timeLimitsFor(3, normalMultiplier); // 4.5 / 2.7 / 9
    EXPECT_EQ(gradeTimeLeft(limits, 4.6), 1);
    EXPECT_NEAR(gradeTimeLeft(limits, 4.5), 1, 1e-9);
    // Halfway between the limits: (3.6 - 2.7) / (4.5 - 2.7) = 0.5.
    EXPECT_NEAR(gradeTimeLeft(limits, 3.6), 0.5, 1e-9);
    EXPECT_NEAR(gradeTimeLeft(limits, 2.7), 0, 1e-9);
    EXPECT_EQ(gradeTimeLeft(limits, 2.6), 0);
    EXPECT_EQ(gradeTimeLeft(limits, 0), -1); // the countdown ran out
}

TEST(RecipeGradingTest, EqualPerfectAndFailTimesGiveFullMarksExactlyAtThatTime) {
    // Equal limits leave a span of zero, so the linear formula would divide by zero. The perfect
    // time has to win at exactly 4.
    const TimeLimits limits{10, 4, 4};
    EXPECT_EQ(gradeTimeLeft(limits, 4), 1);
    EXPECT_EQ(gradeTimeLeft(limits, 4.01), 1);
    EXPECT_EQ(gradeTimeLeft(limits, 3.99), 0);
}

TEST(RecipeGradingTest, AssembleGradesAgainstHalfThePerfectTimeSoItScoresOneZeroOrMinusOne) {
    const TimeLimits limits = timeLimitsFor(9, easyMultiplier); // 11.25 / 6.75 / 22.5
    // Half of 11.25 is 5.625, and only more than that earns the point. Any time left below it
    // scores 0, without a linear part, and -1 is kept for a countdown at zero.
    EXPECT_EQ(gradeTimeLeft(limits, 5.626, TimeRule::Assemble), 1);
    EXPECT_EQ(gradeTimeLeft(limits, 5.625, TimeRule::Assemble), 0);
    EXPECT_EQ(gradeTimeLeft(limits, 0.01, TimeRule::Assemble), 0);
    EXPECT_EQ(gradeTimeLeft(limits, 0, TimeRule::Assemble), -1);
    // The same seconds under the standard rule fall on the linear part.
    EXPECT_EQ(gradeTimeLeft(limits, 5.626), 0);
}

struct DeviationCase {
    DeviationRule rule;
    ResultThresholds pair;
    double d;
    double points; ///< -1: failed (a cut: rejected)
};

TEST(RecipeGradingTest, DeviationsGradeByTheirThresholdPair) {
    const DeviationCase cases[] = {
        {DeviationRule::Percent, {5, 20}, 2.5, 1},   {DeviationRule::Percent, {5, 20}, 11.25, 0.5},
        {DeviationRule::Percent, {5, 20}, 20, 0},    {DeviationRule::Percent, {5, 20}, 20.5, -1},
        {DeviationRule::Percent, {5, 20}, 2.6, 1 - 0.1 / 17.5},
        {DeviationRule::Cut, {4, 30}, 4, 1},         {DeviationRule::Cut, {4, 30}, 17, 0.5},
        {DeviationRule::Cut, {4, 30}, 30, 0},        {DeviationRule::Cut, {4, 30}, 31, -1},
        {DeviationRule::ErrorAverage, {2, 9}, 2, 1}, {DeviationRule::ErrorAverage, {2, 9}, 5.5, 0.5},
        {DeviationRule::ErrorAverage, {2, 9}, 9, 0}, {DeviationRule::ErrorAverage, {2, 9}, 10, -1},
    };
    for (const DeviationCase& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.rule) << " " << c.pair.perfectDiff << "/"
                                        << c.pair.failDiff << " d " << c.d);
        EXPECT_NEAR(gradeDeviation(c.rule, c.pair, c.d), c.points, 1e-9);
    }
}

} // namespace
} // namespace game::RecipesData
