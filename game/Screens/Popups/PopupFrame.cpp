/*
 * Runs the shared life of a popup: a hidden frame, a fade and growth on entry, and a fade on exit
 * that ends in removal from the stack and an optional callback. buildFrame must come first, since
 * the other steps use its overlay, content group and close closure. finish clears the active flag
 * before its transitions start, which turns further close requests away, and closed completes the
 * removal when the fade ends. The stack is held weakly throughout.
 */
#include "game/Screens/Popups/PopupFrame.hpp"

#include "engine/display/Shapes.hpp"
#include "game/Constants.hpp"
#include "game/Screens/Popups/PopupModules.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/WidgetLifecycle.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTouchLocker.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

std::string Popup::popupPath(const std::string& name) {
    return paths().screensPath + "Popups." + name;
}

// The root sits at the screen's centre and the overlay at 0, 0 within it, so the overlay needs a
// new size but no new position.
void Popup::layOutAgain() {
    setPosition(qv::centerX(), qv::centerY());
    overlay_->setWidth(qv::screenWidth());
    overlay_->setHeight(qv::screenHeight());
}

void Popup::buildFrame() {
    setVisible(false);
    setAlpha(0);
    setPosition(qv::centerX(), qv::centerY());
    auto overlay = engine::newRect(this, 0, 0, qv::screenWidth(), qv::screenHeight());
    overlay_ = overlay;
    overlay->setName("popupOverlay");
    overlay->setFillColor(engine::Color{0, 0, 0, static_cast<float>(kOverlayAlpha)});
    overlay->setTouchableWhileHidden(true);
    // Answering true claims the touch for the overlay, which stays touchable even while the popup
    // is invisible.
    overlay->addEventListener("touch", Value([](const Args&) { return Args{Value(true)}; }));
    contentGroup = std::make_shared<engine::Group>();
    contentGroup->setName("contentGroup");
    insert(contentGroup);
    // The closure is a member of the popup, so a strong pointer in it would form a cycle.
    std::weak_ptr<Popup> weak = weakSelf();
    closeButtonEventClosure = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->close();
        return Args{Value(true)};
    });
}

void Popup::finalizeTree() {
    auto keep = shared_from_this(); // the last unlinked child may hold the last reference
    engine::Group::finalizeTree();
    releaseGameObjectChildren(*this);
}

void Popup::onStart(const qv::QVContentStackPtr& stack) {
    active = true;
    stopping_ = false;
    stack_ = stack;
    if (stack) qv::QVTouchLocker::lockGlobalTouch(*stack, kLockMargin);
    setVisible(true);
    setAlpha(0);
    transitionTo(Value(self()), Table::of({{"alpha", 1}, {"time", kFadeInTime}}));
    contentGroup->setXScale(kHiddenScale);
    contentGroup->setYScale(kHiddenScale);
    std::weak_ptr<Popup> weak = weakSelf();
    // Serves both completion and cancellation of the growth, so touch is unlocked either way. The
    // active test keeps a popup that began closing while growing from inserting a listener after
    // deactivate has removed it.
    auto grown = Value([weak](const Args&) {
        if (auto self = weak.lock()) {
            if (auto stack = self->stack_.lock()) qv::QVTouchLocker::unlockTouch(*stack);
            if (self->backKeyOnceGrown && self->active)
                qv::QVBackKeyListeners::insertBackKeyListener(self->closeButtonEventClosure, 1);
            self->grown();
        }
        return Args{};
    });
    TablePtr growth = Table::of({{"xScale", 1},
                                 {"yScale", 1},
                                 {"time", kGrowTime},
                                 {"transition", "outBack"},
                                 {"onComplete", grown},
                                 {"onCancel", grown}});
    // With a delay the sound waits for the growth to begin; without one it plays right after the
    // transition is set up. The two conditions are exact opposites, so one opening plays one
    // sound.
    if (growDelay > 0) {
        growth->set("delay", growDelay);
        growth->set("onStart", Value([](const Args&) {
                        playSoundEffect("kSFXPopup");
                        return Args{};
                    }));
    }
    transitionTo(Value(std::static_pointer_cast<engine::DisplayObject>(contentGroup)), growth);
    if (!(growDelay > 0)) playSoundEffect("kSFXPopup");
    // In this mode the back key can close the popup while touch is still locked.
    if (!backKeyOnceGrown) qv::QVBackKeyListeners::insertBackKeyListener(closeButtonEventClosure, 1);
}

