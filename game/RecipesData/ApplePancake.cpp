/*
 * Builds a six-step script in which apples are sliced, blended and cooked, then an egg is broken,
 * blended with vanilla and followed by the frying step. The egg step has to stay ahead of the
 * second blend, which drags the egg in.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr ApplePancake(const LoadMoment&) {
    // Four steps share the turnOff builder and are told apart by minigameAction; the two blends
    // also differ in blenderType. Their rates run 0.5, 0.8, 0.5 and 1, so the last is the highest.
    return recipe({
        slice("Slice apples")
            .timeLimits(4, normalMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({applePieces()}),
        turnOff("Blend ingredients")
            .minigameAction("blender")
            .blenderType("juice")
            .steps({"drag_apple", "drag_water"})
            .growRate(0.5)
            .goalPercent(75),
        turnOff("Cook ingredients")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({})
            .growRate(0.8)
            .goalPercent(80),
        timingBar("Break egg")
            .pointerLoopDuration(1100)
            .recipient("utensil_bowlorange")
            .ingredient("BreakEgg", "breakegg")
            .steps(1, "egg"),
        turnOff("Blend ingredient")
            .minigameAction("blender")
            .blenderType("peanut")
            .steps({"drag_vanilla", "drag_egg"})
            .growRate(0.5)
            .goalPercent(75),
        turnOff("Saute").minigameAction("fry").steps({"drag_apple"}).growRate(1).goalPercent(80),
    });
}

} // namespace game::RecipesData
