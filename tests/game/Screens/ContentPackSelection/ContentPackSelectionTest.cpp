// Recipe-book selection: the first visit of an installation (book 1 focused, the arrows, the
// guided tutorial on "Fried Egg" that swallows every other touch), the saved current book, paging
// with swipes and arrows and their sounds, choosing a recipe (the recipe page's parameters, the
// current book, once), Back to the lobby, and the rank-up popup.

#include "game/Managers/RecipeManager.hpp"
#include "game/Screens/Popups/PopupRank.hpp"
#include "qvlibrary/QVTouchLocker.hpp"
#include "tests/game/Screens/ContentPackSelection/PackSelectionFixture.hpp"
#include "tests/support/ScreenTexts.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::TablePtr;
using engine::Value;

class ContentPackSelectionTest : public gametest::PackSelectionFixture {
protected:
    void beforeScreen() override {
        if (!tutorial) finishTutorial();
        if (currentBook > 1) game::PacksManager().setLevel(Value(currentBook));
    }
    bool pushAtStart() const override { return false; }
    void show() {
        pushScreen();
        ASSERT_TRUE(screen);
        driver->wait(700);
    }
    bool tutorial = true;
    int currentBook = 1;
};

TEST_F(ContentPackSelectionTest, AFreshInstallFocusesBookOneAndTheTutorialSinglesOutFriedEgg) {
    // Also when another book was current.
    currentBook = 3;
    beforeScreen();
    pushScreen();
    ASSERT_TRUE(screen);
    driver->wait(300);
    EXPECT_TRUE(qv::QVTouchLocker::touchLock(*stack)) << "touch is locked while the tutorial fades in";
    driver->wait(400);
    EXPECT_FALSE(qv::QVTouchLocker::touchLock(*stack));

    EXPECT_EQ(screen->currentCellIndex, 1);
    EXPECT_EQ(screen->navigateLeftButton->alpha(), 0);
    EXPECT_EQ(screen->navigateRightButton->alpha(), 1);
    ASSERT_TRUE(screen->tutorialData && screen->tutorialFilter);
    EXPECT_EQ(screen->tutorialData->get("step"), Value("tutorialStep1"));
    EXPECT_TRUE(driver->expect(screen->tutorialData->get("message").asString()));
    auto friedEgg = row(1, 1);
    ASSERT_TRUE(friedEgg);
    EXPECT_EQ(friedEgg->level->get("recipeName"), Value("Fried Egg"));
    // The pass-through area lies over the row's middle, from the icon's left end to the frame's
    // right end.
    ASSERT_EQ(screen->tutorialFilter->areas.size(), 1u);
    const engine::Point area = screen->tutorialFilter->areas[0]->localToContent(0, 0);
    const engine::Point origin = friedEgg->localToContent(0, 0);
    EXPECT_NEAR(area.x, (friedEgg->background->contentBounds().xMin + friedEgg->frame->contentBounds().xMax) / 2, 0.01);
    EXPECT_NEAR(area.y, origin.y, 0.01);
    ASSERT_TRUE(screen->character);
    EXPECT_EQ(screen->character->getCurrentAnimationData("anim")->animation()->name(), "Character_Happy");

    // Other touches are swallowed: the arrow, another row, a swipe.
    driver->tap(centreOf(screen->navigateRightButton).x, centreOf(screen->navigateRightButton).y);
    const engine::Point spaghetti = centreOf(row(1, 2)->playButtonImage);
    driver->tap(spaghetti.x, spaghetti.y);
    driver->drag(360, 250, 160, 250, 200);
    driver->wait(500);
    EXPECT_EQ(screen->currentCellIndex, 1);
    EXPECT_EQ(pushes(game::paths().recipePageContentScriptFile), 0u);

    // A tap anywhere on the row chooses it, with the tutorial step.
    ASSERT_TRUE(driver->tapText("Fried Egg"));
    driver->wait(500);
    ASSERT_EQ(pushes(game::paths().recipePageContentScriptFile), 1u);
    const TablePtr params = pushed(game::paths().recipePageContentScriptFile).front();
    ASSERT_TRUE(params);
    EXPECT_EQ(params->get("recipeLevel")["recipeName"], Value("Fried Egg"));
    EXPECT_EQ(params->get("tutorialData")["step"], Value("tutorialStep1"));
    EXPECT_EQ(game::PacksManager().getLevel()->get("index"), Value(1));
    // The screen consumes no step.
    EXPECT_EQ(game::TutorialManager::isTutorialActive()->get("step"), Value("tutorialStep1"));
}

TEST_F(ContentPackSelectionTest, TheBackKeyStillLeavesForTheLobbyDuringTheTutorial) {
    show();
    ASSERT_TRUE(screen->tutorialData);
    driver->key("back");
    driver->wait(500);
    EXPECT_EQ(pushes(game::paths().lobbyContentScriptFile), 1u);
}

