/*
 * Builds a recipe that slices five ingredients, adds them to a baking sheet, seasons them and
 * bakes the tray. Four of the cut items are shared with other recipes, while the sausage is
 * described in place.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

// The moment is only handed on to the shared items that need a screen dimension; the sausage
// guides are constants.
RecipeScriptPtr SausageBake(const LoadMoment& now) {
    // The slicing base of 28 equals the number of guides: potato 4, carrot 7, onion 8, garlic 4
    // and sausage 5. Adding or removing a guide breaks that match. The olive pour names no
    // particle, so particleNameOrDefault() falls back to its type name.
    return recipe({
        slice("Slice ingredients")
            .timeLimits(28, normalMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({dicedPotato(), carrotRoundsEndThrownOff(now), choppedOnion(now), choppedGarlic(now),
                    // The sausage lies on the board's centre.
                    item("draw_hotdogsausage", {V(130).x(-60).px(-50), V(130).x(-30).px(-40), V(130).x(0).px(-30),
                                                V(130).x(30).px(-20), V(130).x(60).px(-10)})}),
        add("Add ingredients")
            .timeLimits(5, normalMultiplier)
            .recipientName("utensil_bakingsheet")
            .steps({"drag_potatodice", "drag_carrot", "drag_onionchop", "drag_garlic", "drag_sausageslice"}),
        hold("Season recipe")
            .recipient("utensil_bakingsheet")
            .growRate(1)
            .steps({pour("seasonings").particleName("salt").goalPercent(60),
                    pour("seasonings")
                        .particleName("pepper")
                        .attachment("minigames_growinghold/growing_pepper")
                        .goalPercent(40),
                    pour("olive").goalPercent(80)}),
        turnOff("Bake recipe").minigameAction("bake").steps({"bakingTray"}).growRate(0.5).goalPercent(80),
    });
}

} // namespace game::RecipesData
