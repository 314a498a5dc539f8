// The feedback strip's sounds and its standing title, and the growing bar's cap at 100 %.

#include "game/Screens/ContentMinigames/FeedBackEffect.hpp"
#include "game/Screens/ContentMinigames/GrowingBar.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"
#include "tests/support/ScreenTexts.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Table;
using engine::Value;

class MinigameWidgetsTest : public gametest::RecipeRunFixture {
protected:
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
        ASSERT_EQ(engine::Audio::current().usedChannels(), 0);
    }
};

TEST_F(MinigameWidgetsTest, AWordPlaysTheErrorSoundOnlyForFailWithTheGradeStyle) {
    struct Case {
        const char* title;
        const char* style;
        const char* file;
    };
    const Case cases[] = {{"Fail", "MinigameFeedBackText", "snd_ingame_step_error.ogg"},
                          {"Ok", "MinigameFeedBackText", "snd_ingame_step_score.ogg"},
                          {"Fail", "OpeningMinigameFeedBackText", "snd_tutorial_next_step.ogg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.style);
        auto s = strip();
        quiet();
        s->setText(Table::of({{"title", c.title}, {"textType", c.style}, {"time", 200}}));
        driver->wait(220);
        EXPECT_TRUE(playing(c.file));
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
        driver->wait(400);
        const auto faults = gametest::screenFaults(s);
        EXPECT_TRUE(faults.empty()) << gametest::joined(faults);
        s->gameObject_stop();
        s->removeSelf();
    }
}

TEST_F(MinigameWidgetsTest, TheStandingTitleCallsBackAtOnceSilentlyAndWithoutMoving) {
    auto s = strip();
    s->setText(Table::of({{"title", "Drag the ingredients!"}}));
    driver->wait(400);
    quiet();
    auto shown = s->text;
    ASSERT_TRUE(shown);
    const double x = shown->x();
    int called = 0;
    s->setText(Table::of({{"title", "Drag the ingredients!"}, {"callback", Value([&](const Args&) {
                                                                   ++called;
                                                                   return Args{};
                                                               })}}));
    EXPECT_EQ(called, 1);
    driver->wait(400);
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
    driver->wait(320);
    EXPECT_DOUBLE_EQ(s->bg->alpha(), 0) << "the bar stays transparent";
    EXPECT_TRUE(driver->expect("Next"));
}

TEST_F(MinigameWidgetsTest, GrowingBarValuesAboveOneHundredStopAtTheTopOfTheScale) {
    auto bar = game::GrowingBar::new_();
    ASSERT_GT(bar->barHeight, 0);
    bar->setValue(120);
    EXPECT_DOUBLE_EQ(bar->currentPercent, 100);
    EXPECT_DOUBLE_EQ(bar->arrow->y(), -bar->barHeight / 2);
    bar->setGoal(70);
    EXPECT_DOUBLE_EQ(bar->currentPercent, 0);
    EXPECT_DOUBLE_EQ(bar->goalArrow->y(), bar->zeroPosition - bar->barHeight * 0.7);
    EXPECT_DOUBLE_EQ(bar->arrow->y(), bar->zeroPosition);
}

} // namespace
