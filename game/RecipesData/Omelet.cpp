/*
 * Builds the six-step omelet script: onion and egg are prepared, joined with mushroom, cheese and
 * parsley, then mixed, salted and fried.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr Omelet(const LoadMoment& now) {
    // Only the onion is cut in this recipe; mushroom, cheese and parsley enter directly as dragged
    // images. Their add step has five entries and a first time limit argument of 5. The frying
    // step passes an empty item list, which is stored as one empty group.
    return recipe({
        slice("Slice vegetables")
            .timeLimits(8, hardMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({choppedOnion(now)}),
        timingBar("Break egg")
            .pointerLoopDuration(1500)
            .recipient("utensil_bowlorange")
            .ingredient("BreakEgg", "breakegg")
            .steps(1, "egg"),
        add("Add ingredients")
            .timeLimits(5, normalMultiplier)
            .recipientName("utensil_panred")
            .steps({"drag_egg", "drag_onionchop", "drag_mushroom", "drag_cheese", "drag_parsley"}),
        mix("Mix recipe")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_omelet")
            .ingredientTotalCyclesToEnd(4)
            .correctAngularVelocity(200)
            .velocityTolerance(3),
        hold("Season mixture")
            .recipient("utensil_bowlgreen")
            .growRate(1)
            .steps({pour("seasonings").particleName("salt").goalPercent(50)}),
        turnOff("Fry omelet").minigameAction("fry").steps({}).growRate(0.5).goalPercent(80),
    });
}

} // namespace game::RecipesData
