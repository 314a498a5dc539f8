/*
 * Merges a configured list of levels with the progress saved for it and moves a current position
 * along that list. initWithParams loads the saved state, settles the entry and lock of each level,
 * indexes the names and commits; the other methods work on what it leaves in state_, levels_ and
 * names_. A lock is kept both in the saved entry and in the level record, and a change of position
 * or lock ends in commit.
 */
#include "qvlibrary/QVGameLevelsManager.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

/// A whole position from 1, or 0 for anything else.
int wholePosition(double position) {
    // The upper bound keeps the cast within int. 3 gives 3, while 2.5, 0, NaN and infinity give 0.
    if (!std::isfinite(position) || position < 1 || position != std::floor(position) || position > 1e9)
        return 0;
    return static_cast<int>(position);
}

} // namespace

std::shared_ptr<QVGameLevelsManager> QVGameLevelsManager::new_(const TablePtr& config) {
    auto manager = std::make_shared<QVGameLevelsManager>();
    manager->initWithParams(config ? config : Table::make());
    return manager;
}

namespace {

/// A saved list with a gap (an entry past the last level) is stored as a record whose keys are
/// texts ("1", "12"): each such key that is a whole position becomes that position again, so the
/// entries are found where the levels look for them and no progress is taken for missing.
void readPositionsNamedByText(engine::Table& saved) {
    for (const Value& key : saved.keys()) {
        if (!key.isString()) continue;
        const std::string& text = key.asString();
        // At most nine digits keep std::stoi within int (999999999), and a leading zero is
        // refused: "7" becomes 7, while "07" stays a text key.
        if (text.empty() || text.size() > 9 || text.front() == '0' ||
            !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const int position = std::stoi(text);
        // An entry already stored under the number wins; the text key is removed either way.
        if (saved.get(position).isNil()) saved.set(position, saved.get(key));
        saved.remove(key);
    }
}

} // namespace

void QVGameLevelsManager::initWithParams(const TablePtr& given) {
    const TablePtr config = given ? given : Table::make();
    if (!config->get("key").isString()) config->set("key", kQVGameLevelsManagerDefaultKey);
    if (!config->get("initialLevel").isNumber()) config->set("initialLevel", 1);
    if (!config->get("levels").isTable()) config->set("levels", Value(Table::make()));

    key_ = config->get("key").asString();
    levels_ = config->get("levels").asTable();
    saveFilename_.reset();
    if (config->get("saveFilename").isString()) saveFilename_ = config->get("saveFilename").asString();

    TablePtr state;
    if (saveFilename_) {
        state = QVTableToDisk::shared().read(*saveFilename_, engine::files::Folder::Documents).tableOr();
    } else {
        state = QVSettings().read(key_, Value(Table::make())).tableOr();
    }
    if (!state) state = Table::make();

    // A saved current level that is not a number (a damaged document) counts as none.
    if (!state->get("currentLevel").isNumber()) state->set("currentLevel", config->get("initialLevel"));
    TablePtr saved = state->get("levels").tableOr();
    if (!saved) saved = Table::make();
    readPositionsNamedByText(*saved);

    // Cleared because a second initWithParams on the same manager would otherwise keep the names
    // of the earlier list.
    names_.clear();
    const int count = levelCount();
    for (int i = 1; i <= count; ++i) {
        const TablePtr level = levels_->get(i).tableOr();
        if (!level) continue;
        // The saved entry comes first, then the level's own `savedInfos`, then an empty record, so
        // each level that is a table ends up with an entry.
        TablePtr entry = saved->get(i).tableOr();
        if (!entry) entry = level->get("savedInfos").tableOr();
        if (!entry) entry = Table::make();
        bool locked = false;
        // Only a saved boolean overrides the configuration: a level configured as locked whose
        // entry says false stays unlocked, while an entry without `locked` takes the level's
        // setting.
        if (entry->get("locked").isBoolean())
            locked = entry->get("locked").asBoolean();
        else
            locked = level->get("locked").truthy();
        entry->set("locked", locked);
        level->set("locked", locked);
        saved->set(i, Value(entry));
        // When two levels share a name, the later position replaces the earlier one.
        if (level->get("name").isString()) names_[level->get("name").asString()] = i;
    }
    state->set("levels", Value(saved));
    // commit writes state_, so it has to be assigned first.
    state_ = state;
    commit();
}

TablePtr QVGameLevelsManager::savedList() const {
    return state_ ? state_->get("levels").tableOr() : nullptr;
}

void QVGameLevelsManager::commit() {
    if (saveFilename_)
        QVTableToDisk::shared().write(Value(state_), *saveFilename_, engine::files::Folder::Documents);
    else
        QVSettings().write(key_, Value(state_));
}

bool QVGameLevelsManager::setLevel(const Value& positionOrName) {
    Value position = positionOrName;
    if (position.isString()) {
        // An unknown name becomes nil here and so ends in the assertion below, like any other
        // value that is not a number.
        const auto found = levelIndexByName(position.asString());
        position = found ? Value(*found) : Value();
    }
    if (!position.isNumber())
        raiseAssertion("ERROR : QVGameLevelsManager : setLevel - number expected got " +
                       std::string(position.typeName()) + " instead.");
    state_->set("currentLevel", position);
    commit();
    return true;
}

TablePtr QVGameLevelsManager::getLevel() {
    const Value current = currentLevel();
    return current.isNumber() ? getLevelForIndex(current.asNumber()) : nullptr;
}

TablePtr QVGameLevelsManager::getLevelForIndex(double position) {
    const int index = wholePosition(position);
    if (index == 0 || index > levelCount()) return nullptr;
    const TablePtr level = levels_->get(index).tableOr();
    if (!level) return nullptr;
    level->set("index", index);
    // Neighbours are set only where they exist: of three levels, level 1 gets nextIndex 2 and
    // level 3 gets previousIndex 2.
    if (index - 1 > 0) level->set("previousIndex", index - 1);
    if (index + 1 <= levelCount()) level->set("nextIndex", index + 1);
    // The lock and the saved record are taken from the saved list again on each call, and replace
    // what the level holds.
    if (const TablePtr saved = savedList()) {
        if (const TablePtr entry = saved->get(index).tableOr()) {
            level->set("locked", entry->get("locked"));
            level->set("savedInfos", Value(entry));
        }
    }
    return level;
}

TablePtr QVGameLevelsManager::getLevelForName(const std::string& name) {
    const auto index = levelIndexByName(name);
    return index ? getLevelForIndex(*index) : nullptr;
}

std::optional<int> QVGameLevelsManager::levelIndexByName(const std::string& name) const {
    const auto it = names_.find(name);
    if (it == names_.end()) return std::nullopt;
    return it->second;
}

// Steps from the current position without wrapping round: with five levels, a step of 1 from 5
// gives 6 and is refused. A locked target is refused too unless `unlock` is set. A refusal leaves
// the state untouched.
bool QVGameLevelsManager::move(int step, bool unlock) {
    const Value current = currentLevel();
    if (!current.isNumber()) return false;
    const double target = current.asNumber() + step;
    if (target < 1 || target > levelCount()) return false;
    const TablePtr saved = savedList();
    const TablePtr entry = saved ? saved->get(target).tableOr() : nullptr;
    if (entry && entry->get("locked").truthy()) {
        if (!unlock) return false;
        // The unlocking commits by itself, before setLevel commits the new position.
        setLevelLockedByIndex(target, false);
    }
    return setLevel(Value(target));
}

bool QVGameLevelsManager::goToNextLevel(bool unlock) {
    return move(1, unlock);
}

bool QVGameLevelsManager::goToPreviousLevel(bool unlock) {
    return move(-1, unlock);
}

// The saved entry is looked up by the position as given, so an entry beyond the end of the list
// can still be changed, while the level record needs a whole position within the list. It commits
// even when neither is found.
void QVGameLevelsManager::setLevelLockedByIndex(double position, bool locked) {
    if (const TablePtr saved = savedList())
        if (const TablePtr entry = saved->get(position).tableOr()) entry->set("locked", locked);
    const int index = wholePosition(position);
    if (index != 0 && index <= levelCount())
        if (const TablePtr level = levels_->get(index).tableOr()) level->set("locked", locked);
    commit();
}

void QVGameLevelsManager::setLevelLockedByName(const std::string& name, bool locked) {
    const auto index = levelIndexByName(name);
    if (!index) return;
    setLevelLockedByIndex(*index, locked);
}

} // namespace qv
