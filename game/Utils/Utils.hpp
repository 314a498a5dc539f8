#pragma once
// Small operations the game's screens, heads-up displays, minigames and recipe scripts share:
// the grade word of minigame points, the diamond price of hurrying a delivery, the star goal of
// a recipe, the cook title of a star total, the count of a table's keys, a duration text, and
// whether a guided-tutorial step is pending. Keeps no state.

#include "engine/core/Value.hpp"

#include <optional>
#include <string>

namespace game {

class Utils {
public:
    /// True while a guided-tutorial step is pending.
    static bool boolFunction();
    /// "Fail" (absent or below 0), "Bad", "Ok", "Great" or "Perfect" (1 or more).
    static std::string getResultForPoints(std::optional<double> points);
    /// One diamond for every started 900 seconds left; a negative time left counts as none.
    static double getHurryPriceForTimeLeft(double secondsLeft);
    /// The number of keys of the table (0 for none).
    static double sizeOfDictionary(const engine::TablePtr& table);
    /// The goal percentage of star 1 to 5; nothing outside.
    static std::optional<double> getRecipeGoalPercentforStar(double star);
    /// The cook title of a star total (absent counts 0).
    static std::string getRankForStars(std::optional<double> stars);
    /// "00:05", "02:05", "01:02:05", "1d 00:00"; with days the seconds are not shown and the
    /// colons blink with them ("1d 01 01" on odd seconds).
    static std::string newTimeLabel(double seconds);
};

} // namespace game
