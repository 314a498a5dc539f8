/*
 * Implements the ready-made updates, conditions and resets over an interaction's data table, and
 * wraps them as function values for rule configurations. A wrapper takes loose arguments, finds
 * the data table with dataOf, and calls the typed function with the criterion's name and the value
 * or target. Updates and conditions meet only in that table: what one stores under a name, the
 * other reads back. The version functions also depend on the build's version code, kept as text
 * when stored and compared as a number where order matters.
 */
#include "qvlibrary/QVInteractionCommonActions.hpp"

#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"

#include <charconv>
#include <cmath>
#include <optional>

namespace qv {

using engine::TablePtr;
using engine::Value;

namespace {

// Only the boolean false counts; nil does not, so a flag event sent without a value stores true.
bool isFalse(const Value& v) {
    return v.isBoolean() && !v.asBoolean();
}

// The whole text must be one number: "42" gives 42, while "1.2.3", "42a" and "" give nullopt,
// since parsing fails or stops before the end.
std::optional<double> asNumber(const std::string& text) {
    double n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

} // namespace

// Serves as the key of the per-version tables, so flagVersion and the conditions that read its
// entries must all use this text form.
std::string QVInteractionCommonActions::currentVersionCode() {
    const Value code = QVBuildSettingsInfo::get()["versionCode"];
    if (code.isNil()) return "";
    return code.toString();
}

std::optional<double> QVInteractionCommonActions::currentVersionNumber() {
    const Value code = QVBuildSettingsInfo::get()["versionCode"];
    if (code.isNumber()) return code.asNumber();
    if (code.isString()) return asNumber(code.asString());
    return std::nullopt;
}

// The table is returned by reference, so updates made through it change the interaction's own
// record. A record whose `data` is not a table is itself taken as the data.
TablePtr QVInteractionCommonActions::dataOf(const Value& usageData) {
    TablePtr record = usageData.tableOr();
    if (!record) return nullptr;
    if (TablePtr data = record->get("data").tableOr()) return data;
    return record;
}

void QVInteractionCommonActions::incremental(const TablePtr& data, const std::string& name, const Value&) {
    data->set(name, data->get(name).numberOr(0) + 1);
}

void QVInteractionCommonActions::flag(const TablePtr& data, const std::string& name, const Value& value) {
    data->set(name, !isFalse(value));
}

// Keeps the entries of earlier builds: true recorded on build 41 and false on build 42 leaves
// {"41"=true, "42"=false}.
void QVInteractionCommonActions::flagVersion(const TablePtr& data, const std::string& name,
                                             const Value& value) {
    TablePtr versions = data->get(name).tableOr();
    if (!versions) {
        versions = engine::Table::make();
        data->set(name, Value(versions));
    }
    versions->set(currentVersionCode(), !isFalse(value));
}

void QVInteractionCommonActions::value(const TablePtr& data, const std::string& name, const Value& value) {
    data->set(name, value);
}

void QVInteractionCommonActions::timestamp(const TablePtr& data, const std::string& name, const Value&) {
    data->set(name, engine::wallclock::socketTime());
}

// Nothing stored reads as 0, so a target of 0 holds before the first event.
bool QVInteractionCommonActions::equals(const TablePtr& data, const std::string& name, const Value& target) {
    const Value stored = data->get(name);
    return (stored.isNil() ? Value(0) : stored) == target;
}

// The bound is inclusive: with incremental and a target of 3 it holds from the third event on. A
// target that is not a number never holds.
bool QVInteractionCommonActions::greater(const TablePtr& data, const std::string& name, const Value& target) {
    return target.isNumber() && data->get(name).numberOr(0) >= target.asNumber();
}

bool QVInteractionCommonActions::multiple(const TablePtr& data, const std::string& name, const Value& target) {
    const double count = data->get(name).numberOr(0);
    const double step = target.numberOr(0);
    // Rules out a division by zero, and keeps the condition from holding before the first event,
    // as 0 would otherwise be a multiple of every step.
    if (count == 0 || step == 0) return false;
    // The remainder by floor: for step 3, a count of 6 gives 6 - 2*3 = 0 and holds, and a count of
    // 7 gives 7 - 2*3 = 1 and does not.
    return count - std::floor(count / step) * step == 0;
}

bool QVInteractionCommonActions::timeDiffInSeconds(const TablePtr& data, const std::string& name,
                                                   const Value& target) {
    const Value stored = data->get(name);
    // An event that was never recorded places no limit, so a rule such as "not again within a
    // minute" lets the first time through.
    if (stored.isNil()) return true;
    if (!stored.isNumber()) return false;
    return engine::wallclock::socketTime() - stored.asNumber() >= target.numberOr(0);
}

// Looks at the running build's entry alone. A missing table or entry reads as false, so a false
// target holds on a build where nothing was recorded.
bool QVInteractionCommonActions::flagOnCurrentVersion(const TablePtr& data, const std::string& name,
                                                      const Value& target) {
    TablePtr versions = data->get(name).tableOr();
    const bool current = versions && versions->get(currentVersionCode()).truthy();
    return current == target.truthy();
}

// The criterion's name is ignored; the entry is always "version", the one updateVersion writes.
// With "41" stored and build 42 it holds, and once updateVersion has stored "42" it no longer
// does.
bool QVInteractionCommonActions::versionUpdate(const TablePtr& data, const std::string&, const Value& target) {
    const std::optional<double> build = currentVersionNumber();
    if (!build) return false;
    const Value stored = data->get("version");
    std::optional<double> last;
    // The target stands in only when nothing is stored. A stored value that is not numeric leaves
    // `last` empty, and the condition fails.
    if (stored.isNil())
        last = target.isNumber() ? std::optional<double>(target.asNumber())
                                 : target.isString() ? asNumber(target.asString()) : std::nullopt;
    else
        last = stored.isNumber() ? std::optional<double>(stored.asNumber())
                                 : stored.isString() ? asNumber(stored.asString()) : std::nullopt;
    return last && *last < *build;
}

void QVInteractionCommonActions::resetValue(const TablePtr& data, const std::string& name) {
    data->remove(name);
}

void QVInteractionCommonActions::updateVersion(const TablePtr& data) {
    data->set("version", currentVersionCode());
}

namespace {

std::string nameArg(const engine::Args& args) {
    return args.size() > 1 ? args[1].toString() : "";
}
Value arg(const engine::Args& args, std::size_t i) {
    return args.size() > i ? args[i] : Value();
}

// Makes (usageData, name, value) callable from a rule. Missing arguments become "" or nil, and
// without a data table the update is skipped.
Value updateValue(InteractionUpdate update) {
    return Value([update](const engine::Args& args) {
        if (TablePtr data = QVInteractionCommonActions::dataOf(arg(args, 0))) update(data, nameArg(args), arg(args, 2));
        return engine::Args{};
    });
}

// Always returns one boolean, false when there is no data table, because criteriaAreMet reads the
// first result.
Value conditionValue(InteractionCondition condition) {
    return Value([condition](const engine::Args& args) {
        TablePtr data = QVInteractionCommonActions::dataOf(arg(args, 0));
        return engine::Args{Value(data && condition(data, nameArg(args), arg(args, 2)))};
    });
}

Value resetValueFunction() {
    return Value([](const engine::Args& args) {
        if (TablePtr data = QVInteractionCommonActions::dataOf(arg(args, 0)))
            QVInteractionCommonActions::resetValue(data, nameArg(args));
        return engine::Args{};
    });
}

} // namespace

TablePtr QVInteractionCommonActions::tables() {
    using C = QVInteractionCommonActions;
    TablePtr update = engine::Table::of({{"incremental", updateValue(C::incremental)},
                                         {"flag", updateValue(C::flag)},
                                         {"flagVersion", updateValue(C::flagVersion)},
                                         {"value", updateValue(C::value)},
                                         {"timestamp", updateValue(C::timestamp)}});
    // Some names differ from the functions behind them: "flag" and "flagVersion" here are
    // flagHolds and flagVersionHolds, since the plain names belong to the updates.
    TablePtr condition = engine::Table::of({{"equals", conditionValue(C::equals)},
                                            {"greater", conditionValue(C::greater)},
                                            {"flag", conditionValue(C::flagHolds)},
                                            {"flagVersion", conditionValue(C::flagVersionHolds)},
                                            {"flagOnCurrentVersion", conditionValue(C::flagOnCurrentVersion)},
                                            {"multiple", conditionValue(C::multiple)},
                                            {"timeDiffInDays", conditionValue(C::timeDiffInDays)},
                                            {"timeDiffInSeconds", conditionValue(C::timeDiffInSeconds)},
                                            {"versionUpdate", conditionValue(C::versionUpdate)}});
    TablePtr reset = engine::Table::of({{"incremental", resetValueFunction()}, {"flag", resetValueFunction()}});
    // Takes the interaction, as performAction passes it to its hooks, and not the usage data. An
    // object answers through its get, a plain table through its field.
    TablePtr after = engine::Table::of({{"updateVersion", Value([](const engine::Args& args) {
                                             const Value interaction = arg(args, 0);
                                             Value usage;
                                             if (interaction.isObject()) usage = interaction.asObject()->get("usageData");
                                             else if (interaction.isTable()) usage = interaction.asTable()->get("usageData");
                                             if (TablePtr data = dataOf(usage)) updateVersion(data);
                                             return engine::Args{};
                                         })}});
    return engine::Table::of({{"update", Value(update)},
                              {"condition", Value(condition)},
                              {"reset", Value(reset)},
                              {"afterAction", Value(after)}});
}

bool QVInteractionCommonActions::timeDiffInDays(const TablePtr& data, const std::string& name,
                                                const Value& target) {
    const Value stored = data->get(name);
    if (stored.isNil()) return true;
    if (!stored.isNumber()) return false;
    // Seconds turned into days with the fraction kept: 129600 seconds are 1.5 days, which meets a
    // target of 1 but not of 2.
    return (engine::wallclock::socketTime() - stored.asNumber()) / 86400 >= target.numberOr(0);
}

bool QVInteractionCommonActions::flagHolds(const TablePtr& data, const std::string& name,
                                           const Value& target) {
    return data->get(name).truthy() == target.truthy();
}

// With {"41"=true} on build 42, the highest entry is true and the current one is missing, so a
// target of false holds and true does not. Unlike flagOnCurrentVersion, it fails for either target
// when nothing was recorded.
bool QVInteractionCommonActions::flagVersionHolds(const TablePtr& data, const std::string& name,
                                                  const Value& target) {
    TablePtr versions = data->get(name).tableOr();
    if (!versions || versions->empty()) return false;
    std::optional<double> highest;
    Value highestEntry;
    for (const auto& [key, entry] : *versions) {
        // Compared as numbers because text order would put "9" above "10"; keys that are not
        // numeric are passed over.
        std::optional<double> version = key.isNumber()   ? std::optional<double>(key.asNumber())
                                        : key.isString() ? asNumber(key.asString())
                                                         : std::nullopt;
        if (!version) continue;
        if (!highest || *version > *highest) {
            highest = version;
            highestEntry = entry;
        }
    }
    if (!highest || !highestEntry.truthy()) return false;
    return versions->get(currentVersionCode()).truthy() == target.truthy();
}

} // namespace qv
