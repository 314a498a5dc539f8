// The hold minigame played headless: the release grades by the distance to the goal, a full
// bar fails, an early lift or a cancelled touch within the start delay scores nothing, a touch
// cancelled after the bar has started leaves the bar running for the next lift, the mean of
// several entries, and a lift during the pause.

#include "game/Screens/ContentMinigames/ContentMinigameHold/ContentMinigameHold.hpp"
#include "game/Utils/Utils.hpp"
#include "tests/game/Screens/ContentMinigames/MinigameKindsFixture.hpp"

#include <gtest/gtest.h>

namespace {

using game::ContentMinigameHold;

// Presses and lifts one finger at this point of the screen and checks how the hold minigame turns
// the bar's value into points. A round goes from `ready`, when touches are heard, through a start
// delay to a bar that grows until a lift or until it is full. The points depend on the distance
// between the bar and the entry's goal: up to 2.5 is full marks, 20 is worth 0 and anything
// further fails. Several entries are averaged, but one failure ends the minigame with -1.
constexpr double kX = 240, kY = 200;

class ContentMinigameHoldTest : public gametest::MinigameKindsFixture {
protected:
    /// Waits until the current figure has appeared and the touch handler is attached.
    bool ready(ContentMinigameHold& hold, double maxMs = 3000) {
        return waitUntil([&] { return hold.holdHud->touchAttached; }, maxMs);
    }
    /// Holds until the bar shows `value`, then lifts the finger.
    void releaseAt(ContentMinigameHold& hold, double value) {
        driver->touch("began", kX, kY, 0);
        // Waits for \"at least\" and then asserts the exact value, since the grade belongs to the
        // value at the lift: one tick too many would test a different distance. `value` has to be
        // a whole number below 100, or the bar does not show it.
        ASSERT_TRUE(waitUntil([&] { return hold.holdHud->bar->currentPercent >= value; }, 5000));
        ASSERT_DOUBLE_EQ(hold.holdHud->bar->currentPercent, value);
        driver->touch("ended", kX, kY, 0);
    }
    double bar(ContentMinigameHold& hold) const { return hold.holdHud->bar->currentPercent; }
};

// One lift against a goal of 90: the bar's value, the points reported and the word shown.
struct Release {
    double at;
    double points;
    const char* word;
};

class ContentMinigameHoldReleaseTest : public ContentMinigameHoldTest, public ::testing::WithParamInterface<Release> {};

TEST_P(ContentMinigameHoldReleaseTest, TheReleaseIsGradedByItsDistanceToTheGoal) {
    const Release c = GetParam();
    auto hold = pushKind<ContentMinigameHold>(holdStep({90}));
    ASSERT_TRUE(hold);
    ASSERT_TRUE(ready(*hold));
    releaseAt(*hold, c.at);
    // Checked without any wait, because the lift itself has to stop the bar.
    EXPECT_FALSE(hold->holdHud->growingBarStarted);
    ASSERT_TRUE(waitUntil([&] { return driver->expect(c.word).ok; }, 400));
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NEAR(ended[0], c.points, 0.0005);
    EXPECT_EQ(game::Utils::getResultForPoints(ended[0]), c.word);
}

// At 80 the distance is 10, which gives 0.9 * (1 - 7.5 / 17.5) = 0.514. 70 is exactly 20 away and
// still Bad, 69 is one too far and fails. \"Perfect\" occurs twice, so the index is added to keep
// the test names unique.
INSTANTIATE_TEST_SUITE_P(GoalNinety, ContentMinigameHoldReleaseTest,
                         ::testing::Values(Release{88, 1, "Perfect"}, Release{80, 0.514, "Ok"}, Release{70, 0, "Bad"},
                                           Release{69, -1, "Fail"}, Release{90, 1, "Perfect"}),
                         [](const auto& info) { return info.param.word + std::to_string(info.index); });

TEST_F(ContentMinigameHoldTest, OpensWithItsTextAndTakesNoTouchBeforeTheFigureHasAppeared) {
    auto hold = pushKind<ContentMinigameHold>(holdStep({90}));
    driver->wait(900);
    EXPECT_TRUE(driver->expect("Touch and hold!"));
    // The figure has to arrive between 900 and 1000 ms after the push, and its \"appear\" must
    // already be running when it does.
    ASSERT_TRUE(waitUntil([&] { return hold->ingredient != nullptr; }, 100));
    EXPECT_EQ(hold->ingredient->currentAnimation, "appear");
    EXPECT_FALSE(hold->holdHud->touchAttached);
    // The figures' "appear" runs half a second; only then is a touch heard.
    driver->wait(450);
    EXPECT_FALSE(hold->holdHud->touchAttached);
    ASSERT_TRUE(ready(*hold, 100));
    EXPECT_DOUBLE_EQ(hold->holdHud->barGroup->x(), hold->holdHud->barInX()) << "the bar stands at the left edge";
    EXPECT_EQ(hold->ingredient->sound, "kSFXMinigameHoldSaltLoop");
}

TEST_F(ContentMinigameHoldTest, KeepingTheFingerDownFillsTheBarAndFails) {
    auto hold = pushKind<ContentMinigameHold>(holdStep({90}));
    ASSERT_TRUE(ready(*hold));
    driver->touch("began", kX, kY, 0);
    // 700 ms of delay, then 99 ticks show 99; the 100th fills the bar.
    ASSERT_TRUE(waitUntil([&] { return !hold->holdHud->growingBarStarted && bar(*hold) > 0; }, 5000));
    EXPECT_DOUBLE_EQ(bar(*hold), 99) << "the highest value shown stays below 100";
    ASSERT_TRUE(waitUntil([&] { return driver->expect("Fail").ok; }, 400));
    // The bar has already failed by itself, so this late lift must not be graded too. The wait
    // further down gives a second callback time to appear.
    driver->touch("ended", kX, kY, 0);
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    driver->wait(500);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], -1);
}

