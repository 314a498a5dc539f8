#pragma once
// Where the ad mediation finds this game's ad configuration, and what switches ads off (the data
// module "QVConfig.RAZozConfig"): one document address per store (urliOS, urlAndroid, urlAmazon,
// urlMicrosoft, on the ad server of the build settings; none when the build has no ad server), the
// no-ads credit "kCreditNoAds" and the ad-removal product "kProductRemoveAds".

#include "engine/core/Value.hpp"

namespace qv {
class ModuleRegistry;
}

namespace game {

inline constexpr const char* kRAZozConfigModule = "QVConfig.RAZozConfig";

struct BuildSettings;

engine::TablePtr makeRAZozConfig();
/// The configuration a build with these settings gives.
engine::TablePtr makeRAZozConfigFor(const BuildSettings& settings);
void registerRAZozConfigModule(qv::ModuleRegistry& registry);

} // namespace game
