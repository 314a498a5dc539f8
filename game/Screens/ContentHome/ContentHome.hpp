#pragma once
// The title screen ("Screens.ContentHome.ContentHome", the path global homeContentScriptFile), the
// game's first screen: the backdrop, the title art, the chef mascot idling, the mixer, and three
// buttons carrying display-object names: "Play" (to the kitchen lobby), "Settings" (the options
// screen over the title) and "MoreGames" (the cross-promotion page).
//
// Start: screen name "Home"; touch on the whole stack is locked and the fade from black runs (the
// screen shows under the cover); when the fade ends touch is unlocked and the exit confirmation
// goes to the bottom of the back-key listeners, so the back key asks whether to quit only while
// nothing else (the options, a popup) stands above it. At once: once a recipe has been started
// ("firstPlay" false) an interstitial is asked for under "HomeScreen"; the update rating prompt
// "rateOnUpdateInteraction" is performed; the +1 hook listens to kMoreGamesClosedNotification;
// the menu music starts.
//
// Stop: a waiting interstitial is dropped, the +1 button removed, the exit confirmation removed,
// the closed-page signal dropped. Settings and More games also remove the +1 button and drop a
// waiting interstitial; Play leaves through the fade to black and pushes the lobby.

#include "game/Screens/GameScreen.hpp"
#include "qvskeleton/QVSkeleton.hpp"

#include <functional>
#include <memory>
#include <string>

namespace game {

class ContentHome : public GameScreen {
public:
    static constexpr const char* kInterstitialTag = "HomeScreen";
    static constexpr const char* kRateInteraction = "rateOnUpdateInteraction";

    static std::shared_ptr<ContentHome> new_(const qv::QVContentStackPtr& stack, const engine::TablePtr& params);
    std::string_view typeName() const override { return "ContentHome"; }

    static std::string homeContentScriptFile();
    /// The title screen and its stylesheet.
    static void registerModule(qv::ModuleRegistry& registry);

    /// The more-games page (QVMoreGames.open by default; tests may set their own).
    static std::function<void()>& openMoreGames();

    /// The +1 hooks: the title shows no +1 button, so adding does nothing; removing asks the +1
    /// service to take its button away.
    void addGooglePlusButton() {}
    void removeGooglePlusButton();

    void playButtonEvent();
    void settingsButtonEvent();
    void moreGamesButtonEvent();

    qv::SkeletonButtonGroupPtr playButton, settingsButton, moreGamesButton;
    qv::QVSkeletonPtr character;
    engine::DisplayObjectPtr mixer;

protected:
    void screenStart(const qv::QVContentStackPtr& stack) override;
    void screenStop() override;

private:
    void build();
    /// The stack the screen was pushed on.
    std::weak_ptr<qv::QVContentStack> builtOn_;
    engine::Value moreGamesClosed_;
    bool homeKeyIn_ = false;
};

} // namespace game
