/*
 * Builds the six-step script for stuffed potatoes. The potatoes are seasoned and baked first, then
 * carrot and pepper are sliced and cooked, and the last step joins both parts. Both sliced items
 * are built from the load moment, the carrot through a helper of its own rather than carrotRounds.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr JackedPotato(const LoadMoment& now) {
    // Stuffing repeats its three entries three times, and 3 * 3 = 9 is also the first time limit
    // argument. The cooking step passes an empty item list, while the baking step names
    // "bakingTray" as its one item.
    return recipe({
        add("Add ingredients")
            .timeLimits(2, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_potato", "drag_paprika"}),
        hold("Season potatoes")
            .recipient("utensil_bowlgreen")
            .growRate(1)
            .startDelay(500)
            .steps({pour("seasonings").particleName("salt").goalPercent(50)}),
        turnOff("Bake potatoes").minigameAction("bake").steps({"bakingTray"}).growRate(0.8).goalPercent(80),
        slice("Slice ingredients")
            .timeLimits(13, normalMultiplier)
            .resultsForCutDifference(5, 20)
            .lineMinWidth(30)
            .steps({carrotRoundsEndThrownOff(now), pepperStrips(now)}),
        turnOff("Cook carrot, bell pepper")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({})
            .growRate(0.8)
            .goalPercent(80),
        assemble("Stuff potatoes")
            .timeLimits(9, normalMultiplier)
            .colliderArea(150, 160)
            .repeatAssemble(3)
            .steps({base("assemble_potatotop"), layer("assemble_potatofill", "assemble_potatofill"),
                    layer("assemble_potatobottom", "assemble_potatobottom")}),
    });
}

} // namespace game::RecipesData
