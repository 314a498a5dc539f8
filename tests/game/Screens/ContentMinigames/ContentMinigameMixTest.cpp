// The mix minigame played headless: stirring counterclockwise at the guide's speed, errors from a
// finger held still or turning clockwise, the speed band and its edges, the grade by the error
// count, a cancelled touch, a stir during the pause and the hand hidden by the first touch; a stir
// beside the guide measured about its own centre, one on the guide about the guide's, and the
// circle fitted through a finger's points.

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

// The fixture pushes a mix step, stirs it with a simulated finger and gathers the points the step
// reports in `ended`. The helpers leave `ended` as it is, so a test that plays several games
// clears it between them.
class ContentMinigameMixTest : public gametest::RecipeRunFixture {
protected:
    static constexpr double kSpeed = 180; // degrees a second: 3 degrees a frame, 45 a sample

    // Builds a step from the two values the tests vary: the width of the speed band and the number
    // of turns that complete the stir. The rest is fixed, so the sample times and error counts
    // below depend on the numbers set here.
    static rd::MinigameStepPtr mixStep(double tolerance = 3, double turns = 3) {
        rd::MixStep mix;
        mix.recipientType = "utensil_bowlgreenmix";
        mix.steps = std::vector<rd::MixEntry>{{std::string("mix_donutglaze")}};
        mix.ingredientTotalCyclesToEnd = turns;
        mix.correctAngularVelocity = kSpeed;
        mix.velocityTolerance = tolerance;
        // Half a second over two checks gives a sample every 0.25 s, which at 180 degrees a second
        // is 45 degrees of travel.
        mix.angularVelocityLoopCheckTime = 0.5;
        mix.angularVelocityCheckMaxCount = 2;
        // Up to 2 errors still give full points, and 9 is the last count that does not fail. The
        // grade tests below work from this pair.
        mix.resultsForErrorAverage = rd::ResultThresholds{2, 9};
        return std::make_shared<rd::MinigameStep>("Mix", mix);
    }

    // Sets the end callback before the push, so even an early grade is recorded, then waits until
    // the game accepts the finger. A failed expectation here does not stop the test, so callers
    // assert the returned pointer before using it.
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
        // The duration comes from the angle: 3.2 turns are 1152 degrees, or 6400 ms at 180 degrees
        // a second. Negative turns go clockwise; `abs` keeps their duration positive.
        driver->circle(240, 160, 100, turns, std::abs(turns) * 360 / speed * 1000);
    }

    // The runtime's own clock in milliseconds, so measured intervals follow the simulated frames.
    double now() { return driver->runtime().clock().now(); }
};

TEST_F(ContentMinigameMixTest, StirringCounterclockwiseAtTheTargetSpeedEndsPerfectWithoutErrors) {
    auto game = stirring(mixStep());
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->hand->isVisible());
    EXPECT_LT(game->guideGroup->rotation(), -90) << "the hand circles counterclockwise from the start";
    // A little more than the three turns the step asks for, so the grade falls while the finger is
    // still moving.
    stir(3.2);
    EXPECT_FALSE(game->hand->isVisible()) << "the first touch hides the hand";
    EXPECT_EQ(game->acumulatedError, 0);
    EXPECT_EQ(game->mixedPicture->alpha(), 1);
    EXPECT_FALSE(game->takingTouches) << "graded at three turns";
    // Gives the result word time to come in before the screen is searched for it.
    driver->wait(250);
    EXPECT_TRUE(driver->expect("Perfect"));
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    // Comparing the whole list checks the points and also that they have been reported a single
    // time.
    EXPECT_EQ(ended, (std::vector<double>{1}));
}

