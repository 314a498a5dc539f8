/*
 * Builds the nine-step donut script in three stages: a dough mixed in two rounds, the frying, and
 * a glaze into which the donuts are dipped. Each mix step follows the add step that supplies its
 * ingredients, so the two belong together when steps are moved. The green bowl is named for the
 * dough additions and the blue one for the glaze and the dip.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr GlazedDonuts(const LoadMoment&) {
    // The three mix steps all ask for 7 turns but at different speeds. At the target speed of 300
    // degrees per second the first takes 7 * 360 / 300 = 8.4 seconds; the second, at 310, takes
    // about 8.1 and the glaze, at 290, about 8.7.
    return recipe({
        timingBar("Break egg")
            .pointerLoopDuration(800)
            .recipient("utensil_bowlorange")
            .ingredient("BreakEgg", "breakegg")
            .steps(1, "egg"),
        add("Add liquid ingredients")
            .timeLimits(2, easyMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_egg", "drag_milk"}),
        mix("Mix ingredients")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_donutliquid")
            .ingredientTotalCyclesToEnd(7)
            .correctAngularVelocity(300)
            .velocityTolerance(3),
        add("Add More ingredients")
            .timeLimits(4, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_sugar", "drag_flour", "drag_butter", "drag_bakingpowder"}),
        mix("Mix dough")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_donutdough")
            .ingredientTotalCyclesToEnd(7)
            .correctAngularVelocity(310)
            .velocityTolerance(10),
        turnOff("Fry donuts").minigameAction("deep-fry").steps({"drag_donutraw"}).growRate(1).goalPercent(80),
        add("Add glaze ingredients")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_bowlblue")
            .steps({"drag_sugar", "drag_water", "drag_vanilla"}),
        mix("Mix glaze")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_donutglaze")
            .ingredientTotalCyclesToEnd(7)
            .correctAngularVelocity(290)
            .velocityTolerance(10),
        dip("Dip into glaze")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_bowlblue")
            .steps(times(3, dipped("drag_donut01", "drag_donut02"))),
    });
}

} // namespace game::RecipesData
