/*
 * Tracks achievement progress from posted game events and announces completions and level
 * advances. The definitions in loaded_ and the progress records in saved_ are separate tables,
 * joined by the text of each id. postEvent() finds the definitions that listen to an event through
 * the cached lookup_, updates their records and hands those whose conditions now all hold to
 * complete(), which marks and announces them. The cache is kept across completions and level
 * changes until getCurrentAchievements(true) rebuilds it or reset() drops it. Progress stays in
 * memory until save(), while a level change is written to the settings at once.
 */
#include "qvlibrary/QVAchievementsManager.hpp"

#include "engine/core/Events.hpp"
#include "engine/core/Log.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

#include <algorithm>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVAchievementsManager";

/// The sub-record under `key`, made when missing (or not a record).
TablePtr child(const TablePtr& t, const Value& key) {
    TablePtr sub = t->get(key).tableOr();
    if (!sub) {
        sub = Table::make();
        // The new table is attached to its parent before it is returned, so what callers write
        // into it becomes part of the progress that save() stores.
        t->set(key, sub);
    }
    return sub;
}

bool persists(const TablePtr& condition) {
    return condition && condition->get("persists").truthy();
}

/// A clean of one condition's record: a condition that does not persist starts again.
void cleanCondition(const TablePtr& condition, const TablePtr& record) {
    if (persists(condition)) return;
    record->set("accumulatedValue", 0);
    record->set("completed", false);
}

// Raises an error that names the event instead of coercing, so a text value can't silently count
// as 0 in a sum or comparison.
double number(const Value& v, const std::string& event) {
    if (!v.isNumber())
        raiseError(kUnit, "postEvent",
                   "the value of '" + event + "' is " + std::string(v.typeName()) + ", a number was expected");
    return v.asNumber();
}

bool evaluate(const std::string& evalFunc, const Value& value, const Value& goal, const std::string& event) {
    // Equality is decided before the numeric conversion, so these two comparisons also work on
    // strings or booleans; the four ordering ones need numbers on both sides, and a condition
    // without a goal raises an error there.
    if (evalFunc == "evalEqual") return value == goal;
    if (evalFunc == "evalNotEqual") return value != goal;
    const double v = number(value, event);
    const double g = number(goal, event);
    if (evalFunc == "evalGreater") return v > g;
    if (evalFunc == "evalGreaterOrEqual") return v >= g;
    if (evalFunc == "evalLower") return v < g;
    if (evalFunc == "evalLowerOrEqual") return v <= g;
    raiseError(kUnit, "postEvent", "unknown evalFunc '" + evalFunc + "'");
}

/// Whether every condition of the map has a completed record in `records`.
bool allCompleted(const TablePtr& conditions, const TablePtr& records) {
    // An absent map counts as completed, and so does an empty one, because the loop finds nothing
    // that fails. isComplete() relies on this for achievements that have only sequential steps.
    if (!conditions) return true;
    for (const auto& [event, condition] : *conditions) {
        (void)condition;
        const TablePtr record = records ? records->get(event).tableOr() : nullptr;
        // A condition whose event was never posted may have no record yet; that counts as not
        // completed.
        if (!record || !record->get("completed").truthy()) return false;
    }
    return true;
}

} // namespace

QVAchievementsManagerPtr QVAchievementsManager::new_(const Value& config) {
    if (!config.isTable()) raiseError(kUnit, "new", "a configuration table is required");
    QVAchievementsManagerPtr manager(new QVAchievementsManager());
    // The manager writes ids, flags and savedInfo into the definitions, so it works on its own
    // deep copy and the caller's table stays unchanged.
    manager->config_ = config.asTable()->deepCopy();
    if (!manager->config_->has("currentLevelKey")) manager->config_->set("currentLevelKey", kAchievementsDefaultLevelKey);
    if (!manager->config_->has("json")) manager->config_->set("json", kAchievementsDefaultJson);
    setGlobal("AchievementsManager", Value(manager));

    // The manager owns systemEvents_, which holds this callback. A shared pointer captured here
    // would make the manager keep itself alive, so the callback holds a weak one and does nothing
    // once the manager is gone.
    std::weak_ptr<QVAchievementsManager> weak = manager;
    manager->systemEvents_.setListener(Value([weak](const Args& args) -> Args {
        const auto self = weak.lock();
        if (!self || args.empty() || !args[0].isTable()) return {};
        const std::string type = args[0].asTable()->get("type").stringOr("");
        if (type == "applicationSuspend" || type == "applicationExit") self->save();
        return {};
    }));
    manager->systemEvents_.followCurrentRuntime();
    manager->init();
    return manager;
}

