// The assemble minigame played headless: the shipped time limits give only Perfect, Bad or Fail,
// three dishes built on one countdown, and dishes of a base alone sliding through.

#include "game/RecipesData/RecipeLoader.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameAssemble/ContentMGAssemble.hpp"
#include "tests/game/Screens/ContentMinigames/MinigameKindsFixture.hpp"

#include <gtest/gtest.h>

namespace {

using game::ContentMGAssemble;
using game::RecipesData::MinigameKind;
using game::RecipesData::MinigameStepPtr;

// Feeds assemble steps, both shipped and hand-made, to the minigame and follows each dish from
// sliding in to grading. `shippedSteps` collects the steps from the recipe scripts, and `layIn`
// drops one offered layer onto the dish, so a dish is finished by calling it once for each layer
// above the base. One countdown spans all dishes, and the points come from what is left of it when
// the last dish is done.
class ContentMGAssembleTest : public gametest::MinigameKindsFixture {
protected:
    /// Every assemble step of the shipped recipes.
    static std::vector<MinigameStepPtr> shippedSteps() {
        const auto now = game::RecipesData::LoadMoment::now();
        std::vector<MinigameStepPtr> steps;
        for (auto recipe : {game::RecipesData::CheeseStuffedPeppers, game::RecipesData::Hamburger,
                            game::RecipesData::ChilliBeanVeggieBurger, game::RecipesData::HotDog,
                            game::RecipesData::JackedPotato, game::RecipesData::StuffedMushrooms}) {
            const auto script = recipe(now);
            // Steps are gathered in the order of the recipe list above. The three-dish test takes
            // the first one and expects it to come from the stuffed peppers, so reordering the
            // list breaks it.
            for (const MinigameStepPtr& step : script->minigames)
                if (step->kind() == MinigameKind::Assemble) steps.push_back(step);
        }
        return steps;
    }
    /// Drags the offered layer onto the middle of the drop area; true once it has landed.
    bool layIn(ContentMGAssemble& assemble) {
        if (!settled([&] { return assemble.addIngredient; })) return false;
        // Remembered before the drag: the layer counts as landed when the offer differs from this
        // one or, after the last layer, when the minigame has graded.
        auto offered = assemble.addIngredient;
        const engine::Point area{assemble.interiorCollider->x(), assemble.interiorCollider->y()};
        return dragTo([&] { return assemble.addIngredient; }, area,
                      [&] { return assemble.addIngredient != offered || assemble.graded; });
    }
};

TEST_F(ContentMGAssembleTest, TheShippedLimitsGiveOnlyPerfectBadOrFailAndAQuarterLeftIsBad) {
    const auto steps = shippedSteps();
    ASSERT_EQ(steps.size(), 6u);
    for (const MinigameStepPtr& step : steps) {
        auto assemble = pushKind<ContentMGAssemble>(step);
        const double total = assemble->timeLimits.totalTime;
        // Samples the whole countdown in steps of a 400th. Exact comparison is right here because
        // no value between the three grades may occur.
        for (double t = 0; t <= total; t += total / 400) {
            const double raw = assemble->getResultsParamsForTime(t);
            EXPECT_TRUE(raw == 1 || raw == 0 || raw == -1) << step->minigameName << " at " << t << ": " << raw;
        }
        // A quarter of the time is still Bad and a hundredth of a second more is Perfect, so there
        // is no range of partial points. With a total of 20 s, 5 s would give 0 and 5.01 s would
        // give 1.
        EXPECT_EQ(assemble->getResultsParamsForTime(total / 4), 0) << step->minigameName;
        EXPECT_EQ(assemble->getResultsParamsForTime(total / 4 + 0.01), 1) << step->minigameName;
        // Clears the stack so that the next recipe's step is not played on top of this one.
        stack->popAllContents();
        driver->wait(20);
    }
}

TEST_F(ContentMGAssembleTest, RepeatThreeBuildsThreeDishesOnOneCountdown) {
    MinigameStepPtr peppers = shippedSteps().front();
    ASSERT_EQ(peppers->minigameName, "Stuff peppers");
    auto assemble = pushKind<ContentMGAssemble>(peppers);
    ASSERT_TRUE(assemble);
    driver->wait(700);
    EXPECT_TRUE(driver->expect("Drag the ingredients!"));
    double lastTime = assemble->timeLimits.totalTime;
    for (int dish = 1; dish <= 3; ++dish) {
        // `dishesBuilt` already counts the dish now being filled: it reads 1 while the first dish
        // still waits for its layers.
        ASSERT_TRUE(waitUntil([&] { return assemble->dishesBuilt == dish && assemble->addIngredient; }, 2000)) << dish;
        // Held separately so that the checks after the last layer still look at this dish, even if
        // the minigame has moved on to the next.
        auto built = assemble->assembledIngredients;
        EXPECT_NEAR(built->x(), 240, 0.5) << "the dish has slid in";
        // The expected 290 is a centerY of 160 plus 130.
        EXPECT_NEAR(built->layers[0]->contentBounds().yMax, 290, 0.5) << "the untrimmed canvas stands on centerY + 130";
        for (int layer = 1; layer <= 2; ++layer) ASSERT_TRUE(layIn(*assemble)) << dish << " " << layer;
        EXPECT_EQ(built->layers.size(), 3u);
        EXPECT_LT(*assemble->gameTime, lastTime) << "the countdown runs on";
        // Carried over to the next dish, so that each dish is compared with the one before it and
        // not with the full time.
        lastTime = *assemble->gameTime;
    }
    ASSERT_TRUE(waitUntil([&] { return assemble->graded; }, 1500));
    EXPECT_EQ(assemble->dishesBuilt, 3);
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    EXPECT_EQ(ended[0], reported(assemble->getResultsParamsForTime(assemble->gameTime)));
}

TEST_F(ContentMGAssembleTest, DishesOfABaseAloneSlideInAndStraightOut) {
    game::RecipesData::AssembleStep base;
    base.timeLimits = game::RecipesData::timeLimitsFor(9, game::RecipesData::easyMultiplier);
    base.colliderArea = game::RecipesData::ColliderArea{150, 160};
    base.repeatAssemble = 2;
    // A single entry means a base with nothing to lay on it, so the dishes have to pass without
    // any drag.
    base.steps = std::vector<game::RecipesData::AssembleEntry>{{std::nullopt, std::string("assemble_cheesepepperbottom")}};
    auto assemble = pushKind<ContentMGAssemble>(std::make_shared<game::RecipesData::MinigameStep>("Base", base));
    driver->wait(700);
    // Two dishes of 600 ms in, 200 ms waiting and 600 ms out.
    ASSERT_TRUE(waitUntil([&] { return assemble->graded; }, 3000));
    EXPECT_EQ(assemble->dishesBuilt, 2);
    EXPECT_FALSE(assemble->addIngredient);
    // Sliding and waiting use up the clock as well: 2 * (0.6 + 0.2 + 0.6) = 2.8 s.
    EXPECT_NEAR(assemble->timeLimits.totalTime - *assemble->gameTime, 2.8, 0.1);
}

} // namespace
