/*
 * Checks a decoded ad configuration section by section and returns a cleaned copy, adding one
 * message to the caller's list for each thing it leaves out. Small predicates judge single values,
 * the checker applies rule tables to records, and validate walks the sections "configs",
 * "networks" and "types" in that order. How much is lost depends on the place: a bad setting under
 * "configs" costs only itself, while a bad field in a network or screen entry costs the whole
 * entry. Keys without a rule pass through unchanged.
 */
#include "qvlibrary/RAZoz/RAZozAdsInfo.hpp"

#include <cmath>
#include <functional>
#include <optional>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

enum class Kind { Boolean, Number, NonNegative, Chance, Object, Text };

// Tells objects from lists by the sequence length: a table with an element at index 1 counts as a
// list even if it has named keys too. An empty table is accepted as an object.
bool isObject(const Value& value) {
    const TablePtr table = value.tableOr();
    return table && (table->empty() || table->length() == 0);
}

bool isListValue(const Value& value) {
    return value.isTable() && engine::isList(value.asTable());
}

// The finite test comes first for every numeric kind, so NaN and the infinities fail all of them.
// Chance includes both ends: 0 and 1 pass, 1.01 does not. Number lets negative values through, as
// for a cut-off time of -1.
bool fits(const Value& value, Kind kind) {
    const bool finite = value.isNumber() && std::isfinite(value.asNumber());
    switch (kind) {
    case Kind::Boolean:
        return value.isBoolean();
    case Kind::Number:
        return finite;
    case Kind::NonNegative:
        return finite && value.asNumber() >= 0;
    case Kind::Chance:
        return finite && value.asNumber() >= 0 && value.asNumber() <= 1;
    case Kind::Object:
        return isObject(value);
    case Kind::Text:
        return value.isString();
    }
    return false;
}

// The wording completes "is not ..." in the messages, so each text has to read well after those
// words.
const char* describe(Kind kind) {
    switch (kind) {
    case Kind::Boolean:
        return "true or false";
    case Kind::Number:
        return "a finite number";
    case Kind::NonNegative:
        return "a finite number of 0 or more";
    case Kind::Chance:
        return "a number from 0 to 1";
    case Kind::Object:
        return "an object";
    case Kind::Text:
        return "a text";
    }
    return "";
}

using Rules = std::vector<std::pair<std::string, Kind>>;

// Holds the caller's list by reference, so that list must outlive the checker. Reports are
// appended in the order the checks run.
class Checker {
public:
    explicit Checker(std::vector<std::string>& problems) : problems_(problems) {}

    void report(const std::string& where, const std::string& what) {
        // For where "configs.interstitial.cutOffTimer" and a text value, the message reads "RAZoz
        // :: Error :: Ad info: configs.interstitial.cutOffTimer is not a finite number; left out."
        problems_.push_back("RAZoz :: Error :: Ad info: " + where + " " + what + "; left out.");
    }

    /// The first present key of `record` that breaks its rule, with the rule, or none.
    std::optional<std::pair<std::string, Kind>> firstBroken(const TablePtr& record, const Rules& rules) {
        for (const auto& [key, kind] : rules) {
            const Value value = record->get(key);
            // An absent key is never a breach; the rules say what a value must be if given, not
            // that it is required. Callers drop the whole record on the first breach, so a record
            // with two bad keys yields one message, for the key listed first in the rules.
            if (!value.isNil() && !fits(value, kind)) return std::make_pair(key, kind);
        }
        return std::nullopt;
    }

    /// A copy of `record` without the keys that break their rule, each reported.
    TablePtr dropBroken(const std::string& where, const TablePtr& record, const Rules& rules) {
        // Works on a copy, so the caller's table keeps its bad keys. Unlike firstBroken, this goes
        // through all rules and reports every breach.
        TablePtr copy = record->shallowCopy();
        for (const auto& [key, kind] : rules) {
            const Value value = copy->get(key);
            if (value.isNil() || fits(value, kind)) continue;
            report(where + "." + key, std::string("is not ") + describe(kind));
            copy->remove(key);
        }
        return copy;
    }

