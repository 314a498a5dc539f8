// The timing-bar minigame played headless: the grade of a tap by the pointer's angle, the average
// over the taps, a failed tap ending the minigame (or scoring 0 when failure is forgiven), the
// pointer's swing on the clock, the pointer hidden between a tap and the next step, the figure's
// animations, particles and sound, and taps during a pause.

#include "game/Screens/ContentMinigames/ContentMinigameTimingBar/ContentMGTimingBar.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Value;
using game::ContentMGTimingBar;
namespace rd = game::RecipesData;

// Taps the timing bar at chosen pointer angles and checks the points, the word, the figure and the
// pointer that follow. `timingStep` builds a step, `push` starts it with a callback that fills
// `ended`, and `waitForStep` must succeed before a tap can be graded. `tapAt` fixes the angle,
// which keeps the grading tests independent of the swing; the swing test taps the moving pointer
// instead. Each tap is scored on its own, and the scores are averaged unless a tap fails.
class ContentMGTimingBarTest : public gametest::RecipeRunFixture {
protected:
    static rd::MinigameStepPtr timingStep(int taps, bool potato = false, bool dontPermitFail = false,
                                          double loop = 1000) {
        rd::TimingBarStep timing;
        timing.pointerLoopDuration = loop;
        timing.recipient = "utensil_bowlorange";
        timing.ingredient = potato ? rd::TimingIngredient{"MashPotato", "mashpotato"}
                                   : rd::TimingIngredient{"BreakEgg", "breakegg"};
        // The number of entries sets the number of taps. `taps` must not be negative, as the
        // conversion to an unsigned size would make it huge.
        timing.steps = std::vector<Value>(std::size_t(taps), Value(true));
        auto step = std::make_shared<rd::MinigameStep>("Eggs", timing);
        if (dontPermitFail) step->dontPermitFail = true;
        return step;
    }

    std::shared_ptr<ContentMGTimingBar> push(const rd::MinigameStepPtr& step) {
        // Set before the push so that the callback is in place when the minigame starts. It is
        // written into the step passed in, and it refers to this fixture's `ended`.
        step->minigameEndCallback = [this](double points) { ended.push_back(points); };
        auto content = stack->pushContentAndStart(Value(ContentMGTimingBar::modulePath()), {Value(step)});
        // Gives null if the pushed content is of another type, which is why the tests assert the
        // result before using it.
        return std::dynamic_pointer_cast<ContentMGTimingBar>(content);
    }

    bool waitForStep(ContentMGTimingBar& game, double maxMs = 3000) {
        return waitUntil([&] { return game.waitingForTap; }, maxMs);
    }

    /// Holds the pointer at `angle` and taps the middle of the screen.
    void tapAt(ContentMGTimingBar& game, double angle) {
        // The running swing has to be cancelled first, or it would go on turning the pointer away
        // from the angle set next.
        game.pointer->cancelAllTransitions();
        game.pointer->pointer->setRotation(angle);
        driver->tap(240, 120);
    }

    // Name of the animation on the \"main\" track, or an empty string when nothing is playing
    // there.
    static std::string animation(ContentMGTimingBar& game) {
        auto entry = game.ingredient->skeleton->getCurrentAnimationData("main");
        return entry && entry->animation() ? entry->animation()->name() : "";
    }
};

