// The mix minigame played headless: stirring counterclockwise at the guide's speed, errors from a
// finger held still or turning clockwise, the speed band and its edges, the grade by the error
// count, a cancelled touch, a stir during the pause and the hand hidden by the first touch.

#include "game/Screens/ContentMinigames/ContentMinigameMix/ContentMinigameMix.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Utils/Utils.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using engine::Value;
using game::ContentMinigameMix;
namespace rd = game::RecipesData;

class ContentMinigameMixTest : public gametest::RecipeRunFixture {
protected:
    static constexpr double kSpeed = 180; // degrees a second: 3 degrees a frame, 45 a sample

    static rd::MinigameStepPtr mixStep(double tolerance = 3, double turns = 3) {
        rd::MixStep mix;
        mix.recipientType = "utensil_bowlgreenmix";
        mix.steps = std::vector<rd::MixEntry>{{std::string("mix_donutglaze")}};
        mix.ingredientTotalCyclesToEnd = turns;
        mix.correctAngularVelocity = kSpeed;
        mix.velocityTolerance = tolerance;
        mix.angularVelocityLoopCheckTime = 0.5;
        mix.angularVelocityCheckMaxCount = 2;
        mix.resultsForErrorAverage = rd::ResultThresholds{2, 9};
        return std::make_shared<rd::MinigameStep>("Mix", mix);
    }

    std::shared_ptr<ContentMinigameMix> stirring(const rd::MinigameStepPtr& step) {
        step->minigameEndCallback = [this](double points) { ended.push_back(points); };
        auto game = std::dynamic_pointer_cast<ContentMinigameMix>(
            stack->pushContentAndStart(Value(ContentMinigameMix::modulePath()), {Value(step)}));
        EXPECT_TRUE(game);
        if (game) {
            EXPECT_TRUE(waitUntil([&] { return game->takingTouches; }, 2000));
        }
        return game;
    }

    /// Counterclockwise at the target speed for `turns`, radius 100 about the centre.
    void stir(double turns, double speed = kSpeed) {
        driver->circle(240, 160, 100, turns, std::abs(turns) * 360 / speed * 1000);
    }

    double now() { return driver->runtime().clock().now(); }
};

TEST_F(ContentMinigameMixTest, StirringCounterclockwiseAtTheTargetSpeedEndsPerfectWithoutErrors) {
    auto game = stirring(mixStep());
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->hand->isVisible());
    EXPECT_LT(game->guideGroup->rotation(), -90) << "the hand circles counterclockwise from the start";
    stir(3.2);
    EXPECT_FALSE(game->hand->isVisible()) << "the first touch hides the hand";
    EXPECT_EQ(game->acumulatedError, 0);
    EXPECT_EQ(game->mixedPicture->alpha(), 1);
    EXPECT_FALSE(game->takingTouches) << "graded at three turns";
    driver->wait(250);
    EXPECT_TRUE(driver->expect("Perfect"));
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    EXPECT_EQ(ended, (std::vector<double>{1}));
}

TEST_F(ContentMinigameMixTest, AFingerHeldStillCostsAnErrorFromTheThirdSampleOnAndPlaysTheSlowLoop) {
    auto game = stirring(mixStep());
    ASSERT_TRUE(game);
    driver->wait(2000);
    EXPECT_EQ(game->acumulatedError, 0) << "no sample before the first touch";
    driver->touch("began", 340, 160, 0);
    const double touchedAt = now();
    ASSERT_TRUE(waitUntil([&] { return game->acumulatedError == 1; }, 1000));
    const double firstError = now() - touchedAt;
    EXPECT_GT(firstError, 500);
    EXPECT_LE(firstError, 760);
    EXPECT_TRUE(driver->expect("Too slow!"));
    EXPECT_EQ(game->currentSound, "kSFXMinigameMixSlow");
    EXPECT_TRUE(playing("snd_ingame_cook_mix_slow.ogg"));
    driver->wait(500);
    EXPECT_EQ(game->acumulatedError, 3) << "one more each sample";
    driver->touch("ended", 340, 160, 0);
    EXPECT_FALSE(playing("snd_ingame_cook_mix_slow.ogg")) << "silent once the finger is lifted";
    driver->wait(250);
    EXPECT_EQ(game->acumulatedError, 4) << "a lifted finger goes on counting";
}

