/*
 * Builds a ten-step pie script: dough is mixed and moved to the frying pan, toppings are sliced,
 * added, seasoned and fried, and everything is poured onto the sheet and baked. The slicing step
 * precedes the second add step, which drags in the carrot, pepper and onion.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr ChickenPie(const LoadMoment& now) {
    // Two steps are titled "Add ingredients", so a title does not identify a step; the recipient
    // does, the green bowl first and the frying pan later. The three toppings share a limit of 18,
    // and pepper and onion are built from the load moment. Both pours use "doughlight" but differ
    // in tool and attachment: a bowl for the dough, a held pan for the filling.
    return recipe({
        timingBar("Break egg")
            .pointerLoopDuration(1100)
            .recipient("utensil_bowlgreen")
            .ingredient("BreakEgg", "breakegg")
            .steps(1, "egg"),
        add("Add ingredients")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_flour", "drag_salt", "drag_bakingpowder"}),
        turnOff("Mix ingredients").minigameAction("mixer").steps({}).growRate(0.8).goalPercent(80),
        hold("Add to pan")
            .recipient("utensil_fryingpan")
            .growRate(0.8)
            .startDelay(500)
            .steps({pour("bowl")
                        .particleName("doughlight")
                        .attachment("minigames_growingturnoff/utensil_bowlgreen")
                        .goalPercent(90)}),
        slice("Slice toppings")
            .timeLimits(18, normalMultiplier)
            .resultsForCutDifference(5, 20)
            .lineMinWidth(30)
            .steps({carrotRounds(), pepperStrips(now), onionRings(now)}),
        add("Add ingredients")
            .timeLimits(5, normalMultiplier)
            .recipientName("utensil_fryingpan")
            .steps({"drag_chickendice", "drag_carrot", "drag_pepperchop", "drag_onionslice", "drag_paprika"}),
        hold("Season chicken")
            .recipient("utensil_fryingpan")
            .growRate(1)
            .startDelay(500)
            .steps({pour("seasonings").particleName("salt").goalPercent(50)}),
        turnOff("Saute").minigameAction("fry").steps({"drag_chickendice"}).growRate(1).goalPercent(80),
        hold("Pour ingredients")
            .recipient("utensil_bakingsheet")
            .growRate(1)
            .startDelay(500)
            .steps({pour("panhold")
                        .particleName("doughlight")
                        .attachment("minigames_growingturnoff/utensil_pangray")
                        .goalPercent(90)}),
        turnOff("Bake chicken").minigameAction("bake").steps({"bakingTray"}).growRate(1).goalPercent(80),
    });
}

} // namespace game::RecipesData
