#pragma once
// Which keys identify this game on the analytics services and where its sampling document lies
// (the data module "QVConfig.QVAnalyticsConfig"): `flurry`, the analytics application key by
// store key (android, iOS, amazon); `propertyId`, the web-analytics property id by store key
// (iOS, android, amazon, microsoft); `url`, the sampling document on the analytics server. The
// keys and ids come from the build settings and are handed to the services only.

#include "engine/core/Value.hpp"

namespace qv {
class ModuleRegistry;
}

namespace game {

inline constexpr const char* kQVAnalyticsConfigModule = "QVConfig.QVAnalyticsConfig";
inline constexpr const char* kAnalyticsDocumentPath = "/json/pottlebrook.json";

struct BuildSettings;

engine::TablePtr makeAnalyticsConfig();
/// The configuration a build with these settings gives (no `url` without an analytics server).
engine::TablePtr makeAnalyticsConfigFor(const BuildSettings& settings);
void registerQVAnalyticsConfigModule(qv::ModuleRegistry& registry);

} // namespace game
