/*
 * Builds a recipe that chops garlic, mixes a seasoned stuffing, assembles the mushrooms and bakes
 * them. The green bowl takes the ingredients and the seasoning before the mix step, which names
 * its own bowl image. Only the garlic item depends on the moment of loading.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr StuffedMushrooms(const LoadMoment& now) {
    // The assembly base of 9 is 3 entries x 3 repeats, so changing either number breaks the match.
    // The base entry must stay first, since the first entry is what the layers go on. An olive is
    // dragged as one image and placed as another, while the filling uses one image for both. Six
    // turns at 270 degrees per second take 2160 / 270 = 8 s.
    return recipe({
        slice("Chop garlic")
            .timeLimits(4, normalMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({choppedGarlic(now)}),
        add("Add ingredients")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_garlic", "drag_parsley", "drag_breadcrumbs"}),
        hold("Season stuffing")
            .recipient("utensil_bowlgreen")
            .growRate(1)
            .startDelay(500)
            .steps({pour("seasonings").particleName("salt").goalPercent(50),
                    pour("seasonings")
                        .particleName("pepper")
                        .attachment("minigames_growinghold/growing_pepper")
                        .goalPercent(40),
                    pour("grater").particleName("parmesan").goalPercent(40)}),
        mix("Mix stuffing")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_stuffedmushroom")
            .ingredientTotalCyclesToEnd(6)
            .correctAngularVelocity(270)
            .velocityTolerance(3),
        assemble("Stuff mushrooms")
            .timeLimits(9, easyMultiplier)
            .colliderArea(150, 140)
            .repeatAssemble(3)
            .steps({base("assemble_mushroombase"), layer("assemble_mushroomfill", "assemble_mushroomfill"),
                    layer("drag_olive", "assemble_mushroomolive")}),
        turnOff("Bake mushrooms").minigameAction("bake").steps({"bakingTray"}).growRate(1).goalPercent(80),
    });
}

} // namespace game::RecipesData
