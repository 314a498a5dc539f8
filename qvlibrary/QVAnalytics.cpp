/*
 * Sends hits to one web tracker and events to a list of modules, and decides by sampling whether
 * this installation's hits are sent at all. Until that decision exists, view, event, social and
 * timing hits wait in pending_; settle() records the decision and replays them in order. The
 * decision comes from the downloaded document or, through initCollectingHits(), from the stored
 * settings. Module events, purchase hits and error reports do not depend on it. Construction picks
 * the tracker, installs the hooks for other library units, and then starts listeners and download;
 * destruction takes back the hooks it owns.
 */
#include "qvlibrary/QVAnalytics.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/PercentCoding.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/Network.hpp"
#include "engine/services/Plugins.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVCrashlytics.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVInternet.hpp"
#include "qvlibrary/QVNativePluginLoader.hpp"
#include "qvlibrary/QVNatives/QVGoogleAnalytics.hpp"
#include "qvlibrary/QVPluginWrappers/QVAnalyticsPluginSubstitutes.hpp"
#include "qvlibrary/QVPurchaseAnalyticsCalls.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVUtil.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::unique_ptr<QVAnalytics>& sharedSlot() {
    static std::unique_ptr<QVAnalytics> facade;
    return facade;
}

const char* const kConfigModule = "QVAnalyticsConfig";

TablePtr analyticsMapping() {
    return QVConfigSelectorByStore::defaultMappings()->get(kStoreMappingAnalytics).tableOr();
}
Value indexByStore(const TablePtr& table) {
    return QVConfigSelectorByStore::shared().indexTable(table, analyticsMapping());
}
std::string currentStoreName() {
    return QVConfigSelectorByStore::shared().getCurrentStore().value_or("");
}

Value nilIfEmpty(const std::string& text) {
    return text.empty() ? Value() : Value(text);
}

// ---- the remote configuration --------------------------------------------------------------

bool isRate(const Value& v) {
    return v.isNumber() && std::isfinite(v.asNumber()) && v.asNumber() >= 0 && v.asNumber() <= 100;
}

// A rate field: a number, or (when `perStore`) an object of numbers keyed by store, whose
// current store's entry counts. Gives nothing when the field (or the store's entry) is absent;
// sets `invalid` for anything that is not such a rate.
std::optional<double> rateField(const TablePtr& document, const char* key, bool perStore, bool& invalid) {
    // The result has three cases: a rate, nothing (the caller applies its default), or nothing
    // with `invalid` set (the caller rejects the whole document).
    const Value field = document->get(key);
    if (field.isNil()) return std::nullopt;
    if (isRate(field)) return field.asNumber();
    const TablePtr byStore = perStore ? field.tableOr() : nullptr;
    if (!byStore) {
        invalid = true;
        return std::nullopt;
    }
    // Every store's entry is checked, not just the current one. With {"A": 50, "B": 150} the field
    // is invalid even when the current store is A.
    for (const auto& [store, rate] : *byStore) {
        (void)store;
        if (!isRate(rate)) {
            invalid = true;
            return std::nullopt;
        }
    }
    const Value rate = indexByStore(byStore);
    if (rate.isNil()) return std::nullopt;
    return rate.asNumber();
}


// ---- launch URLs ---------------------------------------------------------------------------

// Control characters out, then at most 100 characters (UTF-8 sequences kept whole).
std::string cleanAppName(const std::string& name) {
    std::string kept;
    for (unsigned char c : name)
        if (c >= 0x20 && c != 0x7f) kept.push_back(static_cast<char>(c));
    std::size_t characters = 0, end = 0;
    for (; end < kept.size(); ++end) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. The loop stops at
        // the first byte of character 101, so the cut falls between characters: 100 two-byte
        // letters keep all their 200 bytes.
        const bool starts = (static_cast<unsigned char>(kept[end]) & 0xC0) != 0x80;
        if (starts && ++characters > 100) break;
    }
    return kept.substr(0, end);
}

std::string twoDigits(long long days) {
    char buf[32];
    // Pads to at least two digits and does not cut longer numbers: 3 gives "03", 120 gives "120".
    std::snprintf(buf, sizeof buf, "%02lld", days);
    return buf;
}

} // namespace

