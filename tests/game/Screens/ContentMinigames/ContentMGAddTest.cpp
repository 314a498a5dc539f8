// The add minigame played headless: opening, the drag hint, dragging ingredients from the wall
// into the bowl, grading by the time left (with and without forgiveness), the single end
// callback, an ingredient released over the wall flying back, and the clock's tint.

#include "game/Screens/ContentMinigames/ContentDragHandTutorial.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameAdd/ContentMGAdd.hpp"
#include "game/Utils/Utils.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Value;
using game::ContentMGAdd;

// Runs the add minigame through touches and elapsed time, then compares its inner state with what
// the player sees and the caller receives. A test pushes a step, waits until play has begun, drags
// ingredients in with the fixture's helpers and reads the reported points from `ended`. The
// helpers use ASSERT, which on failure leaves just the helper, so a test checks the state it
// depends on again. Grading has two stages: the time left gives raw points, and raw points below 1
// are multiplied by 0.9 before they are reported.
class ContentMGAddTest : public gametest::RecipeRunFixture {
protected:
    /// Drags every ingredient but the last in as soon as it rests; then waits until `secondsLeft`
    /// remain at the moment the last one would latch (its drag and travel take about 0.5 s) and
    /// drags it in.
    void playLeaving(ContentMGAdd& add, double secondsLeft) {
        // Written as `i + 1 < size` because `size() - 1` would wrap round on an empty list. With
        // seven ingredients this drags in six and leaves the last on the wall.
        for (std::size_t i = 0; i + 1 < add.steps.size(); ++i) ASSERT_TRUE(dragIn(add)) << "ingredient " << i;
        ASSERT_TRUE(settled(add));
        // The extra 0.5 s pays for the drag still to come: for a target of 7 the drag starts at
        // about 7.5 s left. `gameTime` may hold nothing yet, so it is tested before it is read.
        ASSERT_TRUE(waitUntil([&] { return add.gameTime && *add.gameTime <= secondsLeft + 0.5; }, 20000));
        ASSERT_TRUE(dragIn(add));
    }
    /// Waits for the grade word and the end callback.
    void waitForEnd(double maxMs = 5000) {
        ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, maxMs));
    }
};

TEST_F(ContentMGAddTest, OpensFromBlackWithItsTextThenTheFirstIngredientFallsToAWallSpot) {
    auto add = pushAdd(addStep(1));
    ASSERT_TRUE(add);
    EXPECT_FALSE(add->isVisible()) << "built hidden";
    driver->wait(300);
    EXPECT_TRUE(add->isVisible()) << "shown under the fade from black";
    EXPECT_FALSE(driver->expect("Drag the ingredients!"));
    // The strip fades in for 200 ms before the text slides.
    driver->wait(600);
    EXPECT_TRUE(driver->expect("Drag the ingredients!"));
    EXPECT_FALSE(add->addIngredient) << "play begins when the text has arrived";
    // 900 ms have passed since the push, so the first ingredient has to appear within the
    // following 100 ms.
    ASSERT_TRUE(waitUntil([&] { return add->addIngredient != nullptr; }, 100));
    ASSERT_TRUE(settled(*add));
    const engine::TablePtr spot = add->addIngredient->latchPosition;
    ASSERT_TRUE(spot);
    const double x = spot->get("x").asNumber(), y = spot->get("y").asNumber();
    // The x and y values belong together in pairs, so 375 at height 60 is no spot. The spots lie
    // 45 or 135 to either side of x = 240.
    const bool onASpot = (y == 60 && (x == 285 || x == 195)) || (y == 100 && (x == 375 || x == 105));
    EXPECT_TRUE(onASpot) << x << ", " << y;
    EXPECT_LT(std::abs(add->addIngredient->latchable->truePosition().x - x), 20);
}

// One grading case: the clock reading aimed at for the last latch and the word expected there. The
// word also becomes the test's name suffix.
struct LastLatch {
    double secondsLeft;
    const char* word;
};