void Popup::onStop() {
    // Called first, while stack_ is still set and the popup has not yet been deactivated here.
    stopped();
    // Tells closed() not to pop content whose stop is already under way.
    stopping_ = true;
    deactivate();
    stack_.reset();
    active = false;
}

// Can be called repeatedly: finish calls it at the start of closing and onStop again later, and
// the flag makes the second call do nothing.
void Popup::deactivate() {
    if (!active) return;
    active = false;
    qv::QVBackKeyListeners::removeBackKeyListener(closeButtonEventClosure);
}

void Popup::closed(bool completed, std::function<void()> onComplete) {
    auto keep = self();
    setVisible(false);
    // A local copy, because a stop during the pop resets stack_ while the unlock below still needs
    // the stack.
    auto stack = stack_.lock();
    if (stack && !stopping_)
        if (std::optional<int> index = stack->getIndexOfContent(keep))
            stack->popContentAtIndex(Value(*index));
    // Unlocking comes before the callback, which may push another popup on this stack; done
    // afterwards, it would undo the lock that popup's start had set.
    if (stack) qv::QVTouchLocker::unlockTouch(*stack);
    // A cancelled fade still removes the popup but drops the callback.
    if (completed && onComplete) onComplete();
}

void Popup::finish(const qv::QVContentStackPtr& stack, std::function<void()> onComplete) {
    if (!active) return;
    deactivate();
    // A null argument keeps the stack remembered from onStart.
    if (stack) stack_ = stack;
    if (auto target = stack_.lock()) qv::QVTouchLocker::lockGlobalTouch(*target, kLockMargin);
    std::weak_ptr<Popup> weak = weakSelf();
    auto done = [weak, onComplete](bool completed) {
        return Value([weak, onComplete, completed](const Args&) {
            if (auto self = weak.lock()) self->closed(completed, onComplete);
            return Args{};
        });
    };
    // Removal hangs on this fade alone; the shrink below has no handler and is purely visual.
    transitionTo(Value(self()), Table::of({{"alpha", 0},
                                           {"time", kFadeOutTime},
                                           {"delay", fadeOutDelay},
                                           {"onComplete", done(true)},
                                           {"onCancel", done(false)}}));
    transitionTo(Value(std::static_pointer_cast<engine::DisplayObject>(contentGroup)),
                 Table::of({{"xScale", kHiddenScale}, {"yScale", kHiddenScale}, {"time", kShrinkTime}}));
}

// Both arguments are optional: without a stack the remembered one is used, and a second argument
// that is not a function is ignored.
void Popup::finish(const Args& args) {
    qv::QVContentStackPtr stack = args.empty() ? nullptr : args[0].asObjectOf<qv::QVContentStack>();
    std::function<void()> onComplete;
    if (args.size() > 1 && args[1].isFunction()) {
        // Copied into the closure because the call happens when the fade ends, after args may be
        // gone.
        Value callback = args[1];
        onComplete = [callback] { callback.call(); };
    }
    finish(stack, std::move(onComplete));
}

void Popup::closeButtonEvent() {
    if (!active) return;
    playSoundEffect("kSFXButtonMenuOut");
    finish(stack_.lock());
}

Value Popup::get(std::string_view key) const {
    if (key == "contentGroup") return Value(std::static_pointer_cast<engine::DisplayObject>(contentGroup));
    if (key == "stack") {
        if (auto stack = stack_.lock()) return Value(std::static_pointer_cast<engine::DisplayObject>(stack));
        return Value();
    }
    return qv::QVContent::get(key);
}

void Popup::registerPopup(qv::ModuleRegistry& registry, const std::string& name,
                          std::function<engine::DisplayObjectPtr(const TablePtr& params)> build) {
    const std::string path = popupPath(name);
    PopupRegistry::enter(path, build);
    // The loader outlives this call, so it captures the path by value. A path with no content
    // module yields an empty Value.
    registry.registerModule(path, [path](const std::string&) {
        TablePtr module = PopupRegistry::contentModule(path);
        return module ? Value(module) : Value();
    });
}

} // namespace game
