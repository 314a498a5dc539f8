#pragma once
// The title screen and the options screen over the end screens' fixture (fades, screen names,
// interstitial requests recorded): the title, the options, the mascot and a recording kitchen
// lobby registered by path, the more-games page counted.

#include "engine/services/NativeDialogs.hpp"
#include "game/Screens/Character/Character.hpp"
#include "game/Screens/ContentHome/ContentHome.hpp"
#include "game/Screens/ContentSettings/ContentSettings.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/game/Screens/EndScreens/EndScreenFixture.hpp"

namespace gametest {

class TitleFixture : public EndScreenFixture {
protected:
    using EndScreenFixture::EndScreenFixture;
    TitleFixture() = default;

    void SetUp() override {
        EndScreenFixture::SetUp();
        auto& registry = qv::ModuleRegistry::shared();
        game::ContentHome::registerModule(registry);
        game::ContentSettings::registerModules(registry);
        game::Character::registerModule(registry);
        game::RecordingScreens::registerStandIn(registry, game::paths().lobbyContentScriptFile, "Kitchen");
        savedMoreGames_ = game::ContentHome::openMoreGames();
        game::ContentHome::openMoreGames() = [this] { ++moreGamesOpened; };
        engine::NativeDialogs::shared().reset();
    }
    void TearDown() override {
        game::ContentHome::openMoreGames() = savedMoreGames_;
        EndScreenFixture::TearDown();
        const game::PathGlobals& p = game::paths();
        for (const std::string& name :
             {p.homeContentScriptFile, p.homeContentPath + "ScreenHomeStylesheet", p.settingsContentScriptFile,
              p.settingsContentPath + "ContentSettingsStylesheet",
              p.settingsContentPath + "ContentSettingsConstants", p.lobbyContentScriptFile,
              std::string(game::Character::kModulePath)}) {
            qv::unrequire(name);
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
        engine::NativeDialogs::shared().reset();
    }

    std::shared_ptr<game::ContentHome> pushTitle() {
        return std::dynamic_pointer_cast<game::ContentHome>(
            stack->pushContentAndStart(engine::Value(game::paths().homeContentScriptFile)));
    }
    /// The options screen on top of the stack, if it is there.
    std::shared_ptr<game::ContentSettings> options() const {
        return std::dynamic_pointer_cast<game::ContentSettings>(stack->peekContent());
    }
    const std::vector<engine::TablePtr>& lobbyVisits() const {
        return game::RecordingScreens::received(game::paths().lobbyContentScriptFile);
    }
    /// The title of the alert in front, "" when none is open.
    static std::string frontAlert() {
        auto alert = engine::NativeDialogs::shared().frontAlert();
        return alert ? alert->title : std::string();
    }

    int moreGamesOpened = 0;

private:
    std::function<void()> savedMoreGames_;
};

} // namespace gametest