class ContentMGAddGradeTest : public ContentMGAddTest, public ::testing::WithParamInterface<LastLatch> {};

TEST_P(ContentMGAddGradeTest, SevenIngredientsAreGradedByTheTimeLeftAtTheLastLatch) {
    const LastLatch c = GetParam();
    auto add = pushAdd(addStep(7));
    driver->wait(800);
    playLeaving(*add, c.secondsLeft);
    ASSERT_TRUE(add->graded);
    ASSERT_TRUE(add->gameTime);
    EXPECT_NEAR(*add->gameTime, c.secondsLeft, 0.35);
    ASSERT_TRUE(waitUntil([&] { return driver->expect(c.word).ok; }, 400));
    waitForEnd();
    ASSERT_EQ(ended.size(), 1u);
    // Points are recomputed from the stopped clock, not from the nominal target, so the drift of
    // up to 0.35 s allowed above cannot upset the exact comparison. A raw 0.5, for example, must
    // arrive as 0.45, while a full 1 stays 1.
    const double raw = add->getResultsParamsForTime(add->gameTime);
    EXPECT_DOUBLE_EQ(ended[0], raw >= 1 ? 1 : raw * 0.9);
    EXPECT_EQ(game::Utils::getResultForPoints(ended[0]), c.word);
}

// The word names each case, so it must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(LastLatches, ContentMGAddGradeTest,
                         ::testing::Values(LastLatch{10, "Perfect"}, LastLatch{7, "Ok"}, LastLatch{4, "Bad"}),
                         [](const auto& info) { return std::string(info.param.word); });

// One outcome of the clock reaching zero: without forgiveness -1 is reported, with it 0.
struct TimeUp {
    bool forgive;
    double points;
    const char* word;
};

class ContentMGAddTimeUpTest : public ContentMGAddTest, public ::testing::WithParamInterface<TimeUp> {};

TEST_P(ContentMGAddTimeUpTest, TimeUpFailsOrWithForgivenessScoresBadAndCallsBackOnce) {
    const TimeUp c = GetParam();
    auto add = pushAdd(addStep(7, easyLimits(), c.forgive));
    // Stops just short of the end: the clock must still be running 18.3 s after the push and has
    // to expire within the next 300 ms.
    driver->wait(900 + 17400);
    EXPECT_FALSE(add->graded);
    ASSERT_TRUE(waitUntil([&] { return add->graded; }, 300));
    EXPECT_DOUBLE_EQ(*add->gameTime, 0);
    ASSERT_TRUE(add->addIngredient);
    EXPECT_FALSE(add->addIngredient->active) << "the ingredient in play rests where it is";
    ASSERT_TRUE(waitUntil([&] { return driver->expect(c.word).ok; }, 400));
    waitForEnd();
    // Waits a further second so that a second callback would show up in the count below.
    driver->wait(1000);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], c.points);
    EXPECT_EQ(stack->getAmountContents(), 0) << "the minigame removed itself";
}

INSTANTIATE_TEST_SUITE_P(Forgiveness, ContentMGAddTimeUpTest,
                         ::testing::Values(TimeUp{false, -1, "Fail"}, TimeUp{true, 0, "Bad"}),
                         [](const auto& info) { return std::string(info.param.word); });

