// The win screen: the settlement made at its start (star, coins, diamond challenge), what the
// results sequence and the reward box then show of it, and its leaving.

#include "game/Managers/DiamondChallengeManager.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/game/Screens/EndScreens/EndScreenFixture.hpp"
#include "tests/support/ScreenTexts.hpp"
#include "tests/qvlibrary/AssertionText.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::TablePtr;
using engine::Value;

// Plays the win screen from its push to its leaving and compares what was settled at the start
// with what the screen shows later. Tests write the saved state first (recipe, tutorial steps,
// pending challenge), because the push itself pays and saves. Balances are therefore read before
// the push and compared right after it, while marks, labels and counted texts need playToRewardBox
// or a wait. Where a test loops over several results, it writes that state again for each round
// and empties the stack at the end.
class WinScreenTest : public gametest::EndScreenFixture {
protected:
    using EndScreenFixture::EndScreenFixture;
    WinScreenTest() = default;
    /// From the push to the reward box standing, with the tap to continue.
    bool playToRewardBox(const std::shared_ptr<game::ContentGameOverLevelWin>& win, double maxMs = 9000) {
        // The title stage ends with a touch, so without it the wait below would run out. An alpha
        // of exactly 1 means the box has finished fading in, which makes its texts and buttons
        // ready to check.
        runtime.advance(1500);
        touchScreen();
        return waitUntil([&] { return win->rewardBox && win->rewardBox->alpha() == 1; }, maxMs);
    }
    // An empty table leaves no tutorial step pending. On fresh data one is pending, and that holds
    // back the drawing of a new diamond challenge.
    static void noTutorial() { qv::QVSettingsFile::shared().write("tutorialSteps", Value(Table::make())); }
    // Pack 1, level 1 is the recipe that currentRecipe sets up, so the challenge applies to the
    // win that follows. The goal is on the same scale as the results: with 0.86, a result of 0.9
    // pays and 0.5 does not.
    static void pendingChallenge(double goal) {
        qv::QVSettingsFile::shared().write(
            game::kDiamondChallengeData,
            Value(Table::of({{"pack", 1}, {"level", 1}, {"diamondGoal", goal}})));
    }
};

// One settlement: the saved stars and the results going in, then the coins paid at the push and
// what the screen shows of them.
struct StarCase {
    const char* name;
    double stars, maxStars;
    std::vector<std::optional<double>> results;
    double coins;
    bool goalReached;
    bool starMarkLeft; // the empty star mark stays on the bar
    double rewardShownAtEnd;
};

class WinScreenStarTest : public WinScreenTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(WinScreenStarTest, TheStarAndTheCoinsAreSettledAtTheStartAndShownByTheBox) {
    const StarCase& c = GetParam();
    currentRecipe(30, c.stars, c.maxStars);
    const double before = balance("kCreditCoins");
    auto win = pushWin(results(c.results));
    ASSERT_TRUE(win);
    EXPECT_EQ(balance("kCreditCoins") - before, c.coins) << "paid before anything shows";
    EXPECT_EQ(win->goalReached, c.goalReached);
    EXPECT_EQ(screenNames.names(), (std::vector<std::string>{"EndGame"}));
    // The star hit is searched for anywhere in the list, while the finish must be the last hit.
    // Hits and values are recorded in pairs, so the last value belongs to the finish.
    const bool starHit =
        std::find(eventHits.begin(), eventHits.end(), "End Game/Star1Reached/Fried Egg") != eventHits.end();
    EXPECT_EQ(starHit, c.goalReached);
    ASSERT_FALSE(eventHits.empty());
    EXPECT_EQ(eventHits.back(), "End Game/FinishedRecipe/Fried Egg");
    EXPECT_EQ(eventValues.back(), Value(win->average));

    ASSERT_TRUE(playToRewardBox(win));
    ASSERT_TRUE(win->resultsPage);
    EXPECT_EQ(static_cast<bool>(win->resultsPage->starMark), c.starMarkLeft);
    EXPECT_EQ(static_cast<bool>(win->rewardBox->bonusLabel), c.goalReached);
    if (c.goalReached) {
        EXPECT_EQ(win->rewardBox->bonusLabel->get("text"), Value("Star Bonus Reached: + 3"));
    }
    // The total counts up to its final amount, so its text is only compared once the counting has
    // stopped.
    ASSERT_TRUE(waitUntil([&] { return !win->rewardBox->totalRewardText->isCounting(); }, 1000));
    EXPECT_EQ(win->rewardBox->totalRewardText->text(), "Reward: " + std::to_string(int(c.rewardShownAtEnd)));
}

