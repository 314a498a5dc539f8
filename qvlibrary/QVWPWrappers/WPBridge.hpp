#pragma once
// The bridge to a Windows Phone app's native side: named runtime events of the engine.
//
// A call dispatches a runtime event {name, fields...} to the current runtime's listeners, where
// the native side listens; the first true value a listener returns is the call's answer (nil when
// none answers, or without a runtime). A report is a runtime event the native side dispatches; the
// bridge modules listen for it by name with `listen`. On a desktop nothing listens unless a test
// plays the native side.

#include "engine/core/Value.hpp"

#include <string>

namespace qv {

struct WPBridge {
    /// Dispatches the call `name` with the fields of `fields` (copied; may be null) and gives the
    /// native side's answer.
    static engine::Value call(const std::string& name, const engine::TablePtr& fields = nullptr);
    /// Adds a listener of the report `name` to the current runtime; it receives the whole event
    /// record. False without a runtime.
    static bool listen(const std::string& name, const engine::Value& listener);
    /// Removes a listener `listen` added to the current runtime; false when it was not listening.
    static bool unlisten(const std::string& name, const engine::Value& listener);
};

} // namespace qv
