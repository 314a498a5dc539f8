/*
 * Builds the script for deep fried mushrooms as one ordered list of minigame steps, from slicing
 * to frying. Each builder chain fills in one step, and recipe() keeps them in the order written.
 * The dragged images carry the progress: drag_mushroom01 is dipped into drag_mushroom02, three of
 * those are coated, and drag_mushroom03 is fried.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr DeepFriedMushrooms(const LoadMoment&) {
    // Kept in a local because the slice step lists it three times; the list copies it, so the
    // three entries start equal but are independent. The -20 becomes the item's yOffset, and the
    // braces hold a single guide.
    const SliceItem mushroom = item("draw_mushroom", -20, {H(300).x(-20).y(40).py(-10)});
    return recipe({
        slice("Slice mushrooms")
            .timeLimits(5, hardMultiplier)
            .resultsForCutDifference(2, 20)
            .lineMinWidth(40)
            .steps({mushroom, mushroom, mushroom}),
        timingBar("Break egg")
            .pointerLoopDuration(1500)
            .recipient("utensil_bowlgreen")
            .ingredient("BreakEgg", "breakegg")
            .steps(1, "egg"),
        mix("Mix eggs")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_parmigiana")
            .ingredientTotalCyclesToEnd(3)
            .correctAngularVelocity(200)
            .velocityTolerance(3),
        add("Add the ingredients")
            .timeLimits(2, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_mushroom01", "drag_flour"}),
        dip("Dip into mixture")
            .timeLimits(5, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps(times(3, dipped("drag_mushroom01", "drag_mushroom02"))),
        add("Coat with bread crumbs")
            .timeLimits(5, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_breadcrumbs", "drag_mushroom02", "drag_mushroom02", "drag_mushroom02", "drag_breadcrumbs"}),
        turnOff("Fry mushrooms").minigameAction("deep-fry").steps({"drag_mushroom03"}).growRate(1).goalPercent(80),
    });
}

} // namespace game::RecipesData
