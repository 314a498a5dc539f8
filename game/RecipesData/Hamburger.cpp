/*
 * Builds the seven-step hamburger script, which makes the patty first and the burger around it
 * afterwards. Onion, egg yolk and minced meat are added, mixed and fried, then the bun and
 * toppings are sliced, and the last step stacks everything. Onion is cut twice in different ways:
 * choppedOnion for the patty and onionRings for the topping.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr Hamburger(const LoadMoment& now) {
    // The assembly starts from a base and adds five layers in list order, bottom bread to top
    // bread. Its first time limit argument, 6, equals those six entries times the one repeat, so
    // adding a layer calls for a look at the limit too. The top bread passes the same image for
    // dragging and for the stack.
    return recipe({
        slice("Slice onion")
            .timeLimits(8, normalMultiplier)
            .resultsForCutDifference(5, 20)
            .lineMinWidth(30)
            .steps({choppedOnion(now)}),
        timingBar("Break egg")
            .pointerLoopDuration(1100)
            .recipient("utensil_bowlorange")
            .ingredient("BreakEgg", "breakegg")
            .steps(1, "egg"),
        add("Add ingredients")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_onionchop", "drag_eggyolk", "drag_mincedmeat"}),
        mix("Make patty")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_meatloaf")
            .ingredientTotalCyclesToEnd(4)
            .correctAngularVelocity(170)
            .velocityTolerance(3),
        turnOff("Fry hamburger").minigameAction("fry").steps({"drag_hamburguerraw"}).growRate(0.8).goalPercent(80),
        slice("Slice toppings")
            .timeLimits(13, normalMultiplier)
            .resultsForCutDifference(5, 20)
            .lineMinWidth(30)
            .steps({hamburgerBun(), onionRings(now), tomatoSlices(now)}),
        assemble("Assemble burger")
            .timeLimits(6, normalMultiplier)
            .colliderArea(220, 140)
            .repeatAssemble(1)
            .steps({base("assemble_burguerbreadbottom"), layer("drag_hamburguer", "assemble_burguerhamburguer"),
                    layer("drag_lettuce", "assemble_burguerlettuce"), layer("drag_tomatoslice", "assemble_burguertomato"),
                    layer("drag_onionslice", "assemble_burgueronion"),
                    layer("assemble_burguerbreadtop", "assemble_burguerbreadtop")}),
    });
}

} // namespace game::RecipesData
