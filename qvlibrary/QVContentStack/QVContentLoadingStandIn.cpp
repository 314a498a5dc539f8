/*
 * Builds a content that blocks touch and, when started, arms one timer that closes it and reports
 * back. Control runs from module() through new_ to the lifecycle hooks, then from onStart to the
 * timer function, which closes the content through its stack. That closing leads back to onStop.
 */
#include "qvlibrary/QVContentStack/QVContentLoadingStandIn.hpp"

#include "qvlibrary/QVNonPreemptionManager.hpp"
#include "qvlibrary/QVTouchLocker.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

TablePtr QVContentLoadingStandIn::module() {
    static TablePtr record = QVContentStack::contentModule(
        [](const QVContentStackPtr& stack, const Args& a) -> engine::DisplayObjectPtr {
            return new_(stack, a.empty() ? nullptr : a[0].tableOr());
        });
    return record;
}

std::shared_ptr<QVContentLoadingStandIn> QVContentLoadingStandIn::new_(const QVContentStackPtr&,
                                                                       const TablePtr& params) {
    auto content = std::make_shared<QVContentLoadingStandIn>();
    content->params = params ? params : Table::make();
    QVTouchLocker::lockGlobalTouch(*content, QVTouchLocker::kDefaultLockMargin);
    addContentLifecycle(content, &QVContentLoadingStandIn::onStart, &QVContentLoadingStandIn::onStop);
    return content;
}

void QVContentLoadingStandIn::onStart(const QVContentStackPtr& contentStack) {
    active = true;
    Value time = params->get("loadingTime");
    if (time == Value(false)) return;
    // The timer function holds the stack and the content weakly, so a pending timer keeps neither
    // alive.
    std::weak_ptr<QVContentStack> weakStack = contentStack;
    std::weak_ptr<QVContentLoadingStandIn> weakSelf =
        std::static_pointer_cast<QVContentLoadingStandIn>(self());
    // Read once at the start: replacing the callback in params later does not affect a running
    // wait.
    Value callback = params->get("callback");
    startTimer(Value("loading"), time.numberOr(kDefaultLoadingTime),
               Value([weakStack, weakSelf, callback](const Args&) {
                   // Popping stops the content, which ends this timer and frees this function:
                   // everything used afterwards is taken out of it first.
                   Value done = callback;
                   auto self = weakSelf.lock();
                   auto stack = weakStack.lock();
                   // A pop runs onStop, which deactivates a second time; this is harmless because
                   // it only clears a flag.
                   if (self) self->deactivate();
                   if (stack && self) stack->popOrStopContent(self);
                   // Called last, so a callback that pushes the next content finds this one
                   // already popped, or marked and stopped if it was covered. It does not depend
                   // on the stack or content still existing.
                   if (done.isFunction()) done.call();
                   return Args{};
               }));
}

void QVContentLoadingStandIn::loadExtraContent(bool) {
    extraContentLoaded = true;
    if (QVNonPreemptionManager::isInTask()) QVNonPreemptionManager::checkPreemption();
}

} // namespace qv
