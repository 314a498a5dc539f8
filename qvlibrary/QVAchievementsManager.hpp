#pragma once
// The achievements of a game: definitions grouped by level, each completed when conditions on
// named game events hold.
//
// Configuration (deep-copied by new_): {achievements = list of definitions (else the record itself
// is the list), achievementsBufferSize (how many incomplete achievements of the current level are
// active; none: no achievement is ever active), json (the progress document, default
// "QVAchievementsManagerFile.json"), currentLevelKey (the settings key of the level, default
// "QVAchievementsManagerCurrentLevel")}.
//
// A definition: {id (else its 1-based position, written into it at load), level (default 0),
// conditions = {eventName = condition}, sequentialConditions = list of {eventName = condition},
// info (what a banner shows), achievementID, facebookURL}. A condition: {value (the goal),
// evalFunc (one of the six comparison names, default "evalGreaterOrEqual"), cumulative (event values
// are summed), persists (progress survives a clean)}. The manager writes `savedInfo`, `completed` and
// `open` into a definition whenever it builds a level list or the active list.
//
// Progress is one table-to-disk document keyed by the id's text: {completed, open, conditions =
// {event = {accumulatedValue, lastValue, completed}}, sequentialConditions = list of such maps}.
// Posting never writes it: save() does, and the manager saves on "applicationSuspend" and
// "applicationExit". The level is a number in the settings file.
//
// Completions and level advances are announced as the program-wide event "achievements":
// {phase = "completed", achievements = list of definitions, showBanner} or {phase = "levelup"}.
// A completion also sends the event hit ("QV-Achievement", "Complete Achievement", id).

#include "engine/core/Value.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

#include <memory>
#include <string>
#include <utility>

namespace qv {

inline constexpr const char* kAchievementsEventName = "achievements";
inline constexpr const char* kAchievementsDefaultJson = "QVAchievementsManagerFile.json";
inline constexpr const char* kAchievementsDefaultLevelKey = "QVAchievementsManagerCurrentLevel";

class QVAchievementsManager;
using QVAchievementsManagerPtr = std::shared_ptr<QVAchievementsManager>;

class QVAchievementsManager : public engine::Object {
public:
    /// Builds the manager, publishes it as the global `AchievementsManager`, listens to the
    /// runtime's system events and runs init(). `config` must be a record.
    static QVAchievementsManagerPtr new_(const engine::Value& config);

    std::string_view typeName() const override { return "QVAchievementsManager"; }

    /// Load, clean, save, count the levels, read the current level; showBanner becomes true.
    void init();
    /// Writes the progress table (an empty object when there is none).
    void save();
    /// `params.value` is the event's value.
    void postEvent(const std::string& event, const engine::TablePtr& params);
    /// Forgets all progress and returns to level 0.
    void reset();
    /// Resets the progress of every condition that does not persist.
    void clean();

    /// The stored level; when none is stored, stores 0.
    double getCurrentLevel();
    /// Nil does nothing; else sets and stores the level.
    void setCurrentLevel(const engine::Value& level);
    /// Advances one level when every achievement of the current level is completed.
    void updateLevel();

    /// The definitions of a level in list order, refreshed.
    engine::TablePtr getAchievementsForLevel(double level);
    /// The active list and the event lookup table; rebuilt when `reload` or none is cached.
    std::pair<engine::TablePtr, engine::TablePtr> getCurrentAchievements(bool reload = false);
    engine::TablePtr getCurrentCompletedAchievements();
    void updateCurrentAchievements() { getCurrentAchievements(true); }

    double getConditionCompletePercent(const engine::TablePtr& condition, const engine::TablePtr& savedInfo) const;
    double getConditionsCompletePercent(const engine::TablePtr& conditions, const engine::TablePtr& savedInfo) const;
    double getSequentialConditionsCompletePercent(const engine::TablePtr& steps,
                                                  const engine::TablePtr& savedInfo) const;
    double getAchievementCompletePercent(const engine::TablePtr& achievement) const;
    /// The same mean over the conditions that persist only (in the map and in every step).
    double getPersistAchievementCompletePercent(const engine::TablePtr& achievement) const;

    /// Completes the achievement at once, also when it is already completed.
    void forceCompleteAchievement(const engine::TablePtr& achievement);
    void setShowBanner(bool flag) { showBanner_ = flag; }
    bool showBanner() const { return showBanner_; }

    const engine::TablePtr& config() const { return config_; }
    const engine::TablePtr& loadedAchievements() const { return loaded_; }
    const engine::TablePtr& savedAchievementsInfo() const { return saved_; }
    double currentLevel() const { return currentLevel_; }
    double totalLevels() const { return totalLevels_; }

    /// The key of an id in the progress document (a number is written as its decimal text).
    static std::string idKey(const engine::Value& id);

private:
    QVAchievementsManager() = default;
    void load();
    engine::TablePtr recordOf(const engine::TablePtr& achievement) const;
    void refresh(const engine::TablePtr& achievement) const;
    bool updateCondition(const engine::TablePtr& condition, const engine::TablePtr& record,
                         const engine::Value& value, const std::string& event) const;
    void updateSteps(const engine::TablePtr& achievement, const engine::TablePtr& record,
                     const std::string& event, const engine::Value& value) const;
    bool isComplete(const engine::TablePtr& achievement, const engine::TablePtr& record) const;
    void complete(const engine::TablePtr& achievements);
    double mapPercent(const engine::TablePtr& conditions, const engine::TablePtr& savedInfo, bool persistentOnly) const;
    double stepsPercent(const engine::TablePtr& steps, const engine::TablePtr& savedInfo, bool persistentOnly) const;
    double achievementPercent(const engine::TablePtr& achievement, bool persistentOnly) const;

    engine::TablePtr config_;
    engine::TablePtr loaded_ = engine::Table::make();
    engine::TablePtr saved_ = engine::Table::make();
    engine::TablePtr current_;
    engine::TablePtr lookup_;
    double currentLevel_ = 0;
    double totalLevels_ = 0;
    bool showBanner_ = true;
    RuntimeListener systemEvents_{"system"};
};

} // namespace qv
