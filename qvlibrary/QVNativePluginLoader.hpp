#pragma once
// Native plug-ins by name, with a logging substitute when one is missing, so callers never test
// for the plug-in themselves.

#include "engine/core/Value.hpp"

#include <string>
#include <utility>
#include <vector>

namespace qv {

struct PluginRequest {
    std::string plugin_name;            ///< the name the native build registers the plug-in under
    std::vector<std::string> functions; ///< the operations the substitute must offer
    /// Operations whose arguments (ids, keys, user fields) the substitute prints as "***".
    std::vector<std::string> maskedFunctions = {};
};

struct QVNativePluginLoader {
    /// The plug-in and false when it loads; otherwise the substitute and true. A failed load
    /// prints "Error loading '<name>': <error>" (sent as an error hit instead in a debug build on
    /// a device, once the error-hit function exists). Never throws.
    static std::pair<engine::Value, bool> loadPlugin(const PluginRequest& request);
    /// The same with the request as a record {plugin_name, functions}.
    static std::pair<engine::Value, bool> loadPlugin(const engine::TablePtr& request);
    /// A record with one function per name; each prints
    /// "<plugin>: Calling method '<name>': " followed by its arguments, tab-separated (each "***"
    /// for a function of `maskedFunctions`), and gives nothing.
    static engine::TablePtr makeSubstitute(const std::string& pluginName,
                                           const std::vector<std::string>& functions,
                                           const std::vector<std::string>& maskedFunctions = {});
    /// The native module of that name when the build has it (registered or already loaded), else
    /// nil (no substitute), printing "Native build: <name> missing." then when `reportMissing`.
    static engine::Value findPlugin(const std::string& name, bool reportMissing = false);
    /// Calls the plug-in's function `function` (a plug-in is a table of functions or an engine
    /// object) with `args` and gives its results; nothing when it has no such function.
    static engine::Args call(const engine::Value& plugin, const std::string& function,
                             const engine::Args& args = {});
};

} // namespace qv
