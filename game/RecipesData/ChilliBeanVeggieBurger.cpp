/*
 * Builds a seven-step burger script: chop, break an egg, combine, mix and bake the patty, then cut
 * the bun and assemble. Onion, garlic and egg are prepared first because the add step drags them
 * in.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/RecipesData/SliceItems.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr ChilliBeanVeggieBurger(const LoadMoment& now) {
    // The bun cut has the tightest settings of the two slice steps, a limit of 1 with
    // hardMultiplier against 12 with normalMultiplier. Assembly runs once, from the bottom bread
    // up through patty and mayonnaise to the top bread. A layer takes two names: they differ for
    // patty and mayonnaise and are the same for the top bread.
    return recipe({
        slice("Slice ingredients")
            .timeLimits(12, normalMultiplier)
            .resultsForCutDifference(5, 20)
            .lineMinWidth(30)
            .steps({choppedOnion(now), choppedGarlic(now)}),
        timingBar("Break egg")
            .pointerLoopDuration(800)
            .recipient("utensil_bowlorange")
            .ingredient("BreakEgg", "breakegg")
            .steps(1, "egg"),
        add("Add ingredients")
            .timeLimits(6, normalMultiplier)
            .recipientName("utensil_bowlgreen")
            .steps({"drag_onionchop", "drag_egg", "drag_flour", "drag_beans", "drag_breadcrumbs", "drag_garlic",
                    "drag_chili"}),
        mix("Mix patty")
            .recipientType("utensil_bowlgreenmix")
            .steps("mix_chiliburger")
            .ingredientTotalCyclesToEnd(6)
            .correctAngularVelocity(280)
            .velocityTolerance(3),
        turnOff("Bake hamburger").minigameAction("bake").steps({"bakingTray"}).growRate(1).goalPercent(80),
        slice("Slice bread")
            .timeLimits(1, hardMultiplier)
            .resultsForCutDifference(5, 20)
            .lineMinWidth(30)
            .steps({hamburgerBun()}),
        assemble("Assemble burger")
            .timeLimits(4, normalMultiplier)
            .colliderArea(220, 120)
            .repeatAssemble(1)
            .steps({base("assemble_chiliburguerbreadbottom"),
                    layer("drag_chiliburguer", "assemble_chiliburguerhamburguer"),
                    layer("drag_mayonnaise", "assemble_chiliburguermayonnaise"),
                    layer("assemble_chiliburguerbreadtop", "assemble_chiliburguerbreadtop")}),
    });
}

} // namespace game::RecipesData
