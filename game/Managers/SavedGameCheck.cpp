#include "game/Managers/SavedGameCheck.hpp"

#include "engine/core/Json.hpp"
#include "engine/time/WallClock.hpp"
#include "game/Configs/IngredientPackSaleData.hpp"
#include "game/Configs/IngredientsData.hpp"
#include "game/Configs/RecipeBooks.hpp"
#include "game/Configs/UtensilsData.hpp"
#include "game/Constants.hpp"
#include "game/Managers/DailyRewardManager.hpp"
#include "game/Managers/DiamondChallengeManager.hpp"
#include "game/Managers/OrderItem.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "game/Managers/TutorialManager.hpp"
#include "game/QVConfig/QVCreditsConfig.hpp"
#include "game/QVConfig/QVProductsConfig.hpp"
#include "game/QVConfig/QVSettingsConfig.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVRepairedDocument.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;
using engine::files::Folder;

namespace {

/// The settings keys of the flags the game stores as booleans.
constexpr const char* kBooleanSettings[] = {kIngredientSpecialGift, "firstPlay", "firstTimeInInventory"};

std::string shown(const Value& value) {
    return engine::json::encode(value).value_or(value.toString());
}

void warn(const std::string& what) {
    qv::printWarning("SavedGameCheck", "load", what);
}

/// A number a save holds, or one a text spells out whole (" 250"); none for anything else.
std::optional<double> storedNumber(const Value& value) {
    if (value.isNumber()) return value.asNumber();
    if (!value.isString()) return std::nullopt;
    const engine::json::DecodeResult decoded = engine::json::decode(value.asString());
    if (decoded.ok() && decoded.value.isNumber()) return decoded.value.asNumber();
    return std::nullopt;
}

/// The whole number from `low` to `high` nearest to a stored one (a fraction is its whole part);
/// none for a value that is no number.
std::optional<double> nearestWhole(const Value& value, double low, double high) {
    const std::optional<double> n = storedNumber(value);
    if (!n || std::isnan(*n)) return std::nullopt;
    return std::clamp(std::floor(*n), low, high);
}

/// What the game knows of one of its books: where its recipes' levels are saved, how many it
/// has, and the credits that own its unlock (none for a book open from the start).
struct BookFacts {
    std::string saveKey;
    double recipes = 0;
    bool lockedAtStart = false;
    std::vector<std::string> unlockCredits;
};

const std::vector<BookFacts>& books() {
    static const std::vector<BookFacts> all = [] {
        std::vector<BookFacts> facts;
        TablePtr (*const recipeLists[])() = {makePack1LevelsManagerConfig, makePack2LevelsManagerConfig,
                                              makePack3LevelsManagerConfig, makePack4LevelsManagerConfig};
        const TablePtr list = makePacksManagerConfig()->get("levels").tableOr();
        for (std::size_t i = 0; list && i < list->length() && i < std::size(recipeLists); ++i) {
            const TablePtr book = list->get(static_cast<double>(i + 1)).tableOr();
            const TablePtr recipes = recipeLists[i]();
            BookFacts f;
            f.saveKey = recipes->get("key").stringOr("");
            f.recipes = static_cast<double>(recipes->get("levels").tableOr() ? recipes->get("levels").asTable()->length() : 0);
            f.lockedAtStart = book && book->get("locked").truthy();
            const std::string product = book ? book->get("unlockProduct").stringOr("") : "";
            for (const ProductRecord& p : productTable())
                if (p.name == product)
                    for (const CreditAmount& credit : p.purchaseCredits)
                        f.unlockCredits.push_back(credit.name);
            facts.push_back(std::move(f));
        }
        return facts;
    }();
    return all;
}

/// Repairs one stored field of `record` by `rule` (answers the repaired value, nil to remove
/// the field, or the stored value itself to keep it); `where` names it in the warning.
bool repairField(const TablePtr& record, const Value& field, const std::string& where,
                 const std::function<Value(const Value&)>& rule) {
    const Value stored = record->get(field);
    if (stored.isNil()) return false;
    const Value repaired = rule(stored);
    if (repaired.isNumber() && stored.isNumber() ? repaired.asNumber() == stored.asNumber() : repaired == stored)
        return false;
    if (repaired.isNil()) {
        record->remove(field);
        warn(where + " was " + shown(stored) + ": repaired to its default");
    } else {
        record->set(field, repaired);
        warn(where + " was " + shown(stored) + ": repaired to " + shown(repaired));
    }
    return true;
}

/// A whole number in range (the nearest), else the default.
std::function<Value(const Value&)> wholeRule(double low, double high) {
    return [low, high](const Value& v) {
        const std::optional<double> n = nearestWhole(v, low, high);
        return n ? Value(*n) : Value();
    };
}

/// A whole number in range kept; anything else the default.
std::function<Value(const Value&)> wholeOrDefault(double low, double high) {
    return [low, high](const Value& v) {
        if (v.isNumber() && v.asNumber() >= low && v.asNumber() <= high && std::floor(v.asNumber()) == v.asNumber())
            return v;
        return Value();
    };
}

Value booleanRule(const Value& v) {
    return v.isBoolean() ? v : Value();
}

// --- credits ------------------------------------------------------------------------------

bool repairCredits(const TablePtr& credits) {
    // The game's balances as keys, made once: most saves hold only a few of them.
    static const std::vector<Value> names = [] {
        std::vector<Value> all;
        for (const auto& entry : creditTable())
            all.emplace_back(entry.first);
        return all;
    }();
    static const std::function<Value(const Value&)> rule = wholeRule(0, SavedGameCheck::kLargestBalance);
    bool repaired = false;
    for (const Value& name : names)
        if (!credits->get(name).isNil())
            repaired |= repairField(credits, name, "the balance of '" + name.asString() + "'", rule);
    return repaired;
}

// --- delivery clocks ----------------------------------------------------------------------

bool repairClocks(const TablePtr& clocks, double now) {
    std::vector<Value> dropped;
    for (const auto& entry : *clocks) {
        const std::string problem = SavedGameCheck::clockProblem(entry.first, entry.second, now);
        if (problem.empty()) continue;
        warn("dropped the delivery clock " + shown(entry.first) + ": " + problem);
        dropped.push_back(entry.first);
    }
    for (const Value& key : dropped)
        clocks->remove(key);
    return !dropped.empty();
}

// --- settings -----------------------------------------------------------------------------

/// The tutorial's pending steps: the configuration's own step records, in its order, of the
/// names the stored list holds; a stored value that is no list is the configuration's list.
Value tutorialRule(const Value& stored) {
    const TablePtr list = stored.tableOr();
    if (!list) return Value();
    const TablePtr config = makeQVSettingsConfig()->get(kTutorialStepsKey).tableOr();
    std::set<std::string> names;
    for (const auto& entry : *list)
        if (const TablePtr step = entry.second.tableOr())
            if (step->get("step").isString()) names.insert(step->get("step").asString());
    TablePtr repaired = Table::make();
    if (config)
        for (const Value& step : config->listValues())
            if (names.count(step["step"].stringOr(""))) repaired->push(step);
    engine::json::EncodeOptions sorted;
    sorted.sortKeys = true;
    if (engine::json::encode(stored, sorted) == engine::json::encode(Value(repaired), sorted)) return stored;
    return Value(repaired);
}

/// A diamond challenge names a book, one of its recipes and one of the goals; else none.
Value challengeRule(const Value& stored) {
    const TablePtr challenge = stored.tableOr();
    if (!challenge) return Value();
    const auto whole = [&](const char* key, double high) {
        const Value v = challenge->get(key);
        return v.isNumber() && v.asNumber() >= 1 && v.asNumber() <= high && std::floor(v.asNumber()) == v.asNumber();
    };
    const auto& all = books();
    if (!whole("pack", static_cast<double>(all.size()))) return Value();
    if (!whole("level", all[static_cast<std::size_t>(challenge->get("pack").asNumber()) - 1].recipes)) return Value();
    const Value goal = challenge->get("diamondGoal");
    const auto& goals = constants().kDiamondChallengeGoals;
    if (!goal.isNumber() || std::find(goals.begin(), goals.end(), goal.asNumber()) == goals.end()) return Value();
    if (challenge->size() != 3) return Value(Table::of({{"pack", challenge->get("pack")},
                                                        {"level", challenge->get("level")},
                                                        {"diamondGoal", goal}}));
    return stored;
}

/// A time the game stored: no later than now (a later one is the nearest valid, today's
/// midnight), not before 1970; else none.
std::function<Value(const Value&)> pastTimeRule(double now) {
    return [now](const Value& v) {
        if (!v.isNumber() || !(v.asNumber() >= 0)) return Value();
        if (v.asNumber() > now) return Value(std::min(DailyRewardManager::todayMidnight(), now));
        return v;
    };
}

/// The saved state of a levels manager (its current level and its saved levels) held to the
/// `count` levels it has; `entryRule` repairs one level's saved record at its position.
bool repairLevels(const TablePtr& settings, const std::string& key, double count,
                  const std::function<bool(const TablePtr&, int, const std::string&)>& entryRule) {
    const Value stored = settings->get(key);
    if (stored.isNil()) return false;
    const TablePtr state = stored.tableOr();
    if (!state) {
        settings->remove(key);
        warn("'" + key + "' was " + shown(stored) + ": repaired to its default");
        return true;
    }
    bool repaired =
        repairField(state, Value("currentLevel"), "the current level of '" + key + "'", wholeRule(1, std::max(count, 1.0)));
    const Value levels = state->get("levels");
    if (levels.isNil()) return repaired;
    const TablePtr saved = levels.tableOr();
    if (!saved) {
        state->remove("levels");
        warn("the levels of '" + key + "' were " + shown(levels) + ": repaired to their defaults");
        return true;
    }
    std::vector<Value> extra;
    for (const auto& entry : *saved) {
        // A level is saved at its position, or (a list with a gap) under the text of it.
        std::optional<double> position;
        if (entry.first.isNumber()) position = entry.first.asNumber();
        else if (entry.first.isString()) position = storedNumber(entry.first);
        const bool known = position && *position >= 1 && *position <= count && std::floor(*position) == *position &&
                           (entry.first.isNumber() || std::to_string(static_cast<long long>(*position)) == entry.first.asString());
        const TablePtr record = entry.second.tableOr();
        if (!known || !record) {
            extra.push_back(entry.first);
            continue;
        }
        repaired |= entryRule(record, static_cast<int>(*position),
                              "level " + std::to_string(static_cast<long long>(*position)) + " of '" + key + "'");
    }
    for (const Value& position : extra) {
        warn("dropped the saved level " + shown(position) + " of '" + key + "': " +
             (saved->get(position).isTable() ? "the game has no such level" : "it is not a record"));
        saved->remove(position);
    }
    return repaired || !extra.empty();
}

bool repairBooks(const TablePtr& settings, const TablePtr& credits) {
    const auto& all = books();
    std::set<std::string> ranks{"D"};
    for (const std::string& rank : constants().ranksForStarTiers())
        ranks.insert(rank);
    bool repaired = repairLevels(settings, kPacksManagerSaveKey, static_cast<double>(all.size()),
                                 [&](const TablePtr& book, int index, const std::string& where) {
        const BookFacts& facts = all[static_cast<std::size_t>(index) - 1];
        // A book open from the start stays open; one that is bought is open only while its
        // unlock is owned (unknown when the credits could not be read: then any lock stands).
        bool owned = true;
        if (facts.lockedAtStart && credits)
            for (const std::string& credit : facts.unlockCredits)
                owned = owned && credits->get(credit).numberOr(0) > 0;
        bool any = repairField(book, Value("locked"), "the lock of " + where, [&facts, owned](const Value& v) {
            if (!facts.lockedAtStart) return Value(false);
            if (!owned) return Value(true);
            return v.isBoolean() ? v : Value();
        });
        any |= repairField(book, Value("rank"), "the rank of " + where,
                           [&ranks](const Value& v) { return v.isString() && ranks.count(v.asString()) ? v : Value("D"); });
        any |= repairField(book, Value("totalStars"), "the stars of " + where,
                           wholeOrDefault(0, RecipeManager::kMostStars * facts.recipes));
        any |= repairField(book, Value("newRank"), "the new-rank mark of " + where, booleanRule);
        return any;
    });
    for (const BookFacts& facts : all)
        repaired |= repairLevels(settings, facts.saveKey, facts.recipes,
                                 [](const TablePtr& recipe, int, const std::string& where) {
            bool any = repairField(recipe, Value("locked"), "the lock of " + where, booleanRule);
            any |= repairField(recipe, Value("maxStars"), "the most stars of " + where,
                               wholeRule(1, RecipeManager::kMostStars));
            const double most = recipe->get("maxStars").numberOr(1);
            any |= repairField(recipe, Value("stars"), "the stars of " + where, wholeRule(0, most));
            return any;
        });
    return repaired;
}

bool repairSettings(const TablePtr& settings, const TablePtr& credits, double now) {
    bool repaired = false;
    for (const char* key : kBooleanSettings)
        repaired |= repairField(settings, Value(key), "'" + std::string(key) + "'", booleanRule);
    repaired |= repairField(settings, Value(kTutorialStepsKey), "'" + std::string(kTutorialStepsKey) + "'", tutorialRule);
    repaired |= repairField(settings, Value(kDiamondChallengeData), "'" + std::string(kDiamondChallengeData) + "'",
                            challengeRule);
    for (const char* key : {kLastDailyRewardInSeconds, kLastTimeReward})
        repaired |= repairField(settings, Value(key), "'" + std::string(key) + "'", pastTimeRule(now));
    // One more day of the streak at most each day since 1970.
    repaired |= repairField(settings, Value(kConsecutiveDays), "'" + std::string(kConsecutiveDays) + "'",
                            wholeOrDefault(1, std::floor(now / 86400) + 1));
    repaired |= repairBooks(settings, credits);
    return repaired;
}

/// Reads a stored document, repairs a copy, and when anything was repaired keeps the stored one
/// aside and saves the repaired one; answers the document as it now is (nil when none is
/// stored).
TablePtr repairDocument(const std::string& name, bool& repaired, const std::function<bool(const TablePtr&)>& repair) {
    qv::QVTableToDisk& store = qv::QVTableToDisk::shared();
    const Value stored = store.read(name, Folder::Documents);
    if (!stored.isTable()) return nullptr;
    TablePtr copy = stored.asTable()->deepCopy();
    if (!repair(copy)) return copy;
    repaired = true;
    qv::QVRepairedDocument::keepAside(stored, name, Folder::Documents);
    if (!store.write(Value(copy), name, Folder::Documents))
        warn("the repaired document '" + name + "' could not be saved; it is repaired again at the next start");
    return copy;
}

} // namespace

