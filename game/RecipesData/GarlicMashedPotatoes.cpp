/*
 * Builds the six-step script for mashed potatoes with garlic. The potato passes through three
 * forms, each made by one step and dragged in a later one: it is sliced, cooked as
 * drag_potatodice, mashed, and added as drag_potatomash. Garlic is chopped only after the mashing
 * and joins in the add step, just before the final mix.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr GarlicMashedPotatoes(const LoadMoment& now) {
    // The mash step stores the boolean true as its single value where the egg steps of other
    // recipes store the text "egg"; both fit because TimingBarBuilder::steps takes an
    // engine::Value.
    return recipe({
        slice("Slice potato")
            .timeLimits(4, normalMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({dicedPotato()}),
        turnOff("Cook potato")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({"drag_potatodice"})
            .growRate(0.5)
            .goalPercent(80),
        timingBar("Mash potato")
            .pointerLoopDuration(1500)
            .recipient("utensil_bowlgreen")
            .ingredient("MashPotato", "mashpotato")
            .steps(1, true),
        slice("Chop garlic")
            .timeLimits(4, normalMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({choppedGarlic(now)}),
        add("Add ingredients")
            .timeLimits(4, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_potatomash", "drag_cream", "drag_garlic", "drag_milk"}),
        mix("Mix recipe")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_mashedpotato")
            .ingredientTotalCyclesToEnd(4)
            .correctAngularVelocity(150)
            .velocityTolerance(3),
    });
}

} // namespace game::RecipesData
