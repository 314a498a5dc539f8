// The feedback strip's sounds and its standing title, the growing bar's cap at 100 %, and the
// mix's speed warning and the timing gauge as a player reads them in either window.

#include "game/Screens/ContentMinigames/ContentMinigameMix/ContentMinigameMix.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTimingBar/ContentMGTimingBar.hpp"
#include "game/Screens/ContentMinigames/FeedBackEffect.hpp"
#include "game/Screens/ContentMinigames/GrowingBar.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"
#include "tests/support/ScreenTexts.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Table;
using engine::Value;

// Runs the two widgets on their own and two whole minigames as a player sees them. A widget test
// makes a strip or bar, feeds it values, lets the driver's clock run for a set time and then reads
// the widget's public parts, so the waits are tied to the lengths of the fades and slides. Sound
// checks call quiet() first, so that what is heard or counted afterwards comes from the text under
// test.
class MinigameWidgetsTest : public gametest::RecipeRunFixture {
protected:
    // The strip goes straight onto the stage and not through the content stack, so its start is
    // called here by hand. Tests that loop over cases pair it with gameObject_stop and removeSelf.
    std::shared_ptr<game::FeedBackEffect> strip() {
        auto s = game::FeedBackEffect::new_();
        s->setPosition(240, 22);
        driver->runtime().stage().insert(s);
        s->gameObject_start();
        return s;
    }
    /// Stops every sound.
    void quiet() {
        engine::Audio::current().stop(0);
        driver->wait(20);
        // A fatal assertion needs a function returning void, and it leaves only this helper: the
        // calling test runs on after the failure.
        ASSERT_EQ(engine::Audio::current().usedChannels(), 0);
    }
};

