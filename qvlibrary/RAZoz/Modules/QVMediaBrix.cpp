/*
 * Connects the ad mediation to a native ad plugin that answers through events. `init` hands the
 * plugin one listener, and the other operations are refused until its "init" event arrives. A
 * prepare adds a record and asks the plugin to load; `onEvent` later finds that record and answers
 * it. Events are read for a placement but no screen, so `loadScreen_` and `showScreen_` remember
 * the screen of the current load and show. Rewarded videos take the same path as interstitials
 * under a screen name of their own.
 */
#include "qvlibrary/RAZoz/Modules/QVMediaBrix.hpp"

#include "engine/core/Log.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVNativePluginLoader.hpp"
#include "qvlibrary/QVSafeCall.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"
#include "qvlibrary/RAZoz/Modules/QVNativeAdAdapter.hpp"

#include <algorithm>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

const std::string kWarning = "WARNING : RAZoz : QVMediaBrix : ";

void logLine(const std::string& line) { engine::log::info("Log : QVMediaBrix : " + line); }

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

} // namespace

// An unregistered plugin makes construction throw, so no adapter exists without it. If the plugin
// is registered but loading gives nothing, `plugin_` keeps its default value.
QVMediaBrix::QVMediaBrix() {
    if (!engine::plugins::isRegistered(kPluginName))
        throw ModuleError(std::string("module '") + kPluginName + "' not found");
    if (auto loaded = engine::plugins::load(kPluginName)) plugin_ = *loaded;
}

// The order matters: `init` takes the second name for the rewarded screen. The list is empty on
// other platforms, so it may be indexed only after `passesSetUp` has succeeded. `callbacksOf`
// relies on the words "Rally" and "Rescue" in these names.
std::vector<std::string> QVMediaBrix::platformPlacements() {
    if (platform().ios) return {"IOS_Rally", "IOS_Rescue"};
    if (platform().android) return {"Android_Rally", "Android_Rescue"};
    return {};
}

// Besides the two required settings this demands a real iOS or Android device, which also
// guarantees that `platformPlacements` has two entries.
bool QVMediaBrix::passesSetUp(const TablePtr& params) const {
    return params && params->has("appId") && params->get("screens").isTable() && !platform().simulator &&
           (platform().ios || platform().android);
}

// True means that the request was sent, not that the plugin is ready: `initialized_` changes only
// in `onEvent`. A call made before that event builds the configuration again, may add the
// callbacks of the other ad type, and calls the plugin again with the same listener.
bool QVMediaBrix::init(const Value& networkParams, const TypeCallbacks& callbacks) {
    if (initialized_) return true;
    const TablePtr params = networkParams.tableOr();
    if (!passesSetUp(params)) return false;

    // The configuration is kept as a copy, with the rewarded screen's entry added.
    config_ = Table::make();
    for (const auto& [key, value] : *params) config_->set(key, value);
    // The screens table needs a copy of its own, because the loop above copies only the reference
    // to it and the added entry would show up in the caller's table.
    auto screens = Table::make();
    for (const auto& [key, value] : *params->get("screens").asTable()) screens->set(key, value);
    screens->set(kRewardedScreen, Value(Table::of({{"placement", platformPlacements()[1]}})));
    config_->set("screens", screens);

    // The first set of callbacks given for a type is kept; a later init for that type does not
    // replace it.
    if (callbacks.type == AdConstants::NetworkTypes::interstitial && !interstitialCallbacks_)
        interstitialCallbacks_ = callbacks.callbacks;
    else if (callbacks.type == AdConstants::NetworkTypes::incentivizedInterstitial && !rewardedCallbacks_)
        rewardedCallbacks_ = callbacks.callbacks;

    if (listener_.isNil()) {
        // Weak, so the listener held by the plugin does not keep this adapter alive.
        std::weak_ptr<QVMediaBrix> weak = weak_from_this();
        listener_ = Value([weak](const Args& args) {
            if (auto self = weak.lock(); self && !args.empty()) self->onEvent(args[0].tableOr());
            return Args{};
        });
    }
    logLine("init");
    QVNativePluginLoader::call(plugin_, "init", {listener_, Value(Table::of({{"appId", params->get("appId")}}))});
    return true;
}

bool QVMediaBrix::initialised(const char* operation) const {
    if (!initialized_) printWarning(kWarning + operation + " : mediaBrix is not initialized.");
    return initialized_;
}

