/*
 * Runs a power bar that grows on a timer and turns the distance between its value and its goal
 * into points. buildBarHud has to come first, because grading and growing both use the bar it
 * creates. After that the thresholds set both the points and the length of the bar's gradient, so
 * useGrading keeps what the player sees in step with what is graded.
 */
#include "game/Screens/ContentMinigames/GrowingBarHud.hpp"

#include "game/RecipesData/RecipeGrading.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

#include <cmath>

namespace game {

using engine::Args;
using engine::Value;

void GrowingBarHud::buildBarHud(const qv::GameObjectCallbacks& callbacks) {
    build(std::nullopt, callbacks);
    touchArea = std::make_shared<engine::Rect>(qv::screenWidth(), qv::screenHeight());
    touchArea->setName("touchArea");
    touchArea->setPosition(qv::centerX(), qv::centerY());
    touchArea->setVisible(false);
    // A hidden object takes no touches by default; this lets the area catch them without being
    // drawn.
    touchArea->setTouchableWhileHidden(true);
    insert(1, touchArea);
    barGroup = std::make_shared<engine::Group>();
    bar = GrowingBar::new_();
    barGroup->insert(bar);
    insert(2, barGroup);
}

void GrowingBarHud::useGrading(const RecipesData::ResultThresholds& thresholds) {
    resultsForPercentDifference = thresholds;
    bar->setBandSpan(thresholds.failDiff);
}

// The timer holds the HUD weakly, so a running bar does not keep its HUD alive.
void GrowingBarHud::startGrowing(std::function<void()> onFull, std::function<void(double)> onValue) {
    std::weak_ptr<GrowingBarHud> weak = std::static_pointer_cast<GrowingBarHud>(shared_from_this());
    startTimer(Value("growingBar"), 10, Value([weak, onFull, onValue](const Args&) {
                   auto self = weak.lock();
                   if (!self) return Args{};
                   const double next = self->bar->currentPercent + self->growRate;
                   // At the default rate from 0, the 199th firing shows 99.5 and the 200th would
                   // give 100, so the timer stops with the arrow still at 99.5 and `onValue` is
                   // not called for 100.
                   if (next >= 100) {
                       // Stopping the timer destroys this callback: keep what runs after it.
                       std::function<void()> full = onFull;
                       self->stopGrowing();
                       if (full) full();
                   } else {
                       self->bar->setValue(next);
                       if (onValue) onValue(next);
                   }
                   return Args{};
               }),
               0);
}

void GrowingBarHud::stopGrowing() {
    stopTimer(Value("growingBar"));
}

// The result rule is applied before the word is shown, so the word and the points handed over come
// from the same number.
void GrowingBarHud::gradeDifference(std::optional<double> d, const RecipesData::MinigameStep* step, AfterGrade after,
                                    std::function<void(double)> handOver) {
    const double points = Minigames::applyResultRule(step, pointsForDifference(d));
    showGradeWord(points, after, [handOver, points] {
        if (handOver) handOver(points);
    });
}

// Overshoot and undershoot count alike: for a goal of 70, values of 62.5 and 77.5 both give 7.5.
double GrowingBarHud::difference() const {
    return std::abs(bar->goalPercent - bar->currentPercent);
}

double GrowingBarHud::pointsForDifference(std::optional<double> d) const {
    if (!d) return -1;
    return RecipesData::gradeDeviation(RecipesData::DeviationRule::Percent, resultsForPercentDifference, *d);
}

} // namespace game
