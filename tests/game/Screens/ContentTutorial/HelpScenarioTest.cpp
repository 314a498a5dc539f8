// A player's path through the help slideshow, played by a scenario script through the public
// scenario runner: the real kitchen lobby after the tutorial, the screens it leads to as
// recording stand-ins.

#include "game/Managers/TutorialManager.hpp"
#include "game/Screens/ContentLobby/ContentLobby.hpp"
#include "game/Screens/ContentTutorial/ContentTutorial.hpp"
#include "game/Screens/Popups/PopupModules.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Value;

class HelpScenarioTest : public gametest::RecipeRunFixture {
protected:
    void TearDown() override {
        RecipeRunFixture::TearDown();
        qv::QVTimer::cancelAll();
        const game::PathGlobals& p = game::paths();
        for (const std::string& name : {p.lobbyContentScriptFile, p.homeContentScriptFile,
                                        p.inventoryContentScriptFile, p.tutorialContentScriptFile}) {
            qv::unrequire(name);
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
    }
    void onAppStart() override {
        qv::QVTimer::installTimerFunctions();
        auto& registry = qv::ModuleRegistry::shared();
        game::registerPopupModules(registry);
        game::ContentLobby::registerModule(registry);
        game::ContentTutorial::registerModules(registry);
        const game::PathGlobals& p = game::paths();
        game::RecordingScreens::registerStandIn(registry, p.homeContentScriptFile, "Home");
        game::RecordingScreens::registerStandIn(registry, p.inventoryContentScriptFile, "Refrigerator");
        qv::QVSettingsFile::shared().write(game::kTutorialStepsKey, Value(engine::Table::make()));
        stack->pushContentAndStart(Value(p.lobbyContentScriptFile));
    }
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
