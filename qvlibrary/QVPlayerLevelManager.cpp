/*
 * Turns experience gains into level-ups and keeps the result in one table that is written whole to
 * the settings file. Gains enter through increaseExperience, which hands a new total to
 * setCurrentExperience; that climbs through increaseLevel, and each step asks
 * getExperienceForLevel for the next threshold. That method serves the cache inside the record and
 * falls back on calculateExperienceForLevel, which in turn calls it for the anchor levels. They
 * all work on savedInfo_, in a fixed order: change the record, save it, then send the event, whose
 * figures are read back from the record.
 */
#include "qvlibrary/QVPlayerLevelManager.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVString.hpp"
#include "qvlibrary/QVTable.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVPlayerLevelManager";

TablePtr defaults() {
    return Table::of({
        {"key", kPlayerLevelDefaultKey},
        {"initialLevel", 1},
        {"minLevel", 0},
        {"maxLevel", HUGE_VAL},
        {"initialExperience", 0},
        {"initialExperienceToLevelUp", 1500},
        {"experienceProgression",
         Value(Table::of({{"type", kGeometricProgression}, {"params", Value(Table::of({{"base", 1.32}}))}}))},
    });
}

// NaN is turned away along with non-numbers: it is neither above nor below any bound, so the range
// check in setLevel would let it through.
bool isNumber(const Value& v) {
    return v.isNumber() && !std::isnan(v.asNumber());
}

// Makes the keys of experienceForLevel. freshRecord and getExperienceForLevel must build them the
// same way, or the preset thresholds would not be found under their levels.
std::string levelText(double level) {
    return Value(level).toString();
}

} // namespace

std::shared_ptr<QVPlayerLevelManager> QVPlayerLevelManager::new_(const TablePtr& params) {
    return std::make_shared<QVPlayerLevelManager>(params);
}

QVPlayerLevelManager::QVPlayerLevelManager(const TablePtr& given) {
    params_ = QVTable::insertDefaultKeys(given, defaults());
    key_ = params_->get("key").stringOr(kPlayerLevelDefaultKey);
    initialLevel_ = params_->get("initialLevel").numberOr(1);
    minLevel_ = params_->get("minLevel").numberOr(0);
    maxLevel_ = params_->get("maxLevel").numberOr(HUGE_VAL);
    initialExperience_ = params_->get("initialExperience").numberOr(0);
    initialToLevelUp_ = params_->get("initialExperienceToLevelUp").numberOr(1500);

    const TablePtr rule = params_->get("experienceProgression").tableOr();
    // A missing rule leaves the kind empty, which the check below rejects.
    kind_ = rule ? rule->get("type").stringOr("") : "";
    kindParams_ = rule ? rule->get("params").tableOr() : nullptr;
    // From here on kindParams_ is not null, so increment can read it unchecked.
    if (!kindParams_) kindParams_ = Table::make();
    const bool known = kind_ == kGeometricProgression || kind_ == kLinearProgression ||
                       kind_ == kConstantProgression || kind_ == kTabledProgression;
    if (!known)
        raiseError(kUnit, "new",
                   "experienceProgression type " + injectiveToString(rule ? rule->get("type") : Value()) +
                       " is not a progression kind");
    // The table kind takes its figures from progressionTable, so it alone may come without a base.
    if (kind_ != kTabledProgression && !isNumber(kindParams_->get("base")))
        raiseError(kUnit, "new", "experienceProgression params.base must be a number");

    savedInfo_ = QVSettings().read(key_).tableOr();
    if (!savedInfo_) {
        savedInfo_ = freshRecord();
        save();
    }
    writeParameters(savedInfo_);
}

// ---- the saved record ----------------------------------------------------------------------------

const TablePtr& QVPlayerLevelManager::info(const char* operation) const {
    // Gate for the methods that need a record: setSavedInfo may have left none, and operation
    // names the caller in the error.
    if (!savedInfo_) raiseError(kUnit, operation, "Player level manager has no info on player");
    return savedInfo_;
}

// A field that is missing, of another type or NaN reads as the fallback, so a damaged record still
// yields figures.
double QVPlayerLevelManager::number(const char* operation, const char* field, double fallback) const {
    const Value v = info(operation)->get(field);
    return isNumber(v) ? v.asNumber() : fallback;
}

void QVPlayerLevelManager::save() {
    QVSettings().write(key_, Value(savedInfo_));
}

// Builds the record without touching savedInfo_, so the constructor and reset decide when to store
// it. With the defaults the player starts at level 1 with 0 experience, a span of 1500 - 0 = 1500
// and the thresholds "1" -> 0 and "2" -> 1500.
TablePtr QVPlayerLevelManager::freshRecord() const {
    TablePtr record = Table::of({
        {"currentLevel", initialLevel_},
        {"currentExperience", initialExperience_},
        {"currentExperienceDelta", 0},
        {"experienceDeltaToLevelUp", initialToLevelUp_ - initialExperience_},
        {"experienceForLevel", Value(Table::of({{levelText(initialLevel_), initialExperience_},
                                                {levelText(initialLevel_ + 1), initialToLevelUp_}}))},
    });
    writeParameters(record);
    return record;
}