TEST_F(ContentMGTimingBarTest, ATapIsGradedByThePointersAngleFromUpright) {
    struct Case {
        double angle;
        double points;
        const char* word;
    };
    // Points fall in a line from 1 at 10 degrees to 0 at 45, on both sides alike. At -27.5 the raw
    // value is (45 - 27.5) / 35 = 0.5, reported as 0.45; just past 45 the tap fails.
    const Case cases[] = {{10, 1, "Perfect"}, {-27.5, 0.45, "Ok"}, {45, 0, "Bad"}, {-45.1, -1, "Fail"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // All four rounds share one fixture, so the last round's points must go before the next is
        // counted.
        ended.clear();
        auto game = push(timingStep(1));
        ASSERT_TRUE(game && waitForStep(*game));
        tapAt(*game, c.angle);
        driver->wait(250);
        EXPECT_TRUE(driver->expect(c.word));
        // A tap worth 0 still plays \"success\"; the figure fails just for negative points.
        EXPECT_EQ(animation(*game), c.points < 0 ? "fail" : "success");
        ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_NEAR(ended[0], c.points, 1e-12);
        stack->popAllContents();
        driver->wait(20);
    }
    EXPECT_EQ(ContentMGTimingBar::pointsForAngle(45.1), -1);
    // The static function gives raw points, hence 0.5 here against 0.45 in the callback.
    EXPECT_NEAR(ContentMGTimingBar::pointsForAngle(27.5), 0.5, 1e-12);
}

TEST_F(ContentMGTimingBarTest, AFailedTapEndsTheMinigameWithoutTheLaterTaps) {
    auto game = push(timingStep(3));
    ASSERT_TRUE(game && waitForStep(*game));
    tapAt(*game, 45.1);
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    // A failure is reported as exactly -1, neither averaged with the missing taps nor multiplied
    // by 0.9.
    EXPECT_EQ(ended, (std::vector<double>{-1}));
    EXPECT_EQ(game->stepsToGo, 2u) << "no later step began";
}

TEST_F(ContentMGTimingBarTest, ThreeTapsEndWithTheirAverage) {
    auto game = push(timingStep(3));
    ASSERT_TRUE(game);
    for (double angle : {0.0, 27.5, -5.0}) {
        ASSERT_TRUE(waitForStep(*game));
        tapAt(*game, angle);
    }
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    ASSERT_EQ(ended.size(), 1u);
    // The multiplier applies to each tap before averaging: (1 + 0.45 + 1) / 3 = 0.8167. Applied to
    // the raw mean it would give 0.75.
    EXPECT_NEAR(ended[0], 0.8167, 5e-5);
}

TEST_F(ContentMGTimingBarTest, ForgivenFailureScoresBadPlaysSuccessAndGoesOn) {
    auto game = push(timingStep(2, true, true));
    ASSERT_TRUE(game && waitForStep(*game));
    tapAt(*game, 60);
    driver->wait(250);
    EXPECT_TRUE(driver->expect("Bad"));
    EXPECT_EQ(animation(*game), "success");
    EXPECT_TRUE(game->emitters->emitters.size() == 6 && game->emitters->emitters[0]->started)
        << "a successful mash throws particles";
    ASSERT_TRUE(waitForStep(*game));
    tapAt(*game, 0);
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    // The forgiven tap counts as 0 and not as -1, so the mean is (0 + 1) / 2 = 0.5.
    EXPECT_EQ(ended, (std::vector<double>{0.5}));
}

TEST_F(ContentMGTimingBarTest, ThePointerSwingsOnTheClockAndIsHiddenBetweenATapAndTheNextStep) {
    auto game = push(timingStep(2, false, false, 600));
    ASSERT_TRUE(game && waitForStep(*game));
    EXPECT_TRUE(game->pointer->isVisible());
    // Every sweep starts at -90; upright 300 ms in (a poll of 10 ms is 3 degrees here).
    const double start = game->pointer->getRotation();
    EXPECT_LE(start, -84);
    // The loop duration covers one sweep of 180 degrees, not the way there and back. At 600 ms
    // that is 0.3 degrees per ms, so 300 ms lead from -90 to upright, within a tolerance of two
    // polls.
    driver->wait(300);
    EXPECT_LE(std::abs(game->pointer->getRotation()), 6);
    driver->wait(300);
    EXPECT_GE(game->pointer->getRotation(), 84);
    driver->wait(300);
    EXPECT_LE(std::abs(game->pointer->getRotation()), 6) << "and back";
    // Taps the moving pointer, which is at most 6 degrees from upright here and so well inside the
    // 10 degrees that give full points.
    driver->tap(240, 120);
    driver->wait(250);
    EXPECT_TRUE(driver->expect("Perfect"));
    EXPECT_FALSE(game->pointer->isVisible());
    EXPECT_FALSE(game->waitingForTap);
    // Until the next step the pointer stays hidden, and the figure has played success, return and
    // the next ingredient's appear.
    std::vector<std::string> seen{"success"};
    ASSERT_TRUE(waitUntil(
        [&] {
            // Checked at each poll, so a pointer that flashes up between the steps is caught as
            // well.
            EXPECT_EQ(game->pointer->isVisible(), game->waitingForTap);
            const std::string now = animation(*game);
            // Records changes of animation only. The list starts with \"success\", which is
            // already playing, so `back()` has something to return.
            if (!now.empty() && now != seen.back()) seen.push_back(now);
            return game->waitingForTap;
        },
        3000));
    EXPECT_EQ(seen, (std::vector<std::string>{"success", "return", "appear"}));
    EXPECT_LE(game->pointer->getRotation(), -84) << "the next swing starts again at -90";
}

TEST_F(ContentMGTimingBarTest, ATapDuringThePauseDoesNothing) {
    auto game = push(timingStep(1));
    ASSERT_TRUE(game && waitForStep(*game));
    post("kPauseMinigameGameObjects");
    // Read after the pause notice, so that any later movement shows up as a difference.
    const double held = game->pointer->getRotation();
    driver->tap(240, 120);
    driver->wait(500);
    EXPECT_TRUE(game->waitingForTap);
    EXPECT_EQ(game->pointer->getRotation(), held) << "the swing pauses";
    post("kResumeMinigameGameObjects");
    // The step survived the paused tap, and this one, made after resuming, supplies its sole
    // score.
    tapAt(*game, 0);
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    EXPECT_EQ(ended, (std::vector<double>{1}));
}

TEST_F(ContentMGTimingBarTest, TheTapSoundPlaysAlsoForAFailAndEggsThrowNoParticles) {
    auto game = push(timingStep(1));
    ASSERT_TRUE(game && waitForStep(*game));
    EXPECT_TRUE(game->emitters->emitters.empty());
    // 80 degrees is far past the limit of 45, so the sound is tested on a failing tap.
    tapAt(*game, 80);
    driver->wait(20);
    EXPECT_TRUE(playing("snd_ingame_cook_timebar_break_egg.ogg"));
}

} // namespace
