/*
 * Delivers the release of the back key to the front listener of each started stack and offers a
 * shared listener that asks before leaving the app. Starting a stack's game object subscribes it
 * to a single fan-out, which holds one "key" listener on the runtime and passes events to the
 * stacks in turn. A stack answers true for a back key even when it is locked or empty, so the
 * platform's own handling does not follow. The shared stack, the module lock and the flag for the
 * open exit alert are program-wide state.
 */
#include "qvlibrary/QVBackKeyListeners.hpp"

#include "engine/core/Events.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/platform/AppExit.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVI18n.hpp"

#include <algorithm>
#include <exception>

namespace qv {

using engine::Value;

namespace {

/// One runtime listener hands each key event to every started stack, in the order they started,
/// so a stack that swallows the key does not keep it from the others (the runtime's dispatch
/// stops at the first listener that answers true).
struct KeyFanOut {
    engine::Runtime* runtime = nullptr;
    std::vector<BackKeyListenerStack*> started;
    Value listener = Value([](const engine::Args& args) {
        auto event = args.empty() ? nullptr : args[0].tableOr();
        // Works on a copy because a listener may start or stop stacks while the key is being
        // handed out.
        auto stacks = fanOut().started;
        bool handled = false;
        for (auto* stack : stacks) {
            // A stack stopped by an earlier listener may already be destroyed, so its pointer is
            // compared with the live list before it is used.
            auto& live = fanOut().started;
            if (std::find(live.begin(), live.end(), stack) == live.end()) continue;
            if (stack->handleKey(event).truthy()) handled = true;
        }
        return handled ? engine::Args{Value(true)} : engine::Args{};
    });
    static KeyFanOut& fanOut() {
        // Never destroyed: stacks held by other program-wide objects unsubscribe while the
        // program ends, after function-local statics made later than them are gone.
        static KeyFanOut* instance = new KeyFanOut;
        return *instance;
    }
};

std::shared_ptr<BackKeyListenerStack>& sharedStack() {
    static std::shared_ptr<BackKeyListenerStack> stack;
    return stack;
}

void showConfirmExit() {
    // The flag keeps repeated back presses from piling up alerts; it stays set until the alert
    // reports back.
    bool& opened = QVBackKeyListeners::openedConfirmExitAlert();
    if (opened) return;
    opened = true;
    engine::NativeDialogs::shared().showAlert(
        t("QVBackKeyListenerExitTitle"), t("QVBackKeyListenerExitDescription"),
        std::vector<std::string>{t("QVBackKeyListenerConfirmExit"), t("QVBackKeyListenerCancelExit")},
        Value([](const engine::Args& args) {
            // Reset for whatever answer comes, including a cancel, so that the next back key can
            // open the alert again.
            QVBackKeyListeners::openedConfirmExitAlert() = false;
            auto event = args.empty() ? nullptr : args[0].tableOr();
            // Button indexes count from 1 in the order of the labels above, so index 1 is the
            // confirm button.
            if (event && event->get("action") == Value("clicked") && event->get("index") == Value(1))
                engine::platform::requestExit();
            return engine::Args{};
        }));
}

} // namespace

// ---- a stack -------------------------------------------------------------------------------

BackKeyListenerStack::BackKeyListenerStack() {
    backKeyListener = Value([this](const engine::Args& args) {
        return engine::Args{handleKey(args.empty() ? nullptr : args[0].tableOr())};
    });
}

BackKeyListenerStack::~BackKeyListenerStack() {
    // The fan-out holds plain pointers, so a stack has to leave it before its memory goes.
    unsubscribe();
}

// Replaces the whole stack despite the name; nil leaves it empty. insertBackKeyListener is the way
// to keep the existing listeners.
void BackKeyListenerStack::addBackKeyListener(const Value& listener) {
    listeners.clear();
    if (!listener.isNil()) listeners.push_back(listener);
}

void BackKeyListenerStack::insertBackKeyListener(const Value& listener, int index) {
    if (listener.isNil()) return;
    auto size = static_cast<int>(listeners.size());
    // Index 1 is the front, the listener that receives the key. With two listeners, 0 becomes 1
    // and 9 becomes 3, which appends.
    index = std::clamp(index, 1, size + 1);
    listeners.insert(listeners.begin() + (index - 1), listener);
}

// Nil clears the stack; otherwise the first equal entry goes, so a listener added twice needs two
// removals.
void BackKeyListenerStack::removeBackKeyListener(const Value& listener) {
    if (listener.isNil()) {
        listeners.clear();
        return;
    }
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end()) listeners.erase(found);
}

void BackKeyListenerStack::addHomeBackKeyListener() {
    // Goes to the back, so it is reached only once the listeners ahead of it have been removed.
    listeners.push_back(QVBackKeyListeners::confirmExitApp());
}

