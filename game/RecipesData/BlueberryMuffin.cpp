/*
 * Builds a six-step muffin script, from filling the bowl through mixing and pouring to baking. The
 * egg is broken into the same green bowl that holds the dry ingredients, so no later step drags an
 * egg in.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr BlueberryMuffin(const LoadMoment&) {
    // "drag_blueberry" is listed twice on purpose of quantity: two entries make two items to add,
    // under a limit of 2. Removing one as a duplicate would shorten the step. The pour comes
    // before baking because it fills the sheet.
    return recipe({
        add("Add ingredients")
            .timeLimits(4, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_flour", "drag_sugar", "drag_bakingpowder", "drag_milk"}),
        timingBar("Break egg")
            .pointerLoopDuration(1100)
            .recipient("utensil_bowlgreen")
            .ingredient("BreakEgg", "breakegg")
            .steps(1, "egg"),
        add("Add blueberries")
            .timeLimits(2, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_blueberry", "drag_blueberry"}),
        mix("Mix ingredients")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_blueberrymuffin")
            .ingredientTotalCyclesToEnd(4)
            .correctAngularVelocity(170)
            .velocityTolerance(3),
        // The bowl pours as its skeleton draws it.
        hold("Pour ingredients")
            .recipient("utensil_bakingsheet")
            .growRate(1)
            .startDelay(500)
            .steps({pour("bowl").particleName("doughlight").goalPercent(90)}),
        turnOff("Bake recipe").minigameAction("bake").steps({"bakingTray"}).growRate(0.5).goalPercent(80),
    });
}

} // namespace game::RecipesData
