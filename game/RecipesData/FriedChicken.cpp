/*
 * Builds the eight-step fried chicken script, from laying the legs on a tray to the herbs at the
 * end. The legs and the batter are prepared in separate steps and meet in the dip step, where
 * drag_chickenleg01 turns into drag_chickenleg02. The frying step then takes the dipped image, so
 * it has to come after the dip.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"

namespace game::RecipesData {
using namespace build;

// The load moment is unnamed because nothing in this recipe depends on it; the parameter keeps the
// signature the same as that of the other recipes.
RecipeScriptPtr FriedChicken(const LoadMoment&) {
    // The three legs added to the tray match times(3, ...) in the dip step, so a change to one
    // count calls for the same change to the other. In the add steps the first time limit argument
    // equals the number of entries: 3, 4 and 3.
    return recipe({
        add("Add chicken to tray")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_bakingsheet")
            .steps({"drag_chickenleg01", "drag_chickenleg01", "drag_chickenleg01"}),
        hold("Season chicken")
            .recipient("utensil_bakingsheet")
            .growRate(1)
            .startDelay(500)
            .steps({pour("seasonings").particleName("salt").goalPercent(50),
                    pour("seasonings")
                        .particleName("pepper")
                        .attachment("minigames_growinghold/growing_pepper")
                        .goalPercent(40)}),
        timingBar("Break egg")
            .pointerLoopDuration(800)
            .recipient("utensil_bowlorange")
            .ingredient("BreakEgg", "breakegg")
            .steps(1, "egg"),
        add("Add ingredients")
            .timeLimits(4, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_egg", "drag_flour", "drag_paprika", "drag_bakingpowder"}),
        mix("Make mixture")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_friedchicken")
            .ingredientTotalCyclesToEnd(5)
            .correctAngularVelocity(200)
            .velocityTolerance(10),
        dip("Dip into mixture")
            .timeLimits(5, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps(times(3, dipped("drag_chickenleg01", "drag_chickenleg02"))),
        turnOff("Fry chicken").minigameAction("deep-fry").steps({"drag_chickenleg02"}).growRate(1).goalPercent(80),
        add("Add finishing touches")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_bowlorange")
            .steps({"drag_rosemary", "drag_parsley", "drag_rosemary"}),
    });
}

} // namespace game::RecipesData
