/*
 * Builds a seven-step script that stays with the pan once the beef is sliced: fill, season, cook,
 * add more, mix and heat again. Slicing comes first because the following step drags in
 * "drag_beefslice".
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr BeefStroganoff(const LoadMoment&) {
    // The beef's four cuts are spaced evenly around the centre, 36 apart: x -54, -18, 18 and 54,
    // with px rising by 10 from -40 to -10. Seasoning is one hold step with two pours, salt to 50
    // and then pepper to 40; pepper names its own attachment and salt does not. Both cook steps
    // have the same settings and an empty item list, since the add steps before them supply the
    // food.
    return recipe({
        slice("Slice beef")
            .timeLimits(4, normalMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({item("draw_beef", -20,
                         {V(120).x(-54).px(-40), V(120).x(-18).px(-30), V(120).x(18).px(-20), V(120).x(54).px(-10)})}),
        add("Add ingredients")
            .timeLimits(2, easyMultiplier)
            .recipientName("utensil_pangray")
            .steps({"drag_beefslice", "drag_mushroom"}),
        hold("Season mixture")
            .recipient("utensil_pangray")
            .growRate(1)
            .startDelay(500)
            .steps({pour("seasonings").particleName("salt").goalPercent(50),
                    pour("seasonings")
                        .particleName("pepper")
                        .attachment("minigames_growinghold/growing_pepper")
                        .goalPercent(40)}),
        turnOff("Cook meat")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({})
            .growRate(0.8)
            .goalPercent(80),
        add("Add more ingredients")
            .timeLimits(3, easyMultiplier)
            .recipientName("utensil_pangray")
            .steps({"drag_tomatocan", "drag_mustard", "drag_cream"}),
        mix("Mix stroganoff")
            .recipientType("utensil_panmix")
            .steps("mix_stroganoff")
            .ingredientTotalCyclesToEnd(6)
            .correctAngularVelocity(250)
            .velocityTolerance(3),
        turnOff("Heat stroganoff")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({})
            .growRate(0.8)
            .goalPercent(80),
    });
}

} // namespace game::RecipesData