// Every access to a record must go through this text form: a lookup with the raw id could miss the
// record that load() created.
std::string QVAchievementsManager::idKey(const Value& id) {
    return id.isString() ? id.asString() : id.toString();
}

void QVAchievementsManager::load() {
    // Without an "achievements" table the configuration itself is read as the list, so its list
    // entries are the definitions and its named settings sit beside them.
    const TablePtr list = config_ ? config_->get("achievements").tableOr(config_) : Table::make();
    loaded_ = list;
    const Value stored = QVTableToDisk::shared().read(config_ ? config_->get("json").stringOr(kAchievementsDefaultJson)
                                                              : kAchievementsDefaultJson);
    saved_ = stored.isTable() ? stored.asTable() : Table::make();
    std::size_t position = 0;
    for (const Value& entry : loaded_->listValues()) {
        // Counts entries that are not tables too, so a default id is the place in the list: a
        // second entry without an id gets id 2 even when the first is skipped. Reordering
        // definitions without ids therefore attaches stored progress to different achievements.
        ++position;
        const TablePtr achievement = entry.tableOr();
        if (!achievement) continue;
        if (achievement->get("id").isNil()) achievement->set("id", static_cast<double>(position));
        const std::string key = idKey(achievement->get("id"));
        // Existing records are kept and only missing ones are added. Records whose definition has
        // gone are not removed, so their progress is still there if the definition returns.
        if (!saved_->get(key).isTable()) saved_->set(key, Table::make());
    }
}

void QVAchievementsManager::init() {
    load();
    if (config_) {
        // Cleaning comes after load(), which supplies the records, and before save(), so the
        // stored document already has the restarted conditions.
        clean();
        save();
        totalLevels_ = 0;
        for (const Value& entry : loaded_->listValues())
            if (const TablePtr a = entry.tableOr()) totalLevels_ = std::max(totalLevels_, a->get("level").numberOr(0));
        currentLevel_ = getCurrentLevel();
    } else {
        engine::log::info("WARNING : QVAchievementsManager : init - AchievementsManager.config not found!");
    }
    showBanner_ = true;
}

void QVAchievementsManager::save() {
    const std::string name = config_ ? config_->get("json").stringOr(kAchievementsDefaultJson) : kAchievementsDefaultJson;
    QVTableToDisk::shared().write(Value(saved_ ? saved_ : Table::make()), name);
}

// Creates the record when it is missing, so this const method can still add an entry to saved_.
// Code that must only read, such as achievementPercent(), looks into saved_ directly.
TablePtr QVAchievementsManager::recordOf(const TablePtr& achievement) const {
    return child(saved_, idKey(achievement->get("id")));
}

void QVAchievementsManager::refresh(const TablePtr& achievement) const {
    const TablePtr record = recordOf(achievement);
    // savedInfo is the live record, so later progress shows through it, while the two flags below
    // are values taken now and need another refresh to follow the record.
    achievement->set("savedInfo", record);
    achievement->set("completed", record->get("completed").truthy());
    achievement->set("open", record->get("open").truthy());
}

