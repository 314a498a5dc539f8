#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeScripts.hpp"

namespace game::RecipesData {
using namespace build;

// The recipe the guided tutorial leads to first: while a tutorial step is pending at load, its
// steps forgive failure for the whole run.
RecipeScriptPtr FriedEgg(const LoadMoment& now) {
    const bool tutorialPending = now.tutorialStepPending();
    return recipe({
        timingBar("Break egg")
            .pointerLoopDuration(2000)
            .recipient("utensil_bowlgreen")
            .ingredient("BreakEgg", "breakegg")
            .steps(1, "egg")
            .dontPermitFail(tutorialPending),
        turnOff("Fry egg")
            .minigameAction("fry")
            .steps({"drag_egg"})
            .growRate(0.5)
            .goalPercent(80)
            .dontPermitFail(tutorialPending),
        hold("Season egg")
            .recipient("utensil_fryingpan")
            .growRate(1)
            .steps({pour("seasonings").particleName("salt").goalPercent(80)})
            .dontPermitFail(tutorialPending),
    });
}

} // namespace game::RecipesData
