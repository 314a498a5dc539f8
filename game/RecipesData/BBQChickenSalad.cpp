/*
 * Builds a four-step salad script: fry the chicken, slice the vegetables, combine, mix. The diced
 * chicken of the first step comes back as "drag_chickencooked" in the third.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr BBQChickenSalad(const LoadMoment& now) {
    // Tomato and onion share one limit of 10. The onion's cuts lie 30 apart, at y -50, -20, 10 and
    // 40. The first is hidden and takes its py from the screen height: a height of 960 gives -960,
    // while the others use -30, -20 and -10.
    return recipe({
        turnOff("Saute").minigameAction("fry").steps({"drag_chickendice"}).growRate(1).goalPercent(80),
        slice("Slice tomato and onion")
            .timeLimits(10, normalMultiplier)
            .resultsForCutDifference(2, 20)
            .lineMinWidth(70)
            .steps({tomatoSlices(now),
                    item("draw_onion", -20,
                         {H(200).y(-50).py(-now.screenHeight).hide(), H(250).x(-20).y(-20).py(-30),
                          H(250).x(-20).y(10).py(-20), H(250).x(-20).y(40).py(-10)})}),
        add("Add ingredients")
            .timeLimits(7, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_lettuce", "drag_chickencooked", "drag_tomatoslice", "drag_beans", "drag_onionslice",
                    "drag_mayonnaise", "drag_barbecuesauce"}),
        mix("Mix recipe")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_bbqchickensalad")
            .ingredientTotalCyclesToEnd(4)
            .correctAngularVelocity(200)
            .velocityTolerance(3),
    });
}

} // namespace game::RecipesData