// Touches the records of single conditions only. The achievement's own completed and open flags
// stay, so an achievement finished in an earlier session remains finished even though its
// conditions start again.
void QVAchievementsManager::clean() {
    for (const Value& entry : loaded_->listValues()) {
        const TablePtr achievement = entry.tableOr();
        if (!achievement) continue;
        const TablePtr record = recordOf(achievement);
        if (const TablePtr conditions = achievement->get("conditions").tableOr()) {
            const TablePtr records = child(record, "conditions");
            for (const auto& [event, condition] : *conditions)
                cleanCondition(condition.tableOr(), child(records, event));
        }
        if (const TablePtr steps = achievement->get("sequentialConditions").tableOr()) {
            const TablePtr stepRecords = child(record, "sequentialConditions");
            // Steps are numbered from 1, and the records use the same numbers; updateSteps(),
            // isComplete() and stepsPercent() depend on that match.
            for (std::size_t i = 1; i <= steps->length(); ++i) {
                const TablePtr step = steps->get(static_cast<double>(i)).tableOr();
                if (!step) continue;
                const TablePtr records = child(stepRecords, static_cast<double>(i));
                for (const auto& [event, condition] : *step)
                    cleanCondition(condition.tableOr(), child(records, event));
            }
        }
    }
}

// Reads the settings and leaves currentLevel_ alone; init() assigns the result. A stored value
// that is not a number is replaced by 0.
double QVAchievementsManager::getCurrentLevel() {
    const std::string key = config_->get("currentLevelKey").stringOr(kAchievementsDefaultLevelKey);
    const Value stored = QVSettings().read(key);
    if (stored.isNumber()) return stored.asNumber();
    QVSettings().write(key, 0);
    return 0;
}

void QVAchievementsManager::setCurrentLevel(const Value& level) {
    if (level.isNil()) return;
    // A level that is neither nil nor a number becomes 0. The cached active list is not rebuilt
    // here.
    currentLevel_ = level.numberOr(0);
    QVSettings().write(config_->get("currentLevelKey").stringOr(kAchievementsDefaultLevelKey), currentLevel_);
}

TablePtr QVAchievementsManager::getAchievementsForLevel(double level) {
    auto list = Table::make();
    for (const Value& entry : loaded_->listValues()) {
        const TablePtr achievement = entry.tableOr();
        // A definition without a level belongs to level 0, the same default that init() and
        // getCurrentAchievements() use, so the three agree on who is in a level.
        if (!achievement || achievement->get("level").numberOr(0) != level) continue;
        refresh(achievement);
        list->push(achievement);
    }
    return list;
}

void QVAchievementsManager::updateLevel() {
    const TablePtr level = getAchievementsForLevel(currentLevel_);
    // An empty level must not count as finished, or every call would advance again. With levels 0
    // to 2, finishing level 2 moves to 3, where this check stops any further advance.
    if (level->length() == 0) return;
    for (const Value& entry : level->listValues())
        if (!recordOf(entry.asTable())->get("completed").truthy()) return;
    // The new level is stored before the event goes out, so a listener that reads the level sees
    // the new one. One call advances by one level at most.
    setCurrentLevel(currentLevel_ + 1);
    dispatchRuntimeEvent(engine::makeEvent(kAchievementsEventName, {{"phase", "levelup"}}));
}

