// A player's path through a run of three steps taken from the omelet's recipe data (its slice step
// cut down to three guides, its egg breaking and its mixing), played by the scenario script
// slice-timing-mix.txt through the public scenario runner: strokes along each guide, a tap when
// the pointer stands upright, circles about the centre at the guide's speed, and each grade word
// with a screenshot.

#include "engine/platform/Scenario.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "game/RecipesData/RecipeLoader.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace rd = game::RecipesData;

class GestureScenarioTest : public gametest::RecipeRunFixture {
protected:
    void onAppStart() override {
        rd::RecipeScriptPtr omelet = rd::Omelet(rd::LoadMoment::now());
        auto slice = std::make_shared<rd::MinigameStep>(*omelet->minigames.at(0));
        rd::SliceStep cut = slice->as<rd::SliceStep>();
        std::vector<rd::SliceItem> items = cut.stepsOrDefault();
        std::vector<rd::SliceGuide> guides = items.at(0).slicesOrDefault();
        guides.resize(3);
        items.at(0).slices = guides;
        items.resize(1);
        cut.steps = items;
        slice->params = cut;
        pushRun({slice, omelet->minigames.at(1), omelet->minigames.at(3)});
    }
};

TEST_F(GestureScenarioTest, APlayerSlicesBreaksTheEggAndMixesToPerfect) {
    const std::string script =
        std::string(POTTLEBROOK_GAME_TESTS_DIR) + "/Screens/ContentMinigames/slice-timing-mix.txt";
    std::ifstream in(script);
    ASSERT_TRUE(in) << script;
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = engine::platform::parseScenario(text.str());
    ASSERT_TRUE(parsed.errors.empty()) << engine::platform::formatScenarioErrors(parsed.errors, script);
    std::ostringstream out, err;
    const int code = engine::platform::runScenario(*driver, parsed.commands, script, out, err);
    EXPECT_EQ(code, 0) << err.str() << "\n" << driver->dump();
    for (const char* shot : {"slice-graded", "timing-graded", "mix-graded"})
        EXPECT_TRUE(std::filesystem::exists(temp.path() / "shots" / (std::string(shot) + ".png"))) << shot;
}

} // namespace
