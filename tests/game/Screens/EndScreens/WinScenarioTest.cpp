// A player's path from the last step of a one-step add run through the win screen, the dish
// photo and back to recipe-book selection, played by the scenario script win-share.txt through
// the public scenario runner on a seeded start with fresh data (the settled recipe is book 1's
// current one).

#include "game/Screens/ContentPackSelection/ContentPackSelection.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class WinScenarioTest : public gametest::RecipeRunFixture {
protected:
    bool recordsEndScreens() const override { return false; }
    void onAppStart() override { pushRun({addStep(3)}); }
};

TEST_F(WinScenarioTest, APlayerCooksSharesTheDishPhotoAndGoesBackToTheBooks) {
    std::string errors;
    EXPECT_EQ(playScenario("Screens/EndScreens/win-share.txt", errors), 0) << errors << "\n" << driver->dump();
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "shots" / "dish-photo.png"));
    EXPECT_TRUE(std::dynamic_pointer_cast<game::ContentPackSelection>(stack->peekContent()));
    EXPECT_GT(qv::QVCredits().getCredits("kCreditCoins").numberOr(0), 0);
}

} // namespace
