// A player's path through a run of the hold, turn-off, assemble and dip kinds, played by the
// scenario script kinds-path.txt through the public scenario runner on a seeded start: the
// steps of "Fried Egg" after its first, then an assemble and a dip step of later books, each
// graded, and the run's end.

#include "game/RecipesData/RecipeLoader.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/Utils/Sounds.hpp"
#include "tests/game/Screens/ContentMinigames/MinigameKindsFixture.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using game::RecipesData::MinigameStepPtr;

class KindsScenarioTest : public gametest::MinigameKindsFixture {
protected:
    void onAppStart() override {
        // The sound manager draws a variant sound's first entry at its first play only, and keeps
        // it for the run: a play now makes every later dip sound take one draw, whatever tests ran
        // before, and the generator is seeded again after it.
        game::playSoundEffect("kSFXMinigameDip");
        qv::seedSharedRandom(kSeed);
        const auto now = game::RecipesData::LoadMoment::now();
        const auto friedEgg = game::RecipesData::FriedEgg(now);
        std::vector<MinigameStepPtr> steps{friedEgg->minigames.at(1), friedEgg->minigames.at(2),
                                           firstOf(game::RecipesData::Hamburger(now), Kind::Assemble),
                                           firstOf(game::RecipesData::DeepFriedMushrooms(now), Kind::Dip)};
        pushRun(steps, "FriedEgg");
    }

    using Kind = game::RecipesData::MinigameKind;
    static MinigameStepPtr firstOf(const game::RecipesData::RecipeScriptPtr& script, Kind kind) {
        for (const MinigameStepPtr& step : script->minigames)
            if (step->kind() == kind) return step;
        ADD_FAILURE() << "no step of the kind";
        return nullptr;
    }
};

TEST_F(KindsScenarioTest, APlayerPlaysEachKindAndSeesItsGradeWord) {
    std::string errors;
    EXPECT_EQ(playScenario("Screens/ContentMinigames/kinds-path.txt", errors), 0) << errors;
    for (const char* shot : {"turnoff-graded", "hold-graded", "assemble-graded", "dip-graded"})
        EXPECT_TRUE(std::filesystem::exists(temp.path() / "shots" / (std::string(shot) + ".png"))) << shot;
}

} // namespace
