/*
 * Looks up the current runtime afresh on each use and gives nil or false when there is none, so
 * callers need no check of their own. A listener stays with the runtime that was current when it
 * was added; after a change of runtime, removal asks the new one.
 */
#include "qvlibrary/QVWPWrappers/WPBridge.hpp"

#include "engine/display/Runtime.hpp"

namespace qv {

using engine::Table;
using engine::Value;

Value WPBridge::call(const std::string& name, const engine::TablePtr& fields) {
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    if (!runtime) return {};
    auto event = Table::make();
    if (fields)
        for (const auto& entry : *fields) event->set(entry.first, entry.second);
    // Set after the copied fields, so a field called "name" cannot replace the event's own name.
    event->set("name", name);
    return runtime->dispatchEvent(event);
}

bool WPBridge::listen(const std::string& name, const Value& listener) {
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    if (!runtime) return false;
    runtime->addEventListener(name, listener);
    return true;
}

bool WPBridge::unlisten(const std::string& name, const Value& listener) {
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    return runtime && runtime->removeEventListener(name, listener);
}

} // namespace qv
