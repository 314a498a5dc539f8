#pragma once
// The grading rules every minigame shares: the time limits of a timed step and the grade of a
// measured deviation against a threshold pair.

#include "game/RecipesData/RecipeScript.hpp"

namespace game::RecipesData {

// Field factors: each limit is base x field factor x difficulty factor seconds.
inline constexpr double perfectTimeMultiplier = 2.5;
inline constexpr double failTimeMultiplier = 1.5;
inline constexpr double totalTimeMultiplier = 5;
// Difficulty factors.
inline constexpr double easyMultiplier = 0.5;
inline constexpr double normalMultiplier = 0.6;
inline constexpr double hardMultiplier = 0.75;

/// The three limits of one base at one difficulty factor.
TimeLimits timeLimitsFor(double base, double difficultyMultiplier);

/// How a timed step's seconds left are compared: Assemble grades against half of `perfectTime`.
enum class TimeRule { Standard, Assemble };

/// Points for the seconds left when a timed step ends: -1 once the countdown has run out (0 or
/// less left); 1 with more than the full-marks time left (`perfectTime`, or half of it for
/// Assemble); 0 with fewer than `failTime` left; linear from 0 at `failTime` to 1 at the
/// full-marks time between them. Assemble's full-marks time lies below `failTime`, so it scores
/// only 1, 0 or -1.
double gradeTimeLeft(const TimeLimits& limits, double secondsLeft, TimeRule rule = TimeRule::Standard);

/// Which threshold key a deviation is graded by.
enum class DeviationRule {
    Cut,          ///< `resultsForCutDifference`: full marks up to perfectDiff
    Percent,      ///< `resultsForPercentDifference`: full marks up to half of perfectDiff
    ErrorAverage, ///< `resultsForErrorAverage`: full marks up to perfectDiff
};

/// Points for deviation d: -1 when d lies above failDiff (for a cut: the cut is rejected);
/// 1 up to the full-marks deviation; between them falling linearly to 0 at failDiff.
double gradeDeviation(DeviationRule rule, const ResultThresholds& thresholds, double d);

/// The deviation up to which a pair gives full marks under a rule.
double fullMarksDeviation(DeviationRule rule, const ResultThresholds& thresholds);

} // namespace game::RecipesData
