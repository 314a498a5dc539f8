#pragma once
// The protected call: runs a function and, when it throws, dispatches the program-wide event
// "unhandledError" {errorMessage, stackTrace, safeCall = true} and gives nothing back.

#include "engine/core/Value.hpp"

#include <functional>
#include <optional>
#include <string>

namespace qv {

/// All results of `function(args...)`; on an exception (or when `function` is not a function)
/// the "unhandledError" event is dispatched and the result is empty. Never throws.
engine::Args safeCall(const engine::Value& function, const engine::Args& args = {});

/// The same for a function already taken out of its value, by a caller that holds it while it
/// runs (a notification pass calling one method for many observers).
engine::Args safeCallFunction(const engine::Function& function, const engine::Args& args);

/// The same for a C++ callable: true when it returned, false when it threw.
bool safeInvoke(const std::function<void()>& function);

/// Dispatches the "unhandledError" event of a protected call that failed with `message`.
void reportUnhandledError(const std::string& message, const std::string& stackTrace);

} // namespace qv
