#pragma once
// The frame of every full screen outside the recipe run (title, lobby, book selection, recipe
// page, refrigerator, win and lose screens): a content built hidden that starts under a fade,
// answers the back key with its back action once it is fully shown, opens popups on request
// ("showPopupNotification") and leaves by a fade to black that removes it before the next screen
// is pushed.
//
// Fields: `active` (true from the start until `deactivate`), `contentStack` (the stack, from the
// start to the stop), `hud` and `boxesHud` (started and stopped with the screen when present)
// and `backButtonEventClosure`, the one function object that is both the Back button's action
// and the back-key listener.
//
// The standard start (`startMenuScreen`, the menu screens): the analytics screen name, `active`
// and the stack, the screen's own early steps and its displays; then the fade from black
// (200 ms): the screen shows on the fade's first frame, and at the end of the fade the back
// action goes in front of the back-key listeners and the late steps run. Where the screen begins
// to hear popup requests is one of its settings; so is the menu music.
//
// After a resize, a screen whose settings say so is rebuilt by its content stack (see
// QVContentStack): the replacement takes the old one's place among the back-key listeners and
// starts shown at once, without the fade, the screen view, the music or the late steps its first
// start gave. A screen is rebuilt only once its entrance has ended, and not while a tutorial is
// running (its pointers refer to the shown screen).
//
// Popups: `showPopup` opens only a popup entered in the popup registry (PopupModules), with the
// whole request as its parameters; a request without `popupPath` is ignored, an unknown path is
// ignored with a warning.

#include "engine/core/Value.hpp"
#include "game/Utils/BoxesHud.hpp"
#include "game/Utils/ScreenHud.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvskeleton/QVWidget/ButtonBaseSkeleton.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class GameScreen : public qv::QVContent {
public:
    static constexpr double kFadeTime = 200;
    static constexpr const char* kShowPopupSignal = "showPopupNotification";

    /// Where a screen begins to answer popup requests.
    enum class PopupsFrom { Start, BlackCover, FadeEnd, Never };

    std::string_view typeName() const override { return "GameScreen"; }

    std::weak_ptr<qv::QVContentStack> contentStack;
    std::shared_ptr<ScreenHud> hud;
    std::shared_ptr<BoxesHud> boxesHud;
    engine::Value backButtonEventClosure;

    /// When active: no longer active, and the back action leaves the back-key listeners.
    void deactivate() override;
    /// finish(stack, callback) from (stack, function value), as the heads-up display calls it.
    void finish(const engine::Args& args) override;
    /// Leaves the screen: deactivate, the fade to black (200 ms); once black the screen is hidden
    /// and popped (or stopped and marked), and when the fade has gone `callback` runs.
    virtual void finish(const qv::QVContentStackPtr& stack, std::function<void()> callback);
    /// Pushes and starts the registered popup of `params.popupPath` with `params` (see above).
    void showPopup(const engine::TablePtr& params);

    /// The stack while the screen is started.
    qv::QVContentStackPtr stack() const { return contentStack.lock(); }
    /// "contentStack", "hud", "boxesHud", then the content's fields.
    engine::Value get(std::string_view key) const override;

    /// The ads facade's two calls the title and the end screens make (RAZoz's by default; tests
    /// may set their own): ask for an interstitial under a screen tag, drop the waiting requests.
    struct InterstitialCalls {
        std::function<bool(const std::string& screenTag)> showIfNoCredits;
        std::function<void()> ignorePending;
    };
    static InterstitialCalls& interstitials();

    /// The Back button of the menu screens: a skeleton button over the general BackButton image,
    /// 47 x 33, labelled "Back" in the lobby's SmallButtons style, at 20 units from the left edge
    /// and 55 below the top of the visible area, started.
    static qv::SkeletonButtonGroupPtr newBackButton(const engine::Value& onRelease);

    bool rebuildsOnResize() const override;
    /// A screen that is not rebuilt after a resize: its backgrounds (see keepCoveringVisibleArea)
    /// grow to the new visible area.
    void layOutAgain() override;
    /// Takes the replaced screen's place among the back-key listeners.
    void takeOverFrom(qv::QVContent& replaced) override;