TEST_F(ContentMinigameMixTest, ClockwiseTravelMakesNoProgress) {
    auto game = stirring(mixStep());
    ASSERT_TRUE(game);
    stir(-1.5);
    EXPECT_EQ(game->totalAlpha, 0);
    EXPECT_EQ(game->mixedPicture->alpha(), 0);
    EXPECT_EQ(game->rotationGroup->rotation(), 0);
    EXPECT_GE(game->acumulatedError, 1) << "clockwise counts as too slow";
    EXPECT_TRUE(game->takingTouches);
}

TEST_F(ContentMinigameMixTest, BothEdgesOfTheSpeedBandAreRight) {
    for (double tolerance : {3.0, 10.0}) {
        SCOPED_TRACE(tolerance);
        auto game = stirring(mixStep(tolerance));
        ASSERT_TRUE(game);
        const double t = tolerance * 5 / 3;
        EXPECT_EQ(game->speedStatus(kSpeed - t), "");
        EXPECT_EQ(game->speedStatus(kSpeed + t), "");
        EXPECT_EQ(game->speedStatus(std::nextafter(kSpeed - t, 0)), "slow");
        EXPECT_EQ(game->speedStatus(std::nextafter(kSpeed + t, 1000)), "fast");
        stack->popAllContents();
        driver->wait(20);
    }
}

TEST_F(ContentMinigameMixTest, TheGradeComesFromTheErrorCount) {
    auto game = stirring(mixStep());
    ASSERT_TRUE(game);
    struct Case {
        int errors;
        double points;
        const char* word;
    };
    const Case cases[] = {{0, 1, "Perfect"}, {2, 1, "Perfect"}, {3, 0.771, "Great"}, {8, 0.129, "Bad"},
                          {9, 0, "Bad"},     {10, -1, "Fail"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errors);
        const double points = game::Minigames::applyResultRule(game->step.get(), game->pointsForErrors(c.errors));
        EXPECT_NEAR(points, c.points, 5e-4);
        EXPECT_EQ(game::Utils::getResultForPoints(points), c.word);
    }
}

TEST_F(ContentMinigameMixTest, ThreeErrorsThenARightStirEndGreat) {
    auto game = stirring(mixStep(10, 2));
    ASSERT_TRUE(game);
    driver->touch("began", 340, 160, 0);
    ASSERT_TRUE(waitUntil([&] { return game->acumulatedError == 3; }, 2000));
    // The same finger goes on around the circle at 3 degrees a frame, the target speed.
    for (int i = 1; i <= 250 && game->takingTouches; ++i) {
        const double a = 3.0 * i * std::numbers::pi / 180;
        driver->touch("moved", 240 + 100 * std::cos(a), 160 - 100 * std::sin(a), 0);
    }
    EXPECT_FALSE(game->takingTouches) << "graded after two turns";
    EXPECT_EQ(game->acumulatedError, 3);
    driver->wait(450); // the warning slides out first, then the word in
    EXPECT_TRUE(driver->expect("Great"));
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NEAR(ended[0], 0.9 * 6 / 7, 1e-12);
}

TEST_F(ContentMinigameMixTest, ACancelledTouchEndsTheStirAsAReleaseDoes) {
    auto game = stirring(mixStep());
    ASSERT_TRUE(game);
    driver->touch("began", 340, 160, 0);
    driver->touch("moved", 240, 60, 0);
    EXPECT_GT(game->totalAlpha, 0);
    EXPECT_TRUE(game->touched);
    EXPECT_EQ(driver->runtime().focusOf(0), game->stirringCircle);
    driver->touch("cancelled", 240, 60, 0);
    EXPECT_FALSE(game->touched);
    EXPECT_FALSE(game->lastPoint);
    EXPECT_FALSE(driver->runtime().focusOf(0));
    EXPECT_EQ(game->currentSound, "");
}

TEST_F(ContentMinigameMixTest, AStirMovedDuringThePauseMakesNoProgress) {
    auto game = stirring(mixStep());
    ASSERT_TRUE(game);
    driver->touch("began", 340, 160, 0);
    driver->touch("moved", 240, 60, 0);
    const double before = game->totalAlpha;
    EXPECT_GT(before, 0);
    post("kPauseMinigameGameObjects");
    EXPECT_FALSE(driver->runtime().focusOf(0)) << "the pause lets go of the finger";
    driver->touch("moved", 140, 160, 0);
    driver->touch("moved", 240, 260, 0);
    driver->circle(240, 160, 100, 1, 500);
    EXPECT_EQ(game->totalAlpha, before);
    post("kResumeMinigameGameObjects");
    stir(0.5);
    EXPECT_GT(game->totalAlpha, before);
}

} // namespace
