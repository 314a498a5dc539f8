/*
 * Keeps one content stack in a function-local slot: the first get fills and starts it, and reset
 * stops it and empties the slot.
 */
#include "qvlibrary/QVInternals/ContentStackSingleton.hpp"

#include "qvlibrary/QVGlobals.hpp"

namespace qv {

namespace {
QVContentStackPtr& shared() {
    static QVContentStackPtr stack;
    return stack;
}
} // namespace

std::string ContentStackSingleton::modulePath() {
    return configQV().libPath + "QVInternals.ContentStackSingleton";
}

QVContentStackPtr ContentStackSingleton::get() {
    auto& stack = shared();
    if (!stack) {
        stack = QVContentStack::new_();
        stack->gameObject_start();
    }
    return stack;
}

void ContentStackSingleton::registerModule(ModuleRegistry& registry) {
    // A loader already registered under this path is kept. The stack is made at first load, not
    // here.
    if (registry.hasLoader(modulePath())) return;
    registry.registerModule(modulePath(), [](const std::string&) { return engine::Value(get()); });
}

void ContentStackSingleton::reset() {
    auto& stack = shared();
    if (stack) stack->gameObject_stop();
    stack.reset();
}

} // namespace qv
