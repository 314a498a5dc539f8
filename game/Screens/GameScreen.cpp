/*
 * Takes a full screen from its hidden start to its removal and keeps its back-key and popup
 * listeners in step with that life. A start goes through onStart to the screen's own screenStart,
 * and menu screens pass on to startMenuScreen, whose fade callbacks show the screen and install
 * the listeners. finish() deactivates first, then removes the screen under a black fade; onStop
 * releases what is still held. The flags `backKeyIn_` and `popupsIn_` record what is installed, so
 * repeated calls neither add nor remove a listener twice. Fade callbacks hold the screen weakly
 * and check that it still exists.
 */
#include "game/Screens/GameScreen.hpp"

#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/Managers/TutorialManager.hpp"
#include "game/Screens/ContentLobby/ContentLobbyStylesheet.hpp"
#include "game/Screens/Popups/PopupModules.hpp"
#include "game/Utils/CoverVisibleArea.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/ScreenName.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/Utils.hpp"
#include "game/Utils/WidgetLifecycle.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTouchLocker.hpp"
#include "qvlibrary/RAZoz.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

void GameScreen::onStart(const qv::QVContentStackPtr& stack) {
    screenStart(stack);
}

void GameScreen::onStop() {
    // The screen's own release comes first, while the stack, the displays and the listeners are
    // still in place. deactivate() must also come before `active` is cleared below, since it
    // returns early on an inactive screen and would leave the back-key listener behind.
    screenStop();
    deactivate();
    stopListeningForPopups();
    if (hud) hud->gameObject_stop();
    if (boxesHud) boxesHud->gameObject_stop();
    contentStack.reset();
    active = false;
}

// Runs both when leaving begins and again at the stop; the second call returns at once because
// `active` is already false.
void GameScreen::deactivate() {
    if (!active) return;
    active = false;
    // Only the screen's own listener leaves: removing without one would empty the whole list.
    if (backKeyIn_ && backButtonEventClosure.isFunction())
        qv::QVBackKeyListeners::removeBackKeyListener(backButtonEventClosure);
    backKeyIn_ = false;
}

// Both arguments are optional: a missing stack means the screen's own, and a callback that is not
// a function is ignored. The call goes on to the virtual overload, so a screen with its own way of
// leaving, such as EndScreen, is also left that way from here.
void GameScreen::finish(const Args& args) {
    qv::QVContentStackPtr given = args.empty() ? nullptr : args[0].asObjectOf<qv::QVContentStack>();
    Value callback = args.size() > 1 ? args[1] : Value();
    finish(given ? given : stack(), [callback] {
        if (callback.isFunction()) callback.call();
    });
}

void GameScreen::finish(const qv::QVContentStackPtr& given, std::function<void()> callback) {
    // Comes before the stack is looked up, so back key presses stop counting even when there is no
    // stack and no fade can run.
    deactivate();
    qv::QVContentStackPtr held = given ? given : stack();
    if (!held) return;
    std::weak_ptr<GameScreen> weak = weakScreen();
    std::weak_ptr<qv::QVContentStack> weakStack = held;
    auto params = Table::of({
        {"fadeInTime", kFadeTime},
        {"onFadeIn", Value([weak, weakStack](const Args&) {
             auto self = weak.lock();
             auto s = weakStack.lock();
             if (self) {
                 // Done while black covers the display, so the removal is not seen. The callback
                 // waits for the fade's end, when the screen has already left the stack.
                 self->setVisible(false);
                 if (s) s->popOrStopContent(self);
             }
             return Args{};
         })},
        {"onFadeOut", Value([callback](const Args&) {
             if (callback) callback();
             return Args{};
         })},
    });
    held->pushContentAndStart(Value(paths().fadeToBlackContentScriptFile), {Value(params)});
}

void GameScreen::showPopup(const TablePtr& params) {
    if (!params) return;
    const Value path = params->get("popupPath");
    if (path.isNil()) return;
    const std::string name = path.isString() ? path.asString() : path.toString();
    auto held = stack();
    if (!held) return;
    TablePtr module = PopupRegistry::contentModule(name);
    if (!module) {
        qv::printWarning("GameScreen", "showPopup", "no popup is registered at '" + name + "'");
        return;
    }
    held->pushContentAndStart(Value(module), {Value(params)});
}

Value GameScreen::get(std::string_view key) const {
    if (key == "contentStack") {
        auto held = contentStack.lock();
        return held ? Value(std::static_pointer_cast<engine::Object>(held)) : Value();
    }
    if (key == "hud") return hud ? Value(std::static_pointer_cast<engine::Object>(hud)) : Value();
    if (key == "boxesHud")
        return boxesHud ? Value(std::static_pointer_cast<engine::Object>(boxesHud)) : Value();
    return QVContent::get(key);
}