// Gives a placement only if the screen's entry names one of the running platform. On iOS a screen
// set to "Android_Rally" counts as misconfigured and yields nothing, as does an unknown screen;
// both print a warning.
std::optional<std::string> QVMediaBrix::placementOf(const char* operation, const std::string& screen) const {
    const TablePtr screens = config_ ? config_->get("screens").tableOr() : nullptr;
    const TablePtr entry = screens ? screens->get(screen).tableOr() : nullptr;
    if (!entry) {
        printWarning(kWarning + operation + " : screen " + screen + " is not configured.");
        return std::nullopt;
    }
    const Value placement = entry->get("placement");
    const auto placements = platformPlacements();
    if (!placement.isString() ||
        std::find(placements.begin(), placements.end(), placement.asString()) == placements.end()) {
        printWarning(kWarning + operation + " : screen " + screen + " is misconfigured.\nPlacement is " +
                     (placement.isNil() ? std::string("nil") : placement.toString()) + ", expected one of (" +
                     joined(placements) + ").");
        return std::nullopt;
    }
    return placement.asString();
}

// Finds the oldest matching record, as new ones are appended. AwaitingLoad accepts only a record
// without an ad. Shown prefers a record marked as shown and falls back to one with an ad; Loaded
// goes straight to one with an ad. When nothing fits, the warning lists the records held.
QVMediaBrix::RecordPtr QVMediaBrix::findRecord(const char* operation, const std::string& phase,
                                               const std::string& placement, const std::string& screen,
                                               Stage stage) const {
    const auto find = [&](auto&& wanted) -> RecordPtr {
        for (const auto& record : records_)
            if (record->placement == placement && record->screen == screen && wanted(*record)) return record;
        return nullptr;
    };
    RecordPtr found;
    if (stage == Stage::AwaitingLoad) found = find([](const LoadRecord& r) { return !r.ad; });
    if (stage == Stage::Shown) found = find([](const LoadRecord& r) { return r.shown; });
    if (!found && stage != Stage::AwaitingLoad) found = find([](const LoadRecord& r) { return r.ad != nullptr; });
    if (found) return found;
    std::string dump;
    for (const auto& record : records_)
        dump += "\n  {screen = " + record->screen + ", placement = " + record->placement +
                ", loaded = " + (record->ad ? "true" : "false") + "}";
    printWarning("WARNING : QVMediaBrix : " + std::string(operation) + " type " + placement + " phase " + phase +
                 " : could not find a loadInfo with placement " + placement + " and screen " + screen + "!" +
                 "\nloadInfos:" + (dump.empty() ? std::string(" none") : dump));
    return nullptr;
}

// Compares the ad object itself, not its placement. The test of `ad` matters because records still
// waiting hold a null ad, which a null argument would otherwise match.
QVMediaBrix::RecordPtr QVMediaBrix::recordHolding(const AdObjectPtr& ad) const {
    for (const auto& record : records_)
        if (ad && record->ad == ad) return record;
    return nullptr;
}

// Pass a pointer held outside `records_`: the elements shift during the removal, and a reference
// to one of them would change while it is being compared.
void QVMediaBrix::removeRecord(const RecordPtr& record) {
    records_.erase(std::remove(records_.begin(), records_.end(), record), records_.end());
}

// Searching for a part of the name covers both platforms: "IOS_Rally" and "Android_Rally" lead to
// the interstitial callbacks, the "Rescue" names to the rewarded ones. Null means that no
// callbacks were given or the name is unknown.
const AdCallbacks* QVMediaBrix::callbacksOf(const std::string& placement) const {
    if (contains(placement, "Rally")) return interstitialCallbacks_ ? &*interstitialCallbacks_ : nullptr;
    if (contains(placement, "Rescue")) return rewardedCallbacks_ ? &*rewardedCallbacks_ : nullptr;
    return nullptr;
}

// Works in three passes: collect, remove, then report. A callback may prepare a new ad, and the
// record this adds neither disturbs a running loop nor gets removed. Only records that hold an ad
// are reported.
void QVMediaBrix::invalidatePlacement(const std::string& placement) {
    std::vector<RecordPtr> removed;
    for (const auto& record : records_)
        if (record->placement == placement) removed.push_back(record);
    for (const auto& record : removed) removeRecord(record);
    const AdCallbacks* callbacks = callbacksOf(placement);
    for (const auto& record : removed)
        if (record->ad && callbacks && callbacks->invalidate) callbacks->invalidate(record->ad);
}

// There is one slot for the current load and one for the current show. A value still in the slot
// is replaced with a warning, not queued.
void QVMediaBrix::setScreen(std::optional<std::string>& slot, const char* operation, const char* name,
                            const std::string& screen) {
    if (slot)
        printWarning(kWarning + operation + " : overwriting " + name + " " + *slot + " with " + screen + "!");
    slot = screen;
}

std::optional<std::string> QVMediaBrix::takeScreen(std::optional<std::string>& slot, const char* operation,
                                                   const char* name) {
    if (!slot) printWarning(kWarning + operation + " : " + name + " is missing!");
    std::optional<std::string> taken = std::move(slot);
    // Moving from an optional leaves it engaged, so it has to be reset for the slot to count as
    // empty.
    slot.reset();
    return taken;
}