std::pair<TablePtr, TablePtr> QVAchievementsManager::getCurrentAchievements(bool reload) {
    // A cached pair is returned as it stands, including achievements completed since it was built.
    // Both tables are built together and must be replaced together, since postEvent() uses the
    // lookup and others use the list.
    if (!current_ || !lookup_ || reload) {
        current_ = Table::make();
        lookup_ = Table::make();
        const Value bufferSize = config_->get("achievementsBufferSize");
        // Without a numeric buffer size both tables stay empty, so no posted event reaches an
        // achievement.
        if (bufferSize.isNumber()) {
            for (const Value& entry : loaded_->listValues()) {
                // Only entries that were pushed count against the limit. With a size of 3 and five
                // definitions on the level, the first of them completed, the second, third and
                // fourth become active.
                if (static_cast<double>(current_->length()) >= bufferSize.asNumber()) break;
                const TablePtr achievement = entry.tableOr();
                if (!achievement || achievement->get("level").numberOr(0) != currentLevel_) continue;
                const TablePtr record = recordOf(achievement);
                if (record->get("completed").truthy()) continue;
                current_->push(achievement);
                auto addEvents = [&](const TablePtr& conditions) {
                    if (!conditions) return;
                    for (const auto& [event, condition] : *conditions) {
                        (void)condition;
                        const TablePtr listeners = child(lookup_, event);
                        const auto values = listeners->listValues();
                        // An achievement may name the same event in its conditions and in several
                        // steps. It is listed once per event, because postEvent() handles
                        // conditions and steps together for each entry; a second entry would add a
                        // cumulative value twice.
                        if (std::find(values.begin(), values.end(), Value(achievement)) == values.end())
                            listeners->push(achievement);
                    }
                };
                addEvents(achievement->get("conditions").tableOr());
                if (const TablePtr steps = achievement->get("sequentialConditions").tableOr())
                    for (const Value& step : steps->listValues())
                        addEvents(step.tableOr());
                // Set on the record first, because refresh() copies the flag from the record into
                // the definition.
                record->set("open", true);
                refresh(achievement);
            }
        }
    }
    return {current_, lookup_};
}

TablePtr QVAchievementsManager::getCurrentCompletedAchievements() {
    auto completed = Table::make();
    // Uses the cached list on purpose: a rebuild leaves completed achievements out, so after one
    // this list would be empty.
    for (const Value& entry : getCurrentAchievements().first->listValues())
        if (recordOf(entry.asTable())->get("completed").truthy()) completed->push(entry);
    return completed;
}

bool QVAchievementsManager::updateCondition(const TablePtr& condition, const TablePtr& record, const Value& value,
                                            const std::string& event) const {
    Value compared = value;
    if (condition->get("cumulative").truthy()) {
        const double sum = record->get("accumulatedValue").numberOr(0) + number(value, event);
        // The running sum is stored and compared, not the single value: with 7 accumulated and a
        // goal of 10, posting 5 gives 12 and the default comparison holds.
        record->set("accumulatedValue", sum);
        compared = sum;
    } else {
        record->set("lastValue", value);
    }
    const bool holds =
        evaluate(condition->get("evalFunc").stringOr("evalGreaterOrEqual"), compared, condition->get("value"), event);
    // The result overwrites the earlier one, so a condition can be lost again: with a goal of 5
    // and no accumulation, posting 6 completes it and a later 3 undoes that, as long as the
    // achievement itself is not completed.
    record->set("completed", holds);
    return holds;
}

void QVAchievementsManager::updateSteps(const TablePtr& achievement, const TablePtr& record, const std::string& event,
                                        const Value& value) const {
    const TablePtr steps = achievement->get("sequentialConditions").tableOr();
    if (!steps) return;
    const TablePtr stepRecords = child(record, "sequentialConditions");
    bool earlierHold = true;
    for (std::size_t i = 1; i <= steps->length(); ++i) {
        const TablePtr step = steps->get(static_cast<double>(i)).tableOr();
        if (!step) continue;
        const TablePtr records = child(stepRecords, static_cast<double>(i));
        // A step receives the value only while all steps before it are completed. The check is
        // renewed after each step, so one post can complete step 1 and count for step 2 as well if
        // both listen to the event.
        if (earlierHold) {
            if (const TablePtr condition = step->get(event).tableOr()) updateCondition(condition, child(records, event), value, event);
            earlierHold = allCompleted(step, records);
        } else {
            // Once an earlier step is open or has failed again, the later ones restart, except for
            // conditions that persist. Example: if step 1 drops back to incomplete, a sum of 4
            // gathered in step 2 returns to 0.
            for (const auto& [name, condition] : *step)
                cleanCondition(condition.tableOr(), child(records, name));
        }
    }
}

