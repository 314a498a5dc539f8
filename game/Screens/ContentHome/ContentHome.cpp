/*
 * Builds and runs the title screen, from which the player reaches the lobby, the settings and the
 * more-games page. `new_` builds the whole tree hidden, and `screenStart` hands the menu start a
 * pair of callbacks that lock and unlock touch. What the start adds, such as the back-key listener
 * and the more-games notification, `screenStop` takes away again. The button handlers do nothing
 * unless the screen is `active`. Settings and more games remove the plus-one button on the way
 * out, and each has its own callback that calls `addGooglePlusButton` on return.
 */
#include "game/Screens/ContentHome/ContentHome.hpp"

#include "game/Constants.hpp"
#include "game/QVConfig/QVAudioConfig.hpp"
#include "game/Screens/Character/Character.hpp"
#include "game/Screens/ContentHome/ScreenHomeStylesheet.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/Utils.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVGooglePlus.hpp"
#include "qvlibrary/QVInteractionManager.hpp"
#include "qvlibrary/QVMoreGames.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTouchLocker.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Margin handed to the touch lock that `screenStart` sets up.
constexpr double kLockMargin = 8;

/// A skeleton button of an image record with its touch area, named for scenarios and tests.
qv::SkeletonButtonGroupPtr titleButton(const Value& image, double width, double height, const char* name,
                                       Value onRelease) {
    auto button = Utils::createSkellButton(Table::of({{"image", image},
                                                      {"buttonWidth", width},
                                                      {"buttonHeight", height},
                                                      {"onRelease", std::move(onRelease)}}));
    button->setName(name);
    return button;
}

} // namespace

std::string ContentHome::homeContentScriptFile() {
    return paths().homeContentScriptFile;
}

// Returns a reference to the one stored function, so assigning to it replaces what the button
// opens. An empty function is allowed: the handler checks before calling.
std::function<void()>& ContentHome::openMoreGames() {
    static std::function<void()> open = [] { qv::QVMoreGames::open(); };
    return open;
}

std::shared_ptr<ContentHome> ContentHome::new_(const qv::QVContentStackPtr& stack, const TablePtr&) {
    auto home = std::make_shared<ContentHome>();
    // Remembered for a `screenStart` that is given no stack.
    home->builtOn_ = stack;
    addScreenLifecycle(home);
    // `build` calls `shared_from_this`, which works only once a shared pointer owns the object;
    // this is why the work is not done in a constructor.
    home->build();
    return home;
}

void ContentHome::build() {
    const double cx = qv::centerX(), cy = qv::centerY();
    const TablePtr styles = ScreenHomeStylesheet::get();
    auto wall = qv::QVStyle::newImage(styles->get("background")["Wall"]);
    wall->setName("background");
    wall->setPosition(cx, cy);
    insert(wall);
    keepCoveringVisibleArea(wall);

    auto title = GeneralStyle::image("game_title");
    title->setName("title");
    title->setPosition(cx, cy - 95);
    insert(title);

    std::weak_ptr<ContentHome> weak = std::static_pointer_cast<ContentHome>(shared_from_this());
    // Turns a member function into a button handler. The screen owns the buttons and the buttons
    // own their handlers, so a strong pointer here would form a circle that never frees the
    // screen.
    auto action = [weak](void (ContentHome::*event)()) {
        return Value([weak, event](const Args&) {
            if (auto self = weak.lock()) ((*self).*event)();
            return Args{};
        });
    };
    const Value sheet = styles->get("imageSheet"), info = styles->get("sheetInfo");
    playButton = titleButton(Value(Table::of({{"name", "start_play"}, {"imageSheet", sheet}, {"sheetInfo", info}})),
                             97, 44, "Play", action(&ContentHome::playButtonEvent));
    playButton->setPosition(cx - 10, cy);
    settingsButton = titleButton(styles->get("button")["Settings"], 33, 37, "Settings",
                                 action(&ContentHome::settingsButtonEvent));
    // Only a first position: a centre 10 from the left edge is less than half the touch width of
    // 33, so part of the area lies outside. `keepOnScreen` below corrects it and must therefore
    // come after this line.
    settingsButton->setPosition(qv::screenLeft() + 10, qv::screenTop() + 37.0 / 2);
    moreGamesButton = titleButton(styles->get("button")["MoreGames"], 108, 66, "MoreGames",
                                  action(&ContentHome::moreGamesButtonEvent));
    // Its picture reaches 10 beyond its touch area on the right: 3 from the screen's edge.
    moreGamesButton->setPosition(qv::screenRight() - 3 - 10 - 108.0 / 2, qv::screenTop() + 5 + 66.0 / 2);
    // Each button enters both trees, the display group and the screen's game objects.
    for (const auto& button : {playButton, settingsButton, moreGamesButton}) {
        insert(button);
        gameObject_insert(*button);
    }
    // The corner buttons keep their whole pictures on the screen.
    Utils::keepOnScreen(*settingsButton, 3);

    // The character is not a display object itself; its `group()` is what goes into the screen,
    // and it is placed in the corner after that.
    character = Character::new_();
    character->gameObject_start();
    character->setAnimationByName(Character::kIdle, true);
    insert(character->group());
    Character::placeAt(*character, Character::Corner::BottomLeft);

    mixer = qv::QVStyle::newImage(Value(Table::of({{"name", "mixer"}, {"imageSheet", sheet}, {"sheetInfo", info}})));
    mixer->setName("mixer");
    // Half its width in from the right, so that the picture's right side meets the screen's edge.
    mixer->setPosition(qv::screenRight() - mixer->width() / 2, cy);
    insert(mixer);

    // `build` leaves the screen hidden; showing it is left to the start.
    setVisible(false);
    addGooglePlusButton();
    // Kept in a member because `screenStop` must deregister the very value that `screenStart`
    // registered. A function made anew there would be a different one.
    moreGamesClosed_ = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->addGooglePlusButton();
        return Args{};
    });
}

