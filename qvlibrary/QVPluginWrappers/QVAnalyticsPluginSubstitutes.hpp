#pragma once
// Desktop substitutes of the analytics plug-ins a native build carries: the crash-reporting
// plug-in "plugin.crashlytics", the tracker plug-in "QVNGoogleAnalytics" and the engine's
// analytics library "analytics". Registered in the engine's plug-in registry, each records every
// call (plug-in, function, arguments) in one program-wide list, in call order, and prints it at
// debug level with tracking ids, keys and user fields as "***". The tracker substitute answers isDryRunEnabled with false; every other call
// answers nothing.
//
// The list also takes the calls of the desktop web-analytics client package that the Windows
// Phone tracker works over (see QVGAWrapper).

#include "engine/core/Value.hpp"
#include "engine/services/Plugins.hpp"

#include <string>
#include <vector>

namespace qv {

/// The engine's analytics library as a plug-in name (init(key), logEvent(name, parameters)).
inline constexpr const char* kEngineAnalyticsPluginName = "analytics";
inline constexpr const char* kGoogleAnalyticsPluginName = "QVNGoogleAnalytics";

struct RecordedPluginCall {
    std::string plugin;
    std::string function;
    engine::Args args;
};

struct QVAnalyticsPluginSubstitutes {
    /// Registers the three substitutes, each only when no plug-in of its name is registered.
    static void registerAll();
    /// Takes the registrations away again (only the substitutes made here and through
    /// registerSubstitute).
    static void unregisterAll();
    /// Registers another desktop substitute under `name` when no plug-in of that name is
    /// registered; unregisterAll takes it away with the others.
    static void registerSubstitute(const std::string& name, engine::plugins::Factory factory);

    /// Appends one call to the list.
    static void record(const std::string& plugin, const std::string& function, const engine::Args& args);
    /// Every call recorded, in order (a long session keeps the latest 10000 or so).
    static const std::vector<RecordedPluginCall>& calls();
    /// The calls of one plug-in, in order.
    static std::vector<RecordedPluginCall> callsOf(const std::string& plugin);
    static void clearCalls();

    /// A substitute plug-in value: a table with one recording function per name.
    static engine::TablePtr makeRecordingPlugin(const std::string& plugin, const std::vector<std::string>& functions);
};

} // namespace qv
