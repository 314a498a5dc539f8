#include "qvlibrary/QVInteractionCommonActions.hpp"

#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"

#include <charconv>
#include <optional>

namespace qv {

using engine::TablePtr;
using engine::Value;

namespace {

bool isFalse(const Value& v) {
    return v.isBoolean() && !v.asBoolean();
}

std::optional<double> asNumber(const std::string& text) {
    double n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

} // namespace

std::string QVInteractionCommonActions::currentVersionCode() {
    const Value code = QVBuildSettingsInfo::get()["versionCode"];
    if (code.isNil()) return "";
    return code.toString();
}

void QVInteractionCommonActions::incremental(const TablePtr& data, const std::string& name, const Value&) {
    data->set(name, data->get(name).numberOr(0) + 1);
}

void QVInteractionCommonActions::flag(const TablePtr& data, const std::string& name, const Value& value) {
    data->set(name, !isFalse(value));
}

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

bool QVInteractionCommonActions::timeDiffInDays(const TablePtr& data, const std::string& name,
                                                const Value& target) {
    const Value stored = data->get(name);
    if (stored.isNil()) return true;
    if (!stored.isNumber()) return false;
    return (engine::wallclock::socketTime() - stored.asNumber()) / 86400 >= target.numberOr(0);
}

bool QVInteractionCommonActions::flagHolds(const TablePtr& data, const std::string& name,
                                           const Value& target) {
    return data->get(name).truthy() == target.truthy();
}

bool QVInteractionCommonActions::flagVersionHolds(const TablePtr& data, const std::string& name,
                                                  const Value& target) {
    TablePtr versions = data->get(name).tableOr();
    if (!versions || versions->empty()) return false;
    std::optional<double> highest;
    Value highestEntry;
    for (const auto& [key, entry] : *versions) {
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