void ContentHome::screenStart(const qv::QVContentStackPtr& given) {
    // The given stack goes first; otherwise the one from `new_`, if it still exists. The result
    // may be null, which the lock callback checks.
    qv::QVContentStackPtr stack = given ? given : builtOn_.lock();
    std::weak_ptr<ContentHome> weak = std::static_pointer_cast<ContentHome>(shared_from_this());
    startMenuScreen(
        stack, {"Home", PopupsFrom::Never, true},
        [stack] {
            if (stack) qv::QVTouchLocker::lockGlobalTouch(*stack, kLockMargin);
        },
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            // Counterpart of the lock in the callback above. It asks the screen for its present
            // stack and does not hold on to the one from the start.
            if (auto held = self->stack()) qv::QVTouchLocker::unlockTouch(*held);
            qv::QVBackKeyListeners::addHomeBackKeyListener();
            // Records that the back-key listener really was added. If the screen stops before this
            // callback has run, `screenStop` has nothing to remove and leaves the listeners alone.
            self->homeKeyIn_ = true;
        });
    // A missing "firstPlay" setting reads as true, so a fresh installation shows no interstitial
    // here. The hook may be empty and is tested before the call.
    if (!qv::QVSettingsFile::shared().read("firstPlay", Value(true)).truthy() && interstitials().showIfNoCredits)
        interstitials().showIfNoCredits(kInterstitialTag);
    // No parameters: the rate dialogue shows the prompt on its own stack, above the title.
    qv::QVInteractionManager::perform(kRateInteraction);
    qv::QVNotification::shared().register_(Value(qv::AdConstants::kMoreGamesClosedNotification), moreGamesClosed_);
}

void ContentHome::screenStop() {
    // Drops an interstitial still pending from the start, so that it does not come up over the
    // next screen.
    if (interstitials().ignorePending) interstitials().ignorePending();
    removeGooglePlusButton();
    if (homeKeyIn_) qv::QVBackKeyListeners::removeHomeBackKeyListener();
    // Reset so that a second stop does not remove the listener again.
    homeKeyIn_ = false;
    qv::QVNotification::shared().deregister(Value(qv::AdConstants::kMoreGamesClosedNotification), moreGamesClosed_);
}

void ContentHome::removeGooglePlusButton() {
    qv::QVGooglePlus::shared().removePlusOneButton();
}

void ContentHome::playButtonEvent() {
    if (!active) return;
    playSoundEffect("kSFXButtonPlay");
    // The callback needs only the stack, not this screen, and holds it weakly. The lobby is pushed
    // from `finish`'s callback; if the stack is gone by then, nothing is pushed.
    std::weak_ptr<qv::QVContentStack> weakStack = stack();
    finish(stack(), [weakStack] {
        if (auto held = weakStack.lock()) held->pushContentAndStart(Value(paths().lobbyContentScriptFile));
    });
}

// Unlike Play, this does not call `finish`: the settings are pushed onto the same stack while this
// screen remains. The "callback" parameter is how they report back, and it does nothing if this
// screen has gone in the meantime.
void ContentHome::settingsButtonEvent() {
    if (!active) return;
    playSoundEffect("kSFXButtonSettings");
    removeGooglePlusButton();
    if (interstitials().ignorePending) interstitials().ignorePending();
    auto held = stack();
    if (!held) return;
    std::weak_ptr<ContentHome> weak = std::static_pointer_cast<ContentHome>(shared_from_this());
    held->pushContentAndStart(Value(paths().settingsContentScriptFile),
                              {Value(Table::of({{"callback", Value([weak](const Args&) {
                                                     if (auto self = weak.lock()) self->addGooglePlusButton();
                                                     return Args{};
                                                 })}}))});
}

// There is no callback to pass here; the return is announced by the more-games-closed
// notification, which runs `moreGamesClosed_`.
void ContentHome::moreGamesButtonEvent() {
    if (!active) return;
    playSoundEffect("kSFXButtonMenuIn");
    removeGooglePlusButton();
    if (interstitials().ignorePending) interstitials().ignorePending();
    if (openMoreGames()) openMoreGames()();
}

// Only the loaders are stored here, with the stylesheet's first; no sound is loaded and no screen
// is built by the registration itself.
void ContentHome::registerModule(qv::ModuleRegistry& registry) {
    ScreenHomeStylesheet::registerModule(registry);
    // Loading the module loads the general sound group (once: the loaded module is kept).
    registry.registerModule(homeContentScriptFile(), [](const std::string&) {
        qv::QVAudio::shared().loadSoundGroup(Value(soundGroup(kGeneralSoundGroup)));
        return Value(qv::QVContentStack::contentModuleOf<ContentHome>());
    });
}

} // namespace game
