#pragma once
// The kitchen lobby for scenario scripts played through the public scenario runner: a fresh data
// folder, the popups and the lobby registered, the screens it leads to as recording stand-ins
// (a test may register real ones over them), the guided tutorial pending or done, and the lobby
// pushed as the first screen.

#include "game/Managers/TutorialManager.hpp"
#include "game/Screens/Popups/PopupModules.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/game/Screens/ContentLobby/LobbyFixture.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"

namespace gametest {

class LobbyScenarioFixture : public RecipeRunFixture {
protected:
    void TearDown() override {
        RecipeRunFixture::TearDown();
        qv::QVTimer::cancelAll();
        LobbyFixture::forgetLobbyAndStandIns();
    }
    void onAppStart() override {
        qv::QVTimer::installTimerFunctions();
        auto& registry = qv::ModuleRegistry::shared();
        game::registerPopupModules(registry);
        LobbyFixture::registerLobbyAndStandIns();
        registerScreens(registry);
        if (!tutorialPending)
            qv::QVSettingsFile::shared().write(game::kTutorialStepsKey, engine::Value(engine::Table::make()));
        beforeLobby();
        stack->pushContentAndStart(engine::Value(game::paths().lobbyContentScriptFile));
    }
    /// Registers real screens in place of stand-ins, after the lobby and its stand-ins.
    virtual void registerScreens(qv::ModuleRegistry&) {}
    /// Runs just before the lobby is pushed.
    virtual void beforeLobby() {}

    /// Whether a guided-tutorial step is left (a fresh install has them).
    bool tutorialPending = true;
};

} // namespace gametest
