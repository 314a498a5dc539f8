#pragma once
// The kitchen lobby on the end screens' fixture: the lobby registered by path, the screens it
// leads to (the title, book selection, the refrigerator and the help slideshow) as recording
// stand-ins, the guided tutorial done or pending, and helpers to push the lobby and to find
// contents on the stack.

#include "engine/display/Text.hpp"
#include "game/Managers/TutorialManager.hpp"
#include "game/Screens/ContentLobby/ContentLobby.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/game/Screens/EndScreens/EndScreenFixture.hpp"
#include "tests/game/Screens/RecordingScreen.hpp"

#include <string>
#include <vector>

namespace gametest {

class LobbyFixture : public EndScreenFixture {
protected:
    using EndScreenFixture::EndScreenFixture;
    LobbyFixture() = default;
    void SetUp() override {
        EndScreenFixture::SetUp();
        answerPopups = false; // the lobby answers popup requests itself
        registerLobbyAndStandIns();
    }
    void TearDown() override {
        EndScreenFixture::TearDown();
        forgetLobbyAndStandIns();
    }

public:
    /// The lobby and, in place of whatever is registered or loaded there, the stand-ins of the
    /// screens it leads to besides book selection.
    static void registerLobbyAndStandIns() {
        auto& registry = qv::ModuleRegistry::shared();
        forgetLobbyAndStandIns();
        game::ContentLobby::registerModule(registry);
        const game::PathGlobals& p = game::paths();
        game::RecordingScreens::registerStandIn(registry, p.homeContentScriptFile, "Home");
        game::RecordingScreens::registerStandIn(registry, p.inventoryContentScriptFile, "Refrigerator");
        game::RecordingScreens::registerStandIn(registry, p.tutorialContentScriptFile, "Help");
    }
    static void forgetLobbyAndStandIns() {
        const game::PathGlobals& p = game::paths();
        for (const std::string& name : {p.lobbyContentScriptFile, p.homeContentScriptFile,
                                        p.inventoryContentScriptFile, p.tutorialContentScriptFile}) {
            qv::unrequire(name);
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
    }

protected:

    /// No guided-tutorial step pending, or the first one.
    static void tutorialDone() {
        qv::QVSettingsFile::shared().write(game::kTutorialStepsKey, engine::Value(engine::Table::make()));
    }
    static void tutorialPending() {
        auto step = engine::Table::of({{"step", "tutorialStep1"}, {"buttonIndex", 1}});
        qv::QVSettingsFile::shared().write(game::kTutorialStepsKey,
                                           engine::Value(engine::Table::list({engine::Value(step)})));
    }

    std::shared_ptr<game::ContentLobby> pushLobby() {
        return std::dynamic_pointer_cast<game::ContentLobby>(
            stack->pushContentAndStart(engine::Value(game::paths().lobbyContentScriptFile)));
    }

    /// The contents on the stack whose type is `Content`, bottom first.
    template <class Content>
    std::vector<std::shared_ptr<Content>> contentsOf() const {
        std::vector<std::shared_ptr<Content>> found;
        for (int i = 1; i <= stack->getAmountContents(); ++i)
            if (auto c = std::dynamic_pointer_cast<Content>(stack->peekContent(engine::Value(i))))
                found.push_back(c);
        return found;
    }
    /// How many times the stand-in at `path` was pushed.
    static std::size_t pushes(const std::string& path) { return game::RecordingScreens::received(path).size(); }

    /// The first visible text object under `root` showing `text`.
    static std::shared_ptr<engine::Text> findText(const engine::DisplayObjectPtr& root, const std::string& text) {
        if (auto t = std::dynamic_pointer_cast<engine::Text>(root); t && t->text() == text) return t;
        if (auto group = std::dynamic_pointer_cast<engine::Group>(root))
            for (const auto& child : group->children())
                if (auto found = findText(child, text)) return found;
        return nullptr;
    }
};

} // namespace gametest