void QVPlayerLevelManager::writeParameters(const TablePtr& record) const {
    for (const char* field : {"initialLevel", "minLevel", "initialExperience", "initialExperienceToLevelUp"})
        record->set(field, params_->get(field));
    // JSON has no infinity: an unbounded maxLevel is left out.
    record->set("maxLevel", std::isfinite(maxLevel_) ? Value(maxLevel_) : Value());
    const TablePtr rule = params_->get("experienceProgression").tableOr();
    // The record gets a copy of the rule, not the table that params_ holds.
    record->set("experienceProgression", rule ? Value(QVTable::copy(rule)) : Value());
}

// ---- levels --------------------------------------------------------------------------------------

double QVPlayerLevelManager::getLevel() {
    return number("getLevel", "currentLevel", initialLevel_);
}

void QVPlayerLevelManager::setLevel(const Value& level) {
    const TablePtr& record = info("setLevel");
    if (!isNumber(level)) return;
    const double l = level.asNumber();
    if (l > maxLevel_ || l < minLevel_) return;
    record->set("currentLevel", l);
    save();
}

bool QVPlayerLevelManager::increaseLevel() {
    const TablePtr& record = info("increaseLevel");
    const double next = getLevel() + 1;
    if (next > maxLevel_ || next < minLevel_) return false;
    // Must run before the level changes, because it works from the current level. It also caches
    // the threshold of next, the anchor from which following is computed. From level 1 with the
    // defaults: threshold 1500, following 1500 + 1500 x 1.32 = 3480, so the record gets experience
    // 1500 and a span of 1980.
    const double threshold = getExperienceToLevelUp();
    const double following = getExperienceForLevel(Value(next + 1), Value(next)).numberOr(threshold);
    record->set("currentExperience", threshold);
    record->set("currentExperienceDelta", 0);
    record->set("experienceDeltaToLevelUp", following - threshold);
    setLevel(Value(next));
    save();
    // Sent last, so that a listener finds the new level and span already saved.
    dispatchLevelUpEvent();
    return true;
}

bool QVPlayerLevelManager::isMaxed() {
    return getLevel() >= maxLevel_;
}

TablePtr QVPlayerLevelManager::reset() {
    // Null when there was no record: reset does not go through info, so it also works after
    // setSavedInfo was given null.
    TablePtr previous = savedInfo_;
    savedInfo_ = freshRecord();
    save();
    return previous;
}

// ---- thresholds ----------------------------------------------------------------------------------

double QVPlayerLevelManager::clampLevel(double level) const {
    return std::max(minLevel_, std::min(maxLevel_, level));
}

// Reading base without a check relies on the constructor, which refuses the three kinds that use
// it when it is not a number. The ceiling caps the increment, not the threshold: with d = 1500 and
// base 1.32 the geometric kind gives 1980, or 1800 under a ceiling of 1800. The constant and table
// kinds do not look at it.
double QVPlayerLevelManager::increment(double level, double d) const {
    const Value ceiling = kindParams_->get("ceiling");
    const double limit = isNumber(ceiling) ? ceiling.asNumber() : HUGE_VAL;
    if (kind_ == kGeometricProgression) return std::min(limit, d * kindParams_->get("base").asNumber());
    if (kind_ == kLinearProgression) return std::min(limit, d + kindParams_->get("base").asNumber());
    if (kind_ == kConstantProgression) return kindParams_->get("base").asNumber();
    const TablePtr table = kindParams_->get("progressionTable").tableOr();
    const Value entry = table ? table->get(level) : Value();
    return isNumber(entry) ? entry.asNumber() : d;
}

// Takes d, the increment that led to the anchor, from two neighbouring thresholds and builds on
// the anchor's own threshold. For level 4 from level 3 with the defaults: d = 3480 - 1500 = 1980,
// and 3480 + 1980 x 1.32 = 6093.6. A level at or below the anchor gets the anchor's threshold, as
// the loop does not run.
Value QVPlayerLevelManager::calculateExperienceForLevel(const Value& level, const Value& fromLevel) {
    info("calculateExperienceForLevel");
    if (!isNumber(level)) return {};
    const bool anchored = isNumber(fromLevel);
    const double anchor = anchored ? clampLevel(fromLevel.asNumber()) : initialLevel_;
    const double before = anchored ? clampLevel(fromLevel.asNumber() - 1) : initialLevel_;
    // These calls pass no anchor, so whatever the cache lacks is worked out from initialLevel,
    // whose threshold is preset; that ends the recursion between the two methods.
    const double atAnchor = getExperienceForLevel(Value(anchor)).numberOr(initialExperience_);
    const double atBefore = getExperienceForLevel(Value(before)).numberOr(initialExperience_);
    const double d = atAnchor - atBefore;
    double result = atAnchor;
    for (double l = anchor + 1; l <= level.asNumber(); ++l)
        result += increment(l, d);
    return result;
}