// Must come before insertBackKeyAction: deactivate() removes the listener by the closure held at
// that time, so a new closure made after the insertion would not match the installed one. The
// closure holds the screen weakly, because the listener list would otherwise keep it alive, and it
// returns true even when the action is skipped.
void GameScreen::setBackAction(std::function<void()> action) {
    backAction_ = std::move(action);
    std::weak_ptr<GameScreen> weak = weakScreen();
    backButtonEventClosure = Value([weak](const Args&) -> Args {
        auto self = weak.lock();
        if (self && self->active && self->backAction_) self->backAction_();
        return {Value(true)};
    });
}

void GameScreen::insertBackKeyAction() {
    // An inactive screen is refused because deactivate(), which removes the listener, does nothing
    // on one.
    if (backKeyIn_ || !backButtonEventClosure.isFunction() || !active) return;
    qv::QVBackKeyListeners::insertBackKeyListener(backButtonEventClosure, backKeyIndex_);
    backKeyIn_ = true;
}

bool GameScreen::rebuildsOnResize() const {
    // Only once the entrance has ended (its back action is in): the fade's steps refer to the
    // screen it began with.
    return rebuildOnResize_ && backKeyIn_ && !TutorialManager::isTutorialActive();
}

// Must run while the replaced screen's listener is still in the list. Example: in the list popup,
// old, other the old one has i = 1, which gives index 2; once it has left, inserting at 2 gives
// popup, new, other. If the old screen had no listener installed, the index stays 1, the front.
void GameScreen::takeOverFrom(qv::QVContent& replaced) {
    auto* old = dynamic_cast<GameScreen*>(&replaced);
    if (!old || !old->backKeyIn_) return;
    const auto& listeners = qv::QVBackKeyListeners::getSharedInstance().listeners;
    for (std::size_t i = 0; i < listeners.size(); ++i)
        if (listeners[i] == old->backButtonEventClosure) {
            // Once the replaced screen's action has left, the ones above it are still in front.
            backKeyIndex_ = int(i) + 1;
            break;
        }
}

void GameScreen::layOutAgain() {
    // Not rebuilt, the screen keeps its layout; its backgrounds, grown where the visible area now
    // reaches past them, leave no strip unpainted.
    for (const auto& held : covering_)
        if (auto picture = held.lock(); picture && picture->parent().get() == this)
            growToCoverVisibleArea(*picture);
}

void GameScreen::keepCoveringVisibleArea(const engine::DisplayObjectPtr& picture) {
    if (!picture) return;
    growToCoverVisibleArea(*picture);
    covering_.push_back(picture);
}

void GameScreen::listenForPopups() {
    if (popupsIn_) return;
    // The listener is made once and kept, because stopListeningForPopups must hand deregister the
    // same function value that was registered.
    if (!popupListener_.isFunction()) {
        std::weak_ptr<GameScreen> weak = weakScreen();
        popupListener_ = Value([weak](const Args& args) {
            auto self = weak.lock();
            if (self && args.size() > 1) self->showPopup(args[1].tableOr());
            return Args{};
        });
    }
    qv::QVNotification::shared().register_(Value(kShowPopupSignal), popupListener_);
    popupsIn_ = true;
}

void GameScreen::stopListeningForPopups() {
    if (!popupsIn_) return;
    qv::QVNotification::shared().deregister(Value(kShowPopupSignal), popupListener_);
    popupsIn_ = false;
}

void GameScreen::startDisplays() {
    if (hud) hud->gameObject_start();
    if (boxesHud) boxesHud->gameObject_start();
}

// `active` and the stack are set before the early steps, which may rely on them, and
// insertBackKeyAction would refuse an inactive screen. A rebuilt screen takes the short path and
// returns before the fade, the music and the late steps.
void GameScreen::startMenuScreen(const qv::QVContentStackPtr& given, const MenuSettings& settings,
                                 const std::function<void()>& early, std::function<void()> late) {
    rebuildOnResize_ = settings.rebuildOnResize;
    if (!rebuilt) ScreenName::set(settings.screenName);
    active = true;
    if (given) contentStack = given;
    if (settings.popupsFrom == PopupsFrom::Start) listenForPopups();
    if (early) early();
    if (rebuilt) {
        // The screen it replaces was fully shown and had run the late steps: this one is shown at
        // once, as at the end of the first fade.
        setVisible(true);
        // With PopupsFrom::Start the listener is already in and this second call does nothing; for
        // the two later settings this is where it is installed, as there is no fade to do it.
        if (settings.popupsFrom != PopupsFrom::Never) listenForPopups();
        insertBackKeyAction();
        return;
    }
    auto held = stack();
    std::weak_ptr<GameScreen> weak = weakScreen();
    // Copied out of `settings`, a reference that may no longer be valid when the fade's callbacks
    // run.
    const PopupsFrom popupsFrom = settings.popupsFrom;
    auto params = Table::of({
        {"fadeOutTime", kFadeTime},
        {"onFadeIn", Value([weak, popupsFrom](const Args&) {
             if (auto self = weak.lock()) {
                 self->setVisible(true);
                 if (popupsFrom == PopupsFrom::BlackCover && self->active) self->listenForPopups();
             }
             return Args{};
         })},
        {"onFadeOut", Value([weak, popupsFrom, late](const Args&) {
             auto self = weak.lock();
             // A screen left during its entrance is inactive by the time the fade ends; going on
             // would install listeners for a screen that is on its way out.
             if (!self || !self->active) return Args{};
             self->insertBackKeyAction();
             if (popupsFrom == PopupsFrom::FadeEnd) self->listenForPopups();
             if (late) late();
             return Args{};
         })},
    });
    if (held) held->pushContentAndStart(Value(paths().fadeFromBlackContentScriptFile), {Value(params)});
    if (settings.menuMusic) playSoundEffect("kBGMMenu");
}

