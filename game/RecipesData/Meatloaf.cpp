/*
 * Builds the six-step meatloaf script. Egg and onion are prepared, added to the meat and mixed,
 * and a sauce is poured over the baking sheet before the baking.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr Meatloaf(const LoadMoment& now) {
    // Mixing asks for 6 turns at 270 degrees per second, which is 6 * 360 / 270 = 8 seconds at the
    // target speed. The turns and the speed both shape the length of the step, so raising only the
    // turns makes it longer.
    return recipe({
        timingBar("Break egg")
            .pointerLoopDuration(1500)
            .recipient("utensil_bowlorange")
            .ingredient("BreakEgg", "breakegg")
            .steps(1, "egg"),
        slice("Chop onion")
            .timeLimits(8, normalMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({choppedOnion(now)}),
        add("Add ingredients")
            .timeLimits(4, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_mincedmeat", "drag_egg", "drag_onionchop", "drag_breadcrumbs"}),
        mix("Make mixture")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_meatloaf")
            .ingredientTotalCyclesToEnd(6)
            .correctAngularVelocity(270)
            .velocityTolerance(3),
        hold("Pour sauce")
            .recipient("utensil_bakingsheet")
            .growRate(1)
            .startDelay(500)
            .steps({pour("tomatosauce").particleName("tomato").goalPercent(90)}),
        turnOff("Bake meatloaf").minigameAction("bake").steps({"bakingTray"}).growRate(1).goalPercent(80),
    });
}

} // namespace game::RecipesData
