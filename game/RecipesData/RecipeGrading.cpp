/*
 * Scales a base into the three limits of a timed step and turns seconds left or a measured
 * deviation into points, keeping no state.
 */
#include "game/RecipesData/RecipeGrading.hpp"

namespace game::RecipesData {

// Base 4 at factor 0.6 gives total 12, perfect 6 and fail 3.6 seconds.
TimeLimits timeLimitsFor(double base, double difficultyMultiplier) {
    TimeLimits limits;
    limits.totalTime = base * totalTimeMultiplier * difficultyMultiplier;
    limits.perfectTime = base * perfectTimeMultiplier * difficultyMultiplier;
    limits.failTime = base * failTimeMultiplier * difficultyMultiplier;
    return limits;
}

double gradeTimeLeft(const TimeLimits& limits, double secondsLeft, TimeRule rule) {
    if (secondsLeft <= 0) return -1;
    const double fullMarks = rule == TimeRule::Assemble ? limits.perfectTime / 2 : limits.perfectTime;
    if (secondsLeft > fullMarks) return 1;
    if (secondsLeft < limits.failTime) return 0;
    // failTime <= secondsLeft <= fullMarks. With the two times equal this is exactly the
    // full-marks time, which scores 1 as it does on the linear part's upper end.
    if (fullMarks <= limits.failTime) return 1;
    // With limits 6 and 3.6, 4.8 seconds left score 1.2 / 2.4 = 0.5.
    return (secondsLeft - limits.failTime) / (fullMarks - limits.failTime);
}

double fullMarksDeviation(DeviationRule rule, const ResultThresholds& thresholds) {
    return rule == DeviationRule::Percent ? thresholds.perfectDiff / 2 : thresholds.perfectDiff;
}

double gradeDeviation(DeviationRule rule, const ResultThresholds& thresholds, double d) {
    if (d > thresholds.failDiff) return -1;
    const double fullMarks = fullMarksDeviation(rule, thresholds);
    if (d <= fullMarks) return 1;
    // The returns above leave fullMarks < d <= failDiff, so the divisor lies above 0. Percent with
    // 5 and 20 at d = 11.25 gives 1 - 8.75 / 17.5 = 0.5.
    return 1 - (d - fullMarks) / (thresholds.failDiff - fullMarks);
}

} // namespace game::RecipesData