// Only reads: missing records are passed on as null instead of being created. The plain conditions
// and all steps must hold at the same time.
bool QVAchievementsManager::isComplete(const TablePtr& achievement, const TablePtr& record) const {
    if (!allCompleted(achievement->get("conditions").tableOr(), record->get("conditions").tableOr())) return false;
    const TablePtr steps = achievement->get("sequentialConditions").tableOr();
    if (!steps) return true;
    const TablePtr stepRecords = record->get("sequentialConditions").tableOr();
    for (std::size_t i = 1; i <= steps->length(); ++i) {
        const TablePtr records = stepRecords ? stepRecords->get(static_cast<double>(i)).tableOr() : nullptr;
        if (!allCompleted(steps->get(static_cast<double>(i)).tableOr(), records)) return false;
    }
    return true;
}

void QVAchievementsManager::postEvent(const std::string& event, const TablePtr& params) {
    // Nil is refused before any record is touched; 0 and false are valid values.
    if (!params || params->get("value").isNil()) raiseError(kUnit, "postEvent", "params with a value are required");
    const Value value = params->get("value");
    const TablePtr listeners = getCurrentAchievements().second->get(event).tableOr();
    if (!listeners) return;
    auto completed = Table::make();
    for (const Value& entry : listeners->listValues()) {
        const TablePtr achievement = entry.asTable();
        const TablePtr record = recordOf(achievement);
        // Completed achievements stay in the cached lookup until it is rebuilt; without this check
        // they would be announced again at the next matching event.
        if (record->get("completed").truthy()) continue;
        if (const TablePtr conditions = achievement->get("conditions").tableOr())
            if (const TablePtr condition = conditions->get(event).tableOr())
                updateCondition(condition, child(child(record, "conditions"), event), value, event);
        updateSteps(achievement, record, event, value);
        if (isComplete(achievement, record)) completed->push(achievement);
    }
    // Completion waits until all listeners have been updated, so achievements finished by the same
    // post share one announcement.
    if (completed->length() > 0) complete(completed);
}

void QVAchievementsManager::complete(const TablePtr& achievements) {
    for (const Value& entry : achievements->listValues()) {
        const TablePtr achievement = entry.asTable();
        achievement->set("completed", true);
        // Definition and record are both marked, and for the whole list, before the event is
        // dispatched, so listeners find every announced achievement already completed.
        recordOf(achievement)->set("completed", true);
        sendEventHit("QV-Achievement", "Complete Achievement", idKey(achievement->get("id")));
    }
    dispatchRuntimeEvent(engine::makeEvent(
        kAchievementsEventName, {{"phase", "completed"}, {"achievements", achievements}, {"showBanner", showBanner_}}));
}

void QVAchievementsManager::forceCompleteAchievement(const TablePtr& achievement) {
    if (!achievement) raiseError(kUnit, "forceCompleteAchievement", "an achievement is required");
    // Takes the same path as a normal completion, including the event and the analytics hit. The
    // records of the single conditions keep their state.
    complete(Table::list({achievement}));
}

void QVAchievementsManager::reset() {
    current_.reset();
    lookup_.reset();
    saved_ = Table::make();
    // The empty document must be written before load(), which reads the stored one back and would
    // otherwise restore the old progress. load() then creates an empty record for each definition.
    save();
    load();
    setCurrentLevel(0);
}

// ---- percentages ------------------------------------------------------------------------------

double QVAchievementsManager::getConditionCompletePercent(const TablePtr& condition, const TablePtr& savedInfo) const {
    if (savedInfo && savedInfo->get("completed").truthy()) return 100;
    if (!condition) return 0;
    const Value goalValue = condition->get("value");
    if (!goalValue.isNumber()) return 0;
    const double goal = goalValue.asNumber();
    double saved = 0;
    if (savedInfo) {
        const Value accumulated = savedInfo->get("accumulatedValue");
        saved = accumulated.isNil() ? savedInfo->get("lastValue").numberOr(0) : accumulated.numberOr(0);
    }
    const std::string evalFunc = condition->get("evalFunc").stringOr("evalGreaterOrEqual");
    // For whole numbers, "lower than 5" is first met at 4, so 1 is added to make 4 give 100 * 5 /
    // 5 = 100, while 9 gives 50. The guard keeps the divisor above zero.
    if (evalFunc == "evalLower") return saved > -1 ? 100 * goal / (saved + 1) : 0;
    // Here the goal itself is enough: goal 5 with a saved 10 gives 50, and with 5 gives 100.
    if (evalFunc == "evalLowerOrEqual") return saved > 0 ? 100 * goal / saved : 0;
    // All remaining comparisons, equality included, use the plain ratio: 4 of 10 gives 40. A goal
    // of zero or less gives 0 instead of a division by zero.
    return goal > 0 ? 100 * saved / goal : 0;
}