// ---- loading -------------------------------------------------------------------------------

QVAnalytics::QVAnalytics(engine::data::Network* network, std::unique_ptr<WebAnalyticsTracker> tracker)
    : network_(network ? network : &engine::data::network()) {
    QVCrashlytics::shared();
    // The tracker must exist before the steps below, since loadTracker() and the installed hooks
    // use it without a null check. A tracker passed in wins over both the debug and the platform
    // choice.
    if (tracker) tracker_ = std::move(tracker);
    else if (configQV().debug) tracker_ = std::make_unique<PrintingAnalyticsTracker>();
    else tracker_ = QVGoogleAnalytics::make();

    const TablePtr config = requireConfig(kConfigModule);
    installLibraryHooks();
    loadTracker(config);
    startEngineAnalytics(config);
}

QVAnalytics::~QVAnalytics() {
    *alive_ = false;
    // The global is cleared only while it still holds this object's own function, so a hook that
    // someone else set later survives. The flags below protect hooks that were already in place at
    // construction in the same way.
    if (errorHitHook_.isFunction() && getGlobal(kQVSendErrorHit) == errorHitHook_) setGlobal(kQVSendErrorHit, Value());
    if (ownsEventHits_) setEventHitFunction(nullptr);
    if (ownsLogEvents_) setLogEventFunction(nullptr);
    if (ownsPurchaseHooks_) {
        setMultipleHitsFunction(nullptr);
        setPurchaseHitFunction(nullptr);
        setLogPurchaseFunction(nullptr);
    }
}

QVAnalytics& QVAnalytics::shared() {
    return load();
}
QVAnalytics* QVAnalytics::sharedOrNull() {
    return sharedSlot().get();
}
QVAnalytics& QVAnalytics::load(engine::data::Network* network, std::unique_ptr<WebAnalyticsTracker> tracker) {
    auto& slot = sharedSlot();
    // The arguments count only on the call that creates the facade. Later calls return the
    // existing one and leave their network and tracker unused.
    if (!slot) slot = std::make_unique<QVAnalytics>(network, std::move(tracker));
    return *slot;
}
void QVAnalytics::resetShared() {
    sharedSlot().reset();
}

void QVAnalytics::followCurrentRuntime() {
    QVCrashlytics::shared().followCurrentRuntime();
    // The listeners are attached only once loadTracker() has found a property id table, so without
    // one there is nothing to move to the new runtime.
    if (listening_) {
        notificationListener_.followCurrentRuntime();
        systemListener_.followCurrentRuntime();
    }
}

void QVAnalytics::installLibraryHooks() {
    // Error reports of modules that do not load the facade (a hook set before, e.g. by a test,
    // stays in place).
    if (!getGlobal(kQVSendErrorHit).isFunction()) {
        // The function is stored as a global value and can be held longer than this object lives.
        // The weak flag turns late calls into no-ops.
        std::weak_ptr<bool> alive = alive_;
        errorHitHook_ = Value([this, alive](const Args& args) -> Args {
            if (alive.expired() || !*alive.lock()) return {};
            std::optional<std::string> trace;
            if (args.size() > 1 && args[1].isString()) trace = args[1].asString();
            sendErrorHit(args.empty() ? std::string() : args[0].toString(), trace);
            return {};
        });
        setGlobal(kQVSendErrorHit, errorHitHook_);
    }
    // The library units' hits and events come here, unless a recorder is in place.
    auto previousHit = setEventHitFunction(
        [this](const std::string& category, const std::string& action, const std::string& label, const Value& value) {
            sendEventHit(category, action, nilIfEmpty(label), value);
        });
    // The setter returns the previous function, which is how an existing recorder is noticed. It
    // is put straight back, and ownsEventHits_ stays false so that the destructor leaves it alone.
    if (previousHit) setEventHitFunction(std::move(previousHit));
    else ownsEventHits_ = true;
    auto previousLog = setLogEventFunction(
        [this](const std::string& name, const TablePtr& parameters) { logEvent(name, parameters); });
    if (previousLog) setLogEventFunction(std::move(previousLog));
    else ownsLogEvents_ = true;
    // The purchase hit hook decides for three hooks together. If one was set before, the
    // multiple-hits and purchase-log functions are not installed either, which lets a single flag
    // cover all three in the destructor.
    auto previousPurchase = setPurchaseHitFunction(
        [this](const std::string& productId, double price, const std::string& currencyCode) {
            sendPurchaseHit(productId, price, currencyCode);
        });
    if (previousPurchase) {
        setPurchaseHitFunction(std::move(previousPurchase));
    } else {
        ownsPurchaseHooks_ = true;
        setMultipleHitsFunction([this](const TablePtr& hits) { sendMultipleHits(hits); });
        setLogPurchaseFunction([this](const std::string& productId, double price, const std::string& currencyCode,
                                      const TablePtr& extra) { logPurchase(productId, price, currencyCode, extra); });
    }
}

