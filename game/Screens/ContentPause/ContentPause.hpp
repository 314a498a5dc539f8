#pragma once
// The pause screen ("Screens.ContentPause.ContentPause"), pushed by the recipe run over a paused
// minigame: the recipe's name, a picture and a sentence telling how the minigame is played, a
// Resume button (also the back key) and a Home button. It is a game object on no signal set, so
// it runs while the minigame set is paused. Resume closes it and then posts
// "kResumeMinigameGameObjects"; Home closes it and then posts "kCleanUpAndGoToLevelSelection".
// Closing begins by deactivating it, so a second press or back key during the 350 ms close does
// nothing.
//
// Push parameters: `title` and `minigameType` (absent: no picture and no sentence).

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVStyle.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace game {

class ContentPause : public qv::QVContent {
public:
    static std::shared_ptr<ContentPause> new_(const qv::QVContentStackPtr& stack, const engine::TablePtr& params);
    std::string_view typeName() const override { return "ContentPause"; }

    static std::string modulePath();
    /// The screen, its stylesheet ContentPauseStylesheet and its constants ContentPauseConstants.
    static void registerModules(qv::ModuleRegistry& registry);

    /// The picture and sentence of a MinigameType; nothing for an unknown type.
    static std::optional<std::pair<std::string, std::string>> howTo(const std::string& minigameType);

    /// Closes the screen (deactivating it first), then calls back.
    void finish(const engine::Args& args = {}) override;
    /// Takes the Resume action off the back-key list and clears `active`.
    void deactivate() override;

    engine::TablePtr params;
    std::shared_ptr<qv::Box> box;
    engine::DisplayObjectPtr menuButton;
    engine::DisplayObjectPtr resumeButton;
    engine::DisplayObjectPtr picture;
    engine::DisplayObjectPtr sentence;
    engine::Value resumeClosure, homeClosure;

private:
    void onStart(const qv::QVContentStackPtr& stack);
    void onStop();
    void close(std::function<void()> callback);
    void resume();
    void home();

    std::weak_ptr<qv::QVContentStack> stack_;
    double homeY_ = 0;
    bool backKeyIn_ = false;
};

} // namespace game
