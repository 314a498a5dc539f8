/*
 * Registers recording plug-ins through QVAnalyticsPluginSubstitutes and replaces some of their
 * functions with ones that record the call and then work out an answer. The callbacks and the
 * values to answer with live in one program-wide State. Answers read it when they run, so it can
 * be filled before or after registration.
 */
#include "qvlibrary/QVPluginWrappers/QVBackEndPluginSubstitutes.hpp"

#include "engine/core/Json.hpp"
#include "qvlibrary/QVPluginWrappers/QVAnalyticsPluginSubstitutes.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <cmath>
#include <vector>

namespace qv {

using engine::Args;
using engine::Value;

namespace {

struct State {
    Value deferredLinkCallback;
    Value channelCallback;
    std::optional<std::string> channelContents;
    // Starts as an empty table because the getters use it without a null check; whoever assigns
    // another through tagValues() must not assign null.
    engine::TablePtr tagValues = engine::Table::make();
};
State& state() {
    static State s;
    return s;
}

using Answer = std::function<Args(const Args&)>;

// A plug-in value recording every call of `functions`; a function with an answer gives it.
void registerRecording(const std::string& plugin, const std::vector<std::string>& functions,
                       std::vector<std::pair<std::string, Answer>> answers = {}) {
    // Everything is captured by value, since the factory can run after the arguments of
    // registerAll's calls are gone.
    QVAnalyticsPluginSubstitutes::registerSubstitute(plugin, [plugin, functions, answers] {
        auto table = QVAnalyticsPluginSubstitutes::makeRecordingPlugin(plugin, functions);
        for (const auto& entry : answers) {
            const std::string& function = entry.first;
            const Answer& answer = entry.second;
            table->set(function, Value([plugin, function, answer](const Args& args) -> Args {
                           // Recorded before the answer runs, so calls made from inside an answer
                           // come later in the list.
                           QVAnalyticsPluginSubstitutes::record(plugin, function, args);
                           return answer(args);
                       }));
        }
        return Value(table);
    });
}

// A missing argument reads as nil, which spares the answers a check of the argument count.
Value argument(const Args& args, std::size_t index) {
    return index < args.size() ? args[index] : Value();
}

// The container's value of `key` when it has the type `kind` ("string", "number", "boolean").
Value tagOfType(const Args& args, std::string_view kind) {
    const Value value = state().tagValues->get(argument(args, 0));
    // Nothing is converted: for a stored number 5, a request for "string" gives nil, and getString
    // turns that into "".
    if (value.typeName() != kind) return {};
    // NaN and the infinities count as absent.
    if (value.isNumber() && !std::isfinite(value.asNumber())) return {};
    return value;
}

} // namespace

void QVBackEndPluginSubstitutes::registerAll() {
    registerRecording(kAppEventsPluginName, {"init", "logPurchase", "fetchDeferredAppLink", "track"},
                      {{"fetchDeferredAppLink", [](const Args& args) {
                            // Only kept here, not called; a second fetch replaces the first
                            // callback.
                            state().deferredLinkCallback = argument(args, 0);
                            return Args{};
                        }}});
    registerRecording(kOmniataPluginName,
                      {"init", "track", "trackLoad", "trackRevenue", "channel", "setChannelCallback",
                       "enablePushNotifications"},
                      {{"setChannelCallback",
                        [](const Args& args) {
                            // Calling this without an argument stores nil and so removes the
                            // handler.
                            state().channelCallback = argument(args, 0);
                            return Args{};
                        }},
                       {"channel", [](const Args&) {
                            // The service answers later, through the channel handler.
                            QVTimer::start(0, Value([](const Args&) -> Args {
                                               // Handler and contents are read when the timer
                                               // fires, so a change made after the request still
                                               // takes effect. The local copy keeps the handler
                                               // alive if it replaces itself or calls reset while
                                               // running.
                                               const Value handler = state().channelCallback;
                                               if (!handler.isFunction()) return {};
                                               const auto& contents = state().channelContents;
                                               // Unset contents call the handler with no argument
                                               // at all, whereas an empty text is passed on as one
                                               // argument.
                                               handler.call(contents ? Args{Value(*contents)} : Args{});
                                               return {};
                                           }));
                            return Args{};
                        }}});
    registerRecording(kAppTrackerPluginName, {"init", "logPurchase"},
                      {{"logPurchase", [](const Args&) { return Args{Value(true)}; }}});
    registerRecording(kFacebookInstallPluginName, {"registerInstall"});
    registerRecording(kTagsManagerPluginName, {"init", "getString", "getNumber", "getBoolean", "getTable", "pushValue"},
                      {{"init", [](const Args&) { return Args{Value(true)}; }},
                       {"getString",
                        [](const Args& args) {
                            const Value value = tagOfType(args, "string");
                            return Args{value.isNil() ? Value("") : value};
                        }},
                       {"getNumber", [](const Args& args) { return Args{tagOfType(args, "number")}; }},
                       {"getBoolean", [](const Args& args) { return Args{tagOfType(args, "boolean")}; }},
                       {"getTable", [](const Args& args) -> Args {
                            const Value value = state().tagValues->get(argument(args, 0));
                            if (!value.isTable()) return {};
                            const auto text = engine::json::encode(value);
                            // A table that cannot be encoded as JSON answers nil; a value that is
                            // no table answers nothing at all.
                            return {text ? Value(*text) : Value()};
                        }}});
}

void QVBackEndPluginSubstitutes::reset() {
    // Registrations stay in place. The tag table is a new one, so a pointer copied from
    // tagValues() earlier no longer feeds the getters, and a channel answer still waiting finds no
    // handler.
    state() = State{};
}

bool QVBackEndPluginSubstitutes::deliverDeferredAppLink(const Value& link) {
    // The callback stays kept after the call, so further links can be delivered to it.
    const Value callback = state().deferredLinkCallback;
    if (!callback.isFunction()) return false;
    callback.call(link.isNil() ? Args{} : Args{link});
    return true;
}

std::optional<std::string>& QVBackEndPluginSubstitutes::channelContents() {
    // A writable reference into the shared state: assigning to it sets the answer for later
    // requests and for those still waiting on their timer.
    return state().channelContents;
}

engine::TablePtr& QVBackEndPluginSubstitutes::tagValues() {
    return state().tagValues;
}

} // namespace qv
