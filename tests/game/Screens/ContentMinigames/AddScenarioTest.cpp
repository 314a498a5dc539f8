// A player's path through a one-step add run, played by the scenario script add-perfect.txt
// through the public scenario runner on a seeded start: the opening text, each ingredient
// dragged from its wall spot into the bowl once it rests there, and the grade word "Perfect".

#include "engine/platform/Scenario.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

class AddScenarioTest : public gametest::RecipeRunFixture {
protected:
    void onAppStart() override { pushRun({addStep(3)}); }
};

TEST_F(AddScenarioTest, APlayerDragsThreeIngredientsInAndSeesPerfect) {
    const std::string script = std::string(POTTLEBROOK_GAME_TESTS_DIR) + "/Screens/ContentMinigames/add-perfect.txt";
    std::ifstream in(script);
    ASSERT_TRUE(in) << script;
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = engine::platform::parseScenario(text.str());
    ASSERT_TRUE(parsed.errors.empty()) << engine::platform::formatScenarioErrors(parsed.errors, script);
    std::ostringstream out, err;
    const int code = engine::platform::runScenario(*driver, parsed.commands, script, out, err);
    EXPECT_EQ(code, 0) << err.str() << "\n" << driver->dump();
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "shots" / "add-graded.png"));
}

} // namespace
