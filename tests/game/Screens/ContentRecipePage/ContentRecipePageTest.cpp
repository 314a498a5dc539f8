// The recipe page: its figures and goals, Make's checks and what it spends, the utensil card's
// hold on the ingredient frame, and both guided-tutorial steps.
#include "game/Screens/ContentRecipePage/ContentRecipePage.hpp"

#include "game/Configs/RecipeBooks.hpp"
#include "game/Constants.hpp"
#include "game/Managers/DiamondChallengeManager.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "game/Managers/TutorialManager.hpp"
#include "game/RecipesData/RecipeLoader.hpp"
#include "game/Screens/ContentFade/ContentFade.hpp"
#include "game/Screens/Popups/PopupGeneric.hpp"
#include "qvlibrary/QVGameLevelsManager.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/game/Screens/ContentRecipePage/RecipePageFixture.hpp"
#include "tests/game/Screens/RecordingScreen.hpp"
#include "tests/support/ScreenTexts.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::Table;
using engine::TablePtr;
using engine::Value;
using game::ContentRecipePage;

// Each test puts the stock, credits, orders and saved data in place first and then calls showPage,
// so that the page is built from them. The fixture holds the page it pushed until the next
// showPage or TearDown.
class ContentRecipePageTest : public gametest::RecipePageFixture {
protected:
    using RecipePageFixture::RecipePageFixture;
    // TEST_F builds the fixture through this one; the inherited constructors let the window tests
    // below pass their own window.
    ContentRecipePageTest() = default;

