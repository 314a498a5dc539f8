// A player's path through a one-step add run, played by the scenario script add-perfect.txt
// through the public scenario runner on a seeded start: the opening text, each ingredient
// dragged from its wall spot into the bowl once it rests there, and the grade word "Perfect".

#include "tests/game/Screens/RecipeRunFixture.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class AddScenarioTest : public gametest::RecipeRunFixture {
protected:
    void onAppStart() override { pushRun({addStep(3)}); }
};

TEST_F(AddScenarioTest, APlayerDragsThreeIngredientsInAndSeesPerfect) {
    std::string errors;
    EXPECT_EQ(playScenario("Screens/ContentMinigames/add-perfect.txt", errors), 0) << errors << "\n" << driver->dump();
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "shots" / "add-graded.png"));
}

} // namespace
