/*
 * Lifts a text field out of its parent onto a dimmed popup and holds input locks while the popup
 * animates. new_ builds the popup and wires its start, stop and back-key callbacks through weak
 * pointers; onStart learns the content stack, takes the locks and starts the move, whose end or
 * cancellation releases them. The back key leads to finish, which fades the popup and asks the
 * stack to remove it; onStop clears what is left. The active flag, set by onStart and dropped by
 * finish and onStop, tells late callbacks whether the popup is still in use.
 */
#include "qvlibrary/QVTextField/QVTextFieldInputHighlightPopup.hpp"

#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTouchLocker.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// A token object of its own per popup (held by the popup).
class LockToken : public engine::Object {
public:
    std::string_view typeName() const override { return "QVTextFieldInputHighlightPopupToken"; }
};

// One listener is built on first use and shared by both background events of all popups; its true
// answer marks the event as handled.
const Value& swallow() {
    static const Value listener([](const Args&) { return Args{true}; });
    return listener;
}

} // namespace

const TablePtr& QVTextFieldInputHighlightPopup::module() {
    static const TablePtr m = QVContentStack::contentModuleOf<QVTextFieldInputHighlightPopup>();
    return m;
}

// The stack argument is ignored here: contentStack stays empty until onStart receives the stack.
// Null params count as an empty table, which gives a popup without a field.
std::shared_ptr<QVTextFieldInputHighlightPopup>
QVTextFieldInputHighlightPopup::new_(const QVContentStackPtr&, const TablePtr& givenParams) {
    TablePtr params = givenParams ? givenParams : Table::make();
    auto popup = std::make_shared<QVTextFieldInputHighlightPopup>();
    popup->highlightTextFieldParams = params->get("highlightTextFieldParams").tableOr(Table::make());
    popup->onStartCallback = params->get("onStartCallback");
    popup->backKeyListenerLockTracker = Value(std::make_shared<LockToken>());

    // Centred on the screen, the extra 20 and 8 reach 10 past the left and right edges and 4 past
    // the top and bottom.
    popup->background = std::make_shared<engine::Rect>(screenWidth() + 20, screenHeight() + 8);
    popup->background->setPosition(centerX(), centerY());
    popup->background->setFillColor({0, 0, 0});
    popup->background->setAlpha(0.8);
    popup->background->addEventListener("touch", swallow());
    popup->background->addEventListener("tap", swallow());
    popup->insert(popup->background);

    if (auto field = params->get("textField").asObjectOf<QVTextField>()) {
        popup->textField = field;
        // Read while the field is still in its old parent, because insert moves it into the
        // popup's coordinate space. A field at (10, 20) in an unscaled group at (100, 200) gets
        // (110, 220) and so does not jump.
        engine::Point at = field->localToContent(0, 0);
        field->setPosition(at.x, at.y);
        popup->insert(field);
    }

    // The popup owns the callbacks below, so a shared pointer captured in them would form a cycle
    // and keep it alive.
    std::weak_ptr<QVTextFieldInputHighlightPopup> weak = popup;
    popup->backKeyListener = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->finish();
        return Args{true};
    });
    GameObjectCallbacks callbacks;
    callbacks.onStart = Value([weak](const Args& a) {
        // The first argument is dropped, so a stack passed second arrives in onStart as args[0].
        // The empty check keeps the range from starting past the end.
        if (auto self = weak.lock()) self->onStart(Args(a.begin() + (a.empty() ? 0 : 1), a.end()));
        return Args{};
    });
    callbacks.onStop = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->onStop();
        return Args{};
    });
    QVGameObject::addFeaturesTo(
        *popup, callbacks,
        GameObjectNotifications::fromTable(params->get("gameObjectNotifications").tableOr()));
    return popup;
}

void QVTextFieldInputHighlightPopup::lock() {
    if (auto stack = contentStack.lock())
        QVTouchLocker::lockGlobalTouch(*stack, QVTouchLocker::kDefaultLockMargin);
    QVBackKeyListeners::lock(backKeyListenerLockTracker);
}

