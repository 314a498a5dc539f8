/*
 * Builds the table that ties the game's achievement and leaderboard names to their outside ids,
 * each derived from the bundle id.
 */
#include "game/QVConfig/QVFeatureConfigs.hpp"

#include "game/BuildSettings.hpp"

#include <string>

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

TablePtr makeQVGameNetworkConfig() {
    // Bundle id "a.b" gives "a.b.bundleID.leaderboard.highscore.classic" for the classic board.
    const std::string prefix = buildSettings().bundleId + ".bundleID.";
    // The key is a parameter because the two groups spell it differently: "gameCenterId" for
    // achievements, "gamecenterID" for leaderboards.
    auto id = [](const char* key, const std::string& value) { return Value(Table::of({{key, value}})); };
    return Table::of({
        {"achievements",
         Value(Table::of({{"myAchievement", id("gameCenterId", prefix + "achievements.myAchievement")}}))},
        {"leaderboards",
         Value(Table::of({{"kLeaderboardClassicHighScores", id("gamecenterID", prefix + "leaderboard.highscore.classic")},
                          {"kLeaderboardTimeAttackHighScores",
                           id("gamecenterID", prefix + "leaderboard.highscore.timeAttack")}}))},
    });
}

} // namespace game
