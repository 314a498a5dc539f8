#pragma once
// The analytics calls that library units make (event hits and logged events), routed through
// replaceable function objects, so the units need not load the analytics facade. The facade
// (QVAnalytics) installs its own functions when it loads, unless a recorder is in place; before
// that an event hit or a logged event is only printed in debug builds. Tests install a recorder.

#include "engine/core/Value.hpp"

#include <functional>
#include <string>

namespace qv {

/// (category, action, label, value)
using EventHitFunction = std::function<void(const std::string& category, const std::string& action,
                                            const std::string& label, const engine::Value& value)>;
/// (event name, parameters)
using LogEventFunction = std::function<void(const std::string& name, const engine::TablePtr& parameters)>;

/// Replaces the event-hit function (null restores the default); gives the previous one.
EventHitFunction setEventHitFunction(EventHitFunction function);
/// Replaces the logged-event function (null restores the default); gives the previous one.
LogEventFunction setLogEventFunction(LogEventFunction function);

/// Sends an event hit. Never throws.
void sendEventHit(const std::string& category, const std::string& action, const std::string& label,
                  const engine::Value& value = {});
/// Logs an analytics event with its parameters. Never throws.
void logEvent(const std::string& name, const engine::TablePtr& parameters);

} // namespace qv