TEST_F(ContentMinigameMixTest, AFingerHeldStillCostsAnErrorFromTheThirdSampleOnAndPlaysTheSlowLoop) {
    auto game = stirring(mixStep());
    ASSERT_TRUE(game);
    // Eight sample periods with no finger down; the error count has to stay at zero through them.
    driver->wait(2000);
    EXPECT_EQ(game->acumulatedError, 0) << "no sample before the first touch";
    driver->touch("began", 340, 160, 0);
    const double touchedAt = now();
    ASSERT_TRUE(waitUntil([&] { return game->acumulatedError == 1; }, 1000));
    const double firstError = now() - touchedAt;
    // Samples are 250 ms apart. A third sample falls a little over 500 ms after the touch if the
    // first came right after it, and at 750 ms if the first took a full period; the last 10 ms
    // allow for the frame in which the wait notices it.
    EXPECT_GT(firstError, 500);
    EXPECT_LE(firstError, 760);
    EXPECT_TRUE(driver->expect("Too slow!"));
    EXPECT_EQ(game->currentSound, "kSFXMinigameMixSlow");
    EXPECT_TRUE(playing("snd_ingame_cook_mix_slow.ogg"));
    // Two more sample periods, taking the count from 1 to 3.
    driver->wait(500);
    EXPECT_EQ(game->acumulatedError, 3) << "one more each sample";
    driver->touch("ended", 340, 160, 0);
    EXPECT_FALSE(playing("snd_ingame_cook_mix_slow.ogg")) << "silent once the finger is lifted";
    // One more period after the release, taking the count from 3 to 4. Lifting the finger stops
    // the sound but not the sampling.
    driver->wait(250);
    EXPECT_EQ(game->acumulatedError, 4) << "a lifted finger goes on counting";
}

TEST_F(ContentMinigameMixTest, ClockwiseTravelMakesNoProgress) {
    auto game = stirring(mixStep());
    ASSERT_TRUE(game);
    // One and a half turns backwards take 3 seconds, long enough for the third sample to bring an
    // error.
    stir(-1.5);
    // The exact zeros also rule out a negative total: clockwise travel is neither added nor
    // subtracted.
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
        // The band is five thirds of the tolerance to either side: 3 gives 175 to 185 degrees a
        // second, 10 gives about 163.3 to 196.7. The comparisons below are exact, so the limits in
        // `speedStatus` must come out as the same doubles as these expressions.
        const double t = tolerance * 5 / 3;
        EXPECT_EQ(game->speedStatus(kSpeed - t), "");
        EXPECT_EQ(game->speedStatus(kSpeed + t), "");
        // `nextafter` gives the closest double outside the band, so the edge itself is right and
        // the smallest step beyond it is not.
        EXPECT_EQ(game->speedStatus(std::nextafter(kSpeed - t, 0)), "slow");
        EXPECT_EQ(game->speedStatus(std::nextafter(kSpeed + t, 1000)), "fast");
        // Removes this game and lets a frame or so pass, so the next tolerance starts with an
        // empty stack.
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
    // Between the thresholds the points fall in a line from 0.9: 3 errors give 0.9 * (9 - 3) / (9
    // - 2) = 0.771, and 8 give 0.9 / 7 = 0.129. At 9 they reach 0, still "Bad"; one more error
    // gives -1 and "Fail".
    const Case cases[] = {{0, 1, "Perfect"}, {2, 1, "Perfect"}, {3, 0.771, "Great"}, {8, 0.129, "Bad"},
                          {9, 0, "Bad"},     {10, -1, "Fail"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errors);
        const double points = game::Minigames::applyResultRule(game->step.get(), game->pointsForErrors(c.errors));
        // The table is rounded to three decimals, hence the tolerance of half a thousandth.
        EXPECT_NEAR(points, c.points, 5e-4);
        EXPECT_EQ(game::Utils::getResultForPoints(points), c.word);
    }
}

