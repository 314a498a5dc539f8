#pragma once
// The HUD of the bar kinds (hold and turn-off): the common minigame HUD with, under its strip and
// pause button, an invisible full-screen `touchArea` that takes touches, and a GrowingBar in
// `barGroup` that the kind slides into place. The bar grows on the HUD's repeating timer
// "growingBar" (every 10 ms, at most once a frame): each firing adds `growRate` to the value,
// a plain sum never snapped to whole numbers; a value that would reach 100 stops the timer as a
// full bar instead of being shown.

#include "game/RecipesData/RecipeScript.hpp"
#include "game/Screens/ContentMinigames/GrowingBar.hpp"
#include "game/Screens/ContentMinigames/MinigameHud.hpp"

#include "engine/display/Shapes.hpp"

#include <functional>
#include <optional>

namespace game {

class GrowingBarHud : public MinigameHud {
public:
    engine::RectPtr touchArea;
    engine::GroupPtr barGroup;
    GrowingBarPtr bar;
    RecipesData::ResultThresholds resultsForPercentDifference;
    double growRate = 0.5;

    /// Starts "growingBar" from the bar's current value; `onFull` runs once the bar is full and
    /// `onValue`, when given, with every value the bar shows.
    /// Grades with `thresholds` and stretches the bar's gradient to them.
    void useGrading(const RecipesData::ResultThresholds& thresholds);
    void startGrowing(std::function<void()> onFull, std::function<void(double)> onValue = {});
    void stopGrowing();
    /// The points of an entry: -1 for a full bar (no difference) or a difference above failDiff,
    /// 1 up to half of perfectDiff, falling linearly to 0 at failDiff (before the result rule).
    double pointsForDifference(std::optional<double> difference) const;
    /// Grades a difference (none: a full bar) under the step's result rule, shows the grade word
    /// and leaves the strip as `after` says; then `handOver` receives the points.
    void gradeDifference(std::optional<double> difference, const RecipesData::MinigameStep* step, AfterGrade after,
                         std::function<void(double)> handOver);
    /// The difference between the goal and the bar's value, in percentage points.
    double difference() const;

protected:
    /// The common HUD, then the touch area and the bar group beneath the strip.
    void buildBarHud(const qv::GameObjectCallbacks& callbacks = {});
};

} // namespace game
