// A new player's path through the recipe page, played by a scenario script through the public
// scenario runner on a fresh data folder with recipe-book selection as the first screen: the
// tutorial leads to Fried Egg, its page's first tutorial step points at Make, Make starts the
// recipe run, and the back key pauses it.

#include "game/Managers/PacksManager.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "game/Managers/TutorialManager.hpp"
#include "game/Configs/RecipeBooks.hpp"
#include "game/Screens/ContentPackSelection/ContentPackSelection.hpp"
#include "game/Screens/ContentPause/ContentPause.hpp"
#include "game/Screens/ContentRecipePage/ContentRecipePage.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVGameLevelsManager.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "tests/game/GoogleStoreBuild.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::Value;

/// Where the script taps Make: inside the button and inside the tutorial's open area over it.
constexpr double kMakeTapX = 436, kMakeTapY = 276;

class RecipePageScenarioTest : public gametest::RecipeRunFixture {
protected:
    void SetUp() override {
        // Book selection's unlock products are sold through the shop of the build's store.
        store_.begin();
        RecipeRunFixture::SetUp();
    }
    void TearDown() override {
        RecipeRunFixture::TearDown();
        store_.end();
    }
    void onAppStart() override {
        registerRecipePage();
        eggsBefore = qv::QVCredits().getCredits("kCreditIngredientEgg").numberOr(0);
        if (bookSelectionFirst) {
            stack->pushContentAndStart(Value(game::ContentPackSelection::modulePath()));
            return;
        }
        // What book selection pushes for a new player's Fried Egg.
        const engine::TablePtr config = qv::require(game::packLevelsManagerConfigPath(1)).tableOr();
        const engine::TablePtr friedEgg = qv::QVGameLevelsManager::new_(config)->getLevelForIndex(1);
        game::RecipeManager::new_(friedEgg);
        page = std::dynamic_pointer_cast<game::ContentRecipePage>(stack->pushContentAndStart(
            Value(game::paths().recipePageContentScriptFile),
            {Value(Table::of({{"recipeLevel", Value(friedEgg)},
                              {"tutorialData", Value(game::TutorialManager::isTutorialActive())}}))}));
    }

    bool bookSelectionFirst = false;
    std::shared_ptr<game::ContentRecipePage> page;
    double eggsBefore = 0;

private:
    gametest::GoogleStoreBuild store_;
};

class RecipePageFromBooksScenarioTest : public RecipePageScenarioTest {
protected:
    void SetUp() override {
        bookSelectionFirst = true;
        RecipePageScenarioTest::SetUp();
    }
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

TEST_F(RecipePageFromBooksScenarioTest, FriedEggIsChosenMadeAndItsRunPaused) {
    std::string errors;
    EXPECT_EQ(playScenario("Screens/ContentRecipePage/fried-egg-make.txt", errors), 0) << errors << "\n"
                                                                                      << driver->dump();
    EXPECT_DOUBLE_EQ(qv::QVCredits().getCredits("kCreditIngredientEgg").numberOr(0), eggsBefore - 1);
    EXPECT_TRUE(top<game::ContentPause>());
    const engine::TablePtr pending = game::TutorialManager::isTutorialActive();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->get("step"), Value("tutorialStep2")); // the first step is done
}

} // namespace
