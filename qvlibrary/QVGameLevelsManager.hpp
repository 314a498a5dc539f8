#pragma once
// An ordered list of levels with a lock per level, a saved current level and a saved record per
// level ("savedInfos").
//
// A manager is built over a configuration record {key, initialLevel, levels, saveFilename}; its
// missing keys are filled in place (key "QVGameLevelsManager", initialLevel 1, levels an empty
// list). The levels are the game's own records, decorated in place with `index`, `previousIndex`,
// `nextIndex`, `locked` and `savedInfos`, and handed back as the same records.
//
// The saved state {currentLevel, levels} lives under the settings key `key`, where it is the very
// record the settings hold (so any later settings save writes changes to it), or, with
// `saveFilename`, in that table-to-disk document, saved only by construction and `commit`.
// Saved data wins over the configuration: a level's `savedInfos` and `locked` only seed a level
// that has no saved entry.
//
// The current level is any number (setLevel makes no range check), so getLevel gives null for a
// position that holds no level: callers must handle it.

#include "engine/core/Value.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qv {

inline constexpr const char* kQVGameLevelsManagerDefaultKey = "QVGameLevelsManager";

class QVGameLevelsManager {
public:
    /// A manager over `config` (which gains the missing defaults); its state is written at once.
    static std::shared_ptr<QVGameLevelsManager> new_(const engine::TablePtr& config = nullptr);

    /// Fills the defaults, loads and merges the saved state, and writes it back.
    void initWithParams(const engine::TablePtr& config);
    /// Makes the level at that position (a number) or of that name (a string) current, commits and
    /// gives true. Anything that does not resolve to a number stops with "ERROR :
    /// QVGameLevelsManager : setLevel - number expected got <kind> instead.".
    bool setLevel(const engine::Value& positionOrName);
    /// The current level, or null when no level stands at the current position.
    engine::TablePtr getLevel();
    /// The decorated level at that position, or null.
    engine::TablePtr getLevelForIndex(double position);
    /// The decorated level of that name, or null.
    engine::TablePtr getLevelForName(const std::string& name);
    /// Moves to the next level; false at the end or when it is locked and `unlock` is false
    /// (with `unlock` it is unlocked first).
    bool goToNextLevel(bool unlock = false);
    bool goToPreviousLevel(bool unlock = false);
    /// Sets the lock of the saved entry and of the level at that position (either may be absent)
    /// and commits.
    void setLevelLockedByIndex(double position, bool locked);
    /// The same by name; a name that no level has changes nothing.
    void setLevelLockedByName(const std::string& name, bool locked);
    /// The position of the named level.
    std::optional<int> levelIndexByName(const std::string& name) const;
    /// Saves the state.
    void commit();

    const std::string& key() const { return key_; }
    /// The saved state {currentLevel, levels}.
    const engine::TablePtr& savedInfos() const { return state_; }
    /// The configuration's list of levels (the same records).
    const engine::TablePtr& levels() const { return levels_; }
    const std::optional<std::string>& saveFilename() const { return saveFilename_; }
    const std::map<std::string, int>& names() const { return names_; }
    /// The current position as saved.
    engine::Value currentLevel() const { return state_ ? state_->get("currentLevel") : engine::Value(); }
    /// Number of levels (the run of the list from the first entry to the first gap).
    int levelCount() const { return levels_ ? static_cast<int>(levels_->length()) : 0; }

private:
    bool move(int step, bool unlock);
    engine::TablePtr savedList() const;

    std::string key_;
    engine::TablePtr state_;
    engine::TablePtr levels_;
    std::optional<std::string> saveFilename_;
    std::map<std::string, int> names_;
};

} // namespace qv
