// The lose screen: stamps up to the failed step, nothing paid or saved, and OK's way back to
// recipe-book selection.

#include "tests/game/Screens/EndScreens/EndScreenFixture.hpp"
#include "tests/support/ScreenTexts.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Value;

// Drives the lose screen on simulated time and reads its state from the outside. Each test
// prepares the recipe with currentRecipe, pushes the screen with a results list in which nullopt
// stands for a step without a result, then advances the runtime to the moment it wants to look at.
// The recipe has to be in place before the push, and the waits add up from the push, so an extra
// advance early in a test shifts the later checks.
class LoseScreenTest : public gametest::EndScreenFixture {
protected:
    using EndScreenFixture::EndScreenFixture;
    LoseScreenTest() = default;
};

TEST_F(LoseScreenTest, StepsBeforeTheFailureGetTheirGradeTheFailedOneFailAndLaterOnesOnlyALabel) {
    auto recipe = currentRecipe(30, 0, 1);
    const double coins = balance("kCreditCoins"), diamonds = balance("kCreditDiamonds");
    auto lose = pushLose(results({0.7, std::nullopt, std::nullopt}));
    ASSERT_TRUE(lose);
    EXPECT_EQ(eventHits, (std::vector<std::string>{"End Game/FailedRecipe/Fried Egg"}));
    EXPECT_EQ(gameOverCount(), 1);
    EXPECT_EQ(performRequests.size(), 2u) << "the prompts are asked for at once";

    // 400 ms of fade, 500 ms of wait and 400 ms of slide, then a stamp every 400 ms.
    runtime.advance(1300 + 420);
    // Held by reference, so stamps created by later frames show up here. The first is due at 1300
    // + 400 = 1700 ms and looked at at 1720, the second due at 2100 and looked at at 2120.
    auto& stamps = lose->resultsPage->stamps;
    ASSERT_TRUE(stamps[0]);
    EXPECT_TRUE(stamps[0]->isVisible());
    EXPECT_EQ(stamps[0]->get("text"), Value("Great!"));
    runtime.advance(400);
    ASSERT_TRUE(stamps[1]);
    EXPECT_TRUE(stamps[1]->isVisible());
    EXPECT_EQ(stamps[1]->get("text"), Value("Fail!"));
    // The table counts from 1 and stamps from 0, so entry 2 is the row of stamps[1]. Its missing
    // result has been filled in as -1.
    EXPECT_EQ(lose->minigames->get(2).asTable()->get("result"), Value(-1));
    EXPECT_FALSE(stamps[2]) << "the row after the failure keeps its label only";
    ASSERT_TRUE(lose->failStamp);
    runtime.advance(1200);
    EXPECT_TRUE(lose->failStamp->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !interstitialRequests.empty(); }, 500));

    EXPECT_EQ(balance("kCreditCoins"), coins);
    EXPECT_EQ(balance("kCreditDiamonds"), diamonds);
    EXPECT_EQ(recipe->get("savedInfos")["stars"], Value(0));
}

// In the landscape window and in the wider 16:10 one (512 x 320, 16 more on either side).
class LoseScreenWalkTest : public LoseScreenTest, public ::testing::WithParamInterface<int> {
protected:
    LoseScreenWalkTest() : LoseScreenTest(gametest::landscapeWindow(GetParam())) {}
};

// The fail stamp is slammed on the card on purpose, so it is passed as an overlay; it stands clear
// of the step names it grades.
TEST_P(LoseScreenWalkTest, TheResultsWithTheFailureCanBeReadAndStayOnTheScreen) {
    struct Case {
        const char* name;
        std::vector<std::optional<double>> results;
    };
    // The second list has nine entries: five graded rows, the failure in the sixth, and three rows
    // after it.
    const Case cases[] = {
        {"the first step fails", {std::nullopt, std::nullopt}},
        {"a long recipe fails late", {1, 0.9, 0.7, 0.5, 0.2, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        currentRecipe(30, 0, 1);
        auto lose = pushLose(longRecipeResults(c.results));
        ASSERT_TRUE(lose);
        ASSERT_TRUE(waitUntil([&] { return lose->failStamp && lose->failStamp->isVisible(); }, 8000));
        runtime.advance(1000);
        const auto faults = endScreenFaults(lose, {lose->failStamp});
        EXPECT_TRUE(faults.empty()) << gametest::joined(faults);
        std::vector<gametest::Drawn> drawn;
        gametest::collect(lose->resultsPage, drawn);
        for (const gametest::Drawn& d : drawn) {
            if (!d.text) continue;
            // An overlap of up to 1 passes, so bounds that merely touch are no failure.
            EXPECT_LE(gametest::overlap(d.bounds, lose->failStamp->contentBounds()), 1)
                << "\"" << d.label << "\" " << gametest::describe(d.bounds) << " under the fail stamp "
                << gametest::describe(lose->failStamp->contentBounds());
        }
        // Clears the stack so that the next case's screen does not stand on this one.
        stack->popAllContents();
        runtime.advance(100);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, LoseScreenWalkTest, ::testing::Values(480, 512),
                         [](const auto& info) { return "width" + std::to_string(info.param); });

TEST_F(LoseScreenTest, OkDuringTheStampsLeavesAfterThePageMoveAndTheFade) {
    currentRecipe(30, 0, 1);
    auto lose = pushLose(results({std::nullopt, std::nullopt}));
    // The page has arrived by 1300 ms and the first stamp is due at 1700, so this tap falls
    // between them.
    runtime.advance(1400);
    ASSERT_TRUE(lose->backButton);
    tapOn(lose->backButton, 0);
    EXPECT_FALSE(lose->active);
    const auto& selections = game::RecordingScreens::received(game::paths().packSelectionContentScriptFile);
    runtime.advance(780);
    EXPECT_TRUE(selections.empty()) << "400 ms of page move and 400 ms of fade first";
    ASSERT_TRUE(waitUntil([&] { return !selections.empty(); }, 100));
    // The local pointer still holds the screen after it has left, and a second tap must not open
    // book selection again.
    tapOn(lose->backButton, 0);
    runtime.advance(1000);
    EXPECT_EQ(selections.size(), 1u);
    EXPECT_EQ(stack->getAmountContents(), 1);
    EXPECT_EQ(ignoredPendingCalls, 1);
}

} // namespace
