#pragma once
// The game's configuration of further library features, one module each under libConfigPath:
// "QVFBConfig" (social network), "QVGameNetworkConfig", "QVMailConfig" (the feedback mail),
// "QVMoreGamesConfig", "QVPromoConfig", the templates "QVHighScoresManagerConfig" and
// "QVAchievementsManagerConfig" (the game makes neither manager, so nothing loads them) and
// "QVPushConfig", which gives no table: the push feature is not used. The addresses of the maker's servers
// and pages and the outside ids are build settings (see cmake/GameBuildSettings.cmake).

#include "engine/core/Value.hpp"

namespace qv {
class ModuleRegistry;
}

namespace game {

struct BuildSettings;

engine::TablePtr makeQVFBConfig();
engine::TablePtr makeQVGameNetworkConfig();
engine::TablePtr makeQVMailConfig();
engine::TablePtr makeQVMoreGamesConfig();
engine::TablePtr makeQVPromoConfig();
/// The social-network and promotions configurations a build with these settings gives: without
/// a web host the shared text has no link and there is no promotions document.
engine::TablePtr makeQVFBConfigFor(const BuildSettings& settings);
engine::TablePtr makeQVPromoConfigFor(const BuildSettings& settings);

/// The sample events of the achievements template; loading "QVAchievementsManagerConfig" sets
/// each as a global holding its own name.
inline constexpr const char* kAchievementEvent = "kAchievementEvent";
inline constexpr const char* kAchievementEvent2 = "kAchievementEvent2";
/// Two high-score categories, both "kSortDescending", posting to the two leaderboards of
/// "QVGameNetworkConfig".
engine::TablePtr makeQVHighScoresManagerConfig();
/// achievementsBufferSize 3 and eight sample achievements over the two sample events
/// ("ACHIEVEMENT #1 FIX", "ACHIEVEMENT #2" .. "ACHIEVEMENT #8"; the second without an id).
engine::TablePtr makeQVAchievementsManagerConfig();

void registerFeatureConfigModules(qv::ModuleRegistry& registry);

} // namespace game