// The base value is 30. A result of 0.5 just earns the star, which raises the value to 33 and adds
// a bonus of 3, so 36. With 0.49 there is no star and the 30 stay. In the last case the star is
// already held: the value is 33 from the start, and even a full result reaches no new goal and
// brings no bonus.
INSTANTIATE_TEST_SUITE_P(Cases, WinScreenStarTest,
                         ::testing::Values(StarCase{"goalReachedExactly", 0, 1, {0.5}, 36, true, false, 36},
                                           StarCase{"justBelowTheGoal", 0, 1, {0.49}, 30, false, true, 30},
                                           StarCase{"allStarsAlready", 1, 1, {1}, 33, false, false, 33}),
                         [](const auto& info) { return std::string(info.param.name); });

// In the landscape window and in the wider 16:10 one (512 x 320, 16 more on either side).
class WinScreenWalkTest : public WinScreenTest, public ::testing::WithParamInterface<int> {
protected:
    WinScreenWalkTest() : WinScreenTest(gametest::landscapeWindow(GetParam())) {}
};

TEST_P(WinScreenWalkTest, TheTitleTheResultsAndTheRewardBoxCanBeReadAndStayOnTheScreen) {
    struct Case {
        const char* name;
        std::vector<std::optional<double>> results;
        bool challenge;
    };
    // The nine results of the second case fill one row for each of the long recipe's step names.
    // In the third, every result is above the challenge goal of 0.5 set below.
    const Case cases[] = {
        {"one step", {1}, false},
        {"every grade", {1, 0.9, 0.8, 0.7, 0.6, 0.5, 0.3, 0.1, 0}, false},
        {"a challenge met", {1, 1, 0.95}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        noTutorial();
        // Starts each case from no stars again, since a win in the case before may have saved one.
        currentRecipe(30, 0, 1);
        if (c.challenge) pendingChallenge(0.5);
        auto win = pushWin(longRecipeResults(c.results));
        ASSERT_TRUE(win);
        // The title with "Tap to continue" at its fullest.
        ASSERT_TRUE(waitUntil([&] { return win->tapText && win->tapText->alpha() > 0.97; }, 4000));
        auto faults = endScreenFaults(win);
        EXPECT_TRUE(faults.empty()) << "the title\n" << gametest::joined(faults);

        touchScreen();
        ASSERT_TRUE(waitUntil([&] { return win->rewardBox && win->rewardBox->alpha() == 1; }, 9000));
        ASSERT_TRUE(waitUntil([&] { return !win->rewardBox->totalRewardText->isCounting(); }, 3000));
        // A star bonus risen to its place and at its fullest.
        ASSERT_TRUE(waitUntil([&] { return !win->rewardBox->bonusLabel || win->rewardBox->bonusLabel->alpha() == 1; }, 1000));
        // The label exists only when this win reached the star goal, which is why the wait above
        // also accepts a box without one.
        EXPECT_EQ(static_cast<bool>(win->rewardBox->bonusLabel), win->goalReached);
        faults = endScreenFaults(win);
        EXPECT_TRUE(faults.empty()) << "the results\n" << gametest::joined(faults);
        // The star bonus rises within the reward box, off the dish beside the page.
        if (auto bonus = win->rewardBox->bonusLabel) {
            EXPECT_TRUE(gametest::inside(bonus->contentBounds(), win->rewardBox->holder->contentBounds(), 0))
                << gametest::describe(bonus->contentBounds()) << " leaves the reward box "
                << gametest::describe(win->rewardBox->holder->contentBounds());
        }
        stack->popAllContents();
        runtime.advance(100);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, WinScreenWalkTest, ::testing::Values(480, 512),
                         [](const auto& info) { return "width" + std::to_string(info.param); });

TEST_F(WinScreenTest, TapToContinuePulsesSmoothlyUntilTheTap) {
    noTutorial();
    currentRecipe(30, 0, 1);
    auto win = pushWin(results({1}));
    ASSERT_TRUE(win && win->tapText);
    ASSERT_TRUE(waitUntil([&] { return win->tapText->alpha() > 0; }, 3000)) << "the message shows";
    // Two cycles, frame by frame: it rises to full and falls back to nothing, then again, each
    // frame moving it by no more than its share of the second-long swell and fade.
    const double frame = runtime.frameMs();
    // A cycle takes alpha from 0 to 1 and back, a way of 2 in 1000 ms. A frame of 10 ms may thus
    // move it by 0.02; the tiny extra absorbs rounding.
    const double largestStep = 2 * frame / 1000 + 1e-6;
    double last = win->tapText->alpha(), highest = last, lowestAfterPeak = 1;
    int turns = 0;
    bool rising = true;
    for (double t = 0; t < 2000; t += frame) {
        runtime.advance(frame);
        const double alpha = win->tapText->alpha();
        ASSERT_LE(std::abs(alpha - last), largestStep) << "at " << t << " ms: " << last << " to " << alpha;
        // True when the direction flips: a fall while rising, or a rise while falling. Equal
        // values are left out, because an unchanged alpha during a fall would otherwise count as a
        // turn.
        if ((alpha < last) == rising && alpha != last) {
            rising = !rising;
            ++turns;
        }
        highest = std::max(highest, alpha);
        // Counted only after the first peak, since the message starts near zero and would meet the
        // limit below without ever fading.
        if (turns > 0) lowestAfterPeak = std::min(lowestAfterPeak, alpha);
        last = alpha;
    }
    EXPECT_GT(highest, 0.95);
    EXPECT_LT(lowestAfterPeak, 0.05);
    // With cycles of a second, the turns come about every 500 ms: peak, trough and peak again fit
    // well within the 2000 ms, while a fourth may fall on the edge.
    EXPECT_GE(turns, 3) << "it keeps pulsing";
}

TEST_F(WinScreenTest, TheGoalMarksFlyInFrontOfThePageAndTheHeadsUpDisplayTheyLandOn) {
    noTutorial();
    currentRecipe(30, 0, 1);
    pendingChallenge(0.5);
    // A full result meets both the star goal and the challenge, so both kinds of mark take flight.
    auto win = pushWin(results({1}));
    runtime.advance(1500);
    touchScreen();
    // Through the page's arrival, the fill, the flights and landings of the star and the three
    // diamonds, the Share button and the reward box: every frame, the marks in flight are drawn
    // over the page and the heads-up display, and the display over the page's header.
    int marksSeen = 0;
    for (double t = 0; t < 6000; t += 16) {
        runtime.advance(16);
        // The page does not exist in the first frames after the touch, so there is no order to
        // compare yet.
        if (!win->resultsPage) continue;
        // A higher child index is drawn later and so lies in front.
        const int page = win->indexOf(win->resultsPage.get()), hud = win->indexOf(win->hud.get());
        ASSERT_GT(hud, page) << t;
        for (const auto& child : win->children()) {
            if (child->name() != "flyingStar" && child->name() != "flyingDiamond") continue;
            ++marksSeen;
            ASSERT_GT(win->indexOf(child.get()), hud) << child->name() << " at " << t;
        }
    }
    // Counts a mark once for each frame it is seen in. Without this check the test would pass if
    // no mark ever became a direct child of the screen.
    EXPECT_GT(marksSeen, 0) << "the marks fly on the screen itself";
}

TEST_F(WinScreenTest, TheBoxCountsTheStarBonusOnTopOfTheRaisedValue) {
    currentRecipe(30, 0, 1);
    auto win = pushWin(results({0.6}));
    EXPECT_EQ(win->recipeValue, 33);
    EXPECT_EQ(win->starBonus, 3);
    ASSERT_TRUE(playToRewardBox(win));
    // Read as soon as the box stands, before the bonus is counted in: 33 first, then 33 + 3 = 36.
    EXPECT_EQ(win->rewardBox->totalRewardText->text(), "Reward: 33");
    ASSERT_TRUE(waitUntil([&] { return win->rewardBox->totalRewardText->text() == "Reward: 36"; }, 1000));
    EXPECT_EQ(interstitialRequests, (std::vector<std::string>{"GameOverScreen"}));
}

TEST_F(WinScreenTest, APendingChallengeOnThisRecipeIsUsedUpAndPaysOnlyAtItsGoal) {
    for (const double result : {0.9, 0.5}) {
        SCOPED_TRACE(result);
        currentRecipe(30, 0, 1);
        pendingChallenge(0.86);
        const double before = balance("kCreditDiamonds");
        // Counting starts before the push so that no post is missed.
        auto diamonds = countPosts("kUpdateDiamondsAmount");
        auto win = pushWin(results({result}));
        const bool paid = result >= 0.86;
        EXPECT_EQ(balance("kCreditDiamonds") - before, paid ? 3 : 0);
        const auto left = game::DiamondChallengeManager::getDiamondChallengePackAndLevel();
        // No noTutorial here: the pending tutorial step keeps the win from drawing a new
        // challenge, which would look like the old one still being there.
        EXPECT_FALSE(left.pack) << "the challenge is gone whatever the result";
        ASSERT_TRUE(playToRewardBox(win));
        // Gives the diamonds time to land. The balance was settled at the push, but the posts
        // follow the show, three for a paid challenge.
        runtime.advance(2000);
        EXPECT_EQ(*diamonds, paid ? 3 : 0);
        EXPECT_EQ(static_cast<bool>(win->resultsPage->diamondMark), !paid);
        // Ends this round's counting, so the next result starts with a counter of its own.
        dropPostCounters();
        stack->popAllContents();
    }
}

TEST_F(WinScreenTest, ANewChallengeIsDrawnAfterAWinOnlyWithoutAPendingTutorialStep) {
    // A chance of 1 makes the draw certain, so the missing challenge after the first win can only
    // come from the pending tutorial step.
    qv::require(game::kConstantsModule).tableOr()->set("kDiamondChallengeChance", 1);
    currentRecipe(30, 0, 1);
    auto first = pushWin(results({1})); // a tutorial step is pending on fresh data
    EXPECT_TRUE(qv::QVSettingsFile::shared().read(game::kDiamondChallengeData).isNil());
    stack->popAllContents();
    noTutorial();
    auto second = pushWin(results({1}));
    const TablePtr drawn = qv::QVSettingsFile::shared().read(game::kDiamondChallengeData).tableOr();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->get("pack"), Value(1));
    EXPECT_EQ(drawn->get("level"), Value(1));
}

TEST_F(WinScreenTest, AnEmptyResultsListIsAProgrammingError) {
    // The recipe is valid and the list is a real table, so the empty list is the one thing left to
    // object to.
    currentRecipe(30, 0, 1);
    EXPECT_EQ(qvtest::assertionOf([&] { pushWin(Table::make()); }),
              "ERROR : ContentGameOverLevelWin : new - the results list 'minigames' holds no entry");
}

TEST_F(WinScreenTest, OkLeavesForBookSelectionOnceAndTheStartPostsGameOver) {
    currentRecipe(30, 0, 1);
    auto win = pushWin(results({0.7}));
    // Read with no frame run since the push, which ties the count to the screen's start.
    EXPECT_EQ(gameOverCount(), 1);
    ASSERT_TRUE(playToRewardBox(win));
    ASSERT_EQ(performRequests.size(), 2u) << "feedback, then rating";
    EXPECT_EQ(performRequests[0], "feedbackInteraction");
    EXPECT_EQ(performRequests[1], "rateInteraction");
    tapOn(win->rewardBox->okButton, 0);
    // The first tap has already made the screen inactive, so this one must start no second
    // departure.
    tapOn(win->rewardBox->okButton, 0);
    EXPECT_FALSE(win->active);
    runtime.advance(700);
    EXPECT_EQ(game::RecordingScreens::received(game::paths().packSelectionContentScriptFile).size(), 1u);
    EXPECT_EQ(stack->getAmountContents(), 1) << "only book selection is left";
    EXPECT_EQ(ignoredPendingCalls, 1) << "the stop drops a waiting interstitial";
}

} // namespace
