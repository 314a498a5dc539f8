/*
 * Builds a four-step recipe that slices, adds, deep-fries and then seasons. The potato and garlic
 * cuts come from the shared slice items, so a change to those also changes this recipe.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr RosemaryFries(const LoadMoment& now) {
    // The time bases follow the work: 4 potato guides + 4 garlic guides = 8, and three drags = 3.
    // At growRate 1, rising from 0 to the frying goal of 80 takes 80 x 10 ms = 0.8 s.
    return recipe({
        // Labelled like the other steps that slice two ingredients.
        slice("Slice ingredients")
            .timeLimits(8, normalMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({dicedPotato(), choppedGarlic(now)}),
        add("Season potatoes")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_bakingsheet")
            .steps({"drag_rosemary", "drag_garlic", "drag_potatodice"}),
        turnOff("Fry potatoes").minigameAction("deep-fry").steps({"drag_potatodice"}).growRate(1).goalPercent(80),
        hold("Season potatoes")
            .recipient("utensil_bowlorange")
            .growRate(1)
            .startDelay(500)
            .steps({pour("seasonings").particleName("salt").goalPercent(50)}),
    });
}

} // namespace game::RecipesData