double SavedGameCheck::longestDeliverySeconds() {
    static const double longest = [] {
        double most = 0;
        for (const auto& r : ingredientsData())
            most = std::max(most, r.deliveryTime);
        for (const auto& r : utensilsData())
            most = std::max(most, r.deliveryTime);
        for (const auto& r : ingredientPackSaleData())
            most = std::max(most, r.deliveryTime);
        return most / 1000;
    }();
    return longest;
}

std::string SavedGameCheck::clockProblem(const Value& key, const Value& entry, double now) {
    if (!key.isString()) return "its key is not a text";
    if (!OrderItem::forId(key.asString())) return "its key is unknown";
    const TablePtr clock = entry.tableOr();
    if (!clock) return "it is not a record";
    const Value start = clock->get("startTime");
    const Value end = clock->get("endTime");
    if (!start.isNumber() || !end.isNumber() || !std::isfinite(start.asNumber()) || !std::isfinite(end.asNumber()))
        return "its startTime or endTime is not a finite number";
    if (end.asNumber() < start.asNumber()) return "it ends before it starts";
    // A second of slack for the rounding of the stored times.
    if (end.asNumber() - start.asNumber() > longestDeliverySeconds() + 1)
        return "it lasts longer than any delivery the game sells";
    if (start.asNumber() > now + kClockSlackSeconds) return "it starts in the future";
    const Value pause = clock->get("pauseTime");
    if (!pause.isNil() && (!pause.isNumber() || !std::isfinite(pause.asNumber())))
        return "its pauseTime is not a finite number";
    return {};
}

bool SavedGameCheck::repairSaves() {
    const double now = engine::wallclock::socketTime();
    bool repaired = false;
    // The books' locks are held to the credits as repaired; with none read, any lock stands.
    const TablePtr credits = repairDocument(qv::kQVCreditsFileName, repaired, repairCredits);
    repairDocument(kDeliveryClocksFileName, repaired, [now](const TablePtr& clocks) { return repairClocks(clocks, now); });
    repairDocument(qv::QVSettingsFile::fileName(), repaired,
                   [&](const TablePtr& settings) { return repairSettings(settings, credits, now); });
    return repaired;
}

} // namespace game