    void SetUp() override {
        RecipePageFixture::SetUp();
        auto& registry = qv::ModuleRegistry::shared();
        game::ContentFade::registerModules(registry);
        ContentRecipePage::registerModule(registry);
        game::RecipesData::registerRecipeScripts(registry);
        game::RecordingScreens::registerStandIn(registry, game::paths().recipeGameContentScriptFile, "Recipe run");
        game::RecordingScreens::registerPackSelection(registry);
        game::RecordingScreens::clear();
        for (const char* id : {"kIngredientEgg", "kIngredientNoodles", "kIngredientTomatoSauce",
                               "kIngredientParmesan", "kIngredientMacaroni", "kIngredientCheese",
                               "kIngredientButter"})
            setStock(id, 0);
        qv::QVSettingsFile::shared().write(game::kTutorialStepsKey, Value(Table::list({})));
        game::DiamondChallengeManager::clearAllDiamondChallengeData();
    }
    // Lets go of the page before the base fixture is torn down. The registry is shared by all
    // tests of the process, so the modules listed here are taken out again for the next SetUp to
    // register anew.
    void TearDown() override {
        page = nullptr;
        game::DiamondChallengeManager::clearAllDiamondChallengeData();
        RecipePageFixture::TearDown();
        const game::PathGlobals& p = game::paths();
        for (const std::string& name :
             {p.fadeContentScriptFile, p.fadeToBlackContentScriptFile, p.fadeFromBlackContentScriptFile,
              p.screensPath + "ContentFade.ContentFadeStylesheet", p.recipePageContentScriptFile,
              p.recipeGameContentScriptFile, p.packSelectionContentScriptFile}) {
            // Both are undone, the loaded module and its registration, so that a later require
            // can't get the old copy.
            qv::unrequire(name);
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
        game::RecordingScreens::clear();
    }

    /// Recipe `index` of book 1 (1 Fried Egg, 2 Spaghetti al Sugo, 6 Omelet, 8 Mac n' Cheese),
    /// decorated, with its saved stars.
    static TablePtr recipe(int index, double stars = 0, double maxStars = 1) {
        const TablePtr config = qv::require(game::packLevelsManagerConfigPath(1)).tableOr();
        TablePtr level = qv::QVGameLevelsManager::new_(config)->getLevelForIndex(index);
        // The manager itself is dropped at once; it is built for what its constructor adds to the
        // level table.
        game::RecipeManager::new_(level);
        TablePtr saved = level->get("savedInfos").tableOr();
        // A level may come without saved data, so an empty table is attached before the stars are
        // written into it.
        if (!saved) {
            saved = Table::make();
            level->set("savedInfos", Value(saved));
        }
        saved->set("stars", stars);
        saved->set("maxStars", maxStars);
        return level;
    }
    // Without a step the parameters carry no tutorialData at all, and the page runs unguided. The
    // default wait of 700 ms spans the fade, which is over by 250 ms, and the 450 ms after it in
    // which the tutorial's focus fades in with touch locked.
    void showPage(const TablePtr& recipeLevel, const char* step = nullptr, double after = 700) {
        TablePtr params = Table::of({{"recipeLevel", Value(recipeLevel)}});
        if (step) params->set("tutorialData", Value(Table::of({{"step", step}})));
        page = std::dynamic_pointer_cast<ContentRecipePage>(
            stack->pushContentAndStart(Value(game::paths().recipePageContentScriptFile), {Value(params)}));
        ASSERT_TRUE(page);
        runtime.advance(after);
    }
    /// The title of the popup on top of the stack, or "" when the page is on top.
    std::string popupTitle() {
        // A title that is not a text gives "?", so that it can't be mistaken for the "" that means
        // no popup.
        auto popup = std::dynamic_pointer_cast<game::PopupGeneric>(stack->peekContent());
        if (!popup) return "";
        auto title = std::dynamic_pointer_cast<engine::Text>(popup->title);
        return title ? title->text() : "?";
    }
    /// A tap inside both the Make button and the tutorial's pass-through area of it.
    engine::Point makeTapPoint() const {
        const engine::Point origin = page->nextButton->localToContent(0, 0);
        return {origin.x + 20, origin.y + 8};
    }
    /// What the page's walks check, the ingredients' and the utensil's icons being no frames.
    std::vector<std::string> pageFaults() {
        // The icons are handed to the walk as exceptions. The utensil card may be absent, as it is
        // for an owned utensil or after its claim.
        std::vector<engine::DisplayObjectPtr> icons;
        for (const auto& cell : page->cellIngredients)
            if (cell->icon) icons.push_back(cell->icon);
        if (page->cellUtensil && page->cellUtensil->icon) icons.push_back(page->cellUtensil->icon);
        return gametest::screenFaults(page, {}, {}, icons);
    }
    // Reads the saved steps back in their order. Engine lists count from 1; a missing list gives
    // an empty result and an entry without a step gives "".
    std::vector<std::string> steps() {
        std::vector<std::string> out;
        const TablePtr list = qv::QVSettingsFile::shared().read(game::kTutorialStepsKey).tableOr();
        for (std::size_t i = 1; list && i <= list->length(); ++i)
            out.push_back(list->get(static_cast<double>(i)).asTable()->get("step").stringOr(""));
        return out;
    }

    std::shared_ptr<ContentRecipePage> page;
};

// The rewards fit ten percent more per star, rounded: 38 with one star is 41.8 and shows 42, 9
// with two stars is 10.8 and shows 11. Profit is the shown reward less the cost, 42 - 9 = 33, and
// may fall below zero. At the star cap no goal is left to show.
TEST_F(ContentRecipePageTest, TheInfoColumnShowsRewardCostProfitAndTheGoals) {
    struct Case {
        const char* name;
        double baseValue, stars, maxStars;
        const char *reward, *cost, *profit;
        std::vector<std::string> goals;
    };
    // Egg: 9 coins each; one needed.
    for (Case c : {Case{"no star", 9, 0, 1, "9", "Cost: -9", "Profit: 0", {"50%"}},
                   Case{"below the cap", 38, 1, 3, "42", "Cost: -9", "Profit: 33", {"82%"}},
                   Case{"at the cap", 9, 2, 2, "11", "Cost: -9", "Profit: 2", {}},
                   Case{"a loss", 5, 0, 1, "5", "Cost: -9", "Profit: -4", {"50%"}}}) {
        SCOPED_TRACE(c.name);
        TablePtr level = recipe(1, c.stars, c.maxStars);
        // Set on the finished level and before the page is built, so the page's figures come from
        // this value.
        level->set("baseValue", c.baseValue);
        showPage(level, nullptr, 300);
        EXPECT_EQ(page->rewardText->text(), c.reward);
        EXPECT_EQ(page->costText->text(), c.cost);
        EXPECT_EQ(page->profitText->text(), c.profit);
        std::vector<std::string> goals;
        for (const auto& text : page->goalTexts)
            goals.push_back(text->text());
        EXPECT_EQ(goals, c.goals);
        // No star yet: the "?" on its box instead of the picture.
        std::vector<gametest::Drawn> shown;
        // Gathers what is drawn under the recipe's icon; the mark is found by its label, and only
        // the cases with 0 stars may have it.
        gametest::collect(page->recipeIcon, shown);
        const bool mark = std::any_of(shown.begin(), shown.end(), [](const gametest::Drawn& d) { return d.label == "?"; });
        EXPECT_EQ(mark, c.stars == 0);
        // Every case needs its own page, so the stack is emptied and given a few frames before the
        // next one is pushed.
        stack->popAllContents();
        runtime.advance(100);
    }
}

// Each row brings up another mix of texts: goals, the tutorial's balloon, a fifth ingredient, the
// challenge, a running clock or a claim. The walk returns its faults as a list, so a failing row
// names them all at once.
TEST_F(ContentRecipePageTest, EveryPageShowsWordsThatFitTheirPlaces) {
    struct Case {
        const char* name;
        int recipe;
        double stars;
        const char* step;
        bool challenge;
        /// Seconds left of an egg order (negative: delivered, waiting for its claim); 0: none.
        double eggsDue = 0;
    };
    const Case cases[] = {
        {"fried egg, no star", 1, 0, nullptr, false}, {"fried egg, guided", 1, 0, "tutorialStep1", false},
        {"spaghetti, guided", 2, 0, "tutorialStep2", false}, {"omelet, five ingredients", 6, 1, nullptr, false},
        {"mac n' cheese", 8, 2, nullptr, false}, {"diamond challenge", 1, 0, nullptr, true},
        {"eggs on their way", 1, 0, nullptr, false, 600}, {"eggs delivered", 1, 0, nullptr, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order has to exist before the page is shown, so that the egg's cell comes up already
        // counting down or waiting for its claim.
        if (c.eggsDue != 0) deliver("kIngredientEgg", c.eggsDue);
        if (c.challenge)
            qv::QVSettingsFile::shared().write(game::kDiamondChallengeData,
                                               Value(Table::of({{"pack", 1}, {"level", 1}, {"diamondGoal", 0.86}})));
        if (c.step)
            qv::QVSettingsFile::shared().write(game::kTutorialStepsKey,
                                               Value(Table::list({Value(Table::of({{"step", c.step}}))})));
        // The cap of 3 stars lies above every row's stars, so the star goal is on the page each
        // time. The long wait lets the guided pages finish their entrance.
        showPage(recipe(c.recipe, c.stars, 3), c.step, 1200);
        const auto faults = pageFaults();
        EXPECT_TRUE(faults.empty()) << gametest::joined(faults);
        stack->popAllContents();
        runtime.advance(100);
        // A challenge or an egg order left over would change the rows that follow.
        game::DiamondChallengeManager::clearAllDiamondChallengeData();
        clocks->clocks().clearClock("kIngredientEgg");
    }
}

// The stock line of every cell, with a stock from none to four digits: its letters stay inside
// the cell (whose box clips what runs past it) and a unit clear of the ingredient frame's green
// rim, on one line up to 9 and on two from 10, and the page's words still fit and read.
TEST_F(ContentRecipePageTest, TheStockLineStaysInsideItsCellAndClearOfTheFramesRim) {
    // The frame's rim is 10 wide (its art's border); the letters keep a unit more.
    constexpr double kRim = 11;
    for (const double inStock : {0.0, 10.0, 100.0, 9999.0}) {
        const std::string label = "in stock: " + std::to_string(static_cast<int>(inStock));
        SCOPED_TRACE(label);
        TablePtr level = recipe(6); // Omelet: five ingredients, the fifth alone on the second row
        const TablePtr ingredients = level->get("ingredients").asTable();
        // Every ingredient gets the same stock, so one expected label serves all five cells.
        for (std::size_t i = 1; i <= ingredients->length(); ++i)
            setStock(ingredients->get(static_cast<double>(i))["ingredientID"].stringOr(""), inStock);
        showPage(level, nullptr, 1200);
        ASSERT_EQ(page->cellIngredients.size(), 5u);
        const engine::Bounds frame = page->boxFrame->contentBounds();
        // The frame's bounds drawn in by 11 on each side, the area the letters must keep to.
        const engine::Bounds inner{frame.xMin + kRim, frame.yMin + kRim, frame.xMax - kRim, frame.yMax - kRim};
        for (const auto& cell : page->cellIngredients) {
            const auto& stock = cell->stockAmountText;
            EXPECT_EQ(stock->text(), label);
            const engine::Bounds shown = gametest::letters(*stock);
            // Two separate limits: the cell's box, which would cut the letters off, and the
            // frame's inner area, which matters for the cells next to its edge.
            EXPECT_TRUE(gametest::inside(shown, cell->container->contentBounds(), 0))
                << gametest::describe(shown) << " in the cell " << gametest::describe(cell->container->contentBounds());
            EXPECT_TRUE(gametest::inside(shown, inner, 0))
                << gametest::describe(shown) << " inside the rim " << gametest::describe(inner);
            // Of the four stocks only 0 keeps the line whole; 10, 100 and 9999 break it in two.
            EXPECT_EQ(stock->layout().lineWidths.size(), inStock < 10 ? 1u : 2u);
            // Two lines only where the order button, under the first, is hidden.
            if (stock->layout().lineWidths.size() > 1) {
                EXPECT_FALSE(cell->orderButton->buyButton->isVisible());
            }
        }
        const auto faults = pageFaults();
        EXPECT_TRUE(faults.empty()) << gametest::joined(faults);
        stack->popAllContents();
        runtime.advance(100);
    }
}

// Columns stand 68 apart from -102 and rows 80 apart from -30. The fifth cell, index 4, falls in
// column 4 % 4 = 0 of row 1, at (-102, 50): a short row starts at the left and is not centred.
TEST_F(ContentRecipePageTest, IngredientsFillRowsOfFourAndTheFifthStartsTheSecond) {
    showPage(recipe(6), nullptr, 300); // Omelet: five ingredients
    ASSERT_EQ(page->cellIngredients.size(), 5u);
    std::vector<std::pair<double, double>> places;
    for (const auto& cell : page->cellIngredients)
        places.emplace_back(cell->x(), cell->y());
    EXPECT_EQ(places, (std::vector<std::pair<double, double>>{{-102, -30}, {-34, -30}, {34, -30}, {102, -30},
                                                               {-102, 50}}));
    EXPECT_FALSE(page->cellUtensil);
    EXPECT_FALSE(page->boxFrame->locked());
}

// Recipe 8 lacks its utensil and its ingredients alike, and the popup names the utensil, which
// proves the order of the checks. Recipe 1 lacks only its egg.
TEST_F(ContentRecipePageTest, MakeChecksTheUtensilFirstThenTheIngredients) {
    struct Case {
        int recipe;
        const char* title;
    };
    for (Case c : {Case{8, "You need specific utensil!"}, Case{1, "You need more ingredients!"}}) {
        SCOPED_TRACE(c.title);
        showPage(recipe(c.recipe), nullptr, 300);
        page->make();
        EXPECT_EQ(popupTitle(), c.title);
        EXPECT_EQ(playing("kSFXButtonMenuIn"), 1);
        // A refused Make spends nothing and leaves the page active, so the player can try again.
        EXPECT_EQ(count("kUpdateCell"), 0u);
        EXPECT_TRUE(page->active);
        stack->popAllContents();
        runtime.advance(100);
        // Silences the menu sound, so that the next case again counts exactly one.
        qv::QVAudio::shared().stopSfx(true);
    }
}

TEST_F(ContentRecipePageTest, MakeSpendsTheIngredientsOnceAndFadesToTheRunWithTheScript) {
    // Three eggs where one is needed: with a single egg, a second spending could be hidden by the
    // stock running out.
    setStock("kIngredientEgg", 3);
    showPage(recipe(1), nullptr, 300);
    page->make();
    page->make(); // a second tap during the fade
    EXPECT_EQ(stock("kIngredientEgg"), 2);
    EXPECT_EQ(count("kUpdateCell"), 1u);
    // A new manager over the same configuration has to find the recipe as the current level, so
    // Make must have stored its choice there and not just in the page's own manager.
    const TablePtr config = qv::require(game::packLevelsManagerConfigPath(1)).tableOr();
    const TablePtr current = qv::QVGameLevelsManager::new_(config)->getLevel();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->get("recipeName"), Value("Fried Egg"));
    // The cells are hidden at once, before the fade has run.
    EXPECT_FALSE(page->cellIngredients[0]->isVisible());
    EXPECT_EQ(eventHits, (std::vector<std::string>{"Game Start/StartedRecipe/Fried Egg"}));
    // Long enough for the fade to end and the run to be pushed. Exactly one push shows that the
    // second tap started no second fade, and the unchanged stock that nothing more was spent on
    // the way.
    runtime.advance(600);
    const auto& pushed = game::RecordingScreens::received(game::paths().recipeGameContentScriptFile);
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0]->get("recipeName"), Value("Fried Egg"));
    EXPECT_TRUE(pushed[0]->get("minigameData").isObject());
    EXPECT_EQ(stock("kIngredientEgg"), 2);
}