TEST_F(ContentPackSelectionTest, LaterVisitsOpenOnTheSavedCurrentBookWithBothArrows) {
    tutorial = false;
    currentBook = 3;
    beforeScreen();
    show();
    EXPECT_FALSE(screen->tutorialData);
    EXPECT_FALSE(screen->character);
    EXPECT_EQ(screen->currentCellIndex, 3);
    EXPECT_EQ(std::dynamic_pointer_cast<game::CellPack>(screen->tableView->getFocusedItem())->index(), 3);
    EXPECT_EQ(screen->navigateLeftButton->alpha(), 1);
    EXPECT_EQ(screen->navigateRightButton->alpha(), 1);
}

TEST_F(ContentPackSelectionTest, SwipesAndArrowsPageWithTheirSoundsAndTheArrowsFadeAtTheEnds) {
    tutorial = false;
    beforeScreen();
    show();
    driver->drag(360, 250, 160, 250, 200);
    EXPECT_EQ(sounding("kSFXSwipeIn"), 1);
    driver->wait(500);
    EXPECT_EQ(screen->currentCellIndex, 2);
    EXPECT_EQ(screen->navigateLeftButton->alpha(), 1);

    driver->drag(160, 250, 360, 250, 200);
    EXPECT_EQ(sounding("kSFXSwipeOut"), 1);
    driver->wait(500);
    EXPECT_EQ(screen->currentCellIndex, 1);
    EXPECT_EQ(screen->navigateLeftButton->alpha(), 0) << "faded out over 400 ms";

    // The left arrow on the first book changes nothing; the right arrow pages to the last book.
    const engine::Point left = centreOf(screen->navigateLeftButton), right = centreOf(screen->navigateRightButton);
    driver->tap(left.x, left.y);
    driver->wait(300);
    EXPECT_EQ(screen->currentCellIndex, 1);
    for (int i = 0; i < 4; ++i) {
        driver->tap(right.x, right.y);
        driver->wait(300);
    }
    EXPECT_EQ(screen->currentCellIndex, 4);
    driver->wait(400);
    EXPECT_EQ(screen->navigateRightButton->alpha(), 0);
    EXPECT_EQ(screen->navigateLeftButton->alpha(), 1);
}

TEST_F(ContentPackSelectionTest, ARecipeRowLeavesForItsRecipePageOnceAndMakesItsBookCurrent) {
    tutorial = false;
    beforeScreen();
    show();
    auto spaghetti = row(1, 2);
    ASSERT_TRUE(spaghetti);
    const engine::Point at = centreOf(spaghetti->playButtonImage);
    driver->tap(at.x, at.y);
    driver->tap(at.x, at.y);
    driver->wait(500);
    ASSERT_EQ(pushes(game::paths().recipePageContentScriptFile), 1u);
    const TablePtr params = pushed(game::paths().recipePageContentScriptFile).front();
    EXPECT_EQ(params->get("recipeLevel")["recipeName"], spaghetti->level->get("recipeName"));
    EXPECT_TRUE(params->get("tutorialData").isNil());
    EXPECT_FALSE(topAs<game::ContentPackSelection>());
}

TEST_F(ContentPackSelectionTest, BackLeavesForTheLobbyWithItsSound) {
    tutorial = false;
    beforeScreen();
    show();
    ASSERT_TRUE(driver->tapText("Back"));
    EXPECT_EQ(sounding("kSFXButtonMenuOut"), 1);
    driver->wait(500);
    EXPECT_EQ(pushes(game::paths().lobbyContentScriptFile), 1u);
    EXPECT_EQ(pushes(game::paths().recipePageContentScriptFile), 0u);
}

TEST_F(ContentPackSelectionTest, ANewRankShowsItsPopupUntilThePlayerClosesIt) {
    tutorial = false;
    beforeScreen();
    // The tenth star of book 1 completes its first tier.
    game::RecipeBookManager::forEachRecipe(game::PacksManager().getLevelForIndex(1), [](const TablePtr& recipe) {
        game::RecipeManager::addStar(recipe);
    });
    pushScreen();
    ASSERT_TRUE(screen);
    driver->wait(390);
    EXPECT_FALSE(topAs<game::PopupRankUp>()) << "200 ms after the fade-in";
    driver->wait(30);
    auto popup = topAs<game::PopupRankUp>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(game::PacksManager().getRecipeBookRank(1), "C");
    EXPECT_TRUE(game::PacksManager().getLevelForIndex(1)->get("savedInfos")["newRank"].truthy());
    driver->wait(600);
    driver->key("back");
    driver->wait(600);
    EXPECT_FALSE(topAs<game::PopupRankUp>());
    EXPECT_FALSE(game::PacksManager().getLevelForIndex(1)->get("savedInfos")["newRank"].truthy());

    // The next visit shows it no more.
    screen->finish(stack, nullptr);
    driver->wait(500);
    pushScreen();
    driver->wait(700);
    EXPECT_FALSE(topAs<game::PopupRankUp>());
    // The rank and the closed notice are saved.
    restart();
    EXPECT_EQ(game::PacksManager().getRecipeBookRank(1), "C");
    EXPECT_FALSE(game::PacksManager().getLevelForIndex(1)->get("savedInfos")["newRank"].truthy());
}

