/*
 * Builds the four-step green salad script: tomato and onion are sliced, added with lettuce, mixed,
 * and seasoned last.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

// Both sliced items are built from the load moment, so it is passed on to each helper.
RecipeScriptPtr GreenSalad(const LoadMoment& now) {
    // Of the three pourings only the salt sets a particleName, because "seasonings" is also used
    // for pepper elsewhere; "olive" and "vinegar" leave it unset.
    return recipe({
        slice("Slice vegetables")
            .timeLimits(10, normalMultiplier)
            .resultsForCutDifference(2, 20)
            .lineMinWidth(70)
            .steps({tomatoSlices(now), onionRings(now)}),
        add("Add ingredients")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_lettuce", "drag_tomatoslice", "drag_onionslice"}),
        mix("Mix salad")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_greensalad")
            .ingredientTotalCyclesToEnd(3)
            .correctAngularVelocity(150)
            .velocityTolerance(3),
        hold("Season salad")
            .recipient("utensil_bowlgreen")
            .growRate(1)
            .steps({pour("seasonings").particleName("salt").goalPercent(50), pour("olive").goalPercent(80),
                    pour("vinegar").goalPercent(80)}),
    });
}

} // namespace game::RecipesData