// The star goal comes first and the challenge's second, its 0.86 shown as "86%". While the
// challenge is pending on this page, the heads-up display has no challenge button of its own.
TEST_F(ContentRecipePageTest, ThePendingDiamondChallengeShowsBothGoalsAndMakeUsesItUp) {
    setStock("kIngredientEgg", 1);
    qv::QVSettingsFile::shared().write(game::kDiamondChallengeData,
                                       Value(Table::of({{"pack", 1}, {"level", 1}, {"diamondGoal", 0.86}})));
    showPage(recipe(1, 0, 1), nullptr, 300);
    EXPECT_TRUE(page->hasDiamondChallenge);
    ASSERT_TRUE(page->diamondStamp);
    EXPECT_FALSE(page->hud->diamondChallengeButton);
    ASSERT_EQ(page->goalTexts.size(), 2u);
    EXPECT_EQ(page->goalTexts[0]->text(), "50%");
    EXPECT_EQ(page->goalTexts[1]->text(), "86%");
    // Both start outside the expected range of 1 to 1.1, so the first frame replaces them.
    double largest = 0, smallest = 2;
    // Thirty frames of a sixtieth of a second make 500 ms, just over a whole pulse. A frame may
    // fall beside the exact peak, hence the tolerance of 0.01 below.
    for (int frame = 0; frame < 30; ++frame) { // one 480 ms pulse
        runtime.advance(1000.0 / 60);
        largest = std::max(largest, page->diamondStamp->xScale());
        smallest = std::min(smallest, page->diamondStamp->xScale());
    }
    EXPECT_NEAR(largest, 1.1, 0.01);
    EXPECT_NEAR(smallest, 1, 0.01);
    page->make();
    // Make removes the saved challenge as it starts the run, so it can't be played a second time.
    // The run's own event is sent before the challenge's.
    EXPECT_TRUE(qv::QVSettingsFile::shared().read(game::kDiamondChallengeData).isNil());
    EXPECT_EQ(eventHits, (std::vector<std::string>{"Game Start/StartedRecipe/Fried Egg",
                                                   "Game Start/StartedDiamondChallenge/Fried Egg"}));
}

