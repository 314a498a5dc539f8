#include "game/QVConfig/QVConfigModules.hpp"

#include "game/QVConfig/QVCreditsConfig.hpp"
#include "game/QVConfig/QVProductsConfig.hpp"
#include "game/QVConfig/QVRemoteIAPConfig.hpp"

namespace game {

void registerQVConfigModules(qv::ModuleRegistry& registry) {
    registerQVCreditsConfigModule(registry);
    registerQVProductsConfigModule(registry);
    registerQVRemoteIAPConfigModule(registry);
}

} // namespace game