// Reads the payload table that the "loaded" event creates. A null or foreign ad gives "", which
// matches no platform placement.
std::string QVMediaBrix::placementOfAd(const AdObjectPtr& ad) {
    const TablePtr record = ad ? ad->payload.tableOr() : nullptr;
    const Value placement = record ? record->get("placement") : Value();
    return placement.isString() ? placement.asString() : "";
}

void QVMediaBrix::prepareInterstitial(const std::string& screen, AdAnswer callback) {
    if (!initialised("prepareInterstitial")) {
        if (callback) callback(false, nullptr);
        return;
    }
    // A screen without a placement is left to the manager's timers.
    const auto placement = placementOf("prepareInterstitial", screen);
    if (!placement) return;
    logLine("prepareInterstitial " + screen + " " + *placement);
    auto record = std::make_shared<LoadRecord>();
    record->callback = std::move(callback);
    record->screen = screen;
    record->placement = *placement;
    // The record and the load screen are in place before the plugin is called, so an event sent
    // during the call already finds both.
    records_.push_back(record);
    setScreen(loadScreen_, "moveLoadScreenToLocalStorage", "currentLoadScreen", screen);
    QVNativePluginLoader::call(plugin_, "load", {*placement});
}

void QVMediaBrix::displayInterstitial(const AdObjectPtr& adObject, const std::string& screen) {
    if (!initialised("displayInterstitial")) return;
    const auto placement = placementOf("displayInterstitial", screen);
    if (!placement) return;
    const std::string adPlacement = placementOfAd(adObject);
    // The ad must belong to the placement configured for this screen, since the plugin is told
    // only the placement and not which ad object to show.
    if (*placement != adPlacement) {
        printWarning(kWarning + "displayInterstitial : screen " + screen + " matches placement " + *placement +
                     ", not " + adPlacement + ".");
        return;
    }
    // The plugin's own state decides here. If it no longer has an ad, the records for the
    // placement are stale and are dropped.
    const Args loaded = QVNativePluginLoader::call(plugin_, "isLoaded", {*placement});
    if (loaded.empty() || !loaded[0].truthy()) {
        printWarning(kWarning + "displayInterstitial : placement " + *placement + " has no loaded ads!");
        invalidatePlacement(*placement);
        return;
    }
    logLine("displayInterstitial " + screen + " " + *placement);
    // The mark lets the "reward" and "closed" events pick this record even if another ad for the
    // same placement and screen has loaded since.
    if (const RecordPtr record = recordHolding(adObject)) record->shown = true;
    setScreen(showScreen_, "moveShowScreenToLocalStorage", "currentShowScreen", screen);
    QVNativePluginLoader::call(plugin_, "show", {*placement});
}

AdObjectPtr QVMediaBrix::getPreparedInterstitial(const std::string& screen) {
    if (!initialised("getPreparedInterstitial")) return nullptr;
    const auto placement = placementOf("getPreparedInterstitial", screen);
    if (!placement) return nullptr;
    const Args loaded = QVNativePluginLoader::call(plugin_, "isLoaded", {*placement});
    // A stale ad is dropped here too, so the mediation is not offered one that the plugin cannot
    // show.
    if (loaded.empty() || !loaded[0].truthy()) {
        invalidatePlacement(*placement);
        return nullptr;
    }
    const RecordPtr record = findRecord("getPreparedInterstitial", "lookup", *placement, screen, Stage::Loaded);
    return record ? record->ad : nullptr;
}

bool QVMediaBrix::validateCache(const AdObjectPtr& adObject) {
    if (!initialised("validateCache")) return false;
    const std::string placement = placementOfAd(adObject);
    const Args loaded = QVNativePluginLoader::call(plugin_, "isLoaded", {placement});
    if (!loaded.empty() && loaded[0].truthy()) return true;
    // This ad's record goes first, so `invalidatePlacement` reports the other loaded ads of the
    // placement but not this one; its caller learns the result from the false returned.
    if (adObject && adObject->screen)
        if (const RecordPtr record = recordHolding(adObject)) removeRecord(record);
    invalidatePlacement(placement);
    return false;
}

void QVMediaBrix::prepareIncentivizedInterstitial(AdAnswer callback) {
    std::weak_ptr<QVMediaBrix> weak = weak_from_this();
    // Wraps the answer so that a loaded video is announced through `available` before the caller
    // hears of it. A failure reaches only the caller.
    prepareInterstitial(kRewardedScreen, [weak, callback](bool success, const AdObjectPtr& ad) {
        auto self = weak.lock();
        if (success && self && self->rewardedCallbacks_ && self->rewardedCallbacks_->available)
            self->rewardedCallbacks_->available(ad);
        if (callback) callback(success, ad);
    });
}