TEST_F(ContentMinigameMixTest, ThreeErrorsThenARightStirEndGreat) {
    // Two turns are 240 steps of 3 degrees, so the loop's limit of 250 leaves ten to spare.
    auto game = stirring(mixStep(10, 2));
    ASSERT_TRUE(game);
    driver->touch("began", 340, 160, 0);
    ASSERT_TRUE(waitUntil([&] { return game->acumulatedError == 3; }, 2000));
    // The same finger goes on around the circle at 3 degrees a frame, the target speed.
    for (int i = 1; i <= 250 && game->takingTouches; ++i) {
        const double a = 3.0 * i * std::numbers::pi / 180;
        // Screen y grows downwards, so subtracting the sine makes a growing angle run
        // counterclockwise.
        driver->touch("moved", 240 + 100 * std::cos(a), 160 - 100 * std::sin(a), 0);
    }
    EXPECT_FALSE(game->takingTouches) << "graded after two turns";
    // The right stir must add nothing to the three errors made while the finger was still.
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
    // A quarter turn counterclockwise in one move, from the right of the centre to above it, so
    // there is progress before the cancel.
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
    // These moves carry on counterclockwise from where the finger stood, and a whole new circle
    // follows. Any of them would add progress if the pause let it through.
    driver->touch("moved", 140, 160, 0);
    driver->touch("moved", 240, 260, 0);
    driver->circle(240, 160, 100, 1, 500);
    EXPECT_EQ(game->totalAlpha, before);
    post("kResumeMinigameGameObjects");
    stir(0.5);
    EXPECT_GT(game->totalAlpha, before);
}

TEST_F(ContentMinigameMixTest, AStirBesideTheGuideIsMeasuredAboutItsOwnCentre) {
    // Seven turns at the right speed, 3 degrees a frame, on circles whose centres stand 8 units
    // from the guide's in several directions. About the guide's centre the speed would swing by
    // 8 % every turn, beyond the band; about the circle's own centre, fitted once half a turn of
    // points has come, it is right: no error after the first turn, and a Perfect stir.
    for (double direction : {0.0, 90.0, 225.0, 300.0}) {
        SCOPED_TRACE(direction);
        ended.clear();
        auto game = stirring(mixStep(3, 7));
        ASSERT_TRUE(game);
        // The offset is given as a direction: 90 degrees puts the stir's centre at (240, 152),
        // straight above the guide's.
        const double d = direction * std::numbers::pi / 180;
        const engine::Point own{240 + 8 * std::cos(d), 160 - 8 * std::sin(d)};
        auto at = [&](int frame) {
            const double a = 3.0 * frame * std::numbers::pi / 180;
            return engine::Point{own.x + 100 * std::cos(a), own.y - 100 * std::sin(a)};
        };
        driver->touch("began", at(0).x, at(0).y, 0);
        // No error count equals -1, so a game that ends before frame 120 fails the comparison
        // below instead of passing unnoticed.
        int afterATurn = -1;
        // A turn is 120 frames of 3 degrees, so seven turns take 840; 30 more leave room for the
        // grade.
        for (int frame = 1; frame <= 7 * 120 + 30 && game->takingTouches; ++frame) {
            driver->touch("moved", at(frame).x, at(frame).y, 0);
            if (frame == 120) afterATurn = game->acumulatedError;
        }
        EXPECT_FALSE(game->takingTouches) << "graded at seven turns";
        // The points lie exactly on a circle, so the fitted centre may differ from the true one by
        // rounding alone.
        EXPECT_NEAR(game->measuredCentre.x, own.x, 1e-6);
        EXPECT_NEAR(game->measuredCentre.y, own.y, 1e-6);
        // Errors made before the fit has enough points are tolerated up to 2, the most that still
        // grades "Perfect".
        EXPECT_LE(afterATurn, 2);
        EXPECT_EQ(game->acumulatedError, afterATurn);
        ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
        EXPECT_EQ(ended, (std::vector<double>{1}));
        stack->popAllContents();
        driver->wait(20);
    }
}

TEST_F(ContentMinigameMixTest, AStirOnTheGuideIsMeasuredAboutTheGuidesCentre) {
    auto game = stirring(mixStep());
    ASSERT_TRUE(game);
    stir(1.5);
    // Compared exactly, since the guide's own centre must be in use and not a fitted one that
    // happens to lie close to it.
    EXPECT_EQ(game->measuredCentre.x, game->centerPoint.x);
    EXPECT_EQ(game->measuredCentre.y, game->centerPoint.y);
    EXPECT_EQ(game->acumulatedError, 0);
}

