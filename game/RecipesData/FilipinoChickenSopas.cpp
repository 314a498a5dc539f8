/*
 * Builds the nine-step script for a chicken soup that grows in a single pan. Chopped and added
 * ingredients alternate with pouring and cooking steps, nearly all of them naming utensil_pangray,
 * so the order of the list is the order in which the pan fills. The three cooking steps pass an
 * empty item list because the food was put in the pan by the steps before them.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

// The load moment is needed only for choppedOnion; carrotRounds takes none, and the celery is
// written out in place.
RecipeScriptPtr FilipinoChickenSopas(const LoadMoment& now) {
    // The celery has 11 guides on an even pattern: the x argument rises by 25 from -125 to 125
    // while px rises by 5 from -55 to -5, so px equals x / 5 - 30. For x = 50 that gives -20. A
    // guide added or moved by hand has to follow the same relation to stay on the pattern.
    return recipe({
        slice("Chop onion")
            .timeLimits(8, normalMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({choppedOnion(now)}),
        add("Add ingredients")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_pangray")
            .steps({"drag_butter", "drag_onionchop", "drag_chickendice"}),
        hold("Season chicken")
            .recipient("utensil_pangray")
            .growRate(1)
            .startDelay(500)
            .steps({pour("seasonings").particleName("salt").goalPercent(50),
                    pour("seasonings")
                        .particleName("pepper")
                        .attachment("minigames_growinghold/growing_pepper")
                        .goalPercent(40)}),
        turnOff("Sautée chicken")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({})
            .growRate(1)
            .goalPercent(80),
        // Both pourings pour the particles of their own object.
        hold("Add liquid ingredients")
            .recipient("utensil_pangray")
            .growRate(1)
            .startDelay(500)
            .steps({pour("water").goalPercent(70), pour("milk").goalPercent(90)}),
        turnOff("Cook soup")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({})
            .growRate(0.5)
            .goalPercent(80),
        slice("Slice vegetables")
            .timeLimits(14, normalMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({carrotRounds(),
                    item("draw_celery", -20,
                         {V(100).x(-125).px(-55), V(100).x(-100).px(-50), V(100).x(-75).px(-45), V(100).x(-50).px(-40),
                          V(100).x(-25).px(-35), V(100).x(0).px(-30), V(100).x(25).px(-25), V(100).x(50).px(-20),
                          V(100).x(75).px(-15), V(100).x(100).px(-10), V(100).x(125).px(-5)})}),
        add("Add last ingredients")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_pangray")
            .steps({"drag_macaroniraw", "drag_carrot", "drag_celery"}),
        turnOff("Cook recipe")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({})
            .growRate(0.5)
            .goalPercent(80),
    });
}

} // namespace game::RecipesData
