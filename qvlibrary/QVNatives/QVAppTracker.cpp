/*
 * Keeps one process-wide plug-in reference, starts the plug-in with its key and store id, and
 * reports purchases to it under shortened product ids. load fills the state and installs
 * logPurchase as the shop's purchase function; reset undoes both, after which load may run again.
 * Until load has found a plug-in, logPurchase answers false.
 */
#include "qvlibrary/QVNatives/QVAppTracker.hpp"

#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNativePluginLoader.hpp"
#include "qvlibrary/QVPluginWrappers/QVBackEndPluginSubstitutes.hpp"
#include "qvlibrary/QVPurchaseAnalyticsCalls.hpp"
#include "qvlibrary/QVRequire.hpp"

#include <optional>

namespace qv {

using engine::Value;

namespace {
constexpr std::size_t kMaxProductIdLength = 45;

struct State {
    bool loaded = false;
    Value plugin;
};
State& state() {
    static State s;
    return s;
}
} // namespace

void QVAppTracker::load() {
    auto& s = state();
    if (s.loaded) return;
    s.loaded = true;
    s.plugin = QVNativePluginLoader::findPlugin(kAppTrackerPluginName);
    if (!s.plugin.isNil() && !configQV().debug) {
        const engine::TablePtr config = requireConfig("QVAnalyticsConfig");
        const Value devKey = config ? config->get("appTrackerDevKey") : Value();
        QVNativePluginLoader::call(s.plugin, "init",
                                   {devKey, configQV().appstoreID ? Value(*configQV().appstoreID) : Value()});
    }
    // Installed even when the plug-in is missing or the build is a debug one; logPurchase then
    // answers false by itself.
    setAppTrackerPurchaseFunction(&QVAppTracker::logPurchase);
}

void QVAppTracker::reset() {
    // The function is taken out only after a load, so a reset before load leaves the shop's
    // setting alone.
    if (state().loaded) setAppTrackerPurchaseFunction(nullptr);
    state() = State{};
}

bool QVAppTracker::logPurchase(const std::string& productId, double price, const std::string& currencyCode) {
    const Value& plugin = state().plugin;
    if (plugin.isNil() || configQV().debug) return false;
    const engine::Args answer = QVNativePluginLoader::call(
        plugin, "logPurchase", {Value(shortenProductId(productId)), Value(price), Value(currencyCode)});
    return !answer.empty() && answer[0].truthy();
}

// With bundle id com.example.game, the id com.example.game.coins becomes coins. The first
// occurrence is removed wherever it stands, and the cut to length comes after it: an id still 50
// characters long loses its first 5.
std::string QVAppTracker::shortenProductId(const std::string& productId) {
    std::string id = productId;
    const Value& settings = QVBuildSettingsInfo::get();
    const Value bundle = settings.isTable() ? settings.asTable()->get("bundleId") : Value();
    if (bundle.isString() && !bundle.asString().empty()) {
        const std::string prefix = bundle.asString() + ".";
        if (const std::size_t at = id.find(prefix); at != std::string::npos) id.erase(at, prefix.size());
    }
    if (id.size() > kMaxProductIdLength) id = id.substr(id.size() - kMaxProductIdLength);
    return id;
}

} // namespace qv
