// A player's path through the help slideshow, played by a scenario script through the public
// scenario runner: the real kitchen lobby after the tutorial, the screens it leads to as
// recording stand-ins.

#include "game/Screens/ContentLobby/ContentLobby.hpp"
#include "game/Screens/ContentTutorial/ContentTutorial.hpp"
#include "tests/game/Screens/ContentLobby/LobbyScenarioFixture.hpp"

#include <gtest/gtest.h>

namespace {

class HelpScenarioTest : public gametest::LobbyScenarioFixture {
protected:
    void SetUp() override {
        tutorialPending = false;
        LobbyScenarioFixture::SetUp();
    }
    void registerScreens(qv::ModuleRegistry& registry) override { game::ContentTutorial::registerModules(registry); }
};

TEST_F(HelpScenarioTest, FourPagesThenTheBackKeyAndNothingBeneathIsTouchedDuringTheFadeIn) {
    std::string errors;
    EXPECT_EQ(playScenario("Screens/ContentTutorial/help-pages.txt", errors), 0) << errors << "\n"
                                                                               << driver->dump();
    EXPECT_TRUE(game::RecordingScreens::received(game::paths().packSelectionContentScriptFile).empty())
        << "the tap on Cook during the fade-in reached the lobby";
    EXPECT_TRUE(std::dynamic_pointer_cast<game::ContentLobby>(stack->peekContent())) << "only the lobby is left";
}

} // namespace