TEST_F(MinigameWidgetsTest, AWordPlaysTheErrorSoundOnlyForFailWithTheGradeStyle) {
    struct Case {
        const char* title;
        const char* style;
        const char* file;
    };
    // The third case is the telling one: the title is "Fail" but the style is the opening one, so
    // choosing the sound by title alone would play the error sound and break it.
    const Case cases[] = {{"Fail", "MinigameFeedBackText", "snd_ingame_step_error.ogg"},
                          {"Ok", "MinigameFeedBackText", "snd_ingame_step_score.ogg"},
                          {"Fail", "OpeningMinigameFeedBackText", "snd_tutorial_next_step.ogg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.style);
        auto s = strip();
        quiet();
        s->setText(Table::of({{"title", c.title}, {"textType", c.style}, {"time", 200}}));
        // 420 ms covers the bar's fade-in and then the 200 ms text; the sound is looked for only
        // after both.
        driver->wait(420);
        EXPECT_TRUE(playing(c.file));
        // Without this the old strip would stay at the same spot under the next case's strip.
        s->gameObject_stop();
        s->removeSelf();
    }
}

TEST_F(MinigameWidgetsTest, OpeningTitlesAndGradeWordsFitTheStrip) {
    struct Case {
        const char* title;
        const char* style;
    };
    // The longest step names of the recipes, and every grade word.
    const Case cases[] = {{"Cook carrot, bell pepper", "OpeningMinigameFeedBackText"},
                          {"Add ingredients to tray", "OpeningMinigameFeedBackText"},
                          {"Drag the ingredients!", "OpeningMinigameFeedBackText"},
                          {"Perfect", "MinigameFeedBackText"}, {"Great", "MinigameFeedBackText"},
                          {"Ok", "MinigameFeedBackText"}, {"Bad", "MinigameFeedBackText"},
                          {"Fail", "MinigameFeedBackText"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.style);
        auto s = strip();
        s->setText(Table::of({{"title", c.title}, {"textType", c.style}, {"time", 200}}));
        // The text is measured once it has come to rest, since a position on the way in says
        // nothing about the fit.
        driver->wait(400);
        const auto faults = gametest::screenFaults(s);
        EXPECT_TRUE(faults.empty()) << gametest::joined(faults);
        s->gameObject_stop();
        s->removeSelf();
    }
}

TEST_F(MinigameWidgetsTest, TheFirstTextWaitsForTheBarsFadeInAndTextsGivenMeanwhileKeepTheirOrder) {
    auto s = strip();
    int called = 0;
    s->setText(Table::of({{"title", "Drag the ingredients!"}, {"time", 200}, {"callback", Value([&](const Args&) {
                                                                                  ++called;
                                                                                  return Args{};
                                                                              })}}));
    // 180 ms falls inside the fade: the bar's alpha is strictly between 0 and 1 and no text object
    // exists yet. A change to the fade's length has to move this wait too.
    driver->wait(180);
    EXPECT_GT(s->bg->alpha(), 0) << "the bar fades in";
    EXPECT_LT(s->bg->alpha(), 1);
    EXPECT_FALSE(s->text) << "the text came before the bar stood";
    // At 420 ms in all the text stands at x 0, and its callback has run exactly once.
    driver->wait(240);
    ASSERT_TRUE(s->text);
    EXPECT_DOUBLE_EQ(s->text->x(), 0);
    EXPECT_EQ(called, 1);

    // Two texts given while the bar fades: the later one is the one left standing.
    auto other = strip();
    other->setText(Table::of({{"title", "Tap at the right time!"}, {"time", 200}}));
    driver->wait(100);
    // Given at 100 ms, while the bar still fades, so both texts are waiting. Played in order,
    // "Perfect" ends up standing; in reverse, the tap title would. The first strip is still on the
    // stage, but its title is neither of the two looked for.
    other->setText(Table::of({{"title", "Perfect"}, {"textType", "MinigameFeedBackText"}, {"time", 200}}));
    driver->wait(1000);
    EXPECT_EQ(other->textContent, "Perfect");
    EXPECT_TRUE(driver->expect("Perfect"));
    EXPECT_FALSE(driver->expect("Tap at the right time!"));
}

TEST_F(MinigameWidgetsTest, TheStandingTitleCallsBackAtOnceSilentlyAndWithoutMoving) {
    auto s = strip();
    s->setText(Table::of({{"title", "Drag the ingredients!"}}));
    driver->wait(600);
    // The first showing may sound, so the channels are emptied here; the zero count at the end
    // then speaks for the repeated title alone.
    quiet();
    auto shown = s->text;
    ASSERT_TRUE(shown);
    const double x = shown->x();
    int called = 0;
    s->setText(Table::of({{"title", "Drag the ingredients!"}, {"callback", Value([&](const Args&) {
                                                                   ++called;
                                                                   return Args{};
                                                               })}}));
    // Checked before any wait: the callback has to run inside setText itself, not in a later
    // frame.
    EXPECT_EQ(called, 1);
    driver->wait(400);
    // The same object at the same x shows that the title was neither rebuilt nor slid in again.
    EXPECT_EQ(s->text, shown);
    EXPECT_DOUBLE_EQ(shown->x(), x);
    EXPECT_EQ(engine::Audio::current().usedChannels(), 0);
}

TEST_F(MinigameWidgetsTest, AfterTheStripLeavesTheNextTextComesWithoutTheBar) {
    auto s = strip();
    s->setText(Table::of({{"title", "Perfect"}, {"textType", "MinigameFeedBackText"}}));
    driver->wait(400);
    bool done = false;
    s->endEffectAnimation(Table::of({{"callback", Value([&](const Args&) {
                                          done = true;
                                          return Args{};
                                      })}}));
    driver->wait(750);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(s->bg->alpha(), 0);
    s->setText(Table::of({{"title", "Next"}}));
    // Shorter than the 420 ms a first text is given, as there is no fade of the bar to wait for.
    driver->wait(320);
    EXPECT_DOUBLE_EQ(s->bg->alpha(), 0) << "the bar stays transparent";
    EXPECT_TRUE(driver->expect("Next"));
}

TEST_F(MinigameWidgetsTest, GrowingBarValuesAboveOneHundredStopAtTheTopOfTheScale) {
    auto bar = game::GrowingBar::new_();
    // With a height of 0 the top, the goal and the zero mark could coincide, and the position
    // checks would prove little.
    ASSERT_GT(bar->barHeight, 0);
    bar->setValue(120);
    EXPECT_DOUBLE_EQ(bar->currentPercent, 100);
    EXPECT_DOUBLE_EQ(bar->arrow->y(), -bar->barHeight / 2);
    // Setting a goal also resets the value: the percent drops from 100 to 0 and the arrow returns
    // to zeroPosition. Since y grows downwards, a bar 200 high has its top at -100 and the goal of
    // 70 lies 140 above zero.
    bar->setGoal(70);
    EXPECT_DOUBLE_EQ(bar->currentPercent, 0);
    EXPECT_DOUBLE_EQ(bar->goalArrow->y(), bar->zeroPosition - bar->barHeight * 0.7);
    EXPECT_DOUBLE_EQ(bar->arrow->y(), bar->zeroPosition);
}

// In the landscape window and in the wider 16:10 one (512 x 320, 16 more on either side).
class MinigameScreensTest : public MinigameWidgetsTest, public ::testing::WithParamInterface<int> {
protected:
    // Set in the constructor, so the width is in place before SetUp runs.
    MinigameScreensTest() { windowWidth = GetParam(); }
};

TEST_P(MinigameScreensTest, TheMixsSpeedWarningCanBeReadAndStaysOnTheScreen) {
    namespace rd = game::RecipesData;
    rd::MixStep mix;
    mix.recipientType = "utensil_bowlgreenmix";
    mix.steps = std::vector<rd::MixEntry>{{std::string("mix_donutglaze")}};
    mix.ingredientTotalCyclesToEnd = 3;
    mix.correctAngularVelocity = 180;
    mix.velocityTolerance = 3;
    mix.angularVelocityLoopCheckTime = 0.5;
    mix.angularVelocityCheckMaxCount = 2;
    mix.resultsForErrorAverage = rd::ResultThresholds{2, 9};
    auto step = std::make_shared<rd::MinigameStep>("Mix", mix);
    step->minigameEndCallback = [](double) {};
    auto game = std::dynamic_pointer_cast<game::ContentMinigameMix>(
        stack->pushContentAndStart(Value(game::ContentMinigameMix::modulePath()), {Value(step)}));
    ASSERT_TRUE(game);
    ASSERT_TRUE(waitUntil([&] { return game->takingTouches; }, 2000));
    // A finger held still: "Too slow!" slides in and stands.
    driver->touch("began", 340, 160, 0);
    // A still finger has no angular velocity against the 180 wanted, so the speed checks add to
    // the error; the first addition is the sign that the warning is due.
    ASSERT_TRUE(waitUntil([&] { return game->acumulatedError >= 1; }, 1000));
    driver->wait(400);
    ASSERT_TRUE(driver->expect("Too slow!"));
    // The warning floats over the kitchen: the bowl, its contents and the stirring guide under
    // its middle are no frame of it.
    std::vector<gametest::Drawn> play;
    // The objects drawn by these three parts are collected so that each can be exempted by itself
    // in the list given to screenFaults.
    for (const engine::DisplayObjectPtr& part : {engine::DisplayObjectPtr(game->recipient),
                                                 engine::DisplayObjectPtr(game->rotationGroup),
                                                 engine::DisplayObjectPtr(game->guideGroup)})
        gametest::collect(part, play, false);
    std::vector<engine::DisplayObjectPtr> notFrames;
    for (const gametest::Drawn& d : play) notFrames.push_back(d.object);
    const auto faults = gametest::screenFaults(game, notFrames);
    EXPECT_TRUE(faults.empty()) << gametest::joined(faults);
    // Lifted only after the checks, so the warning is judged while the finger is still down.
    driver->touch("ended", 340, 160, 0);
}

TEST_P(MinigameScreensTest, TheTimingGaugeCanBeReadAndStaysOnTheScreen) {
    namespace rd = game::RecipesData;
    rd::TimingBarStep timing;
    timing.pointerLoopDuration = 1000;
    timing.recipient = "utensil_bowlorange";
    timing.ingredient = rd::TimingIngredient{"BreakEgg", "breakegg"};
    timing.steps = std::vector<Value>(1, Value(true));
    auto step = std::make_shared<rd::MinigameStep>("Eggs", timing);
    step->minigameEndCallback = [](double) {};
    auto game = std::dynamic_pointer_cast<game::ContentMGTimingBar>(
        stack->pushContentAndStart(Value(game::ContentMGTimingBar::modulePath()), {Value(step)}));
    ASSERT_TRUE(game);
    ASSERT_TRUE(waitUntil([&] { return game->waitingForTap; }, 3000));
    const auto faults = gametest::screenFaults(game);
    EXPECT_TRUE(faults.empty()) << gametest::joined(faults);
    // At either end of its swing the pointer lies flat on the gauge's bottom edge, whole.
    const engine::Bounds screen{qv::screenLeft(), qv::screenTop(), qv::screenRight(), qv::screenBottom()};
    // A swing still running would turn the pointer again and overwrite the rotations set below.
    game->pointer->cancelAllTransitions();
    // Upright is 0, so -90 and 90 are the two flat ends. The inner pointer is turned, but the
    // bounds are read from the whole outer object, against edges that differ between the two
    // windows.
    for (const double end : {-90.0, 90.0}) {
        game->pointer->pointer->setRotation(end);
        EXPECT_TRUE(gametest::inside(game->pointer->contentBounds(), screen, 0))
            << end << ": " << gametest::describe(game->pointer->contentBounds());
    }
}

// Each width becomes part of the test's name, as in "width480", so a failure tells which window it
// came from.
INSTANTIATE_TEST_SUITE_P(Windows, MinigameScreensTest, ::testing::Values(480, 512),
                         [](const auto& info) { return "width" + std::to_string(info.param); });

} // namespace