// contentStack must still be set when this runs, or the touch unlock is skipped; the back key is
// released with the same token that lock() used.
void QVTextFieldInputHighlightPopup::unlock() {
    if (auto stack = contentStack.lock()) QVTouchLocker::unlockTouch(*stack);
    QVBackKeyListeners::unlock(backKeyListenerLockTracker);
}

void QVTextFieldInputHighlightPopup::onStart(const Args& args) {
    if (!args.empty())
        if (auto stack = args[0].asObjectOf<QVContentStack>()) contentStack = stack;
    currentContentStack = contentStack;
    active = true;
    lock();
    QVBackKeyListeners::insertBackKeyListener(backKeyListener, 1);

    std::weak_ptr<QVTextFieldInputHighlightPopup> weak =
        std::static_pointer_cast<QVTextFieldInputHighlightPopup>(self());
    auto released = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->unlock();
        return Args{};
    });
    background->setAlpha(1);
    transitionTo(Value(background), Table::of({{"alpha", 0.8}, {"time", 160}}), "backgroundAlpha");
    // Without a field there is no move whose end could release the locks, so they go at once and
    // onStartCallback is not called.
    if (!textField) {
        unlock();
        return;
    }
    const double time = highlightTextFieldParams->get("animationTime").numberOr(160);
    transitionTo(
        Value(std::static_pointer_cast<engine::DisplayObject>(textField)),
        Table::of({{"x", highlightTextFieldParams->get("textFieldXPosition").numberOr(centerX())},
                   {"y", highlightTextFieldParams->get("textFieldYPosition").numberOr(screenTop() + 100)},
                   {"time", time},
                   {"transition", "outCirc"},
                   {"onComplete", Value([weak](const Args&) {
                        auto self = weak.lock();
                        if (!self) return Args{};
                        // If finish or onStop ran before the move ended, the callback is skipped
                        // but the unlock still happens. The callback runs before the unlock, so
                        // input is still blocked while it works.
                        if (self->active && self->onStartCallback.isFunction())
                            self->onStartCallback.call(
                                {Value(std::static_pointer_cast<engine::DisplayObject>(self->textField))});
                        self->unlock();
                        return Args{};
                    })},
                   {"onCancel", released}}),
        "textFieldTransition");
}

void QVTextFieldInputHighlightPopup::finish(const Args&) {
    // Lets one call through per start: a second call during the fade, or one after onStop, returns
    // here.
    if (!active) return;
    active = false;
    lock();
    std::weak_ptr<QVTextFieldInputHighlightPopup> weak =
        std::static_pointer_cast<QVTextFieldInputHighlightPopup>(self());
    // Fading the popup rather than the background takes the field along with it.
    transitionTo(Value(self()),
                 Table::of({{"alpha", 0},
                            {"time", 160},
                            {"onComplete", Value([weak](const Args&) {
                                 auto self = weak.lock();
                                 if (!self) return Args{};
                                 self->unlock();
                                 if (auto stack = self->contentStack.lock())
                                     stack->popOrStopContent(self->self());
                                 return Args{};
                             })},
                            {"onCancel", Value([weak](const Args&) {
                                 if (auto self = weak.lock()) self->unlock();
                                 return Args{};
                             })}}),
                 "popupAlpha");
}

void QVTextFieldInputHighlightPopup::onStop() {
    active = false;
    // Locks held by a transition that the stop cancels are released by its onCancel; release
    // them here too, so nothing is left behind whatever the order.
    unlock();
    // Reset after unlock(), which needs the stack to release its touch lock.
    contentStack.reset();
    currentContentStack.reset();
    QVBackKeyListeners::removeBackKeyListener(backKeyListener);
    // The field no longer has a holder once the popup has stopped.
    if (textField && textField->textField) textField->textField->remove("textFieldInputHolder");
}

} // namespace qv
