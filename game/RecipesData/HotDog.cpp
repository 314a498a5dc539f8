/*
 * Builds the six-step hot dog script: sauce and sausages are cooked in separate pans, the buns are
 * cut, and the parts are stacked. The red pan is named for the sauce and the gray one for the
 * sausages. Three is the number of portions throughout, in the sausages added, the buns cut and
 * the rounds of assembly, so those counts have to change together.
 */
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"

namespace game::RecipesData {
using namespace build;

RecipeScriptPtr HotDog(const LoadMoment&) {
    // One bun with a single guide, listed three times in the slice step; each entry is a copy.
    const SliceItem bun = item("draw_breadhotdog", -20, {H(300).y(10).sy(20)});
    // Assembly has five entries, a base and four layers, repeated three times. That makes 5 * 3 =
    // 15, the same as the first time limit argument of the step.
    return recipe({
        hold("Add sauce")
            .recipient("utensil_panred")
            .growRate(0.5)
            .steps({pour("tomatosauce").particleName("tomato").goalPercent(70)}),
        turnOff("Cook sauce")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_panred")
            .steps({})
            .growRate(0.5)
            .goalPercent(80),
        add("Add sausages")
            .timeLimits(3, normalMultiplier)
            .recipientName("utensil_pangray")
            .steps({"drag_sausage", "drag_sausage", "drag_sausage"}),
        turnOff("Cook sausages")
            .minigameAction("cook")
            .recipientAttachment("minigames_growingturnoff/utensil_pangray")
            .steps({})
            .growRate(0.5)
            .goalPercent(80),
        slice("Slice bread")
            .timeLimits(5, hardMultiplier)
            .resultsForCutDifference(4, 30)
            .lineMinWidth(40)
            .steps({bun, bun, bun}),
        assemble("Assemble hot dog")
            .timeLimits(15, hardMultiplier)
            .colliderArea(250, 110)
            .repeatAssemble(3)
            .steps({base("assemble_hotdogbreadbottom"), layer("drag_sausage", "assemble_hotdogsausage"),
                    layer("drag_tomatosauce", "assemble_hotdogtomatosauce"),
                    layer("drag_mustard", "assemble_hotdogmustard"),
                    layer("assemble_hotdogbreadtop", "assemble_hotdogbreadtop")}),
    });
}

} // namespace game::RecipesData
