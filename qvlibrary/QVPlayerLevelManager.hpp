#pragma once
// A player's level and cumulative experience, kept as one record in the settings file, with the
// experience at which each level begins (its threshold) derived from one of four progression kinds
// and cached in that record once computed. Every level-up and every experience change is sent as
// the program-wide event "playerLevel" (phases "levelIncrease" and "experienceIncrease").
//
// Params of `new_` (the caller's record gains the missing keys, recursively): key
// "QVPlayerLevelManager", initialLevel 1, minLevel 0, maxLevel infinity, initialExperience 0 (the
// threshold of initialLevel), initialExperienceToLevelUp 1500 (the threshold of initialLevel + 1),
// experienceProgression {type = kGeometricProgression, params = {base = 1.32}}. A kind turns the
// increment d of the previous level into the increment of level l:
//   kGeometricProgression  min(ceiling, d x base)
//   kLinearProgression     min(ceiling, d + base)
//   kConstantProgression   base
//   kTabledProgression     params.progressionTable[l] when it holds a number, else d
//
// The saved record (`savedInfo`): currentLevel, currentExperience (since the start of play),
// currentExperienceDelta (since the current level began), experienceDeltaToLevelUp (the span of
// the current level), experienceForLevel (level as decimal text -> threshold) and the manager's
// parameters, which every construction overwrites (an infinite maxLevel is left out: the file is
// JSON and the stored parameters are never read back). A stored value that is not a record is
// replaced by a new record, as `reset` makes it.
//
// Gaining experience climbs level by level while the total reaches the next threshold, each
// level-up carrying the surplus into the new level. At maxLevel the level stays and the total
// experience is kept as it is; a next threshold that does not lie above the one just passed
// (an increment of 0 or less) ends the climb as well.

#include "engine/core/Value.hpp"

#include <memory>
#include <string>

namespace qv {

inline constexpr const char* kGeometricProgression = "kGeometricProgression";
inline constexpr const char* kLinearProgression = "kLinearProgression";
inline constexpr const char* kConstantProgression = "kConstantProgression";
inline constexpr const char* kTabledProgression = "kTabledProgression";
/// The name of the manager's program-wide event.
inline constexpr const char* kPlayerLevelEvent = "playerLevel";
inline constexpr const char* kPlayerLevelDefaultKey = "QVPlayerLevelManager";

class QVPlayerLevelManager : public engine::Object {
public:
    /// Fills the defaults, reads the record under `key` (creating and saving it when there is
    /// none) and writes the parameters into it (saved with the next save). A rule of an unknown
    /// type, or without a number `base` for the kinds that use one, stops with an assertion.
    static std::shared_ptr<QVPlayerLevelManager> new_(const engine::TablePtr& params = nullptr);
    explicit QVPlayerLevelManager(const engine::TablePtr& params);
    std::string_view typeName() const override { return "QVPlayerLevelManager"; }

    double getLevel();
    /// Stores the level (no event, experience unchanged); nothing for a missing level or one
    /// outside [minLevel, maxLevel].
    void setLevel(const engine::Value& level);
    /// One level up: experience at the old level's threshold, the new span, saved, "levelIncrease".
    /// False (nothing done) when the next level lies outside [minLevel, maxLevel].
    bool increaseLevel();
    /// The threshold of `level`, computed without the cache from the anchor `fromLevel` (held
    /// within the bounds; initialLevel without one). Nil without a level.
    engine::Value calculateExperienceForLevel(const engine::Value& level,
                                              const engine::Value& fromLevel = {});
    /// The cached threshold of `level`, computed, stored and saved when missing. Nil without a level.
    engine::Value getExperienceForLevel(const engine::Value& level, const engine::Value& fromLevel = {});
    /// The threshold of the next level, anchored at the current one.
    double getExperienceToLevelUp();
    double getExperienceDeltaToLevelUp();
    double getCurrentExperience();
    /// Sets the total experience, levelling up while it reaches the next threshold; then saves and
    /// sends "experienceIncrease" with `experienceDelta` (after a level-up, the surplus carried).
    /// Nothing without a number. A lower total lowers the experience, never the level.
    void setCurrentExperience(const engine::Value& experience, const engine::Value& experienceDelta = {});
    double getExperienceDelta();
    /// Adds a gain of 0 or more; nothing for a missing or negative one.
    void increaseExperience(const engine::Value& experienceGain);
    bool isMaxed();
    /// Starts the player again at initialLevel with initialExperience (saved, no event); gives the
    /// record it replaced.
    engine::TablePtr reset();

    /// Sends the event "playerLevel" with the phase and the manager's figures, synchronously;
    /// `eventInfo`, when given, is the record sent.
    virtual void dispatchLevelManagerEvent(const std::string& phase, engine::TablePtr eventInfo = nullptr);
    /// Phase "experienceIncrease", with `increasedExperience` when it is given.
    virtual void dispatchExperienceChangedEvent(const engine::Value& increasedExperience = {});
    /// Phase "levelIncrease".
    virtual void dispatchLevelUpEvent();

    const std::string& key() const { return key_; }
    const engine::TablePtr& params() const { return params_; }
    const engine::TablePtr& savedInfo() const { return savedInfo_; }
    /// Replaces the record the manager works on (null leaves it without one).
    void setSavedInfo(engine::TablePtr info) { savedInfo_ = std::move(info); }

private:
    const engine::TablePtr& info(const char* operation) const;
    double number(const char* operation, const char* field, double fallback) const;
    void save();
    engine::TablePtr freshRecord() const;
    void writeParameters(const engine::TablePtr& record) const;
    double clampLevel(double level) const;
    double increment(double level, double previousIncrement) const;

    std::string key_;
    engine::TablePtr params_;
    engine::TablePtr savedInfo_;
    double initialLevel_ = 1, minLevel_ = 0, maxLevel_ = 0, initialExperience_ = 0, initialToLevelUp_ = 1500;
    std::string kind_;
    engine::TablePtr kindParams_;
};

} // namespace qv