TEST_F(ContentRecipePageTest, TheUtensilCardHoldsTheFrameUntilItsClaim) {
    // Every ingredient is in stock, so the utensil alone stands between the player and Make.
    setStock("kIngredientMacaroni", 2);
    setStock("kIngredientCheese", 2);
    setStock("kIngredientButter", 1);
    // A delivered oven is not yet an owned one: until the claim the check for the utensil fails
    // and the ingredient frame stays locked at half its opacity.
    deliver("kUtensilOven", -1);
    showPage(recipe(8), nullptr, 300);
    ASSERT_TRUE(page->cellUtensil);
    EXPECT_TRUE(page->boxFrame->locked());
    EXPECT_DOUBLE_EQ(page->boxFrame->alpha(), 0.5);
    EXPECT_FALSE(page->checkIfHaveUtensil());
    // The card covers the third cell, which is left out while it shows; the others stay.
    auto shown = [&] {
        std::vector<bool> visible;
        for (const auto& cell : page->cellIngredients)
            visible.push_back(cell->isVisible());
        return visible;
    };
    ASSERT_EQ(page->cellIngredients.size(), 3u);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
    // No time passes after the tap: the claim's callback takes the card away, unlocks the frame
    // and shows the third cell again within the same call.
    tapButton(page->cellUtensil->orderButton->buyButton, 0);
    EXPECT_FALSE(page->cellUtensil);
    EXPECT_FALSE(page->boxFrame->locked());
    EXPECT_DOUBLE_EQ(page->boxFrame->alpha(), 1);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(page->checkIfHaveUtensil());
    page->make();
    // No popup on top and one kUpdateCell mean that both checks passed and the ingredients were
    // spent.
    EXPECT_EQ(popupTitle(), "");
    EXPECT_EQ(count("kUpdateCell"), 1u);
}

