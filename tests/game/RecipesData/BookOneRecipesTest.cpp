/*
 * Loads ten recipes through the fixture's registry and compares what comes back with figures
 * written out by hand. One case totals steps and kinds over all ten; the others pick single steps
 * by zero-based position and read them as their kind. Every case loads its own scripts, so none
 * depends on another having run.
 */
#include "RecipeFixture.hpp"

#include "game/RecipesData/RecipeGrading.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

#include <map>

namespace game::RecipesData::testing {
namespace {

using BookOneRecipesTest = RecipeFixture;

const std::pair<const char*, std::size_t> kBookOne[] = {
    {"FriedEgg", 3},   {"SpaghettiAlSugo", 5}, {"GreenSalad", 4}, {"GarlicMashedPotatoes", 6}, {"HotDog", 6},
    {"Omelet", 6},     {"GlazedCarrots", 6},   {"MacNCheese", 5}, {"SausageBake", 4},          {"Meatballs", 5},
};

// The ten counts add up to 50, and so do the seven kinds: 9 + 4 + 9 + 13 + 10 + 4 + 1. The maps
// are equal only if no further kind turns up, so a dip step in one of these recipes would fail the
// case even with the total unchanged.
TEST_F(BookOneRecipesTest, TheTenScriptsLoadWithTheirStepCountsAndKinds) {
    std::size_t steps = 0;
    std::map<MinigameKind, std::size_t> byKind;
    for (const auto& [name, count] : kBookOne) {
        RecipeScriptPtr script = load(name); // throws when a check fails
        EXPECT_EQ(script->minigames.size(), count) << name;
        steps += script->minigames.size();
        for (const MinigameStepPtr& step : script->minigames) {
            ++byKind[step->kind()];
            EXPECT_FALSE(step->minigameName.empty()) << name;
        }
    }
    EXPECT_EQ(steps, 50u);
    const std::map<MinigameKind, std::size_t> expected = {
        {MinigameKind::Slice, 9}, {MinigameKind::TimingBar, 4}, {MinigameKind::Add, 9},     {MinigameKind::TurnOff, 13},
        {MinigameKind::Hold, 10}, {MinigameKind::Mix, 4},       {MinigameKind::Assemble, 1},
    };
    EXPECT_EQ(byKind, expected);
}

TEST_F(BookOneRecipesTest, HotDogAssemblesThreeHotDogsInOneCountdown) {
    const RecipeScriptPtr hotDog = load("HotDog");
    const MinigameStep& step = *hotDog->minigames[5];
    const AssembleStep& assembleStep = step.as<AssembleStep>();
    EXPECT_EQ(step.minigameName, "Assemble hot dog");
    EXPECT_NEAR(assembleStep.timeLimits->totalTime, 56.25, 1e-9);
    EXPECT_EQ(*assembleStep.repeatAssemble, 3);
    // The perfect time is half the total, here 28.125 seconds, and the assemble rule halves it
    // again to 14.0625. Full marks need more than that, so 14.07 scores 1 and 14.0625 itself
    // scores 0.
    EXPECT_EQ(gradeTimeLeft(*assembleStep.timeLimits, 14.07, TimeRule::Assemble), 1);
    EXPECT_EQ(gradeTimeLeft(*assembleStep.timeLimits, 14.0625, TimeRule::Assemble), 0);
    // The base is placed, the four layers dragged.
    ASSERT_EQ(assembleStep.steps->size(), 5u);
    EXPECT_EQ(assembleStep.steps->front().assembleImage, "assemble_hotdogbreadbottom");
}

TEST_F(BookOneRecipesTest, SausageBakeThrowsTheCarrotEndOffUpwardsByTheScreenWidth) {
    const RecipeScriptPtr sausageBake = load("SausageBake");
    const MinigameStep& step = *sausageBake->minigames[0];
    const SliceStep& sliceStep = step.as<SliceStep>();
    EXPECT_NEAR(sliceStep.timeLimits->totalTime, 84, 1e-9);
    ASSERT_EQ(sliceStep.steps->size(), 5u);

    const SliceItem& carrot = sliceStep.steps->at(1);
    EXPECT_EQ(carrot.ingredientType, "draw_carrot");
    const SliceGuide& first = carrot.slices->front();
    EXPECT_EQ(first.orientation, "vertical");
    const SliceOffsets offsets = first.sliceOffsetsOrDefault();
    // The distance follows the screen of the moment, so it is computed here instead of written as
    // a number. The x offset must be unset, which is stricter than answering 0.
    EXPECT_EQ(offsets.primaryYOffsetOrDefault(), -qv::screenWidth());
    EXPECT_FALSE(offsets.primaryXOffset.has_value());
    EXPECT_TRUE(offsets.hidePrimaryOrDefault());

    // The sausage sits on the board's centre.
    const SliceItem& sausage = sliceStep.steps->back();
    EXPECT_EQ(sausage.ingredientType, "draw_hotdogsausage");
    EXPECT_FALSE(sausage.yOffset.has_value());
}

TEST_F(BookOneRecipesTest, EmptyApplianceStepsOpenWithoutItems) {
    const RecipeScriptPtr omelet = load("Omelet");
    const RecipeScriptPtr spaghetti = load("SpaghettiAlSugo");
    const TurnOffStep& fry = omelet->minigames[5]->as<TurnOffStep>();
    ASSERT_EQ(fry.steps->size(), 1u);
    // An appliance step without items still has one entry in steps, and that entry is an empty
    // list. Code that walks the items has to cope with none.
    EXPECT_TRUE(fry.steps->front().empty());
    EXPECT_EQ(fry.minigameAction, "fry");
    const TurnOffStep& cook = spaghetti->minigames[1]->as<TurnOffStep>();
    ASSERT_EQ(cook.steps->size(), 1u);
    EXPECT_TRUE(cook.steps->front().empty());
}

TEST_F(BookOneRecipesTest, SpaghettiPoursFromTheRedPanThenGratesParmesanAsDrawn) {
    const RecipeScriptPtr spaghetti = load("SpaghettiAlSugo");
    const HoldStep& pourSauce = spaghetti->minigames[4]->as<HoldStep>();
    ASSERT_EQ(pourSauce.steps->size(), 2u);
    const HoldEntry& pan = pourSauce.steps->at(0);
    EXPECT_EQ(pan.typeName, "panhold");
    EXPECT_EQ(pan.attachment, "minigames_growingturnoff/utensil_panred");
    EXPECT_EQ(pan.particleNameOrDefault(), "tomato");
    const HoldEntry& grater = pourSauce.steps->at(1);
    EXPECT_EQ(grater.particleNameOrDefault(), "parmesan");
    EXPECT_FALSE(grater.attachment.has_value());
    // 700 is also the answer for an absent start delay, so this holds whether or not the script
    // writes one.
    EXPECT_EQ(pourSauce.startDelayOrDefault(), 700);
}

} // namespace
} // namespace game::RecipesData::testing
