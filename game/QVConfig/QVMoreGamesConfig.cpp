/*
 * Gives the addresses of the more-games page and the promotions document, and registers the
 * modules of all the feature configurations. Registration only stores the builders; a table is
 * made when its module's loader runs.
 */
#include "game/QVConfig/QVFeatureConfigs.hpp"

#include "game/BuildSettings.hpp"

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <string>

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

TablePtr makeQVMoreGamesConfig() {
    // The query is appended as it is, so moreGamesUrl must not carry one already.
    return Table::of({{"url", buildSettings().moreGamesUrl + "?from=pottle-brook"}});
}

TablePtr makeQVPromoConfig() {
    return makeQVPromoConfigFor(buildSettings());
}

TablePtr makeQVPromoConfigFor(const BuildSettings& settings) {
    const std::string& host = settings.webHost;
    if (host.empty()) return Table::make(); // no web host: no promotions document
    return Table::of({{"url", host + "/promotions/promo-iap-pottlebrook.json"}});
}

void registerFeatureConfigModules(qv::ModuleRegistry& registry) {
    const std::string prefix = qv::configQV().libConfigPath;
    using Builder = TablePtr (*)();
    // A builder listed here must take no arguments and return a TablePtr, which is why the forms
    // that take settings have a counterpart without them.
    const std::pair<const char*, Builder> modules[] = {
        {"QVFBConfig", makeQVFBConfig},
        {"QVGameNetworkConfig", makeQVGameNetworkConfig},
        {"QVMailConfig", makeQVMailConfig},
        {"QVMoreGamesConfig", makeQVMoreGamesConfig},
        {"QVPromoConfig", makeQVPromoConfig},
        {"QVHighScoresManagerConfig", makeQVHighScoresManagerConfig},
        {"QVAchievementsManagerConfig", makeQVAchievementsManagerConfig}};
    for (const auto& module : modules) {
        // The array is gone once this function returns, so the loader captures the function
        // pointer by value. Building late also means the achievement globals are set only when
        // that module is loaded.
        const Builder build = module.second;
        registry.registerModule(prefix + module.first, [build](const std::string&) { return Value(build()); });
    }
    // The game has no push configuration: the module is there and gives nothing.
    registry.registerModule(prefix + "QVPushConfig", [](const std::string&) { return Value(); });
}

} // namespace game