// Two steps are saved and only the one shown may go. At 150 ms the fade still runs and the list is
// whole; at 250 ms the step is gone and the focus is up.
TEST_F(ContentRecipePageTest, StepOneLeavesTheSavedListOnceTheFadeHasEndedAndPointsAtMake) {
    qv::QVSettingsFile::shared().write(
        game::kTutorialStepsKey,
        Value(Table::list({Value(Table::of({{"step", "tutorialStep1"}})), Value(Table::of({{"step", "tutorialStep2"}}))})));
    setStock("kIngredientEgg", 1);
    showPage(recipe(1), "tutorialStep1", 150);
    EXPECT_EQ(steps(), (std::vector<std::string>{"tutorialStep1", "tutorialStep2"}));
    EXPECT_FALSE(page->tutorialGroup);
    runtime.advance(100);
    EXPECT_EQ(steps(), (std::vector<std::string>{"tutorialStep2"}));
    ASSERT_TRUE(page->tutorialGroup);
    EXPECT_TRUE(page->character);
    runtime.advance(450); // the focus's fade-in, touch locked

    // The swallower takes a tap on Back; the open area is Make as drawn (its upper-left quarter
    // too, which an area centred on its lower-right corner swallowed), and a tap there starts it.
    const engine::Point back = page->backButton->localToContent(0, 0);
    // Had this tap reached Back, the page would have left and no longer be active.
    tapAt(back.x, back.y, 100);
    EXPECT_TRUE(page->active);
    // The area's x and y are its centre, so a point lies inside when it is at most half the width
    // and half the height away.
    const game::TouchArea area = ContentRecipePage::passThroughArea(*page->nextButton);
    const engine::Point p = makeTapPoint();
    EXPECT_LE(std::abs(p.x - area.x), area.width / 2);
    EXPECT_LE(std::abs(p.y - area.y), area.height / 2);
    const engine::Bounds make = page->nextButton->contentBounds();
    // A quarter in from the upper left corner of the button's drawn bounds, a point far from its
    // centre.
    tapAt(make.xMin + make.width() / 4, make.yMin + make.height() / 4, 100);
    EXPECT_FALSE(page->active);
    EXPECT_EQ(stock("kIngredientEgg"), 0);
}

