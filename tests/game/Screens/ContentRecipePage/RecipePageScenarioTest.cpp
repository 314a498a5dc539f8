// A new player's path from Fried Egg's recipe page, played by a scenario script through the
// public scenario runner on a fresh data folder: the first tutorial step points at Make, Make
// starts the recipe run, and the back key pauses it.

#include "game/Managers/PacksManager.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "game/Managers/TutorialManager.hpp"
#include "game/Configs/RecipeBooks.hpp"
#include "game/RecipesData/RecipeLoader.hpp"
#include "game/Screens/ContentPause/ContentPause.hpp"
#include "game/Screens/ContentRecipePage/ContentRecipePage.hpp"
#include "game/Screens/Popups/PopupModules.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVGameLevelsManager.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::Value;

/// Where the script taps Make: inside the button and inside the tutorial's open area over it.
constexpr double kMakeTapX = 436, kMakeTapY = 276;

class RecipePageScenarioTest : public gametest::RecipeRunFixture {
protected:
    void TearDown() override {
        RecipeRunFixture::TearDown();
        qv::QVTimer::cancelAll();
        for (const std::string& name : {game::paths().recipePageContentScriptFile,
                                        game::paths().recipePageContentPath + "ContentRecipePageStylesheet",
                                        game::paths().recipePageContentPath + "ContentRecipeConstants"}) {
            qv::unrequire(name);
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
    }
    bool recordsEndScreens() const override { return true; }
    void onAppStart() override {
        qv::QVTimer::installTimerFunctions();
        auto& registry = qv::ModuleRegistry::shared();
        game::registerPopupModules(registry);
        game::RecipesData::registerRecipeScripts(registry);
        game::ContentRecipePage::registerModule(registry);
        game::RecordingScreens::registerPackSelection(registry);
        eggsBefore = qv::QVCredits().getCredits("kCreditIngredientEgg").numberOr(0);
        // What book selection pushes for a new player's Fried Egg.
        const engine::TablePtr config = qv::require(game::packLevelsManagerConfigPath(1)).tableOr();
        const engine::TablePtr friedEgg = qv::QVGameLevelsManager::new_(config)->getLevelForIndex(1);
        game::RecipeManager::new_(friedEgg);
        page = std::dynamic_pointer_cast<game::ContentRecipePage>(stack->pushContentAndStart(
            Value(game::paths().recipePageContentScriptFile),
            {Value(Table::of({{"recipeLevel", Value(friedEgg)},
                              {"tutorialData", Value(game::TutorialManager::isTutorialActive())}}))}));
    }

    std::shared_ptr<game::ContentRecipePage> page;
    double eggsBefore = 0;
};

TEST_F(RecipePageScenarioTest, TheScriptsMakeTapLiesInTheButtonAndInTheTutorialsOpenArea) {
    ASSERT_TRUE(page);
    driver->wait(700);
    ASSERT_TRUE(page->tutorialGroup);
    const game::TouchArea area = game::ContentRecipePage::passThroughArea(*page->nextButton);
    EXPECT_LE(std::abs(kMakeTapX - area.x), area.width / 2);
    EXPECT_LE(std::abs(kMakeTapY - area.y), area.height / 2);
    const engine::Point make = page->nextButton->localToContent(0, 0);
    EXPECT_LE(std::abs(kMakeTapX - make.x), 81.0 / 2);
    EXPECT_LE(std::abs(kMakeTapY - make.y), 33.0 / 2);
}

TEST_F(RecipePageScenarioTest, FriedEggIsMadeAndItsRunPaused) {
    ASSERT_TRUE(page);
    std::string errors;
    EXPECT_EQ(playScenario("Screens/ContentRecipePage/fried-egg-make.txt", errors), 0) << errors << "\n"
                                                                                      << driver->dump();
    EXPECT_DOUBLE_EQ(qv::QVCredits().getCredits("kCreditIngredientEgg").numberOr(0), eggsBefore - 1);
    EXPECT_TRUE(top<game::ContentPause>());
}

} // namespace
