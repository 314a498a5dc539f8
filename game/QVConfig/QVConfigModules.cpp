/*
 * Calls the registration function of each feature configuration in turn, so a new one needs its
 * call added here. The audio configuration is not among them; it has its own function,
 * registerAudioConfigModule.
 */
#include "game/QVConfig/QVConfigModules.hpp"

#include "game/QVConfig/QVAnalyticsConfig.hpp"
#include "game/QVConfig/QVCreditsConfig.hpp"
#include "game/QVConfig/QVInteractionConfig.hpp"
#include "game/QVConfig/QVProductsConfig.hpp"
#include "game/QVConfig/QVRatingConfig.hpp"
#include "game/QVConfig/QVRemoteIAPConfig.hpp"
#include "game/QVConfig/RAZozConfig.hpp"

namespace game {

void registerQVConfigModules(qv::ModuleRegistry& registry) {
    registerQVCreditsConfigModule(registry);
    registerQVProductsConfigModule(registry);
    registerQVRemoteIAPConfigModule(registry);
    registerQVInteractionConfigModule(registry);
    registerQVRatingConfigModule(registry);
    registerRAZozConfigModule(registry);
    registerQVAnalyticsConfigModule(registry);
}

} // namespace game