// Only the noodles are missing. The iterator names the signal the tutorial waits for next:
// kBoxBought while it points at buy, kBoxClaimed while it points at the hurry, and "" once it
// points at Make.
TEST_F(ContentRecipePageTest, StepTwoLeadsFromBuyThroughHurryToMake) {
    setStock("kIngredientTomatoSauce", 1);
    setStock("kIngredientParmesan", 1);
    qv::QVCredits().setCredits(game::kCreditCoins, Value(10)); // short of the noodles' 42
    qv::QVCredits().setCredits(game::kCreditDiamonds, Value(5));
    answerPopups = false;
    showPage(recipe(2), "tutorialStep2", 1200);
    ASSERT_TRUE(page->tutorialGroup);
    EXPECT_EQ(page->iterator, "kBoxBought");
    const auto noodles = page->cellIngredients[0];
    const game::TouchArea buyArea = ContentRecipePage::passThroughArea(*noodles->buyTarget);
    const engine::Point button = noodles->orderButton->buyButton->localToContent(0, 0);
    // A point of the order button inside the open area.
    const engine::Point tap{button.x + 12, button.y + 5};
    ASSERT_LE(std::abs(tap.x - buyArea.x), buyArea.width / 2);
    ASSERT_LE(std::abs(tap.y - buyArea.y), buyArea.height / 2);

    // With 10 coins against a price of 42 nothing is ordered, so no kBoxBought comes and the
    // tutorial must not move on.
    tapAt(tap.x, tap.y, 600); // no coins: the focus stays on buy
    EXPECT_EQ(popupRequests.size(), 1u);
    EXPECT_EQ(page->iterator, "kBoxBought");
    ASSERT_NE(stack->peekContent(), page); // the no-currency popup, closed again
    stack->popContent();
    runtime.advance(100);
    // Holding the old group keeps its address taken, so the comparison after the purchase can't be
    // fooled by a new group placed at the same spot.
    auto focus = page->tutorialGroup;

    qv::QVCredits().setCredits(game::kCreditCoins, Value(100));
    tapAt(tap.x, tap.y, 100);
    EXPECT_EQ(page->iterator, "kBoxClaimed");
    EXPECT_NE(page->tutorialGroup, focus);
    // The same point again: the button that sold the box now hurries it. The claim that follows
    // brings three noodles from the one box and moves the focus to Make.
    tapAt(tap.x, tap.y, 100); // the hurry
    EXPECT_EQ(stock("kIngredientNoodles"), 3);
    EXPECT_EQ(page->iterator, "");
    ASSERT_TRUE(page->tutorialGroup);
    const engine::Point p = makeTapPoint();
    tapAt(p.x, p.y, 100);
    EXPECT_FALSE(page->active);
}