void BackKeyListenerStack::removeHomeBackKeyListener() {
    removeBackKeyListener(QVBackKeyListeners::confirmExitApp());
}

void BackKeyListenerStack::addConfirmExit() {
    // Goes to the front and therefore takes the next back key ahead of the listeners already
    // there.
    insertBackKeyListener(QVBackKeyListeners::confirmExitApp(), 1);
}

void BackKeyListenerStack::removeConfirmExit() {
    removeBackKeyListener(QVBackKeyListeners::confirmExitApp());
}

void BackKeyListenerStack::subscribe() {
    // A repeated start changes nothing. Without a current runtime the field stays null, so a later
    // start can try again.
    if (runtime_) return;
    runtime_ = engine::Runtime::currentOrNull();
    if (!runtime_) return;
    auto& fan = KeyFanOut::fanOut();
    // The runtime listener is added for the first stack or when the runtime has changed; a second
    // stack on the same runtime just joins the list.
    if (fan.runtime != runtime_ || fan.started.empty()) {
        fan.runtime = runtime_;
        runtime_->addEventListener("key", fan.listener);
    }
    fan.started.push_back(this);
}

void BackKeyListenerStack::unsubscribe() {
    if (!runtime_) return;
    auto& fan = KeyFanOut::fanOut();
    fan.started.erase(std::remove(fan.started.begin(), fan.started.end(), this), fan.started.end());
    // The stored runtime is touched only if it is still the current one, since a replaced runtime
    // may be gone. The listener is removed with the last stack.
    if (fan.started.empty() && fan.runtime && engine::Runtime::currentOrNull() == fan.runtime) {
        fan.runtime->removeEventListener("key", fan.listener);
        fan.runtime = nullptr;
    }
    runtime_ = nullptr;
}

// An empty result lets the key go on to others, while true swallows it. Acting on "up" makes one
// press run the listener once.
Value BackKeyListenerStack::handleKey(const engine::TablePtr& event) {
    if (!event || event->get("phase") != Value("up")) return {};
    Value key = event->get("keyName");
    bool isBack = key == Value("back") || (key == Value("b") && platform().simulator);
    if (!isBack) return {};
    // A locked module or stack, like an empty one, swallows the key without running a listener.
    if (QVBackKeyListeners::isLocked()) return true;
    if (listeners.empty() || isLocked()) return true;
    // Keep the listener (and this stack) alive while it runs: it may remove itself.
    Value listener = listeners.front();
    auto self = weak_from_this().lock();
    try {
        listener.call();
    } catch (const std::exception& e) {
        // An exception is reported as a runtime event and goes no further, so the remaining stacks
        // still get the key.
        dispatchRuntimeEvent(engine::makeEvent("unhandledError", {{"errorMessage", std::string(e.what())},
                                                                  {"stackTrace", "back-key listener"}}));
    }
    return true;
}

// ---- the module ----------------------------------------------------------------------------

std::shared_ptr<BackKeyListenerStack> QVBackKeyListeners::new_() {
    auto stack = std::make_shared<BackKeyListenerStack>();
    // The callbacks are attached to the stack itself, so they hold it weakly; a strong capture
    // could keep the stack alive through its own callbacks.
    std::weak_ptr<BackKeyListenerStack> weak = stack;
    GameObjectCallbacks callbacks;
    callbacks.onStart = Value([weak](const engine::Args&) {
        if (auto self = weak.lock()) self->subscribe();
        return engine::Args{};
    });
    callbacks.onStop = Value([weak](const engine::Args&) {
        if (auto self = weak.lock()) self->unsubscribe();
        return engine::Args{};
    });
    QVGameObject::addFeaturesTo(*stack, callbacks);
    return stack;
}

BackKeyListenerStack& QVBackKeyListeners::getSharedInstance() {
    auto& stack = sharedStack();
    if (!stack) {
        stack = new_();
        // The start callback is what subscribes the stack, so merely creating it would receive no
        // keys. The returned reference holds until resetShared.
        stack->gameObject_start();
    }
    return *stack;
}

void QVBackKeyListeners::resetShared() {
    sharedStack().reset();
    moduleTrackers() = QVTracker();
    openedConfirmExitAlert() = false;
}

QVTracker& QVBackKeyListeners::moduleTrackers() {
    static QVTracker trackers;
    return trackers;
}

const Value& QVBackKeyListeners::confirmExitApp() {
    // One value serves the whole program, so the remove methods can find by equality what the add
    // methods put in.
    static const Value listener([](const engine::Args&) {
        showConfirmExit();
        return engine::Args{};
    });
    return listener;
}

bool& QVBackKeyListeners::openedConfirmExitAlert() {
    static bool opened = false;
    return opened;
}

} // namespace qv