protected:
    /// Unlinks the screen's game-object children when it leaves the display for good: each child
    /// holds its parent firmly, so the pair would otherwise keep itself alive.
    void finalizeTree() override;
    /// Installs the game-object features (with the stop that releases what the start took) on a
    /// new screen of type S.
    template <class S>
    static void addScreenLifecycle(const std::shared_ptr<S>& screen) {
        qv::addContentLifecycle<GameScreen>(screen, &GameScreen::onStart, &GameScreen::onStop);
    }
    std::weak_ptr<GameScreen> weakScreen() {
        return std::static_pointer_cast<GameScreen>(shared_from_this());
    }

    /// The screen's start; the menu screens call startMenuScreen.
    virtual void screenStart(const qv::QVContentStackPtr& stack) = 0;
    /// The screen's own release at its stop, before the frame's.
    virtual void screenStop() {}

    struct MenuSettings {
        std::string screenName;
        PopupsFrom popupsFrom = PopupsFrom::FadeEnd;
        bool menuMusic = false;
        /// Rebuilt after a resize (see the header comment): a screen whose early steps only show
        /// what it built (or skip the rest on a rebuilt screen).
        bool rebuildOnResize = false;
    };
    /// The standard start (see the header comment): `early` runs before the fade (the screen's
    /// own steps and its displays), `late` once the fade has ended and the back action is in.
    void startMenuScreen(const qv::QVContentStackPtr& stack, const MenuSettings& settings,
                         const std::function<void()>& early, std::function<void()> late);
    /// Sets the back action (the closure calls it while the screen is active).
    void setBackAction(std::function<void()> action);
    /// Puts the back action in front of the back-key listeners (once).
    void insertBackKeyAction();
    /// Begins or stops answering "showPopupNotification".
    void listenForPopups();
    void stopListeningForPopups();
    /// Starts the displays that exist.
    void startDisplays();
    /// Grows a background of this screen (inserted already) to cover the visible area, now and
    /// after each resize that does not rebuild the screen.
    void keepCoveringVisibleArea(const engine::DisplayObjectPtr& picture);
    /// Inserts the general background picture at width x height, centred on (x, y), grown to cover
    /// the visible area; gives it, or null (nothing inserted) when the picture cannot be made.
    engine::DisplayObjectPtr insertBackground(double width, double height, double x, double y);

private:
    void onStart(const qv::QVContentStackPtr& stack);
    void onStop();

    std::function<void()> backAction_;
    engine::Value popupListener_;
    bool backKeyIn_ = false;
    bool popupsIn_ = false;
    bool rebuildOnResize_ = false;
    std::vector<std::weak_ptr<engine::DisplayObject>> covering_;
    /// Where a rebuilt screen's back action goes among the listeners (1: the top).
    int backKeyIndex_ = 1;
};

/// The end of an overlay's close (the pause screen, the dish photo): after `delay` ms the content
/// fades out over 200 ms; when that ends or is cancelled (once) it is hidden, popped or stopped on
/// `stack`, the stack's touch lock is freed and `callback` runs.
void fadeOutAndPop(qv::QVContent& content, const std::weak_ptr<qv::QVContentStack>& stack, double delay,
                   std::function<void()> callback);

/// Registers at `path` the content module of a screen type S built by S::new_(stack, params), the
/// params being the push's first parameter record (null when none).
template <class S>
void registerScreenModule(qv::ModuleRegistry& registry, const std::string& path) {
    registry.registerModule(path, [](const std::string&) {
        return engine::Value(qv::QVContentStack::contentModuleOf<S>());
    });
}

} // namespace game