void QVAnalytics::loadTracker(const TablePtr& config) {
    const TablePtr propertyIds = config ? config->get("propertyId").tableOr() : nullptr;
    // Without this table the listeners and the download are skipped too, so the sampling decision
    // can then come only from initCollectingHits(). A table that merely lacks the current store's
    // id logs a warning and carries on.
    if (!propertyIds) {
        engine::log::info("QVAnalytics:: WARNING :: Analytics configuration not found");
        return;
    }
    const Value id = indexByStore(propertyIds);
    if (id.isString()) tracker_->newTracker(id);
    else engine::log::info("QVAnalytics:: WARNING :: Missing GA id for store '" + currentStoreName() + "'");

    std::weak_ptr<bool> alive = alive_;
    notificationListener_.setListener(Value([this, alive](const Args& args) -> Args {
        if (!alive.expired() && !args.empty() && args[0].isTable()) onNotification(args[0].asTable());
        return {};
    }));
    systemListener_.setListener(Value([this, alive](const Args& args) -> Args {
        if (!alive.expired() && !args.empty() && args[0].isTable()) onSystem(args[0].asTable());
        return {};
    }));
    notificationListener_.followCurrentRuntime();
    systemListener_.followCurrentRuntime();
    listening_ = true;

    startDownload(config->get("url").stringOr(""));
}

