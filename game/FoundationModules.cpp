/*
 * Adds the four modules to the registry by passing it to the register function that each of them
 * provides.
 */
#include "game/FoundationModules.hpp"

#include "game/Constants.hpp"
#include "game/QVConfig.hpp"
#include "game/QVStyleConfig.hpp"
#include "game/config.hpp"

namespace game {

void registerFoundationModules(qv::ModuleRegistry& registry) {
    registerConstantsModule(registry);
    registerConfigModule(registry);
    registerQVConfigModule(registry);
    registerQVStyleConfigModule(registry);
}

} // namespace game
