/*
 * Builds the five-step meatball script: an egg is broken and an onion chopped, both are added to
 * the meat, and the mixture is mixed and baked.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr Meatballs(const LoadMoment& now) {
    // The five dragged ingredients equal the first time limit argument of their step. The mix step
    // uses the type "mix_meatloaf", which the hamburger and meatloaf recipes use as well, so a
    // change to that type reaches all three.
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
            .timeLimits(5, easyMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_mincedmeat", "drag_egg", "drag_onionchop", "drag_worcestersauce", "drag_breadcrumbs"}),
        mix("Make mixture")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_meatloaf")
            .ingredientTotalCyclesToEnd(4)
            .correctAngularVelocity(170)
            .velocityTolerance(3),
        turnOff("Bake meatballs").minigameAction("bake").steps({"bakingTray"}).growRate(0.5).goalPercent(80),
    });
}

} // namespace game::RecipesData