void QVAnalytics::startDownload(const std::string& url) {
    if (url.empty()) {
        // A build without an analytics server: nothing is asked for, and the stored decisions
        // stand as after a download that brought nothing.
        engine::log::info("QVAnalytics :: no analytics server is set: the sampling document is not asked for");
        return;
    }
    if (!isSecureOrLoopbackAddress(url)) {
        engine::log::info("QVAnalytics :: Error :: the analytics configuration address must be https: '" + url + "'");
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // The answer may arrive after the facade is gone, so the flag is checked before `this` is
    // touched.
    network_->request(url, "GET", Value([this, alive](const Args& args) -> Args {
                          if (!alive.expired() && *alive.lock() && !args.empty())
                              onConfigurationDownloaded(args[0].tableOr());
                          return {};
                      }));
    // Set only when a request was really made; the two early returns above leave it unchanged.
    downloadStarted_ = true;
}

void QVAnalytics::startEngineAnalytics(const TablePtr& config) {
    if (!platform().ios && !platform().android) return;
    auto library = engine::plugins::load(kEngineAnalyticsPluginName);
    if (!library || library->isNil()) return;
    const TablePtr keys = config ? config->get("flurry").tableOr() : nullptr;
    if (!keys) {
        engine::log::info("QVAnalytics :: Warning :: No flurry configuration found, loading empty module");
        return;
    }
    // The key is chosen per store, like the property id. The plug-in's init call is made only when
    // the current store has a string there.
    const Value key = indexByStore(keys);
    if (key.isString()) QVNativePluginLoader::call(*library, "init", {key});
    else engine::log::info("QVAnalytics:: WARNING :: Missing flurry id for store '" + currentStoreName() + "'");
}

// ---- collection ----------------------------------------------------------------------------

void QVAnalytics::settle(bool decision) {
    // Only the first decision replays the queue. A later one, such as a download finishing after
    // initCollectingHits(), changes how new hits are treated but brings back none that were
    // dropped.
    const bool first = !collecting_.has_value();
    // Must be set before the loop: the send methods queue again while collecting_ is empty, and
    // the loop would then never run dry. In debug mode hits are collected whatever the decision
    // says.
    collecting_ = configQV().debug || decision;
    if (!first) return;
    while (!pending_.empty()) {
        // The hit leaves the queue before it runs. With a negative decision the replay goes
        // through the same send methods, which then drop the hit.
        PendingHit hit = std::move(pending_.front());
        pending_.pop_front();
        runHit(hit.kind, hit.args);
    }
}

void QVAnalytics::runHit(HitKind kind, const Args& a) {
    // The indexes must match the order in which the send methods fill each PendingHit; changing
    // one side means changing the other.
    switch (kind) {
    case HitKind::View:
        // A view hit queued before any screen name was set is only a view hit.
        if (a[0].isNil()) sendViewHit();
        else setScreenName(a[0]);
        break;
    case HitKind::Event: sendEventHit(a[0], a[1], a[2], a[3]); break;
    case HitKind::Social: sendSocialHit(a[0], a[1], a[2]); break;
    case HitKind::Timing: sendTimingHit(a[0], a[1], a[2], a[3]); break;
    }
}

void QVAnalytics::initCollectingHits() {
    if (!collecting_) {
        const TablePtr stored = QVSettings().read(kScriptSampleRateKey).tableOr();
        // With nothing stored, as on a first run without a download, hits are collected. A
        // decision already made in this run is not replaced by the stored one.
        settle(stored ? stored->get("collecting").truthy() : true);
    }
    // A rate set earlier in this run, for example by the download, is newer than the stored one
    // and must not be overwritten by it.
    if (!nativeRateSet_) {
        const Value rate = QVSettings().read(kNativeSampleRateKey);
        if (rate.isNumber()) setSampleRate(rate.asNumber());
    }
}

void QVAnalytics::setSampleRate(double rate) {
    nativeRateSet_ = true;
    tracker_->setSampleRate(rate);
    // Stored so that initCollectingHits() can apply the same rate in a later run before, or
    // without, a new download.
    QVSettings().write(kNativeSampleRateKey, rate);
}

void QVAnalytics::onConfigurationDownloaded(const TablePtr& event) {
    if (!event) return;
    const Value body = event->get("response");
    // A missing status becomes -1 and so fails the 200 to 299 test below. All failures up to the
    // decoding step return without deciding, and queued hits keep waiting.
    const double status = event->get("status").numberOr(-1);
    if (event->get("isError").truthy() || !body.isString() || body.asString().empty() || status < 200 ||
        status >= 300) {
        engine::log::info("QVAnalytics :: Error ::  Download of analytics information failed");
        return;
    }
    const auto decoded = engine::json::decode(body.asString());
    const TablePtr document = decoded.ok() ? decoded.value.tableOr() : nullptr;
    if (!document) return;

    bool invalid = false;
    const auto nativeRate = rateField(document, "nativeSampleRate", true, invalid);
    const auto sampleRate = rateField(document, "sampleRate", false, invalid);
    const auto scriptRate = rateField(document, "scriptSampleRate", true, invalid);
    // One bad field rejects the whole document: neither rate is applied or stored, and the
    // sampling decision is left as it was. The report carries at most the first 200 bytes of the
    // body.
    if (invalid) {
        sendErrorHit("QVAnalytics :: Error :: the analytics configuration holds a sample rate that is not a "
                     "number from 0 to 100: " +
                     body.asString().substr(0, 200));
        return;
    }
    // The native rate falls back to the general "sampleRate", then to 100; the script rate goes
    // straight to 100. A document holding only {"sampleRate": 20} gives 20 for the tracker and 100
    // for the script side.
    setSampleRate(nativeRate.value_or(sampleRate.value_or(100)));

    const double rate = scriptRate.value_or(100);
    TablePtr stored = QVSettings().read(kScriptSampleRateKey).tableOr();
    // The draw is kept while the rate stays the same, so an installation does not switch between
    // collecting and not collecting from run to run. A different rate, or a record without a
    // boolean decision, causes a new draw.
    if (!stored || stored->get("rate") != Value(rate) || !stored->get("collecting").isBoolean()) {
        // At rate 10 a draw of 0.07 is within 0.1 and collects, while a draw of 0.42 does not.
        stored = Table::of({{"rate", rate}, {"collecting", randomFraction() <= rate / 100}});
        QVSettings().write(kScriptSampleRateKey, Value(stored));
    }
    settle(stored->get("collecting").truthy());
}

// ---- hits ----------------------------------------------------------------------------------

void QVAnalytics::sendViewHit() {
    // The current screen name travels with the queued hit, because the tracker's own name may have
    // changed by the time of the replay.
    if (!collecting_) pending_.push_back({HitKind::View, {screenName_}});
    else if (*collecting_) tracker_->sendViewHit();
}

void QVAnalytics::sendEventHit(const Value& category, const Value& action, const Value& label, const Value& value) {
    if (!collecting_) pending_.push_back({HitKind::Event, {category, action, label, value}});
    else if (*collecting_) tracker_->sendEventHit(category, action, label, value);
}

void QVAnalytics::sendSocialHit(const Value& network, const Value& action, const Value& target) {
    if (!collecting_) {
        // Queued as a single social hit. The replay comes back through this method and then sends
        // both the social hit and its matching event.
        pending_.push_back({HitKind::Social, {network, action, target}});
    } else if (*collecting_) {
        tracker_->sendSocialHit(network, action, target);
        tracker_->sendEventHit("QV-Social", network, action, Value());
    }
}

void QVAnalytics::sendTimingHit(const Value& category, const Value& value, const Value& name, const Value& label) {
    if (!collecting_) pending_.push_back({HitKind::Timing, {category, value, name, label}});
    else if (*collecting_) tracker_->sendTimingHit(category, value, name, label);
}

void QVAnalytics::setScreenName(const Value& screenName) {
    screenName_ = screenName;
    // The tracker needs the name before the view hit that refers to it. The name and the module
    // event go out even while the decision is open or negative; only the view hit depends on it.
    tracker_->setScreenName(screenName);
    logEvent("screen", Table::of({{"screen_name", screenName}}));
    sendViewHit();
}

void QVAnalytics::pushScreenName(const Value& screenName) {
    screenStack_.push_back(screenName);
    setScreenName(screenName);
}

void QVAnalytics::popScreenName(const Value& screenName) {
    if (!screenStack_.empty() && screenStack_.back() == screenName) {
        screenStack_.pop_back();
        // Returning to the screen below counts as a new view of it. When the last name is popped,
        // the stack is empty and the current screen name stays unchanged.
        if (!screenStack_.empty()) setScreenName(screenStack_.back());
        return;
    }
    // The top was already compared, so the search starts one below it: with three names it looks
    // at index 1, then 0. Only the match nearest the top is removed, and no view is sent because
    // the visible screen does not change.
    for (std::size_t i = screenStack_.size(); i-- > 1;) {
        if (screenStack_[i - 1] == screenName) {
            screenStack_.erase(screenStack_.begin() + static_cast<std::ptrdiff_t>(i - 1));
            return;
        }
    }
    engine::log::info("WARNING : QVAnalytics : popScreenName - could not find stacked screenName " +
                      screenName.toString() + ".");
}

void QVAnalytics::setGameLevel(double packOrLevel, std::optional<double> level) {
    // Fractions are cut off. Arguments (2, 5) give "GameLevel-Pack2-Level5", and 7 alone gives
    // "GameLevel-Level7".
    auto whole = [](double n) { return std::to_string(static_cast<long long>(n)); };
    std::string name = "GameLevel-";
    if (level) name += "Pack" + whole(packOrLevel) + "-Level" + whole(*level);
    else name += "Level" + whole(packOrLevel);
    setScreenName(name);
}

void QVAnalytics::sendMultipleHits(const TablePtr& hitConfig) {
    if (!hitConfig) return;
    for (const auto& [category, actions] : *hitConfig) {
        const TablePtr actionTable = actions.tableOr();
        // A category whose value is not a table is skipped, whereas an action whose entry is not a
        // table is still sent, with nil label and value.
        if (!actionTable) continue;
        for (const auto& [action, entry] : *actionTable) {
            const TablePtr fields = entry.tableOr();
            sendEventHit(category, action, fields ? fields->get("label") : Value(),
                         fields ? fields->get("value") : Value());
        }
    }
}

std::vector<double> QVAnalytics::buildSegments(double step, double maxValue) {
    // The loop below ends only because each step raises the bound, so zero and negative steps are
    // refused.
    assertThat(step > 0 && std::isfinite(step), "ERROR : QVAnalytics : buildSegments - step must be above 0");
    std::vector<double> bounds;
    // Step 10 with maximum 35 gives 10, 20, 30. A step above the maximum gives an empty list,
    // which segmentLabel() does not accept.
    for (double bound = step; bound <= maxValue; bound += step)
        bounds.push_back(bound);
    return bounds;
}

std::string QVAnalytics::segmentLabel(const std::vector<double>& segments, double value) {
    assertThat(!segments.empty(), "ERROR : QVAnalytics : sendSegmentedValueHit - segments must not be empty");
    // Expects ascending bounds; a value equal to a bound belongs to the segment above it. For 10,
    // 20, 30: 5 gives "<10", 10 gives "10~20", 29 gives "20~30" and 30 gives ">30".
    if (value < segments.front()) return "<" + engine::formatNumber(segments.front());
    for (std::size_t i = 1; i < segments.size(); ++i)
        if (value < segments[i])
            return engine::formatNumber(segments[i - 1]) + "~" + engine::formatNumber(segments[i]);
    return ">" + engine::formatNumber(segments.back());
}

void QVAnalytics::sendSegmentedValueHit(const Value& category, const Value& action,
                                        const std::vector<double>& segments, double value) {
    sendEventHit(category, action, segmentLabel(segments, value), value);
}

void QVAnalytics::sendPurchaseHit(const Value& productId, const Value& price, const Value& currencyCode) {
    // Goes straight to the tracker, neither queued nor dropped by the sampling decision.
    tracker_->sendPurchaseHit(productId, price, currencyCode);
}

void QVAnalytics::sendErrorHit(const std::string& description, std::optional<std::string> traceback) {
    // The trace is taken here, before any reporting starts, when the caller brings none.
    const std::string trace = traceback ? *traceback : QVCrashlytics::currentTrace("", "sendErrorHit");
    // A failing report is only logged, so reporting an error does not throw a std::exception back
    // into the code that hit the error.
    try {
        QVCrashlytics::shared().logScriptException(description, trace);
    } catch (const std::exception& e) {
        engine::log::warning(std::string("QVAnalytics: the error report failed: ") + e.what());
    }
    if (configQV().debug) QVUtil::showRecoverableError(description, trace);
}

// ---- back-ends -----------------------------------------------------------------------------

void QVAnalytics::logEvent(const std::string& eventName, const TablePtr& parameters,
                           const std::optional<std::string>& backend) {
    // Modules get an empty table in place of a null one, so they need no null check of their own.
    const TablePtr params = parameters ? parameters : Table::make();
    if (configQV().debug) {
        engine::log::info("QVAnalytics.logEvent :: " + eventName + " " + backend.value_or(""));
        printTable(Value(params));
    }
    const auto modules = modules_; // a module added while tracking hears the next event
    for (const auto& module : modules)
        if (!backend || module->name() == *backend) module->track(eventName, params);
}

void QVAnalytics::logPurchase(const std::string& productId, double price, const std::string& currencyCode,
                              const TablePtr& extraParameters) {
    // Copied for the same reason as in logEvent(): a module may add another one while the loop
    // runs.
    const auto modules = modules_;
    for (const auto& module : modules)
        module->logPurchase(productId, price, currencyCode, extraParameters);
}

void QVAnalytics::addModule(std::shared_ptr<AnalyticsModule> module) {
    if (module) modules_.push_back(std::move(module));
}

void registerOnceWith(QVAnalytics& analytics, const std::shared_ptr<AnalyticsModule>& module) {
    const auto& modules = analytics.modules();
    // Compares pointers, so two separate modules with the same name both get in. addModule()
    // itself refuses only null.
    if (std::find(modules.begin(), modules.end(), module) == modules.end()) analytics.addModule(module);
}

// ---- tracker settings ----------------------------------------------------------------------

void QVAnalytics::dispatchLocalHits() {
    tracker_->dispatchLocalHits();
}
Value QVAnalytics::isDryRunEnabled() {
    return tracker_->isDryRunEnabled();
}
void QVAnalytics::setDryRun(const Value& enabled) {
    tracker_->setDryRun(enabled);
}
void QVAnalytics::setLocalDispatchPeriod(const Value& seconds) {
    tracker_->setLocalDispatchPeriod(seconds);
}
void QVAnalytics::setAppOptOut(const Value& optOut) {
    tracker_->setAppOptOut(optOut);
}
void QVAnalytics::setSessionTimeout(const Value& timeout) {
    tracker_->setSessionTimeout(timeout);
}

// ---- opening the app -----------------------------------------------------------------------

void QVAnalytics::onNotification(const TablePtr& event) {
    const std::string type = event->get("type").stringOr("");
    if (type != "local" && type != "remote") return;
    const bool local = type == "local";
    const long long now = engine::wallclock::osTime();
    const Value lastClosed = QVSettings().read(kLastClosedAppTimeKey);
    // Whole days since the stored closing time, with -1 for none stored: 200000 seconds divided by
    // 86400 is 2.3, which becomes 2 and the label "Days Away: 02". At -1 the hit goes out without
    // a label.
    const long long days = lastClosed.isNumber() ? static_cast<long long>((now - lastClosed.asNumber()) / 86400) : -1;

    Value pretty;
    if (const TablePtr custom = event->get("custom").tableOr()) {
        const Value field = custom->get("pretty");
        if (field.isString() || field.isNumber()) pretty = Value(field.toString());
    }
    const std::string message =
        "Opened app via : " + (pretty.isString() ? pretty.asString() : local ? "Unknown" : "Push Notification");

    auto parameters = Table::of({{"is_local", local ? 1 : 0},
                                 {"notification_id", engine::formatNumber(static_cast<double>(now)) + "-" +
                                                         engine::formatNumber(randomFraction())}});
    if (pretty.isString()) parameters->set("notification_type", pretty);
    logEvent("qv_notifications_clicked", parameters);
    sendEventHit("QV-Notifications", message, days >= 0 ? Value("Days Away: " + twoDigits(days)) : Value(), Value());
}

std::optional<std::string> QVAnalytics::launchingAppName(const std::string& url) {
    // The query and fragment are cut off before decoding, so a percent-encoded "?" or "#" inside
    // the payload is kept.
    std::string rest = url.substr(0, url.find_first_of("?#"));
    const std::size_t semicolon = rest.find(';');
    // No ";" means the address carries no payload, and the caller sends no hit. A payload that is
    // not JSON, or has no string appName, still gives the name "Unknown".
    if (semicolon == std::string::npos) return std::nullopt;
    const auto decoded = engine::json::decode(
        // A "%" without two hex digits is kept: the name is read from what can be decoded.
        *engine::percent::decode(rest.substr(semicolon + 1), {.malformed = engine::percent::Malformed::Keep}));
    std::string name = "Unknown";
    if (decoded.ok()) {
        const Value appName = decoded.value["contents"]["data"]["appName"];
        if (appName.isString()) name = appName.asString();
    }
    return cleanAppName(name);
}

void QVAnalytics::onSystem(const TablePtr& event) {
    const std::string type = event->get("type").stringOr("");
    if (type == "applicationOpen") {
        std::weak_ptr<bool> alive = alive_;
        // The stored closing time is cleared with a delay, so a notification event arriving just
        // after the opening can still read it to work out the days away. The callback uses no
        // member, only the alive flag.
        QVTimer::start(100, Value([alive](const Args&) -> Args {
                           if (!alive.expired()) QVSettings().write(kLastClosedAppTimeKey, Value());
                           return {};
                       }));
        const Value url = event->get("url");
        if (url.isString())
            if (auto name = launchingAppName(url.asString()))
                sendEventHit("QV-Cross Promotion", "Opened app via : " + *name, Value(), Value());
    } else if (type == "applicationSuspend" || type == "applicationExit") {
        // Only the first of several closing events is stored: an exit that follows a suspend keeps
        // the suspend time. The next opening clears the value and makes room for a new one.
        if (QVSettings().read(kLastClosedAppTimeKey).isNil())
            QVSettings().write(kLastClosedAppTimeKey, static_cast<double>(engine::wallclock::osTime()));
    }
}

} // namespace qv
