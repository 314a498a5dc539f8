/*
 * Passes event hits and logged events to the function installed in one of two process-wide slots.
 * The slot is read at the moment of the call, so a replacement takes effect from the next call on.
 * With an empty slot the call only prints, and only under the debug flag; a standard exception
 * from the installed function ends as a warning.
 */
#include "qvlibrary/QVAnalyticsCalls.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <exception>

namespace qv {

namespace {
EventHitFunction& eventHitFunction() {
    static EventHitFunction function;
    return function;
}
LogEventFunction& logEventFunction() {
    static LogEventFunction function;
    return function;
}
} // namespace

EventHitFunction setEventHitFunction(EventHitFunction function) {
    // The old function is moved out before the slot is overwritten, so a caller can restore it
    // later by passing it in again.
    auto previous = std::move(eventHitFunction());
    eventHitFunction() = std::move(function);
    return previous;
}

LogEventFunction setLogEventFunction(LogEventFunction function) {
    auto previous = std::move(logEventFunction());
    logEventFunction() = std::move(function);
    return previous;
}

void sendEventHit(const std::string& category, const std::string& action, const std::string& label,
                  const engine::Value& value) {
    try {
        if (eventHitFunction()) {
            eventHitFunction()(category, action, label, value);
        } else if (configQV().debug) {
            engine::log::debug("Event hit : " + category + " / " + action + " / " + label);
        }
    } catch (const std::exception& e) {
        engine::log::warning(std::string("Event hit failed : ") + e.what());
    }
}

void logEvent(const std::string& name, const engine::TablePtr& parameters) {
    try {
        if (logEventFunction()) {
            logEventFunction()(name, parameters);
        } else if (configQV().debug) {
            // Parameters that cannot be encoded print as {}, so the event name still shows.
            auto text = engine::json::encode(engine::Value(parameters));
            engine::log::debug("Log event : " + name + " " + text.value_or("{}"));
        }
    } catch (const std::exception& e) {
        engine::log::warning(std::string("Log event failed : ") + e.what());
    }
}

} // namespace qv
