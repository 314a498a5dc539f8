/*
 * Builds the template tables for high scores and achievements. Small local functions each make one
 * layer, from a single event condition up to a whole achievement, and the final tables are put
 * together from them. The high-score part only builds data, while the achievements part also sets
 * two globals.
 */
#include "game/QVConfig/QVFeatureConfigs.hpp"

#include "qvlibrary/QVGlobals.hpp"

#include <string>

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

TablePtr makeQVHighScoresManagerConfig() {
    // The leaderboard names must match the keys under "leaderboards" in makeQVGameNetworkConfig,
    // since the name is the only tie between the two tables.
    auto category = [](const char* leaderboard) {
        return Value(Table::of({{"sort", "kSortDescending"}, {"leaderboard", leaderboard}}));
    };
    return Table::of(
        {{"categories",
          Value(
              Table::of({{"kHighScoreCategoryClassic", category("kLeaderboardClassicHighScores")},
                         {"kHighScoreCategoryTimeAttack", category("kLeaderboardTimeAttackHighScores")}}))}});
}

TablePtr makeQVAchievementsManagerConfig() {
    // The sample events are globals holding their own names, so that a game posts them by name.
    qv::setGlobal(kAchievementEvent, Value(kAchievementEvent));
    // Both globals are set again on each call, before the table is built, to the same names that
    // key the conditions below.
    qv::setGlobal(kAchievementEvent2, Value(kAchievementEvent2));
    auto condition = [](double value, bool cumulative, bool persists) {
        return Value(Table::of({{"value", value}, {"cumulative", cumulative}, {"persists", persists}}));
    };
    // Gives a table with one event as its key. Achievement 6 needs two events in the same table,
    // so it builds that table directly.
    auto on = [](const char* event, Value condition) {
        return Value(Table::of({{event, std::move(condition)}}));
    };
    // The achievement's number serves as its difficulty, so achievement 4 gets difficulty 4.
    auto info = [](const std::string& title, int difficulty) {
        return Value(Table::of({{"titleLabel", title}, {"difficulty", difficulty}}));
    };
    // The key decides the shape expected of the conditions: "conditions" goes with one table from
    // event to condition, "sequentialConditions" with a list of such tables made by steps. Callers
    // must pass a matching pair, as nothing here checks it.
    auto achievement = [&](const char* id, const char* key, Value conditions, int number) {
        TablePtr entry = Table::of(
            {{key, std::move(conditions)},
             {"info",
              info(number == 1 ? "ACHIEVEMENT #1 FIX" : "ACHIEVEMENT #" + std::to_string(number), number)}});
        // A null id leaves the key out altogether, which is how the second achievement goes
        // without one.
        if (id) entry->set("id", id);
        return Value(entry);
    };
    // A list keeps the order of the steps, which a table keyed by event would not express.
    // Achievement 4 puts kAchievementEvent with value 2 first, then kAchievementEvent2 with value
    // 2.
    auto steps = [](Value first, Value second) {
        return Value(Table::list({std::move(first), std::move(second)}));
    };

    // The second achievement has no id: the manager gives it its place in the list.
    return Table::of(
        {{"achievementsBufferSize", 3},
         {"achievements",
          Value(Table::list({
              achievement("myAchievementId1", "conditions", on(kAchievementEvent, condition(1, false, false)),
                          1),
              achievement(nullptr, "conditions", on(kAchievementEvent2, condition(5, true, false)), 2),
              achievement("myAchievementId3", "conditions", on(kAchievementEvent, condition(10, true, true)),
                          3),
              achievement("myAchievementId4", "sequentialConditions",
                          steps(on(kAchievementEvent, condition(2, false, false)),
                                on(kAchievementEvent2, condition(2, false, false))),
                          4),
              achievement("myAchievementId5", "conditions", on(kAchievementEvent2, condition(20, true, true)),
                          5),
              achievement("myAchievementId6", "conditions",
                          Value(Table::of({{kAchievementEvent, condition(3, false, false)},
                                           {kAchievementEvent2, condition(3, false, false)}})),
                          6),
              achievement("myAchievementId7", "sequentialConditions",
                          steps(on(kAchievementEvent, condition(5, true, false)),
                                on(kAchievementEvent2, condition(5, true, false))),
                          7),
              achievement("myAchievementId8", "conditions", on(kAchievementEvent, condition(50, true, true)),
                          8),
          }))}});
}

} // namespace game