TEST_F(ContentMGAddTest, AnIngredientReleasedOverTheWallFliesBackAndLatchesNothing) {
    auto add = pushAdd(addStep(2));
    driver->wait(800);
    auto spot = settled(*add);
    ASSERT_TRUE(spot);
    auto held = add->addIngredient;
    auto& runtime = driver->runtime();
    runtime.injectTouch("began", spot->x, spot->y, 1);
    // Ten moves of 20 ms each give the piece time to follow the finger. From a spot at x = 285 the
    // fifth move is at 285 + (60 - 285) * 5 / 10 = 172.5.
    for (int i = 1; i <= 10; ++i) {
        runtime.injectTouch("moved", spot->x + (60 - spot->x) * i / 10, spot->y + (200 - spot->y) * i / 10, 1);
        driver->wait(20);
    }
    EXPECT_LT(std::abs(held->latchable->truePosition().x - 60), 10) << "it follows the finger over the wall";
    runtime.injectTouch("ended", 60, 200, 1);
    auto back = settled(*add);
    ASSERT_TRUE(back);
    EXPECT_LT(std::abs(back->x - spot->x) + std::abs(back->y - spot->y), 2) << "back where it rested";
    // The same object must still be on offer, and `nextIndex` stays at 1 as long as the first
    // ingredient has not latched.
    EXPECT_EQ(add->addIngredient, held) << "no latch was reported";
    EXPECT_EQ(add->nextIndex, 1u);
}

TEST_F(ContentMGAddTest, TheHintShowsFromSevenHundredMsAndTheFirstTouchRemovesItAndStillGrabs) {
    auto add = pushAdd(addStep(2));
    ASSERT_TRUE(waitUntil([&] { return add->handTutorialContent != nullptr; }, 900));
    auto hint = std::dynamic_pointer_cast<game::ContentDragHandTutorial>(add->handTutorialContent);
    ASSERT_TRUE(hint);
    EXPECT_EQ(stack->peekContent(), hint);
    driver->wait(690);
    EXPECT_FALSE(hint->hand->isVisible());
    driver->wait(20);
    EXPECT_TRUE(hint->hand->isVisible());
    // Kept from before the drag, because a changed `addIngredient` is the sign that this one
    // latched.
    const game::LatchableIngredientPtr first = add->addIngredient;
    auto spot = settled(*add);
    ASSERT_TRUE(spot);
    EXPECT_DOUBLE_EQ(hint->initialPoint.y, first->latchPosition->get("y").asNumber() + 30);
    EXPECT_DOUBLE_EQ(hint->finalPoint.x, 240);
    EXPECT_DOUBLE_EQ(hint->finalPoint.y, 250);
    // The touch begins on the ingredient while the hint is still on top, so one and the same touch
    // has to do both jobs.
    driver->drag(spot->x, spot->y, 240, 250, 200);
    EXPECT_FALSE(stack->getIndexOfContent(hint)) << "the first touch removed the hint";
    ASSERT_TRUE(waitUntil([&] { return add->addIngredient != first; }, 3000)) << "and the touch grabbed the ingredient";
}

TEST_F(ContentMGAddTest, TheClockTintUsesThePointsBeforeTheMultiplier) {
    auto add = pushAdd(addStep(1));
    struct Case {
        double secondsLeft;
        const char* tint;
        const char* word;
    };
    // The time at which raw points are 0.65, with 5.25 s giving 0 and 8.75 s giving 1: 5.25 +
    // 2.275 = 7.525. The tint sees 0.65, \"Great\"; the reported 0.65 * 0.9 = 0.585 is just
    // \"Ok\".
    const double raw065 = 5.25 + 0.65 * 3.5;
    for (const Case& c : {Case{8.75, "Perfect", "Perfect"}, Case{5.25, "Bad", "Bad"}, Case{raw065, "Great", "Ok"}}) {
        const double raw = add->getResultsParamsForTime(c.secondsLeft);
        EXPECT_EQ(game::Utils::getResultForPoints(raw), c.tint) << c.secondsLeft;
        EXPECT_EQ(game::Utils::getResultForPoints(raw >= 1 ? 1 : raw * 0.9), c.word) << c.secondsLeft;
    }
    driver->wait(700);
    // Nothing is dragged in, so the clock runs down to this point, where the tint and the final
    // word differ.
    ASSERT_TRUE(waitUntil([&] { return add->gameTime && *add->gameTime < raw065; }, 15000));
    EXPECT_EQ(add->hud->clock->color, "Great");
}

} // namespace
