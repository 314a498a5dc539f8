#pragma once
// The help slideshow (module path tutorialContentScriptFile, "Screens.ContentTutorial.
// ContentTutorial"): four pages in a 420 x 250 box over a dark overlay, pushed over the kitchen
// lobby. A plain content, not a game screen: no heads-up display, no fade through black.
//
// Start: the slideshow shows at alpha 0 and fades in over 400 ms; page 1 is shown (also when it
// is opened again) and the close action goes in front of the back-key listeners at once, so the
// back key closes it on any page, also during the fade-in. The slideshow takes every touch from
// its first frame, so nothing beneath it (the lobby's Cook, Help, Back) can be touched while it
// is shown; touches during the fade-in are swallowed and turn no page. After the fade every
// touch's end plays kSFXButtonMenuIn and shows the next page; the end on page 4 closes it.
//
// Close (`finish`, by the last page or the back key): once only; the slideshow stops taking
// touches and answering the back key, fades out over 400 ms still showing its last page, then is
// hidden and popped (or stopped when it is not on top).

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "game/Screens/ContentTutorial/TutorialStateMachine.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"

#include <memory>
#include <string>

namespace game {

class ContentTutorial : public qv::QVContent {
public:
    static constexpr double kFadeTime = 400;
    static constexpr double kBoxWidth = 420, kBoxHeight = 250;

    static std::shared_ptr<ContentTutorial> new_();
    std::string_view typeName() const override { return "ContentTutorial"; }

    static std::string modulePath();
    /// The slideshow, its data and its stylesheet by their module paths.
    static void registerModules(qv::ModuleRegistry& registry);

    /// When active: no longer active, no touches taken, the back-key listener removed.
    void deactivate() override;
    /// Closes the slideshow (see the header comment); nothing when it is not active.
    void finish(const engine::Args& args = {}) override;

    /// Whether the end of a touch turns the page now (after the fade-in, until the close).
    bool turnsPages() const { return active && faded_; }

    engine::DisplayObjectPtr overlay;
    engine::GroupPtr box;
    std::shared_ptr<TutorialStateMachine> machine;
    /// The close action: the back-key listener.
    engine::Value closeClosure;

private:
    void build();
    void onStart(const qv::QVContentStackPtr& stack);
    void onStop();
    engine::Value touched(const engine::TablePtr& event);
    void closed();

    std::weak_ptr<qv::QVContentStack> stack_;
    bool faded_ = false;
    bool backKeyIn_ = false;
};

} // namespace game
