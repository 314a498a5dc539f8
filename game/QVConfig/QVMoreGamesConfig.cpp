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
    return Table::of({{"url", buildSettings().moreGamesUrl + "?from=pottle-brook"}});
}

TablePtr makeQVPromoConfig() {
    return Table::of({{"url", buildSettings().webHost + "/promotions/promo-iap-pottlebrook.json"}});
}

void registerFeatureConfigModules(qv::ModuleRegistry& registry) {
    const std::string prefix = qv::configQV().libConfigPath;
    using Builder = TablePtr (*)();
    const std::pair<const char*, Builder> modules[] = {{"QVFBConfig", makeQVFBConfig},
                                                       {"QVGameNetworkConfig", makeQVGameNetworkConfig},
                                                       {"QVMailConfig", makeQVMailConfig},
                                                       {"QVMoreGamesConfig", makeQVMoreGamesConfig},
                                                       {"QVPromoConfig", makeQVPromoConfig}};
    for (const auto& module : modules) {
        const Builder build = module.second;
        registry.registerModule(prefix + module.first, [build](const std::string&) { return Value(build()); });
    }
}

} // namespace game
