/*
 * Loads native plug-ins by name and calls their functions without letting a missing one stop the
 * program. loadPlugin always hands back something callable, if need be a substitute that only
 * logs, with a flag telling which it is. findPlugin returns nil instead, for callers with their
 * own fallback. call works on either result.
 */
#include "qvlibrary/QVNativePluginLoader.hpp"

#include "engine/core/Log.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <algorithm>

namespace qv {

engine::TablePtr QVNativePluginLoader::makeSubstitute(const std::string& pluginName,
                                                      const std::vector<std::string>& functions,
                                                      const std::vector<std::string>& maskedFunctions) {
    auto substitute = engine::Table::make();
    for (const auto& name : functions) {
        const bool masked = std::find(maskedFunctions.begin(), maskedFunctions.end(), name) != maskedFunctions.end();
        // The names are captured by value because the function lives on in the table after this
        // call. Masking covers the whole function: each argument is logged as ***, but their
        // number still shows. The empty result list makes callers see no answer.
        substitute->set(name, engine::Value([pluginName, name, masked](const engine::Args& args) {
                            std::string line = pluginName + ": Calling method '" + name + "': ";
                            for (const auto& arg : args)
                                line += "\t" + (masked ? std::string("***") : arg.toString());
                            engine::log::info(line);
                            return engine::Args{};
                        }));
    }
    return substitute;
}

std::pair<engine::Value, bool> QVNativePluginLoader::loadPlugin(const PluginRequest& request) {
    std::string error;
    std::optional<engine::Value> plugin;
    try {
        plugin = engine::plugins::load(request.plugin_name, &error);
    } catch (const std::exception& e) {
        // A throwing loader is treated like one that reports an error, so both end in the
        // substitute.
        error = e.what();
    }
    // A load that succeeds with a nil value also counts as missing.
    if (plugin && !plugin->isNil()) return {*plugin, false};

    const std::string message = "Error loading '" + request.plugin_name + "': " + error;
    // The error hit is sent only in debug mode, on a real device and once the global function
    // exists; in every other case the message goes to the console.
    if (configQV().debug && !platform().simulator && getGlobal(kQVSendErrorHit).isFunction())
        sendErrorHit(message);
    else
        engine::log::info(message);
    return {engine::Value(makeSubstitute(request.plugin_name, request.functions, request.maskedFunctions)), true};
}

engine::Value QVNativePluginLoader::findPlugin(const std::string& name, bool reportMissing) {
    std::optional<engine::Value> plugin;
    // Checking first avoids a load attempt for a name that is neither registered nor loaded. An
    // exception from the load itself leaves plugin empty and is reported as missing.
    if (engine::plugins::isRegistered(name) || engine::plugins::isLoaded(name)) {
        try {
            plugin = engine::plugins::load(name);
        } catch (const std::exception&) {
        }
    }
    if (plugin && !plugin->isNil()) return *plugin;
    if (reportMissing) engine::log::info("Native build: " + name + " missing.");
    return {};
}

engine::Args QVNativePluginLoader::call(const engine::Value& plugin, const std::string& function,
                                        const engine::Args& args) {
    engine::Value method;
    if (plugin.isTable()) method = plugin.asTable()->get(function);
    else if (plugin.isObject()) method = plugin.asObject()->get(function);
    // A nil plug-in or an unknown function name gives an empty list rather than an error. The
    // plug-in is not passed along: the function receives exactly args.
    if (!method.isFunction()) return {};
    return method.call(args);
}

std::pair<engine::Value, bool> QVNativePluginLoader::loadPlugin(const engine::TablePtr& request) {
    // A null request leaves the name and the function list empty and still goes through the typed
    // overload; entries of the list that are not strings are skipped.
    PluginRequest typed;
    if (request) {
        typed.plugin_name = request->get("plugin_name").stringOr("");
        if (auto list = request->get("functions").tableOr())
            for (const auto& name : list->listValues())
                if (name.isString()) typed.functions.push_back(name.asString());
    }
    return loadPlugin(typed);
}

} // namespace qv