TEST_F(ContentMinigameHoldTest, ALiftBeforeTheStartDelayScoresNothingAndTheNextHoldCounts) {
    auto hold = pushKind<ContentMinigameHold>(holdStep({90}, 1, 500));
    ASSERT_TRUE(ready(*hold));
    driver->touch("began", kX, kY, 0);
    EXPECT_EQ(hold->ingredient->currentAnimation, "hold");
    driver->wait(400);
    driver->touch("ended", kX, kY, 0);
    EXPECT_EQ(hold->ingredient->currentAnimation, "release");
    // Brings the time since the touch to a full second, so a start delay left running after the
    // lift would have started the bar by now.
    driver->wait(600);
    EXPECT_FALSE(hold->holdHud->growingBarStarted) << "no bar";
    EXPECT_DOUBLE_EQ(bar(*hold), 0);
    EXPECT_TRUE(driver->expect("Touch and hold!")) << "no grade word";
    EXPECT_TRUE(hold->holdHud->touchAttached);
    // The early lift used nothing up: the same entry is held again and gets full marks for a
    // distance of 2.
    releaseAt(*hold, 88);
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    EXPECT_EQ(ended[0], 1);
}

TEST_F(ContentMinigameHoldTest, ACancelWithinTheDelayRestoresTheWaitAndANewHoldScores) {
    auto hold = pushKind<ContentMinigameHold>(holdStep({90}));
    ASSERT_TRUE(ready(*hold));
    driver->touch("began", kX, kY, 0);
    driver->wait(300);
    driver->touch("cancelled", kX, kY, 0);
    EXPECT_EQ(hold->ingredient->currentAnimation, "release");
    // 300 ms of touch and these 700 ms together exceed the 700 ms start delay, so a delay that
    // outlived the cancel would be noticed.
    driver->wait(700);
    EXPECT_FALSE(hold->holdHud->growingBarStarted) << "no bar after the start delay";
    EXPECT_DOUBLE_EQ(bar(*hold), 0);
    releaseAt(*hold, 80);
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    EXPECT_NEAR(ended[0], 0.514, 0.0005);
}

