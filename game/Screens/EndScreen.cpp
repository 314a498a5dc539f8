/*
 * Carries the shared course of the win and lose screens, from the parameters they are given to the
 * selection screen that follows them. buildEndScreen fills the fields the rest reads,
 * startEndScreen opens the screen under a fade, and okAction leads into finish. Leaving is a chain
 * of callbacks: the page's move starts the black fade, the covered moment removes the screen, and
 * the fade's end pushes the next one. The callbacks hold the screen and the stack weakly, so a
 * pending step keeps neither alive.
 */
#include "game/Screens/EndScreen.hpp"

#include "game/Constants.hpp"
#include "game/Managers/PacksManager.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "game/Utils/ScreenHud.hpp"
#include "game/Utils/ScreenName.hpp"
#include "game/Utils/Sounds.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGameLevelsManager.hpp"
#include "qvlibrary/QVInteractionManager.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

// Null parameters count as an empty record and so end in the same assertion as an empty results
// list. The recipe is optional: without a book, a loadable configuration or a current level it
// stays null, and recipeName() gives an empty string.
void EndScreen::buildEndScreen(const TablePtr& given, const char* unit) {
    const TablePtr params = given ? given : Table::make();
    minigames = params->get("minigames").tableOr();
    if (!minigames || minigames->length() == 0)
        qv::raiseError(unit, "new", "the results list 'minigames' holds no entry");

    book = PacksManager().getLevel();
    if (book) {
        const TablePtr config = qv::require(book->get("levelsManagerConfig").stringOr("")).tableOr();
        if (config)
            if (TablePtr level = qv::QVGameLevelsManager::new_(config)->getLevel())
                recipe = RecipeManager::new_(level);
    }

    // Half the height is added to the top because the picture is placed by its centre: with the
    // visible top at 0 the centre is at 192 and the picture spans 0 to 384.
    background = insertBackground(568, 384, qv::centerX(), qv::screenTop() + 384.0 / 2);
    hud = ScreenHud::new_(ScreenHud::Params{});
}

std::string EndScreen::recipeName() const {
    const Value name = recipe ? recipe->get("recipeName") : Value();
    return name.isNil() ? std::string() : name.toString();
}

// The bar's lower edge is its y plus the part of its scaled height below the anchor. With y 20,
// height 40, scale 1 and anchor 0.5 that is 20 + 20 = 40; with the visible top at -10 the space is
// 50. An edge at or above the visible top falls back to kHudSpace.
double EndScreen::hudSpace() const {
    if (!hud || !hud->topBar) return kHudSpace;
    const double bottom = hud->topBar->y() + hud->topBar->height() * hud->topBar->yScale() * (1 - hud->topBar->anchorY());
    return bottom > qv::screenTop() ? bottom - qv::screenTop() : kHudSpace;
}

bool EndScreen::displayRating(const qv::QVContentStackPtr& held) {
    TablePtr params = Table::make();
    if (held) params->set("contentStack", Value(std::static_pointer_cast<engine::Object>(held)));
    // The rating prompt is tried only when the feedback prompt was not shown, so one call never
    // shows both.
    if (qv::QVInteractionManager::perform("feedbackInteraction", params)) return true;
    return qv::QVInteractionManager::perform("rateInteraction");
}

void EndScreen::startEndScreen(const qv::QVContentStackPtr& given, const char* sound,
                               const std::function<void()>& settle, std::function<void()> opened) {
    ScreenName::set("EndGame");
    if (given) contentStack = given;
    active = true;
    startDisplays();
    if (settle) settle();
    std::weak_ptr<GameScreen> weak = weakScreen();
    // Copied into a string because the fade's callback runs after this call, when the caller's
    // pointer may no longer be valid.
    const std::string fadeInSound = sound;
    auto params = Table::of({
        {"fadeInTime", kFadeTime},
        {"fadeOutTime", kFadeTime},
        {"onFadeIn", Value([weak, fadeInSound](const Args&) {
             if (auto self = weak.lock()) {
                 self->setVisible(true);
                 playSoundEffect(fadeInSound);
             }
             return Args{};
         })},
        {"onFadeOut", Value([weak, opened](const Args&) {
             auto self = std::static_pointer_cast<EndScreen>(weak.lock());
             // The screen may have been left while the fade was running; an inactive one must not
             // begin to answer popups or run the late steps.
             if (!self || !self->active) return Args{};
             self->listenForPopups();
             if (opened) opened();
             return Args{};
         })},
    });
    if (auto held = stack()) held->pushContentAndStart(Value(paths().fadeContentScriptFile), {Value(params)});
    qv::QVInteractionManager::notificationCenter().notify(Value("gameOver"));
}

// Without a results page `onComplete` runs at once, so leaving does not depend on there being one.
// The target puts a centred page's bottom edge on the visible top: a page 300 high with the top at
// 0 goes to y -150.
void EndScreen::movePageOut(std::function<void()> onComplete) {
    if (!resultsPage) {
        if (onComplete) onComplete();
        return;
    }
    const double y = qv::screenTop() - resultsPage->fixedHeight / 2;
    transitionTo(Value(std::static_pointer_cast<engine::DisplayObject>(resultsPage)),
                 Table::of({{"y", y},
                            {"time", kPageMoveTime},
                            {"transition", "inBack"},
                            {"onComplete", Value([onComplete](const Args&) {
                                 if (onComplete) onComplete();
                                 return Args{};
                             })}}));
}

void EndScreen::finish(const qv::QVContentStackPtr& given, std::function<void()> callback) {
    deactivate();
    std::weak_ptr<EndScreen> weak = std::static_pointer_cast<EndScreen>(shared_from_this());
    // The stack is captured apart from the screen, because onStop clears the screen's own
    // `contentStack` and the fade's end still needs a stack to push on.
    std::weak_ptr<qv::QVContentStack> weakStack = given ? given : stack();
    movePageOut([weak, weakStack, callback] {
        auto self = weak.lock();
        auto held = weakStack.lock();
        if (!self || !held) return;
        auto params = Table::of({
            {"fadeInTime", self->fadeToBlackTime},
            {"onFadeIn", Value([weak, weakStack](const Args&) {
                 auto me = weak.lock();
                 auto s = weakStack.lock();
                 if (me) {
                     me->setVisible(false);
                     if (s) s->popOrStopContent(me);
                 }
                 return Args{};
             })},
            {"onFadeOut", Value([weakStack, callback](const Args&) {
                 if (callback) callback();
                 if (auto s = weakStack.lock())
                     s->pushContentAndStart(Value(paths().packSelectionContentScriptFile));
                 return Args{};
             })},
        });
        held->pushContentAndStart(Value(paths().fadeToBlackContentScriptFile), {Value(params)});
    });
}

void EndScreen::okAction() {
    // finish() deactivates at once, so a second press during the page's move is ignored here and
    // neither the sound nor the leaving is repeated.
    if (!active) return;
    playSoundEffect("kSFXButtonMenuOut");
    finish(stack(), nullptr);
}

void EndScreen::screenStop() {
    // Checked first because the calls can be replaced, and calling an empty std::function throws.
    if (interstitials().ignorePending) interstitials().ignorePending();
}

Value EndScreen::get(std::string_view key) const {
    if (key == "resultsPage")
        return resultsPage ? Value(std::static_pointer_cast<engine::Object>(resultsPage)) : Value();
    if (key == "minigames") return minigames ? Value(minigames) : Value();
    return GameScreen::get(key);
}

} // namespace game
