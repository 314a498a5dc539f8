#pragma once
// The game network: the leaderboards and achievements the game declares in its configuration
// "QVGameNetworkConfig". Loading it keeps the leaderboards and merges the declared achievements
// into the settings key "kGameNetworkAchievementsKey", keeping every entry already stored there
// (so what a player unlocked survives a new configuration). A desktop has no platform game
// service to sign in to; nothing else starts.

#include "engine/core/Value.hpp"

namespace qv {

inline constexpr const char* kGameNetworkAchievementsKey = "kGameNetworkAchievementsKey";

class QVGameNetwork {
public:
    /// The network loaded from the current configuration (loaded on first use).
    static QVGameNetwork& shared();
    /// Reads the configuration again and merges its achievements (what loading the module does).
    static QVGameNetwork& load();
    static void resetShared();

    /// The configured leaderboards by name (an empty record when none are configured).
    const engine::TablePtr& leaderboards() const { return leaderboards_; }
    /// The stored achievements after the merge.
    engine::TablePtr achievements() const;

private:
    engine::TablePtr leaderboards_ = engine::Table::make();
};

} // namespace qv