double QVAchievementsManager::mapPercent(const TablePtr& conditions, const TablePtr& savedInfo,
                                         bool persistentOnly) const {
    if (!conditions) return 0;
    double sum = 0;
    std::size_t count = 0;
    for (const auto& [event, condition] : *conditions) {
        const TablePtr c = condition.tableOr();
        // Skipped conditions leave both the sum and the count, so they don't lower the mean of
        // those that persist.
        if (persistentOnly && !persists(c)) continue;
        sum += getConditionCompletePercent(c, savedInfo ? savedInfo->get(event).tableOr() : nullptr);
        ++count;
    }
    // Dividing only from two conditions on keeps an empty selection at 0 without dividing by zero.
    // Conditions at 100 and 40 give 70.
    return count >= 2 ? sum / static_cast<double>(count) : sum;
}

double QVAchievementsManager::stepsPercent(const TablePtr& steps, const TablePtr& savedInfo,
                                           bool persistentOnly) const {
    if (!steps || steps->length() == 0) return 0;
    double sum = 0;
    for (std::size_t i = 1; i <= steps->length(); ++i) {
        const TablePtr records = savedInfo ? savedInfo->get(static_cast<double>(i)).tableOr() : nullptr;
        sum += mapPercent(steps->get(static_cast<double>(i)).tableOr(), records ? records : Table::make(), persistentOnly);
    }
    // Divides by the number of all steps, so a finished first step of two gives 50; under
    // persistentOnly, a step with no persisting condition adds 0 but still counts.
    return sum / static_cast<double>(steps->length());
}

double QVAchievementsManager::getConditionsCompletePercent(const TablePtr& conditions, const TablePtr& savedInfo) const {
    return mapPercent(conditions, savedInfo, false);
}

double QVAchievementsManager::getSequentialConditionsCompletePercent(const TablePtr& steps,
                                                                     const TablePtr& savedInfo) const {
    return stepsPercent(steps, savedInfo, false);
}

double QVAchievementsManager::achievementPercent(const TablePtr& achievement, bool persistentOnly) const {
    if (!achievement) return 0;
    const TablePtr record = saved_->get(idKey(achievement->get("id"))).tableOr();
    const TablePtr conditions = achievement->get("conditions").tableOr();
    const TablePtr steps = achievement->get("sequentialConditions").tableOr();
    // With nothing to fulfil, the achievement counts as fully done; this also keeps parts above
    // zero for the division below.
    if (!conditions && !steps) return 100;
    double sum = 0;
    int parts = 0;
    if (conditions) {
        sum += mapPercent(conditions, record ? record->get("conditions").tableOr() : nullptr, persistentOnly);
        ++parts;
    }
    if (steps) {
        sum += stepsPercent(steps, record ? record->get("sequentialConditions").tableOr() : nullptr, persistentOnly);
        ++parts;
    }
    // Conditions and steps weigh the same however many entries each has: 80 for the conditions and
    // 40 for the steps give 60.
    return sum / parts;
}

double QVAchievementsManager::getAchievementCompletePercent(const TablePtr& achievement) const {
    return achievementPercent(achievement, false);
}

double QVAchievementsManager::getPersistAchievementCompletePercent(const TablePtr& achievement) const {
    return achievementPercent(achievement, true);
}

} // namespace qv
