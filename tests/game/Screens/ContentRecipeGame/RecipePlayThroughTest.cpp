// Every recipe of the four books, cooked by the steady player of RecipePlayer.hpp. Each recipe
// must reach the win screen with every step "Perfect", but for the steps whose own numbers leave
// "Perfect" to chance, which must be at least "Great".

#include "tests/game/Screens/ContentRecipeGame/RecipePlayer.hpp"

#include <gtest/gtest.h>

namespace {

using gametest::BookRecipe;

class RecipePlayThroughTest : public gametest::RecipePlayer, public ::testing::WithParamInterface<BookRecipe> {
protected:
    const BookRecipe& recipe() const override { return GetParam(); }
};

TEST_P(RecipePlayThroughTest, IsWonWithEveryStepGradedAsWellAsItsNumbersAllow) {
    const BookRecipe& cooked = GetParam();
    ASSERT_TRUE(level) << cooked.name;
    ASSERT_TRUE(page);
    const std::vector<gametest::PlayedStep> steps = cook();
    ASSERT_TRUE(won()) << cooked.name << " is won";
    ASSERT_TRUE(run && run->results);
    EXPECT_EQ(steps.size(), run->results->length()) << "every step graded";
    for (std::size_t i = 1; i <= steps.size(); ++i) {
        const std::string& grade = steps[i - 1].grade;
        const std::string step = std::to_string(i) + " " + run->minigameData->minigames[i - 1]->minigameName;
        if (cooked.greatAtLeast.count(int(i)))
            EXPECT_TRUE(grade == "Perfect" || grade == "Great") << cooked.name << " step " << step << ": " << grade;
        else
            EXPECT_EQ(grade, "Perfect") << cooked.name << " step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(AllBooks, RecipePlayThroughTest, ::testing::ValuesIn(gametest::allBookRecipes()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
