/*
 * Passes scheduling and cancelling to one back end, chosen on first use and kept until reload. The
 * back end is the plug-in, a table over the Windows Phone bridge, or nil. The first two have the
 * same function names, so the calls do not need to know which one is in place.
 */
#include "qvlibrary/QVNativeLocalNotifications.hpp"

#include "engine/core/Log.hpp"
#include "engine/services/Device.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVNativePluginLoader.hpp"
#include "qvlibrary/QVWPWrappers/WPLocalNotifications.hpp"

#include <cstdio>
#include <optional>

namespace qv {

namespace {

constexpr const char* kPluginName = "QVNNativeLocalNotifications";

// Two levels of absence: an empty optional means no lookup has been made, while a nil value inside
// it means the lookup found no back end and is not repeated.
std::optional<engine::Value>& backend() {
    static std::optional<engine::Value> plugin;
    return plugin;
}

// The bridge's scheduler, in the shape of the plug-in.
engine::Value windowsPhoneBackend() {
    using engine::Args;
    // Reads a missing argument as nil, as when cancelNotification is called without arguments. The
    // closures below capture this helper by copy because they outlive the function.
    auto arg = [](const Args& a, std::size_t i) { return i < a.size() ? a[i] : engine::Value(); };
    return engine::Value(engine::Table::of(
        {{"scheduleNotification", engine::Value([arg](const Args& a) {
              return Args{WPLocalNotifications::scheduleNotification(arg(a, 0), arg(a, 1).tableOr())};
          })},
         {"cancelNotification",
          engine::Value([arg](const Args& a) { return Args{WPLocalNotifications::cancelNotification(arg(a, 0))}; })}}));
}

const engine::Value& loaded() {
    // Relies on reload filling the optional in every branch; otherwise the dereference below would
    // have no value to read.
    if (!backend()) QVNativeLocalNotifications::reload();
    return *backend();
}

} // namespace

void QVNativeLocalNotifications::reload() {
    auto [plugin, substitute] =
        QVNativePluginLoader::loadPlugin(PluginRequest{kPluginName, {"scheduleNotification", "cancelNotification"}});
    if (substitute && platform().winphone) {
        backend() = windowsPhoneBackend();
    } else if (substitute) {
        engine::log::info(std::string("QVNativeLocalNotifications - native plugin ") + kPluginName + " is missing");
        // The loader's logging substitute is discarded on purpose: it is a table and so truthy,
        // and keeping it would make isAvailable report a back end that does nothing.
        backend() = engine::Value();
    } else {
        backend() = plugin;
    }
}

engine::Value QVNativeLocalNotifications::scheduleNotification(const engine::Value& first,
                                                               const engine::TablePtr& options) {
    if (!loaded().truthy()) return {};
    const auto result = QVNativePluginLoader::call(loaded(), "scheduleNotification", {first, engine::Value(options)});
    // A function that returns no results, or is absent from the back end, gives an empty list,
    // which becomes nil here.
    return result.empty() ? engine::Value() : result[0];
}

engine::Value QVNativeLocalNotifications::cancelNotification() {
    if (!loaded().truthy()) return {};
    const auto result = QVNativePluginLoader::call(loaded(), "cancelNotification");
    return result.empty() ? engine::Value() : result[0];
}

bool QVNativeLocalNotifications::isAvailable() {
    if (!loaded().truthy()) return false;
    if (platform().android) return engine::device::androidApiLevel() >= 21;
    return true;
}

} // namespace qv
