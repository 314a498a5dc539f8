// A player's path through the blender, the oven and a dip, played by the scenario script
// appliances-path.txt through the public scenario runner on a seeded start: "Peanut Butter
// Bread"'s blending (four ingredients dragged along the hint's path into the jar), "Blueberry
// Muffin"'s baking (the tray into the oven) and "Deep Fried Mushrooms"' dip, each graded, and the
// run's end. The screenshots show the loaded jar, the tray in the oven and a piece over the bowl.

#include "game/RecipesData/RecipeLoader.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/Utils/Sounds.hpp"
#include "tests/game/Screens/ContentMinigames/MinigameKindsFixture.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using game::RecipesData::MinigameStepPtr;
using Kind = game::RecipesData::MinigameKind;

class ApplianceScenarioTest : public gametest::MinigameKindsFixture {
protected:
    void onAppStart() override {
        // As in the kinds' path: the dip sound's variant is drawn at its first play, before the
        // generator is seeded again.
        game::playSoundEffect("kSFXMinigameDip");
        qv::seedSharedRandom(kSeed);
        const auto now = game::RecipesData::LoadMoment::now();
        std::vector<MinigameStepPtr> steps{firstOf(game::RecipesData::PeanutButterBread(now), "blender"),
                                           firstOf(game::RecipesData::BlueberryMuffin(now), "bake"),
                                           firstOf(game::RecipesData::DeepFriedMushrooms(now), "")};
        pushRun(steps, "PeanutButterBread");
    }

    /// The first turn-off step of the action, or the first dip step when none is given.
    static MinigameStepPtr firstOf(const game::RecipesData::RecipeScriptPtr& script, const std::string& action) {
        for (const MinigameStepPtr& step : script->minigames) {
            if (action.empty() && step->kind() == Kind::Dip) return step;
            if (!action.empty() && step->is<game::RecipesData::TurnOffStep>() &&
                step->as<game::RecipesData::TurnOffStep>().minigameAction == action)
                return step;
        }
        ADD_FAILURE() << "no such step";
        return nullptr;
    }
};

TEST_F(ApplianceScenarioTest, APlayerLoadsTheBlenderAndTheOvenAndDipsAlongTheHints) {
    std::string errors;
    EXPECT_EQ(playScenario("Screens/ContentMinigames/appliances-path.txt", errors), 0) << errors;
    for (const char* shot : {"blender-loaded", "blender-graded", "oven-loaded", "oven-graded", "dip-over-bowl", "dip-graded"})
        EXPECT_TRUE(std::filesystem::exists(temp.path() / "shots" / (std::string(shot) + ".png"))) << shot;
}

} // namespace