// The timer starts the transition and the transition's end closes the content: a delay of 300
// makes the fade run from 300 to 500 ms. Content, stack and timer are tied by weak references, so
// a content that disappears earlier is not kept alive and its remaining steps are skipped.
void fadeOutAndPop(qv::QVContent& content, const std::weak_ptr<qv::QVContentStack>& stack, double delay,
                   std::function<void()> callback) {
    std::weak_ptr<qv::QVContent> weak = std::dynamic_pointer_cast<qv::QVContent>(content.self());
    // Shared by the completion and the cancel handler, which are one function. It is set before
    // any work, so a cancel raised while the content is being popped returns at once and the
    // callback runs a single time.
    auto done = std::make_shared<bool>(false);
    auto closed = Value([weak, stack, callback, done](const Args&) {
        if (*done) return Args{};
        *done = true;
        auto self = weak.lock();
        if (!self) return Args{};
        self->setVisible(false);
        auto s = stack.lock();
        if (s) s->popOrStopContent(self);
        // Touch is freed after the pop and before the callback, so the callback finds the content
        // off the stack and input open again.
        if (s) qv::QVTouchLocker::unlockTouch(*s);
        if (callback) callback();
        return Args{};
    });
    content.startTimer(
        delay, Value([weak, closed](const Args&) {
            auto self = weak.lock();
            if (!self) return Args{};
            self->transitionTo(
                Value(self->self()),
                Table::of({{"alpha", 0}, {"time", 200}, {"onComplete", closed}, {"onCancel", closed}}));
            return Args{};
        }));
}

void GameScreen::finalizeTree() {
    // The children's firm references may be the last ones to this screen, and releasing them could
    // destroy it in the middle of this function; the local reference holds it until the end.
    auto keep = shared_from_this();
    qv::QVContent::finalizeTree();
    releaseGameObjectChildren(*this);
}

// One set serves every screen: it is made on first use and handed out by reference, so an
// assignment to its members takes effect for later calls everywhere.
GameScreen::InterstitialCalls& GameScreen::interstitials() {
    static InterstitialCalls calls{[](const std::string& tag) { return qv::RAZoz::showInterstitialIfNoCredits(tag); },
                                   [] { qv::RAZoz::ignorePendingInterstitial(); }};
    return calls;
}

// The picture gets its place and its parent before it is grown and remembered, because layOutAgain
// later passes over pictures whose parent is not this screen.
engine::DisplayObjectPtr GameScreen::insertBackground(double width, double height, double x, double y) {
    auto picture = qv::QVStyle::newImage(Value(Table::of(
        {{"name", paths().generalResourcesFolder + "background.png"}, {"width", width}, {"height", height}})));
    if (picture) {
        picture->setPosition(x, y);
        insert(picture);
        keepCoveringVisibleArea(picture);
    }
    return picture;
}

qv::SkeletonButtonGroupPtr GameScreen::newBackButton(const Value& onRelease) {
    TablePtr buttons = GeneralStylesheet::get()->get("button").tableOr();
    // A stylesheet without a `button` table gives a nil image here, which is passed on to the
    // button factory as it is.
    Value image = buttons ? buttons->get("BackButton") : Value();
    TablePtr label = LobbyStylesheet::textStyle("SmallButtons");
    auto button = Utils::createSkellButton(Table::of({{"image", image},
                                                      {"text", Value(label)},
                                                      {"label", "Back"},
                                                      // Centred on the picture, which reaches 10
                                                      // beyond the touch area on the right.
                                                      {"textX", 5},
                                                      {"buttonWidth", 47},
                                                      {"buttonHeight", 33},
                                                      {"onRelease", onRelease}}));
    if (button) {
        // Just below the heads-up display's bar (40 high), clear of it.
        button->setPosition(qv::screenLeft() + 20, qv::screenTop() + 60);
        Utils::keepOnScreen(*button, 3);
        button->gameObject_start();
    }
    return button;
}

} // namespace game
