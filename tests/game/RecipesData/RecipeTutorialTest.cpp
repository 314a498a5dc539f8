/*
 * Loads the Fried Egg script against the real tutorial manager and checks that its minigame steps
 * forgive failure while a guided tutorial step is pending, and no longer do once both steps are
 * cleaned.
 */
#include "game/Managers/TutorialManager.hpp"
#include "game/RecipesData/RecipeLoader.hpp"
#include "tests/game/GameFixture.hpp"

#include <gtest/gtest.h>

namespace {

using namespace game::RecipesData;

// Fried Egg asks the tutorial manager itself when no test replaces it.
class RecipeTutorialTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        registerRecipeScripts(registry);
    }
    bool friedEggForgives() {
        RecipeScriptPtr script = loadRecipeScript("RecipesData.FriedEgg", "Fried Egg", registry);
        // The two folds start apart, so they end equal only if there is at least one step and
        // every step answers alike; an empty script fails the check below as well.
        bool all = true, any = false;
        for (const MinigameStepPtr& step : script->minigames) {
            all = all && step->dontPermitFailOrDefault();
            any = any || step->dontPermitFailOrDefault();
        }
        EXPECT_EQ(all, any) << "the three steps agree";
        return all;
    }
    qv::ModuleRegistry registry;
};

TEST_F(RecipeTutorialTest, FriedEggForgivesWhileTheGuidedTutorialHasAPendingStep) {
    ASSERT_NE(game::TutorialManager::isTutorialActive(), nullptr); // a fresh install starts the tutorial
    EXPECT_TRUE(friedEggForgives());
    game::TutorialManager::cleanStep("tutorialStep1");
    game::TutorialManager::cleanStep("tutorialStep2");
    ASSERT_EQ(game::TutorialManager::isTutorialActive(), nullptr);
    EXPECT_FALSE(friedEggForgives());
}

} // namespace
