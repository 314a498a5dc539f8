// The recipe run: the results list it hands to the end screen, forgiveness letting the run go
// on, what it writes and names at its start, and the special-gift roll at its end.

#include "game/Configs/IngredientsData.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::TablePtr;
using engine::Value;
using game::RecipesData::MinigameStepPtr;

class ContentRecipeGameTest : public gametest::RecipeRunFixture {
protected:
    /// A step that times out a moment after its opening.
    static MinigameStepPtr quickStep(const std::string& name, bool forgive = false) {
        return addStep(3, {0.3, 0.15, 0.09}, forgive, name);
    }
    /// The parameter records the win or lose stand-in received.
    static const std::vector<TablePtr>& endScreen(bool win) {
        const game::PathGlobals& p = game::paths();
        return game::RecordingScreens::received(win ? p.gameOverLevelWinContentScriptFile
                                                    : p.gameOverLevelLoseContentScriptFile);
    }
    // Either end screen stops the wait, so a run that ends on the wrong one fails at the next
    // check instead of using up the time limit.
    bool waitForEndScreen(double maxMs = 8000) {
        return waitUntil([] { return !endScreen(false).empty() || !endScreen(true).empty(); }, maxMs);
    }
    static bool giftFlag() { return qv::QVSettingsFile::shared().read(game::kIngredientSpecialGift).truthy(); }
};

TEST_F(ContentRecipeGameTest, AFailedFirstStepEndsTheRunWithAnEntryPerStepAndNoResults) {
    // Saved as true first, so that reading false after the push proves the run's start wrote it.
    qv::QVSettingsFile::shared().write("firstPlay", Value(true));
    auto run = pushRun({quickStep("Crack"), quickStep("Whisk"), quickStep("Fry")});
    ASSERT_TRUE(run);
    EXPECT_EQ(qv::QVSettingsFile::shared().read("firstPlay"), Value(false));
    ASSERT_FALSE(screenNames.names().empty());
    EXPECT_EQ(screenNames.names().front(), "Ingame");
    ASSERT_TRUE(top<game::ContentMGAdd>()) << "the first minigame is pushed at the start";

    ASSERT_TRUE(waitForEndScreen());
    EXPECT_TRUE(endScreen(true).empty());
    ASSERT_EQ(endScreen(false).size(), 1u);
    TablePtr minigames = endScreen(false)[0]->get("minigames").tableOr();
    ASSERT_TRUE(minigames);
    ASSERT_EQ(minigames->length(), 3u);
    const char* names[] = {"Crack", "Whisk", "Fry"};
    // The results table counts from 1 and the names array from 0: entry 1 is checked against
    // names[0], "Crack". The failed step has a nil result just like the two never played.
    for (int i = 1; i <= 3; ++i) {
        TablePtr entry = minigames->get(i).asTable();
        EXPECT_EQ(entry->get("minigameName"), Value(names[i - 1]));
        EXPECT_TRUE(entry->get("result").isNil()) << names[i - 1];
    }
    EXPECT_EQ(stack->getAmountContents(), 1) << "only the end screen is left";
}

TEST_F(ContentRecipeGameTest, AForgivenFailureScoresZeroAndTheRunGoesOn) {
    auto run = pushRun({quickStep("Crack", true), addStep(2)});
    auto first = top<game::ContentMGAdd>();
    // stepIndex counts from 0, so 1 means the second step, while the first step's entry in results
    // is number 1.
    ASSERT_TRUE(waitUntil([&] { return run->stepIndex == 1; }, 6000));
    TablePtr entry = run->results->get(1).asTable();
    EXPECT_EQ(entry->get("result"), Value(0));
    auto second = top<game::ContentMGAdd>();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first) << "the next minigame is pushed within the same event";
    EXPECT_EQ(run->currentMinigame, second);
    // The second step has its entry from the start, but no result until it is graded.
    EXPECT_TRUE(run->results->get(2).asTable()->get("result").isNil());
}

// One gift roll: the fixed draw, what is pending beforehand and the flag expected afterwards. The
// chance is an exclusive bound, as 0.04 sets the flag and 0.05 does not.
struct GiftCase {
    const char* name;
    double draw;
    bool flagBefore;
    bool deliveryRunning;
    bool flagAfter;
};

class ContentRecipeGameGiftTest : public ContentRecipeGameTest, public ::testing::WithParamInterface<GiftCase> {};

TEST_P(ContentRecipeGameGiftTest, TheGiftRollSetsTheFlagOnlyBelowTheChanceWithNoGiftPending) {
    const GiftCase c = GetParam();
    if (c.flagBefore) qv::QVSettingsFile::shared().write(game::kIngredientSpecialGift, Value(true));
    // The delivery clock runs under the same key as the saved flag, yet the two are stored apart:
    // with only the clock running, the flag reads false before and after the roll.
    if (c.deliveryRunning) game::RealWorldClocksManager::shared()->clocks().setClock(game::kIngredientSpecialGift, 300000);
    int draws = 0;
    game::ContentRecipeGame::giftDraw() = [&] {
        ++draws;
        return c.draw;
    };
    pushRun({quickStep("Crack")});
    ASSERT_TRUE(waitForEndScreen());
    // The draw is made once in every case, even when a pending gift means its outcome cannot
    // matter.
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(giftFlag(), c.flagAfter);
}

// The case names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Draws, ContentRecipeGameGiftTest,
                         ::testing::Values(GiftCase{"BelowTheChance", 0.04, false, false, true},
                                           GiftCase{"AtTheChance", 0.05, false, false, false},
                                           GiftCase{"FlagAlreadySet", 0.04, true, false, true},
                                           GiftCase{"GiftDeliveryRunning", 0.04, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