// With nothing to buy, the guided step has nothing to point at. It must still leave the saved
// list, or it would be offered again.
TEST_F(ContentRecipePageTest, StepTwoWithEverythingInStockShowsNothingAndIsStillRemoved) {
    qv::QVSettingsFile::shared().write(game::kTutorialStepsKey,
                                       Value(Table::list({Value(Table::of({{"step", "tutorialStep2"}}))})));
    for (const char* id : {"kIngredientNoodles", "kIngredientTomatoSauce", "kIngredientParmesan"})
        setStock(id, 1);
    showPage(recipe(2), "tutorialStep2", 700);
    EXPECT_FALSE(page->tutorialGroup);
    EXPECT_FALSE(page->character);
    EXPECT_EQ(page->iterator, "");
    EXPECT_TRUE(steps().empty());
}

// Seven orders fill the table, so an eighth is refused with a popup.
TEST_F(ContentRecipePageTest, SevenOrdersShowNoMoreRoomAndBackLeavesForBookSelection) {
    fillOrders(7);
    showPage(recipe(1), nullptr, 300);
    tapButton(page->cellIngredients[0]->orderButton->buyButton, 300);
    EXPECT_EQ(popupTitle(), "No more room");
    // The popup is closed first, so that the page is on top again when the back key comes.
    stack->popContent();
    runtime.advance(100);
    backKey();
    runtime.advance(600);
    EXPECT_EQ(game::RecordingScreens::received(game::paths().packSelectionContentScriptFile).size(), 1u);
}

// In the landscape window and in the wider 16:10 one (512 x 320, 16 more on either side): the
// page's words, buttons and panels stay whole on the screen and clear of the heads-up display's
// bar, with and without the guided tutorial's balloon.
class ContentRecipePageWindowTest : public ContentRecipePageTest, public ::testing::WithParamInterface<int> {
protected:
    // The parameter is the window's width, turned into a window and handed down to the base
    // fixture through the inherited constructor.
    ContentRecipePageWindowTest() : ContentRecipePageTest(gametest::landscapeWindow(GetParam())) {}
};

TEST_P(ContentRecipePageWindowTest, ThePageStaysOnTheScreenAndBelowTheHeadsUpDisplay) {
    // The cast gives both entries one type; a braced list of a bare nullptr and a string literal
    // would not compile in a range for.
    for (const char* step : {static_cast<const char*>(nullptr), "tutorialStep1"}) {
        SCOPED_TRACE(step ? step : "no tutorial");
        if (step)
            qv::QVSettingsFile::shared().write(game::kTutorialStepsKey,
                                               Value(Table::list({Value(Table::of({{"step", step}}))})));
        showPage(recipe(1), step, 1200);
        auto faults = pageFaults();
        ASSERT_TRUE(page->hud);
        // The faults under the bar join the page's own, so that a single failure message lists
        // both kinds.
        for (std::string& fault : gametest::underBarFaults(page, page->hud->topBar, page->hud.get()))
            faults.push_back(std::move(fault));
        EXPECT_TRUE(faults.empty()) << gametest::joined(faults);
        stack->popAllContents();
        runtime.advance(100);
    }
}

// Runs the test once per width, named width480 and width512; googletest allows only letters,
// digits and underscores in such names.
INSTANTIATE_TEST_SUITE_P(Windows, ContentRecipePageWindowTest, ::testing::Values(480, 512),
                         [](const auto& info) { return "width" + std::to_string(info.param); });

} // namespace