void QVMediaBrix::showIncentivizedInterstitial(const AdObjectPtr& adObject, std::function<void(bool)> done) {
    if (!adObject || !adObject->screen) return;
    // The record that holds this very object is preferred; otherwise a loaded one with the same
    // placement and screen is used. With neither, nothing is shown.
    RecordPtr record = recordHolding(adObject);
    if (!record)
        record = findRecord("showIncentivizedInterstitial", "show", placementOfAd(adObject), *adObject->screen,
                            Stage::Loaded);
    if (!record) return;
    // Stored before the display starts, because the "closed" event takes the callback from the
    // record.
    record->rewardCallback = std::move(done);
    if (rewardedCallbacks_ && rewardedCallbacks_->invalidate) rewardedCallbacks_->invalidate(adObject);
    displayInterstitial(adObject, kRewardedScreen);
}

void QVMediaBrix::simulateAutoCache(const std::string& type) {
    if (type != AdConstants::NetworkTypes::incentivizedInterstitial) return;
    // From now on the "displayed" event prepares the next rewarded video, so this call only has to
    // start the first one.
    autoCacheRewarded_ = true;
    prepareIncentivizedInterstitial([](bool, const AdObjectPtr&) {});
}

// Moves the records along. A rewarded video normally passes "loaded" (gets its ad and answers the
// prepare), "displayed", "reward" (sets the flag) and "closed" (removes the record and reports the
// flag). Fields that are not strings read as "".
void QVMediaBrix::onEvent(const TablePtr& event) {
    if (!event) return;
    const Value phaseValue = event->get("phase");
    const Value placementValue = event->get("placementId");
    const std::string phase = phaseValue.isString() ? phaseValue.asString() : "";
    const std::string placement = placementValue.isString() ? placementValue.asString() : "";
    engine::log::info("MediaBrix event: " + phase + " " + placement);
    // Until the "init" event has come, other events are dropped; that event itself does nothing
    // more than open the gate.
    if (!initialized_) {
        if (phase == "init") initialized_ = true;
        return;
    }
    if (phase == "loaded") {
        const auto screen = takeScreen(loadScreen_, "moveLoadScreenFromLocalStorage", "currentLoadScreen");
        if (!screen) return;
        const RecordPtr record = findRecord("listener", phase, placement, *screen, Stage::AwaitingLoad);
        if (!record) return;
        // The payload keeps the placement that `placementOfAd` reads back when the ad is shown or
        // validated.
        record->ad = std::make_shared<AdObject>(
            Value(Table::of({{"screen", record->screen}, {"placement", placement}})), record->screen);
        answerSafely(record->callback, true, record->ad);
    } else if (phase == "failed") {
        const auto screen = takeScreen(loadScreen_, "moveLoadScreenFromLocalStorage", "currentLoadScreen");
        if (!screen) return;
        const RecordPtr record = findRecord("listener", phase, placement, *screen, Stage::AwaitingLoad);
        if (!record) return;
        // Removed before the answer, so a callback that prepares again does not meet the failed
        // record.
        removeRecord(record);
        answerSafely(record->callback, false, nullptr);
    } else if (phase == "displayed") {
        // The next video is requested while the current ad is still on screen, so two records with
        // the same placement and screen can exist until "closed"; the `shown` mark tells them
        // apart.
        if (autoCacheRewarded_) prepareIncentivizedInterstitial([](bool, const AdObjectPtr&) {});
    } else if (phase == "reward") {
        // The screen is only read and not taken here, because "closed" still needs it.
        if (!showScreen_) return;
        if (const RecordPtr record = findRecord("listener", phase, placement, *showScreen_, Stage::Shown))
            record->giveReward = true;
    } else if (phase == "closed") {
        if (const auto screen = takeScreen(showScreen_, "moveShowScreenFromLocalStorage", "currentShowScreen")) {
            if (const RecordPtr record = findRecord("listener", phase, placement, *screen, Stage::Shown)) {
                removeRecord(record);
                // Without an earlier "reward" event the flag is still false, and the caller hears
                // that no reward is due.
                if (record->rewardCallback) record->rewardCallback(record->giveReward);
            }
            invalidatePlacement(placement);
        }
        // Outside the screen test, so the close callback runs even when no shown screen was
        // remembered.
        const AdCallbacks* callbacks = callbacksOf(placement);
        if (callbacks && callbacks->close) safeInvoke(callbacks->close);
    }
}

void QVMediaBrix::registerModule(ModuleRegistry& registry) {
    // The factory makes a shared pointer, which `weak_from_this` needs for the listener and the
    // rewarded answers.
    registerNativeAdModule(registry, kModulePath, [] { return std::make_shared<QVMediaBrix>(); });
}

} // namespace qv