Value QVPlayerLevelManager::getExperienceForLevel(const Value& level, const Value& fromLevel) {
    const TablePtr& record = info("getExperienceForLevel");
    if (!isNumber(level)) return {};
    TablePtr thresholds = record->get("experienceForLevel").tableOr();
    // A record that lost its threshold table gets a new one, which fills as levels are asked for.
    if (!thresholds) {
        thresholds = Table::make();
        record->set("experienceForLevel", Value(thresholds));
    }
    const std::string text = levelText(level.asNumber());
    const Value stored = thresholds->get(text);
    // A cached threshold wins over fromLevel and over a changed rule: new parameters affect only
    // levels that are not stored yet.
    if (isNumber(stored)) return stored;
    // The two preset thresholds come from the parameters, never from the rule, so that a record
    // that lost them is mended instead of being computed from itself.
    Value computed;
    if (level.asNumber() == initialLevel_)
        computed = initialExperience_;
    else if (level.asNumber() == initialLevel_ + 1)
        computed = initialToLevelUp_;
    else
        computed = calculateExperienceForLevel(level, fromLevel);
    thresholds->set(text, computed);
    save();
    return computed;
}

double QVPlayerLevelManager::getExperienceToLevelUp() {
    const double level = getLevel();
    return getExperienceForLevel(Value(level + 1), Value(level)).numberOr(HUGE_VAL);
}

double QVPlayerLevelManager::getExperienceDeltaToLevelUp() {
    return number("getExperienceDeltaToLevelUp", "experienceDeltaToLevelUp", 0);
}

// ---- experience ----------------------------------------------------------------------------------

double QVPlayerLevelManager::getCurrentExperience() {
    return number("getCurrentExperience", "currentExperience", initialExperience_);
}

double QVPlayerLevelManager::getExperienceDelta() {
    return number("getExperienceDelta", "currentExperienceDelta", 0);
}

void QVPlayerLevelManager::increaseExperience(const Value& experienceGain) {
    info("increaseExperience");
    // A gain of 0 passes and still sends the event.
    if (!isNumber(experienceGain) || experienceGain.asNumber() < 0) return;
    setCurrentExperience(Value(getCurrentExperience() + experienceGain.asNumber()), experienceGain);
}

void QVPlayerLevelManager::setCurrentExperience(const Value& experience, const Value& experienceDelta) {
    const TablePtr& record = info("setCurrentExperience");
    if (!isNumber(experience)) return;
    const double total = experience.asNumber();
    Value delta = experienceDelta;
    double threshold = getExperienceToLevelUp();
    bool levelled = false;
    double passed = 0;
    // Level by level while the total reaches the next threshold; each level-up leaves the
    // experience at the threshold passed, and what lies above it is carried into the new level.
    while (threshold <= total) {
        // Without this check a rule that adds nothing would climb forever under an unbounded
        // maxLevel. With the constant kind and base 0 the thresholds of levels 2 and 3 are both
        // 1500, so a total of 2000 stops at level 2.
        if (levelled && !(threshold > passed)) break;
        if (!increaseLevel()) break;
        levelled = true;
        passed = threshold;
        // With the defaults a total of 4000 from level 1 passes 1500 (surplus 2500) and 3480
        // (surplus 520), then stops at level 3, whose next threshold is 6093.6.
        delta = Value(total - threshold);
        threshold = getExperienceToLevelUp();
    }
    // Must come before the total is stored, as it reads the old one. After a level-up the record
    // holds the passed threshold and a delta of 0, so the sum is the surplus: 0 + (4000 - 3480) =
    // 520. Without a level-up the change is added to what this level has gathered so far.
    record->set("currentExperienceDelta", getExperienceDelta() + (total - getCurrentExperience()));
    record->set("currentExperience", total);
    save();
    dispatchExperienceChangedEvent(delta);
}

// ---- events --------------------------------------------------------------------------------------

void QVPlayerLevelManager::dispatchLevelManagerEvent(const std::string& phase, TablePtr event) {
    if (!event) event = Table::make();
    event->set("name", kPlayerLevelEvent);
    event->set("phase", phase);
    // The lock gives null when no shared_ptr owns the manager; the event then carries no target.
    const std::shared_ptr<engine::Object> self = weak_from_this().lock();
    event->set("target", self ? Value(self) : Value());
    // The figures are those at the time of sending: a level-up in the middle of a longer climb
    // reports the threshold just passed as the experience, not the final total.
    event->set("currentLevel", getLevel());
    event->set("currentExperience", getCurrentExperience());
    event->set("experienceToLevelUp", getExperienceToLevelUp());
    event->set("currentExperienceDelta", getExperienceDelta());
    event->set("experienceDeltaToLevelUp", getExperienceDeltaToLevelUp());
    dispatchRuntimeEvent(event);
}

void QVPlayerLevelManager::dispatchExperienceChangedEvent(const Value& increasedExperience) {
    TablePtr event = Table::make();
    if (!increasedExperience.isNil()) event->set("increasedExperience", increasedExperience);
    dispatchLevelManagerEvent("experienceIncrease", event);
}

void QVPlayerLevelManager::dispatchLevelUpEvent() {
    dispatchLevelManagerEvent("levelIncrease");
}

} // namespace qv