    /// The members of a screen's network list that are names or records kept to `rules`.
    TablePtr screenNetworks(const std::string& where, const Value& list, const Rules& rules) {
        TablePtr kept = Table::make();
        // The caller must have made sure that the value is a table.
        const TablePtr members = list.asTable();
        for (std::size_t i = 1; i <= members->length(); ++i) {
            const Value member = members->get(static_cast<double>(i));
            // The position is that of the incoming list, while push closes the gaps in the kept
            // one: if the second of three members is bad, the message says [2] and the result has
            // two members.
            const std::string at = where + "[" + std::to_string(i) + "]";
            // A bare name is kept without a look at whether such a network exists.
            if (member.isString()) {
                kept->push(member);
                continue;
            }
            if (!isObject(member) || !member.asTable()->get("name").isString()) {
                report(at, "is not a network name or a record with a text \"name\"");
                continue;
            }
            if (auto broken = firstBroken(member.asTable(), rules)) {
                report(at + "." + broken->first, std::string("is not ") + describe(broken->second));
                continue;
            }
            kept->push(member);
        }
        return kept;
    }

    /// A copy of the screens object without the screens that break their rules.
    TablePtr screens(const std::string& where, const TablePtr& screens, const Rules& entryRules,
                     const Rules& memberRules) {
        TablePtr kept = Table::make();
        for (const auto& [key, value] : *screens) {
            const std::string at = where + "." + key.toString();
            if (!key.isString() || !isObject(value)) {
                report(at, "is not an object");
                continue;
            }
            // Copied because "networks" is replaced further down, and the incoming document must
            // not change.
            TablePtr entry = value.asTable()->shallowCopy();
            if (auto broken = firstBroken(entry, entryRules)) {
                report(at + "." + broken->first, std::string("is not ") + describe(broken->second));
                continue;
            }
            const Value networks = entry->get("networks");
            if (!networks.isNil()) {
                if (!isListValue(networks)) {
                    report(at + ".networks", "is not a list");
                    continue;
                }
                // A bad member costs only that member, so a screen whose members all fail is kept
                // with an empty list. A "networks" value that is no list costs the whole screen.
                entry->set("networks", screenNetworks(at + ".networks", networks, memberRules));
            }
            kept->set(key, entry);
        }
        return kept;
    }

    /// One network entry, or null when it is left out.
    bool networkEntry(const std::string& where, const Value& value) {
        // Stops at the first problem, so an entry gives at most one message; true means it can be
        // kept as it is. The name is checked before the rest because later messages quote it.
        if (!isObject(value)) {
            report(where, "is not an object");
            return false;
        }
        const TablePtr entry = value.asTable();
        if (!entry->get("name").isString()) {
            report(where + ".name", "is not a text");
            return false;
        }
        const std::string at = where + " '" + entry->get("name").asString() + "'";
        const Value types = entry->get("type");
        // Unlike the fields in the rules below, "type" is required: a nil value is no list and
        // fails here.
        if (!isListValue(types)) {
            report(at + ".type", "is not a list");
            return false;
        }
        for (const Value& type : types.asTable()->listValues())
            if (!type.isString()) {
                report(at + ".type", "holds a member that is not a text");
                return false;
            }
        // Weights must be 0 or more, while backfill priorities may be negative. None of these
        // fields is required.
        static const Rules rules = {
            {"enabled", Kind::Boolean},
            {"networkParams", Kind::Object},
            {"weight", Kind::NonNegative},
            {"bannerWeight", Kind::NonNegative},
            {"interstitialWeight", Kind::NonNegative},
            {"incentivizedInterstitialWeight", Kind::NonNegative},
            {"nativeWeight", Kind::NonNegative},
            {"moreGamesWeight", Kind::NonNegative},
            {"bannerBackfillPriority", Kind::Number},
            {"interstitialBackfillPriority", Kind::Number},
            {"incentivizedInterstitialBackfillPriority", Kind::Number},
            {"nativeBackfillPriority", Kind::Number},
            {"interstitialSimulateAutoCache", Kind::Boolean},
            {"incentivizedInterstitialSimulateAutoCache", Kind::Boolean},
        };
        if (auto broken = firstBroken(entry, rules)) {
            report(at + "." + broken->first, std::string("is not ") + describe(broken->second));
            return false;
        }
        return true;
    }

private:
    std::vector<std::string>& problems_;
};

} // namespace

