/*
 * Builds the seven-step onion ring script. The onion is cut first, a batter is made from egg,
 * flour and baking powder, and the rings are dipped, fried and seasoned. Dipping turns
 * drag_onionring01 into drag_onionring02, the image the frying step then takes.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr OnionRings(const LoadMoment& now) {
    // Five equal dips are asked for through times(5, ...), and their time limit argument is 9, so
    // unlike in the add step it is not simply the number of entries. Salt and pepper share the
    // "seasonings" object and are told apart by particleName; the pepper also names its own
    // attachment.
    return recipe({
        slice("Slice onion")
            .timeLimits(5, hardMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({onionRings(now)}),
        timingBar("Break egg")
            .pointerLoopDuration(800)
            .recipient("utensil_bowlorange")
            .ingredient("BreakEgg", "breakegg")
            .steps(1, "egg"),
        add("Add ingredients")
            .timeLimits(3, easyMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_egg", "drag_flour", "drag_bakingpowder"}),
        mix("Mix ingredients")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_onionrings")
            .ingredientTotalCyclesToEnd(5)
            .correctAngularVelocity(210)
            .velocityTolerance(3),
        dip("Dip into mixture")
            .timeLimits(9, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps(times(5, dipped("drag_onionring01", "drag_onionring02"))),
        turnOff("Fry onion rings").minigameAction("deep-fry").steps({"drag_onionring02"}).growRate(1).goalPercent(80),
        hold("Season rings")
            .recipient("utensil_bowlorange")
            .growRate(1)
            .startDelay(500)
            .steps({pour("seasonings").particleName("salt").goalPercent(50),
                    pour("seasonings")
                        .particleName("pepper")
                        .attachment("minigames_growinghold/growing_pepper")
                        .goalPercent(40)}),
    });
}

} // namespace game::RecipesData