// In the landscape window and in the wider 16:10 one (512 x 320, 16 more on either side): every
// book, locked and open, with and without stars, and both guided steps show words that fit their
// places and can be read (the recipe names at 8 px capitals, on two lines where one is too
// short), with the rows on the screen and below the heads-up display's bar.
class ContentPackSelectionWalkTest : public ContentPackSelectionTest, public ::testing::WithParamInterface<int> {
protected:
    ContentPackSelectionWalkTest() { windowWidth = GetParam(); }
};

TEST_P(ContentPackSelectionWalkTest, TheGuidesBalloonAndEveryBookShowWordsThatFitTheirPlacesAndCanBeRead) {
    struct Case {
        const char* name;
        bool tutorial;
        int book;
        /// Books 2 to 4 bought (their rows show, the longest recipe names among them).
        bool open = false;
        /// The guide's second step, on "Spaghetti al Sugo", is the one pending.
        bool secondStep = false;
        /// Every recipe of every book holds four of its five stars (the icons, the longest star
        /// meters and the largest rewards show).
        bool stars = false;
    };
    const Case cases[] = {{"guided first visit", true, 1},
                          {"guided second step", true, 1, false, true},
                          {"book 1", false, 1},
                          {"book 2", false, 2},
                          {"book 3", false, 3},
                          {"book 4", false, 4},
                          {"book 2 open", false, 2, true},
                          {"book 3 open", false, 3, true},
                          {"book 4 open", false, 4, true},
                          {"book 1 with stars", false, 1, true, false, true},
                          {"book 2 open with stars", false, 2, true, false, true},
                          {"book 3 open with stars", false, 3, true, false, true},
                          {"book 4 open with stars", false, 4, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tutorial = c.tutorial;
        currentBook = c.book;
        qv::QVSettingsFile::shared().write(game::kTutorialStepsKey);
        if (c.secondStep) game::TutorialManager::cleanStep("tutorialStep1");
        for (int book = 2; book <= 4; ++book)
            game::PacksManager().setLevelLockedByIndex(book, !c.open);
        if (c.stars)
            for (int book = 1; book <= 4; ++book)
                game::RecipeBookManager::forEachRecipe(game::PacksManager().getLevelForIndex(book),
                                                       [](const TablePtr& recipe) {
                                                           while (game::RecipeManager::maxStars(recipe) <
                                                                  game::RecipeManager::kMostStars)
                                                               game::RecipeManager::upgradeMaxStars(recipe);
                                                           for (double k = game::RecipeManager::stars(recipe);
                                                                k < game::RecipeManager::kMostStars - 1; ++k)
                                                               game::RecipeManager::addStar(recipe);
                                                       });
        beforeScreen();
        // Book 1 too is made current again after the other books' cases.
        game::PacksManager().setLevel(Value(c.book));
        show();
        ASSERT_EQ(bool(screen->tutorialData), c.tutorial);
        // A new rank's popup waits for the player's tap: it is closed to see the book under it.
        while (topAs<game::PopupRankUp>()) {
            driver->key("back");
            driver->wait(600);
        }
        ASSERT_TRUE(topAs<game::ContentPackSelection>());
        auto faults = gametest::screenFaults(screen);
        ASSERT_TRUE(screen->hud);
        for (std::string& fault : gametest::underBarFaults(screen, screen->hud->topBar, screen->hud.get()))
            faults.push_back(std::move(fault));
        EXPECT_TRUE(faults.empty()) << gametest::joined(faults);
        if (c.tutorial) {
            // The balloon stands within the screen's sides and under the rows, off the row the
            // hand points at and off every other.
            ASSERT_TRUE(screen->tutorialBalloon);
            const engine::Bounds balloon = screen->tutorialBalloon->contentBounds();
            EXPECT_GE(balloon.xMin, qv::screenLeft());
            EXPECT_LE(balloon.xMax, qv::screenRight());
            for (int r = 1; r <= 10; ++r)
                EXPECT_LE(gametest::overlap(balloon, row(1, r)->contentBounds()), 1) << "row " << r;
        }
        stack->popAllContents();
        driver->wait(100);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ContentPackSelectionWalkTest, ::testing::Values(480, 512),
                         [](const auto& info) { return "width" + std::to_string(info.param); });

} // namespace