// Returns null, without a message, only when the document itself is no object. A bad section is
// removed and the others are still checked. The problems list is added to, not cleared. Sections
// that get edited are replaced by copies, but kept network entries are the same tables as in the
// document, so changing them in the result changes both.
TablePtr RAZozAdsInfo::validate(const Value& document, std::vector<std::string>& problems) {
    if (!isObject(document)) return nullptr;
    Checker check(problems);
    TablePtr result = document.asTable()->shallowCopy();

    const Value configs = result->get("configs");
    if (!configs.isNil()) {
        if (!isObject(configs)) {
            check.report("configs", "is not an object");
            result->remove("configs");
        } else {
            // An empty rule set still demands that the member be an object; its contents are then
            // not checked.
            static const std::vector<std::pair<std::string, Rules>> members = {
                {"banner", {{"cyclingPeriod", Kind::Number}}},
                {"interstitial", {{"cutOffTimer", Kind::Number}, {"showAfterCalls", Kind::Number}}},
                {"incentivizedInterstitial", {}},
                {"moreGames", {{"cache", Kind::Boolean}, {"delayCacheFor", Kind::NonNegative}}},
                {"native", {}},
            };
            TablePtr checked = check.dropBroken("configs", configs.asTable(), {{"debug", Kind::Boolean}});
            for (const auto& [name, rules] : members) {
                const Value member = checked->get(name);
                if (member.isNil()) continue;
                if (!isObject(member)) {
                    check.report("configs." + name, "is not an object");
                    checked->remove(name);
                    continue;
                }
                checked->set(name, check.dropBroken("configs." + name, member.asTable(), rules));
            }
            result->set("configs", checked);
        }
    }

    const Value networks = result->get("networks");
    if (!networks.isNil()) {
        if (!networks.isTable()) {
            check.report("networks", "is not a list or an object");
            result->remove("networks");
        } else {
            TablePtr kept = Table::make();
            const bool list = isListValue(networks);
            std::size_t position = 0;
            for (const auto& [key, value] : *networks.asTable()) {
                ++position;
                // Messages name a list entry by position, as in networks[2], and an object entry
                // by its key, as in networks.foo.
                const std::string at =
                    "networks" + (list ? "[" + std::to_string(position) + "]" : "." + key.toString());
                if (check.networkEntry(at, value)) kept->push(value);
            }
            // The result is a list even when an object came in; its keys are dropped, and each
            // entry is known by its own "name".
            result->set("networks", kept);
        }
    }

    const Value types = result->get("types");
    if (!types.isNil()) {
        if (!isObject(types)) {
            check.report("types", "is not an object");
            result->remove("types");
        } else {
            // Members of "types" other than "interstitials" and "native" stay in the copy
            // unchecked.
            TablePtr checked = types.asTable()->shallowCopy();
            const Value interstitials = checked->get("interstitials");
            if (!interstitials.isNil()) {
                if (!isObject(interstitials)) {
                    check.report("types.interstitials", "is not an object");
                    checked->remove("interstitials");
                } else {
                    checked->set("interstitials",
                                 check.screens("types.interstitials", interstitials.asTable(),
                                               {{"prob", Kind::Chance},
                                                {"initialLoadPriority", Kind::Number},
                                                {"ignoreCutOff", Kind::Boolean}},
                                               {{"interstitialWeight", Kind::NonNegative},
                                                {"interstitialBackfillPriority", Kind::Number}}));
                }
            }
            const Value native = checked->get("native");
            if (!native.isNil()) {
                if (!isObject(native)) {
                    check.report("types.native", "is not an object");
                    checked->remove("native");
                } else {
                    // Native screens have no rules for their own fields, so only the shape of the
                    // entry and its "networks" members can get something left out.
                    checked->set("native", check.screens("types.native", native.asTable(), {},
                                                         {{"nativeWeight", Kind::NonNegative},
                                                          {"nativeBackfillPriority", Kind::Number}}));
                }
            }
            result->set("types", checked);
        }
    }
    return result;
}

} // namespace qv
