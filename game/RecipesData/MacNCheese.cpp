/*
 * Builds the five-step macaroni and cheese script: water and salt are poured, the macaroni cooks,
 * cheese is sliced, and everything goes on a tray and is baked.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr MacNCheese(const LoadMoment&) {
    // The cheese has 7 guides spaced evenly around the middle: the x argument runs from -66 to 66
    // in steps of 22 while px runs from -35 to -5 in steps of 5. At x = 0 px is -20, and one guide
    // further, at 22, it is -15.
    return recipe({
        hold("Add water & salt")
            .recipient("utensil_pangray")
            .growRate(1)
            .steps({pour("water").goalPercent(70), pour("seasonings").particleName("salt").goalPercent(40)}),
        turnOff("Cook macaroni")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({"drag_macaroniraw"})
            .growRate(0.5)
            .goalPercent(80),
        slice("Slice cheese")
            .timeLimits(7, normalMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({item("draw_cheese", -20,
                         {V(160).x(-66).px(-35), V(160).x(-44).px(-30), V(160).x(-22).px(-25), V(160).x(0).px(-20),
                          V(160).x(22).px(-15), V(160).x(44).px(-10), V(160).x(66).px(-5)})}),
        add("Add ingredients to tray")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_bakingsheet")
            .steps({"drag_macaronicooked", "drag_cheese", "drag_butter"}),
        turnOff("Bake mac n' cheese").minigameAction("bake").steps({"bakingTray"}).growRate(0.5).goalPercent(80),
    });
}

} // namespace game::RecipesData
