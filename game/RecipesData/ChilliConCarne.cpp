/*
 * Builds a seven-step chilli script around one gray pan: vegetables are sliced, added in two
 * rounds with the meat between them, then the sauce is spiced, mixed and cooked. Onion and garlic
 * go in before the meat, tomato and pepper after it.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr ChilliConCarne(const LoadMoment& now) {
    // Four vegetables share one limit of 23, and all four are built from the load moment. The meat
    // step sets no rate or goal, so it follows any change to the builder's defaults; the final
    // cook step fixes its own at 0.8 and 80.
    return recipe({
        slice("Slice ingredients")
            .timeLimits(23, normalMultiplier)
            .resultsForCutDifference(5, 20)
            .lineMinWidth(30)
            .steps({choppedOnion(now), choppedGarlic(now), tomatoSlices(now), pepperStrips(now)}),
        add("Add ingredients")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_pangray")
            .steps({"drag_olive", "drag_garlic", "drag_onionchop"}),
        // The bar rises at the default rate towards the default goal.
        turnOff("Sautée meat")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({"drag_mincedmeat"}),
        add("Add vegetables")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_pangray")
            .steps({"drag_beans", "drag_tomatochop", "drag_pepperchop"}),
        hold("Pour chilli")
            .recipient("utensil_pangray")
            .growRate(1)
            .startDelay(500)
            .steps({pour("seasonings")
                        .particleName("chili")
                        .attachment("minigames_growinghold/growing_chili")
                        .goalPercent(30)}),
        mix("Mix sauce")
            .recipientType("utensil_panmix")
            .steps("mix_chilicarne")
            .ingredientTotalCyclesToEnd(6)
            .correctAngularVelocity(260)
            .velocityTolerance(3),
        turnOff("Cook chilli")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({})
            .growRate(0.8)
            .goalPercent(80),
    });
}

} // namespace game::RecipesData
