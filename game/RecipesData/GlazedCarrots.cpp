/*
 * Builds the six-step glazed carrot script. After the slicing, every step works on
 * utensil_pangray, so the pan gathers what the add and pour steps put in. Cooking happens twice,
 * once before the seasoning and once after the sugar and parsley.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr GlazedCarrots(const LoadMoment&) {
    // Two steps share the name "Add ingredients", so a name alone does not identify a step here;
    // its place in the list does. Both cooking steps pass an empty item list, since their contents
    // come from the add steps before them. The seasoning step sets no startDelay, and only its
    // pepper names an attachment.
    return recipe({
        slice("Slice carrot")
            .timeLimits(7, normalMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({carrotRounds()}),
        add("Add ingredients")
            .timeLimits(2, normalMultiplier)
            .recipientName("utensil_pangray")
            .steps({"drag_carrot", "drag_butter"}),
        turnOff("Sautée carrots")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({})
            .growRate(0.5)
            .goalPercent(80),
        hold("Season carrots")
            .recipient("utensil_pangray")
            .growRate(1)
            .steps({pour("seasonings").particleName("salt").goalPercent(80),
                    pour("seasonings")
                        .particleName("pepper")
                        .attachment("minigames_growinghold/growing_pepper")
                        .goalPercent(80)}),
        add("Add ingredients")
            .timeLimits(2, normalMultiplier)
            .recipientName("utensil_pangray")
            .steps({"drag_sugar", "drag_parsley"}),
        turnOff("Cook recipe")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({})
            .growRate(0.5)
            .goalPercent(80),
    });
}

} // namespace game::RecipesData