TEST_F(ContentMinigameMixTest, PointsThatMakeNoCircleAboutTheGuideLeaveTheGuidesCentre) {
    struct Case {
        const char* what;
        engine::Point centre;
        double radius, turns;
    };
    // A small circle to the right of the bowl's middle: about the guide's centre it gains
    // nothing, so it is too slow as before.
    const Case cases[] = {{"a circle beside the bowl's middle", {300, 160}, 40, 2},
                          {"a finger rocking in place", {300, 160}, 6, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto game = stirring(mixStep());
        ASSERT_TRUE(game);
        driver->circle(c.centre.x, c.centre.y, c.radius, c.turns, c.turns * 360 / kSpeed * 1000);
        EXPECT_EQ(game->measuredCentre.x, game->centerPoint.x);
        EXPECT_EQ(game->measuredCentre.y, game->centerPoint.y);
        EXPECT_GE(game->acumulatedError, 1) << "too slow about the guide's centre";
        stack->popAllContents();
        driver->wait(20);
    }
}

TEST(MixCircleFit, FitsTheCircleThroughHalfATurnOrMoreOfPoints) {
    // Samples an arc with both ends included, so `count` must be at least 2 for the division to
    // hold. An end angle below the start angle gives a clockwise arc.
    auto arc = [](engine::Point c, double r, double fromDegrees, double toDegrees, int count) {
        std::vector<engine::Point> points;
        for (int i = 0; i < count; ++i) {
            const double a = (fromDegrees + (toDegrees - fromDegrees) * i / (count - 1)) * std::numbers::pi / 180;
            points.push_back({c.x + r * std::cos(a), c.y - r * std::sin(a)});
        }
        return points;
    };
    struct Case {
        const char* what;
        std::vector<engine::Point> points;
        bool circle;
    };
    std::vector<engine::Point> wobbly = arc({250, 150}, 100, 0, 360, 120);
    // Neighbouring points are pushed 6 units in opposite directions, so the errors balance and the
    // best circle stays at the same centre.
    for (std::size_t i = 0; i < wobbly.size(); ++i) wobbly[i].x += (i % 2 ? 6 : -6);
    std::vector<engine::Point> line, zigzag;
    for (int i = 0; i < 40; ++i) line.push_back({150.0 + 5 * i, 160});
    for (int i = 0; i < 60; ++i) zigzag.push_back({200.0 + 2 * i, 160.0 + (i % 2 ? 30 : -30)});
    // Half a turn is enough and a third is not. Two full turns at radius 10 are refused for their
    // size, and two points because countless circles pass through them.
    const Case cases[] = {
        {"a full turn", arc({250, 150}, 100, 0, 360, 120), true},
        {"half a turn, clockwise", arc({250, 150}, 100, 180, 0, 40), true},
        {"a wobbly full turn", wobbly, true},
        {"a third of a turn", arc({250, 150}, 100, 0, 120, 40), false},
        {"a line", line, false},
        {"a finger rocking in place", arc({250, 150}, 10, 0, 720, 60), false},
        {"a zigzag", zigzag, false},
        {"two points", arc({250, 150}, 100, 0, 180, 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fit = ContentMinigameMix::fitCircle(c.points);
        // Stops at the first case whose acceptance is wrong, so the reads of `fit` below are
        // reached only when a circle was expected and found.
        ASSERT_EQ(fit.has_value(), c.circle);
        if (!fit) continue;
        // The accepted cases are built on the same centre and radius, so one set of numbers checks
        // them all.
        EXPECT_NEAR(fit->centre.x, 250, 0.5);
        EXPECT_NEAR(fit->centre.y, 150, 0.5);
        EXPECT_NEAR(fit->radius, 100, 0.5);
    }
}

} // namespace
