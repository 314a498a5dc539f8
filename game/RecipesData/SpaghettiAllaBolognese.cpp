/*
 * Builds the eight steps of this recipe, from slicing through the meat, sauce and noodles to the
 * final pour. The order follows the cooking: the red pan is filled, cooked and stirred before the
 * gray pan is used, and the last step pours from the red pan. That link lies in matching image
 * names, not in shared state.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

// The moment matters to the first step alone, where the onion and garlic items size their
// thrown-off pieces by it.
RecipeScriptPtr SpaghettiAllaBolognese(const LoadMoment& now) {
    // The slicing base of 12 is 8 onion guides + 4 garlic guides, and the add bases of 4 and 3
    // equal their drags. Five turns at 220 degrees per second take 1800 / 220, about 8.2 s. The
    // noodles go in during the add step, so the cooking step after it names no item.
    return recipe({
        slice("Slice ingredients")
            .timeLimits(12, normalMultiplier)
            .resultsForCutDifference(5, 20)
            .lineMinWidth(30)
            .steps({choppedOnion(now), choppedGarlic(now)}),
        add("Add ingredients")
            .timeLimits(4, normalMultiplier)
            .recipientName("utensil_panred")
            .steps({"drag_olive", "drag_garlic", "drag_onionchop", "drag_parsley"}),
        // The bar rises at the default rate towards the default goal.
        turnOff("Cook meat")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_panred")
            .steps({"drag_mincedmeat"}),
        hold("Add sauce")
            .recipient("utensil_panred")
            .growRate(1)
            .startDelay(500)
            .steps({pour("tomatosauce").particleName("tomato").goalPercent(90)}),
        mix("Mix sauce")
            .recipientType("utensil_panmix")
            .steps("mix_bolognese")
            .ingredientTotalCyclesToEnd(5)
            .correctAngularVelocity(220)
            .velocityTolerance(3),
        add("Add noodles")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_pangray")
            .steps({"drag_water", "drag_salt", "drag_noodles"}),
        turnOff("Cook noodles")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({})
            .growRate(0.8)
            .goalPercent(80),
        hold("Pour sauce")
            .recipient("utensil_bowlorange")
            .growRate(1)
            .startDelay(500)
            .steps({pour("panhold")
                        .particleName("tomato")
                        .attachment("minigames_growingturnoff/utensil_panred")
                        .goalPercent(90),
                    pour("grater").particleName("parmesan").goalPercent(40)}),
    });
}

} // namespace game::RecipesData
