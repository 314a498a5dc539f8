/*
 * Puts factories in the engine's plug-in registry that build tables of recording functions. Calls
 * on those tables end in record(), which prints a line and appends to one list for the whole
 * program, read back through calls() and callsOf(). A second shared set remembers the names
 * registered here, so that unregisterAll leaves other plug-ins alone.
 */
#include "qvlibrary/QVPluginWrappers/QVAnalyticsPluginSubstitutes.hpp"

#include "engine/core/Log.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/QVCrashlytics.hpp"

#include <memory>
#include <set>

namespace qv {

using engine::Args;
using engine::Value;

namespace {

// Built on first use, so it is ready even for a call made while other static objects are being
// initialised.
std::vector<RecordedPluginCall>& callList() {
    static std::vector<RecordedPluginCall> list;
    return list;
}
// Holds a name only when registerSubstitute itself made the registration.
std::set<std::string>& registeredHere() {
    static std::set<std::string> names;
    return names;
}

constexpr std::size_t kMaxRecordedCalls = 10000;

const std::vector<std::string> kCrashFunctions = {
    "init", "log", "setString", "setBool", "setFloat", "setInt", "setUserIdentifier", "setUserName",
    "setUserEmail", "logScriptException", "crash"};
const std::vector<std::string> kTrackerFunctions = {
    "newTracker", "setScreenName", "sendViewHit", "dispatchLocalHits", "isDryRunEnabled", "setDryRun",
    "setLocalDispatchPeriod", "setAppOptOut", "setSampleRate", "setSessionTimeout", "sendSocialHit",
    "sendTimingHit", "sendEventHit", "sendPurchaseHit", "sendErrorHit"};
const std::vector<std::string> kEngineAnalyticsFunctions = {"init", "logEvent"};

// The factory captures copies of the name and the function list, because it may run long after
// this call has returned.
void registerOnce(const std::string& name, const std::vector<std::string>& functions) {
    QVAnalyticsPluginSubstitutes::registerSubstitute(name, [name, functions] {
        auto plugin = QVAnalyticsPluginSubstitutes::makeRecordingPlugin(name, functions);
        // This replaces the plain recording function of the same name, so it has to call record
        // itself or the call would be absent from the list.
        if (name == kGoogleAnalyticsPluginName)
            plugin->set("isDryRunEnabled", Value([](const Args& args) -> Args {
                            QVAnalyticsPluginSubstitutes::record(kGoogleAnalyticsPluginName, "isDryRunEnabled", args);
                            return {Value(false)};
                        }));
        return Value(plugin);
    });
}

} // namespace

engine::TablePtr QVAnalyticsPluginSubstitutes::makeRecordingPlugin(const std::string& plugin,
                                                                   const std::vector<std::string>& functions) {
    auto table = engine::Table::make();
    for (const auto& function : functions)
        table->set(function, Value([plugin, function](const Args& args) -> Args {
                       record(plugin, function, args);
                       return {};
                   }));
    return table;
}

void QVAnalyticsPluginSubstitutes::registerAll() {
    registerOnce(kCrashlyticsPluginName, kCrashFunctions);
    registerOnce(kGoogleAnalyticsPluginName, kTrackerFunctions);
    registerOnce(kEngineAnalyticsPluginName, kEngineAnalyticsFunctions);
}

void QVAnalyticsPluginSubstitutes::registerSubstitute(const std::string& name, engine::plugins::Factory factory) {
    // A plug-in that is already there wins, and its name stays out of the set; unregisterAll
    // therefore cannot remove it.
    if (engine::plugins::isRegistered(name)) return;
    engine::plugins::registerPlugin(name, std::move(factory));
    registeredHere().insert(name);
}

void QVAnalyticsPluginSubstitutes::unregisterAll() {
    for (const auto& name : registeredHere())
        engine::plugins::unregisterPlugin(name);
    // Emptied so that a second unregisterAll does not take away a plug-in registered elsewhere
    // under one of these names in the meantime.
    registeredHere().clear();
}

void QVAnalyticsPluginSubstitutes::record(const std::string& plugin, const std::string& function,
                                          const Args& args) {
    // Tracking ids, keys, application ids and user fields print as "***".
    static const std::set<std::string> masked = {"newTracker", "init", "setUserIdentifier", "setUserName",
                                                 "setUserEmail", "registerInstall"};
    // The choice goes by function name alone, for any plug-in, and hides every argument: init with
    // two arguments prints as init(***, ***). Only the printed line is masked; the list keeps the
    // real arguments. A new function that takes a key or user data must be added to the set above.
    const bool hide = masked.count(function) > 0;
    std::string line = plugin + "." + function + "(";
    for (std::size_t i = 0; i < args.size(); ++i)
        line += (i ? ", " : "") + (hide ? std::string("***") : args[i].toString());
    engine::log::debug(line + ")");
    // A long session keeps only the latest calls.
    auto& list = callList();
    // At 10000 entries the oldest 1000 go at once, and the new call makes 9001. Dropping a block
    // means the remaining entries are shifted once per 1000 calls and not on each one.
    if (list.size() >= kMaxRecordedCalls)
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(kMaxRecordedCalls / 10));
    list.push_back({plugin, function, args});
}

const std::vector<RecordedPluginCall>& QVAnalyticsPluginSubstitutes::calls() {
    // This is the live list: a later record or clearCalls can invalidate references to its
    // entries. Use callsOf, which copies, to keep calls for longer.
    return callList();
}

std::vector<RecordedPluginCall> QVAnalyticsPluginSubstitutes::callsOf(const std::string& plugin) {
    std::vector<RecordedPluginCall> out;
    for (const auto& call : callList())
        if (call.plugin == plugin) out.push_back(call);
    return out;
}

void QVAnalyticsPluginSubstitutes::clearCalls() {
    callList().clear();
}

} // namespace qv