TEST_F(ContentMinigameHoldTest, ACancelAfterTheBarStartedGradesNothingAndATapGradesTheBar) {
    auto hold = pushKind<ContentMinigameHold>(holdStep({90}));
    ASSERT_TRUE(ready(*hold));
    driver->touch("began", kX, kY, 0);
    // Any value above 0 proves that the bar has started; 40 leaves plenty of room before the goal.
    ASSERT_TRUE(waitUntil([&] { return bar(*hold) >= 40; }, 3000));
    driver->touch("cancelled", kX, kY, 0);
    EXPECT_TRUE(hold->holdHud->growingBarStarted) << "the bar runs on";
    EXPECT_FALSE(driver->runtime().focusOf(0)) << "the focus is given up";
    ASSERT_TRUE(waitUntil([&] { return bar(*hold) >= 86; }, 3000));
    // The cancelled touch can no longer be lifted, so a new one is needed to end the hold. It must
    // not restart the bar, which is why 88 has to follow soon after 86.
    driver->touch("began", kX, kY, 0);
    EXPECT_TRUE(hold->holdHud->growingBarStarted) << "a touch while the bar runs does nothing";
    ASSERT_TRUE(waitUntil([&] { return bar(*hold) >= 88; }, 3000));
    driver->touch("ended", kX, kY, 0);
    EXPECT_FALSE(hold->holdHud->growingBarStarted);
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    EXPECT_EQ(ended[0], 1) << "graded at the bar's value 88";
}

TEST_F(ContentMinigameHoldTest, ThreeEntriesEndWithTheMeanAndAFailedOneEndsAtOnce) {
    auto hold = pushKind<ContentMinigameHold>(holdStep({90, 90, 90}));
    for (double at : {88.0, 80.0, 70.0}) {
        ASSERT_TRUE(ready(*hold)) << at;
        releaseAt(*hold, at);
        // Waits until the finished entry has let go of the touch handler. Otherwise `ready` could
        // answer for the old entry, and the next hold would begin too early.
        ASSERT_TRUE(waitUntil([&] { return !hold->holdHud->touchAttached && !hold->holdHud->onFinishTouch; }, 2000));
    }
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    // The entries are 2, 10 and 20 away from the goal, worth 1, 0.514 and 0. A Bad entry counts in
    // the mean and does not end the minigame.
    EXPECT_NEAR(ended[0], (1 + 0.9 * (1 - 7.5 / 17.5) + 0) / 3, 1e-9);
    EXPECT_NEAR(ended[0], 0.505, 0.0005);
}

TEST_F(ContentMinigameHoldTest, ASecondEntryThatFailsEndsWithMinusOneWithoutTheThird) {
    auto hold = pushKind<ContentMinigameHold>(holdStep({90, 90, 90}));
    ASSERT_TRUE(ready(*hold));
    releaseAt(*hold, 88);
    auto first = hold->ingredient;
    // A new figure alone is not enough, because its touch handler is attached later, after it has
    // appeared.
    ASSERT_TRUE(waitUntil([&] { return hold->ingredient != first && hold->holdHud->touchAttached; }, 3000));
    // 60 is 30 short of the goal, beyond the limit of 20.
    releaseAt(*hold, 60);
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    EXPECT_EQ(ended[0], -1);
    // The first entry's full marks are lost as well: the outcome is -1, not the mean of 1 and -1.
    EXPECT_EQ(hold->results.size(), 0u) << "the results were dropped";
}

TEST_F(ContentMinigameHoldTest, ALiftDuringThePauseGradesNothing) {
    auto hold = pushKind<ContentMinigameHold>(holdStep({90}));
    ASSERT_TRUE(ready(*hold));
    driver->touch("began", kX, kY, 0);
    ASSERT_TRUE(waitUntil([&] { return bar(*hold) >= 30; }, 3000));
    post("kPauseMinigameGameObjects");
    // Read after the pause notice, so it is the value at which the bar has to stand still.
    const double paused = bar(*hold);
    driver->touch("ended", kX, kY, 0);
    driver->wait(300);
    EXPECT_DOUBLE_EQ(bar(*hold), paused) << "the bar waits";
    EXPECT_TRUE(hold->holdHud->growingBarStarted) << "the lift was not heard";
    post("kResumeMinigameGameObjects");
    // The finger is already up, yet the bar goes on growing after the resume, since the lift
    // during the pause went unheard.
    ASSERT_TRUE(waitUntil([&] { return bar(*hold) >= 88; }, 3000));
    // A complete new touch supplies the missing lift. Values up to 92 still earn full marks, so a
    // few ticks during the tap do no harm.
    driver->tap(kX, kY);
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    EXPECT_EQ(ended[0], 1);
}

} // namespace
