/*
 * Builds the placeholder and runs its life as a chain of callbacks. The start hook fades it in, a
 * touch that begins on it calls `finish`, and the end of the fade-out takes it off the stack.
 * `active` pairs adding the touch listener with removing it, and the callbacks hold the content
 * and its stack weakly.
 */
#include "qvlibrary/QVDefaultContent.hpp"

#include "engine/display/Text.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTouchLocker.hpp"
#include "qvlibrary/QVTransition.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

TablePtr QVDefaultContent::module() {
    static TablePtr record = QVContentStack::contentModule(
        [](const QVContentStackPtr& stack, const Args&) -> engine::DisplayObjectPtr { return new_(stack); });
    return record;
}

std::shared_ptr<QVDefaultContent> QVDefaultContent::new_(const QVContentStackPtr&) {
    auto content = std::make_shared<QVDefaultContent>();
    content->setVisible(false);
    content->setAlpha(0);
    content->square = engine::newRect(content.get(), centerX(), centerY(), 100, 100);
    content->square->setFillColor(engine::Color{0.75f, 0.25f, 1.0f, 0.75f});
    engine::TextOptions text;
    text.text = "ContentStack\nDefault Content";
    text.x = centerX();
    text.y = centerY();
    text.width = 100;
    text.font = "Helvetica";
    text.fontSize = 10;
    text.align = engine::TextAlign::Center;
    content->label = engine::newText(content.get(), text);

    // The content stores this listener in its own field, so a strong pointer here would form a
    // cycle and the content would never be freed.
    std::weak_ptr<QVDefaultContent> weak = content;
    content->touchListener_ = Value([weak](const Args& a) {
        auto self = weak.lock();
        auto event = a.empty() ? nullptr : a[0].tableOr();
        if (!self || !event || event->get("phase") != Value("began")) return Args{};
        self->finish({Value(self->currentContentStack.lock())});
        return Args{Value(true)};
    });
    addContentLifecycle(content, &QVDefaultContent::onStart, &QVDefaultContent::onStop);
    return content;
}

void QVDefaultContent::onStart(const QVContentStackPtr& contentStack) {
    active = true;
    std::weak_ptr<QVContentStack> weakStack = contentStack;
    if (contentStack) QVTouchLocker::lockGlobalTouch(*contentStack, QVTouchLocker::kDefaultLockMargin);
    setVisible(true);
    // Serves as both onComplete and onCancel, so a fade that is cut short still releases the touch
    // lock taken above.
    Value unlock([weakStack](const Args&) {
        if (auto stack = weakStack.lock()) QVTouchLocker::unlockTouch(*stack);
        return Args{};
    });
    transitionTo(Value(self()), Table::of({{"alpha", 1}, {"onComplete", unlock}, {"onCancel", unlock}}));
    addEventListener("touch", touchListener_);
}

void QVDefaultContent::deactivate() {
    // Makes a repeated call harmless: `finish` deactivates first, and `onStop` comes here again
    // when the content leaves the stack.
    if (!active) return;
    active = false;
    removeEventListener("touch", touchListener_);
}

void QVDefaultContent::finish(const Args& args) {
    QVContentStackPtr contentStack = args.empty() ? nullptr : args[0].asObjectOf<QVContentStack>();
    // Without a stack in the arguments, the content falls back on the one it currently belongs to.
    if (!contentStack) contentStack = currentContentStack.lock();
    // Comes before the fade, so that further touches on the fading square do not start `finish`
    // again.
    deactivate();
    std::weak_ptr<QVContentStack> weakStack = contentStack;
    std::weak_ptr<QVDefaultContent> weakSelf = std::static_pointer_cast<QVDefaultContent>(self());
    if (contentStack) QVTouchLocker::lockGlobalTouch(*contentStack, QVTouchLocker::kDefaultLockMargin);
    Value done([weakStack, weakSelf](const Args&) {
        auto self = weakSelf.lock();
        if (self) self->setVisible(false);
        if (auto stack = weakStack.lock()) {
            QVTouchLocker::unlockTouch(*stack);
            // The content may have left the stack while it was fading, so it is popped only if the
            // stack still holds it.
            if (self && stack->getIndexOfContent(self)) stack->popOrStopContent(self);
        }
        return Args{};
    });
    transitionTo(Value(self()), Table::of({{"alpha", 0}, {"onComplete", done}, {"onCancel", done}}));
}

void QVDefaultContent::onStop() {
    deactivate();
    active = false;
}

} // namespace qv
