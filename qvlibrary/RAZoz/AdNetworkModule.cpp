/*
 * Holds the adapter defaults, the wrappers around callbacks, and the per-network settings.
 * Settings are cleaned once when they are added, so getConfigurationField can return stored values
 * without checking them again. Lookups try the record of the type and screen first, then the
 * record of the type.
 */
#include "qvlibrary/RAZoz/AdNetworkModule.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVSafeCall.hpp"

#include <cmath>

namespace qv {

engine::Value functionValue(std::function<void()> run) {
    return engine::Value([run = std::move(run)](const engine::Args&) {
        if (run) run();
        return engine::Args{};
    });
}

void answerSafely(const AdAnswer& answer, bool loaded, const AdObjectPtr& ad) {
    if (!answer) return;
    // safeCall takes a function value, so the answer is wrapped in one; the captures are copies
    // and stay valid however long that value is kept.
    safeCall(engine::Value([answer, loaded, ad](const engine::Args&) {
        answer(loaded, ad);
        return engine::Args{};
    }));
}

void AdNetworkAdapter::showBanner(double, double, std::optional<AnchorPoint>, BannerLoaded loaded) {
    // Reports failure at once, so a caller waiting for the callback still hears a result from an
    // adapter that has no banners.
    if (loaded) loaded(false, "");
}

void AdNetworkAdapter::prepareInterstitial(const std::string&, AdAnswer answer) {
    if (answer) answer(false, nullptr);
}

void AdNetworkAdapter::prepareIncentivizedInterstitial(AdAnswer answer) {
    if (answer) answer(false, nullptr);
}

void AdNetworkAdapter::prepareNative(const std::string&, AdAnswer answer) {
    if (answer) answer(false, nullptr);
}

engine::Value Network::get(std::string_view key) const {
    if (key == "name") return engine::Value(name_);
    return {};
}

std::string Network::describe() const {
    return "network " + name_ + ": " + identityOf(this);
}

// The settings come from a remote document: a weight the draw cannot use (not a number, negative,
// infinite) or a priority the sort cannot compare would make the draw divide by zero, pick from NaN
// or break the order, so such a value counts as 0.
engine::TablePtr Network::checkedSettings(const std::string& type, const engine::TablePtr& settings) const {
    // The corrections below write into the table, so they go to a copy and the caller's table
    // keeps its values. Null settings become an empty record.
    engine::TablePtr copy = settings ? settings->shallowCopy() : engine::Table::make();
    auto check = [&](const char* field, bool negativeAllowed) {
        const engine::Value value = copy->get(field);
        // An absent field stays absent instead of becoming 0, because a 0 in a screen record would
        // hide the type's value in getConfigurationField.
        if (value.isNil()) return;
        // The type test comes first, so asNumber is reached only for numbers. A weight of -1
        // becomes 0, while a backfillPriority of -1 is kept.
        const bool usable = value.isNumber() && std::isfinite(value.asNumber()) &&
                            (negativeAllowed || value.asNumber() >= 0);
        if (usable) return;
        printWarning("RAZoz :: Warning :: Network '" + name_ + "': " + field + " " + value.toString() +
                     " for type '" + type + "' is not " +
                     (negativeAllowed ? "a finite number" : "a finite number of 0 or more") +
                     "; it counts as 0.");
        copy->set(field, 0);
    };
    check("weight", false);
    check("backfillPriority", true);
    return copy;
}

void Network::addConfiguration(const std::string& type, const engine::TablePtr& settings) {
    typeSettings_[type] = checkedSettings(type, settings);
}

void Network::addExtraConfiguration(const std::string& type, const std::string& screen,
                                    const engine::TablePtr& settings) {
    screenSettings_[{type, screen}] = checkedSettings(type, settings);
}

engine::Value Network::getConfigurationField(const std::string& type, const std::optional<std::string>& screen,
                                             const std::string& field) const {
    // The fallback works field by field. With type settings {weight 5, backfillPriority 10} and
    // screen settings {weight 0}, that screen gets weight 0 and backfillPriority 10. A screen
    // weight of -2 was stored as 0, so it also gives 0, not 5.
    if (screen) {
        auto found = screenSettings_.find({type, *screen});
        if (found != screenSettings_.end()) {
            engine::Value value = found->second->get(field);
            if (!value.isNil()) return value;
        }
    }
    auto found = typeSettings_.find(type);
    return found == typeSettings_.end() ? engine::Value() : found->second->get(field);
}

} // namespace qv
