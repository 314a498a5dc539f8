/*
 * Prepares full-screen ads per named screen and decides on each request whether one may be
 * displayed. Requests to prepare pass through a single queue whose worker handles one screen at a
 * time and pauses while an ad is on display; prepared ads are filed in per-screen caches. A show
 * passes the call count, on-display, video and cut-off checks, then uses a cached ad, one that a
 * network holds prepared, or queues a preparation that displays on success. Closing the ad clears
 * the display mark and wakes the worker. General settings and networks must be in place before the
 * screens are configured, as screens copy from both.
 */
#include "qvlibrary/RAZoz/QVInterstitial.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVMath.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVSafeCall.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"
#include "qvlibrary/RAZoz/AdImpressions.hpp"
#include "qvlibrary/RAZoz/NetworkLoader.hpp"
#include "qvlibrary/RAZoz/QVIncentivizedInterstitial.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kType = AdConstants::NetworkTypes::interstitial;

/// Seconds on the engine's running clock.
double runningSeconds() {
    // The clock counts milliseconds, so 2500 gives 2.5. Without a runtime the time is 0.
    if (auto* runtime = engine::Runtime::currentOrNull()) return runtime->clock().now() / 1000.0;
    return 0;
}

// A missing table, text, NaN, infinity or a negative number all count as 0, so a damaged document
// cannot disturb the counters.
double countIn(const TablePtr& info, const char* key) {
    const Value value = info ? info->get(key) : Value();
    return value.isNumber() && std::isfinite(value.asNumber()) && value.asNumber() >= 0 ? value.asNumber()
                                                                                        : 0;
}

std::optional<double> finiteNumber(const Value& value) {
    if (value.isNumber() && std::isfinite(value.asNumber())) return value.asNumber();
    return std::nullopt;
}

} // namespace

QVInterstitial::QVInterstitial() : suspendTime_(engine::wallclock::socketTime()) {
    setGlobal("kQVInterstitialClosedEvent", Value(AdConstants::kQVInterstitialClosedEvent));
    // A missing or unreadable document, or a count that is no number of 0 or more, starts at 0.
    const Value stored =
        QVTableToDisk::shared().read(kInterstitialInfoFile, engine::files::Folder::Documents);
    const TablePtr read = stored.tableOr();
    // Only these two counts are carried over; other keys of the stored document are gone after the
    // next save.
    info_ = Table::of(
        {{"showCount", countIn(read, "showCount")}, {"impressionTotal", countIn(read, "impressionTotal")}});
    systemEvents_.setListener(Value([this](const engine::Args& args) {
        if (!args.empty()) onSystemEvent(args[0].tableOr());
        return engine::Args{};
    }));
    systemEvents_.followCurrentRuntime();
}

// The function is dropped if the manager is gone when the timer fires.
void QVInterstitial::later(double ms, std::function<void(QVInterstitial&)> run) {
    std::weak_ptr<QVInterstitial> weak = weak_from_this();
    QVTimer::start(ms, functionValue([weak, run = std::move(run)] {
                       if (auto self = weak.lock()) run(*self);
                   }));
}

void QVInterstitial::saveInfo() {
    QVTableToDisk::shared().write(Value(info_), kInterstitialInfoFile, engine::files::Folder::Documents);
}

// An unknown screen falls back to the default one. That one exists only after addScreensInfo(), so
// callers still look the result up.
std::string QVInterstitial::resolve(const std::string& screen) const {
    return screens_.count(screen) ? screen : std::string(kDefaultScreen);
}

// Null means that the screen has no cache, which differs from an empty one. The pointer leads into
// caches_, so it must not outlive the manager.
const std::vector<AdObjectPtr>* QVInterstitial::cacheOf(const std::string& screen) const {
    auto found = caches_.find(screen);
    return found == caches_.end() ? nullptr : &found->second;
}

// ---- configuration ------------------------------------------------------------------------------

void QVInterstitial::setConfiguration(const TablePtr& config) {
    // With -1, any elapsed time of 0 or more passes the cut-off check. Each screen copies this
    // value when it is configured, so a change reaches existing screens only when they are
    // configured again. showAfterCalls_ is read at each show and takes effect at once.
    cutOffTimer_ = finiteNumber(config ? config->get("cutOffTimer") : Value()).value_or(-1);
    showAfterCalls_ = finiteNumber(config ? config->get("showAfterCalls") : Value()).value_or(0);
}

void QVInterstitial::setDebugMode(bool enabled) {
    if (enabled && !NetworkLoader::shared().isInitializedForType(kDebugNetwork, kType)) {
        debugMode_ = false;
        addNetwork(Table::of({{"name", kDebugNetwork},
                              {"enabled", true},
                              {"interstitialWeight", 100},
                              {"interstitialBackfillPriority", 1}}));
    }
    // configureScreen() reads this flag to append the dummy to a screen's networks, so the mode
    // has to be on before the screens are configured.
    debugMode_ = enabled;
}

void QVInterstitial::addNetwork(const TablePtr& networkInfo) {
    if (!networkInfo) return;
    const Value name = networkInfo->get("name");
    if (debugMode_ && name != Value(kDebugNetwork)) return;
    const std::string networkName = name.isString() ? name.asString() : std::string();
    std::weak_ptr<QVInterstitial> weak = weak_from_this();
    AdCallbacks callbacks;
    // The callback carries the configured name, so a close can be reported without reaching for
    // the network object.
    callbacks.close = [weak, networkName] {
        if (auto self = weak.lock()) self->onClose(networkName);
    };
    callbacks.click = [weak] {
        if (auto self = weak.lock()) AdImpressions::reportClick(self->lastImpressionUniqueId_);
    };
    callbacks.invalidate = [weak](const AdObjectPtr& object) {
        auto self = weak.lock();
        if (!self || !object) return;
        // One object can sit in several caches, so it is removed from all of them before asking
        // which screens now lack a ready ad.
        self->removeFromCaches(object);
        self->queueScreensWithoutReady();
    };
    NetworkLoader::shared().initializeNetwork(networkInfo, kType, callbacks);
}

void QVInterstitial::addScreensInfo(const TablePtr& screenInfos) {
    std::vector<std::string> preload;
    auto configure = [&](const std::string& name, const TablePtr& entry) {
        configureScreen(name, entry);
        // A name configured again, as when the table lists the default screen itself, loses its
        // earlier place, so it is queued once and by its latest priority.
        preload.erase(std::remove(preload.begin(), preload.end(), name), preload.end());
        if (screens_[name].initialLoadPriority >= 0) preload.push_back(name);
    };
    // The built-in entry comes first so that the table can override it. Its priority of -1 keeps
    // the default screen out of the preload.
    configure(
        kDefaultScreen,
        Table::of({{"prob", kDefaultProbability}, {"initialLoadPriority", -1}, {"ignoreCutOff", false}}));
    if (screenInfos)
        for (const auto& [key, value] : *screenInfos) {
            if (!key.isString() || !value.isTable()) continue;
            configure(key.asString(), value.asTable());
            caches_.try_emplace(key.asString());
        }
    // Lower numbers are prepared first, and equal ones keep the order in which they were read.
    // Priorities 2, none and 0 give 0, 2 and then the one without a value, which counts as
    // infinity.
    std::stable_sort(preload.begin(), preload.end(), [this](const std::string& a, const std::string& b) {
        return screens_[a].initialLoadPriority < screens_[b].initialLoadPriority;
    });
    for (const std::string& screen : preload)
        queuedCacheScreen(screen);
}

// Safe to repeat for a known name: the ordering and the settings are replaced, while the loader
// and the cached ads stay.
void QVInterstitial::configureScreen(const std::string& name, const TablePtr& entry) {
    NetworkLoader& loader = NetworkLoader::shared();
    std::vector<std::string> names;
    if (const TablePtr listed = entry->get("networks").tableOr()) {
        for (const Value& member : listed->listValues()) {
            if (member.isString()) {
                names.push_back(member.asString());
            } else if (const TablePtr record = member.tableOr()) {
                const Value memberName = record->get("name");
                if (!memberName.isString()) continue;
                names.push_back(memberName.asString());
                // Settings for this one screen are stored only on networks already initialised, so
                // a network added later does not receive them.
                if (NetworkPtr network = loader.isInitializedForType(memberName.asString(), kType)
                                             ? loader.getInstance(memberName.asString())
                                             : nullptr)
                    network->addExtraConfiguration(
                        kType, name,
                        Table::of({{"weight", record->get("interstitialWeight")},
                                   {"backfillPriority", record->get("interstitialBackfillPriority")}}));
            }
        }
    } else {
        // Without a "networks" table, the screen uses all the networks available for this type.
        names = NetworkLoader::availableNetworksOfType(kType);
    }
    if (debugMode_) names.emplace_back(kDebugNetwork);

    std::vector<NetworkPtr> networks;
    for (const std::string& networkName : names) {
        if (!loader.isInitializedForType(networkName, kType)) continue;
        NetworkPtr network = loader.getInstance(networkName);
        // A network named twice is taken once, at its first position.
        if (network && std::find(networks.begin(), networks.end(), network) == networks.end())
            networks.push_back(network);
    }

    Screen& screen = screens_[name];
    screen.ordering = std::make_shared<NetworkOrdering>(NetworkOrdering::Params{kType, name, networks});
    // A first order is generated now because hasInterstitialReady() reads the current order and
    // may be asked before any preparation has made one.
    screen.ordering->generateNewOrderedNetworkList();
    screen.probability = finiteNumber(entry->get("prob")).value_or(1);
    // A missing priority means preloaded, but last; a negative one means not preloaded.
    screen.initialLoadPriority =
        finiteNumber(entry->get("initialLoadPriority")).value_or(std::numeric_limits<double>::infinity());
    // Only the value true itself lifts the cut-off; other values leave the general one in force.
    screen.cutOffTimer = entry->get("ignoreCutOff") == Value(true) ? -1 : cutOffTimer_;
    if (!screen.loader) {
        // One chain owner per screen, kept when the screen is configured again, so a preparation
        // under way still reports.
        screen.loader = AdObjectLoader::new_({kTimeToTryNext, kPrepareTimeLimit, name, kType, false});
        screen.loader->prepareAdObject = [name](const NetworkPtr& network, AdAnswer answer) {
            if (network) network->adapter().prepareInterstitial(name, std::move(answer));
        };
        std::weak_ptr<QVInterstitial> weak = weak_from_this();
        screen.loader->onSuccess = [weak](const NetworkPtr& network, const AdObjectPtr& object) {
            if (auto self = weak.lock()) self->fileObject(network, object);
        };
    }
    impressionsThisSessionPerScreen_[name] = 0;
}

// ---- preparing ------------------------------------------------------------------------------------

void QVInterstitial::fileObject(const NetworkPtr& network, const AdObjectPtr& object) {
    auto put = [&](std::vector<AdObjectPtr>& cache) {
        if (std::find(cache.begin(), cache.end(), object) == cache.end()) cache.push_back(object);
    };
    // An object bound to a screen is filed there alone. An unbound one goes to every cached screen
    // whose ordering includes its network, so one ad can make several screens ready.
    if (object->screen) {
        put(caches_[*object->screen]);
        return;
    }
    for (auto& [screen, cache] : caches_) {
        auto configured = screens_.find(screen);
        if (configured != screens_.end() && configured->second.ordering->hasNetwork(network)) put(cache);
    }
}

// Each path that starts no chain reports false itself, because the worker waits for a report
// before it moves on. Probability 0 counts as failure, since such a screen would not display what
// it prepared.
void QVInterstitial::cacheScreen(const std::string& name, Report callback) {
    auto found = screens_.find(name);
    if (found == screens_.end() || found->second.probability == 0) {
        callback(false);
        return;
    }
    if (!found->second.loader->prepareFirstOf(found->second.ordering->generateNewOrderedNetworkList(),
                                              callback)) {
        printWarning("RAZoz :: WARNING :: No networks configured for " + name);
        callback(false);
    }
}

// A screen is queued once, and a new callback replaces the one waiting, while a request without
// one leaves it in place. So a show that meets a preload of its screen joins it instead of
// starting a second. Without a screen, the call just wakes the worker.
void QVInterstitial::queuedCacheScreen(const std::optional<std::string>& screen, Report callback) {
    if (screen) {
        if (std::find(queue_.begin(), queue_.end(), *screen) == queue_.end()) queue_.push_back(*screen);
        Report& queued = queueCallbacks_[*screen];
        if (callback) queued = std::move(callback);
        if (!queued) queued = [](bool) {};
    }
    if (!workerRunning_) {
        workerRunning_ = true;
        workerStep();
    }
}

// The queue worker: prepares the screen at the head of the queue, and on its report (on the next
// timer tick) calls the screen's queued callback and goes on with the next, until the queue is
// empty or an interstitial is on display.
void QVInterstitial::workerStep() {
    // Stopping for a displayed ad leaves the queue intact; onClose() restarts the worker.
    if (queue_.empty() || interstitialOnDisplay_) {
        workerRunning_ = false;
        return;
    }
    // A copy, as the queue may change before the report. The entry itself stays at the head during
    // the preparation, so repeated requests find it.
    const std::string screen = queue_.front();
    std::weak_ptr<QVInterstitial> weak = weak_from_this();
    cacheScreen(screen, [weak, screen](bool success) {
        auto self = weak.lock();
        if (!self) return;
        // cacheScreen() may report before it returns; the timer tick keeps a row of failing
        // screens from nesting one step inside another.
        self->later(0, [screen, success](QVInterstitial& manager) {
            Report callback;
            if (auto found = manager.queueCallbacks_.find(screen); found != manager.queueCallbacks_.end()) {
                callback = std::move(found->second);
                // Callback and queue entry are both removed before the callback runs, so it can
                // queue the same screen anew. workerRunning_ is still true then, which prevents a
                // second worker. If the callback displays an ad, the workerStep() that follows
                // stops.
                manager.queueCallbacks_.erase(found);
            }
            auto queued = std::find(manager.queue_.begin(), manager.queue_.end(), screen);
            if (queued != manager.queue_.end()) manager.queue_.erase(queued);
            if (callback) callback(success);
            manager.workerStep();
        });
    });
}

void QVInterstitial::queueScreensWithoutReady() {
    // Names are gathered first, because queuing can start the worker, and a preparation may change
    // the caches being walked.
    std::vector<std::string> waiting;
    for (const auto& [screen, cache] : caches_)
        if (screens_.count(screen) && !hasInterstitialReady(screen)) waiting.push_back(screen);
    for (const std::string& screen : waiting)
        queuedCacheScreen(screen);
}

// ---- showing --------------------------------------------------------------------------------------

AdObjectPtr QVInterstitial::hasInterstitialReady(const std::string& name) {
    const std::string screen = resolve(name);
    auto cache = caches_.find(screen);
    auto configured = screens_.find(screen);
    if (cache == caches_.end() || configured == screens_.end()) return nullptr;
    // Keeps the first cached object per network, then lets the ordering decide between networks.
    // Objects whose network is gone are passed over.
    std::map<NetworkPtr, AdObjectPtr> perNetwork;
    for (const AdObjectPtr& object : cache->second)
        if (NetworkPtr network = object->network()) perNetwork.try_emplace(network, object);
    for (const NetworkPtr& network : configured->second.ordering->getOrderedNetworkList())
        if (auto found = perNetwork.find(network); found != perNetwork.end()) return found->second;
    return nullptr;
}

bool QVInterstitial::showInterstitial(const std::string& name) {
    const std::string screen = resolve(name);
    // Calls refused further down are counted and saved too. With showAfterCalls 2 and a stored
    // count of 0, the third call is the first to get past the next check.
    info_->set("showCount", countIn(info_, "showCount") + 1);
    saveInfo();
    if (countIn(info_, "showCount") <= showAfterCalls_) {
        printWarning("RAZoz :: WARNING :: Still skipping calls");
        return false;
    }
    if (interstitialOnDisplay_) {
        printWarning("RAZoz :: WARNING :: Interstitial currently on screen, ignoring call");
        return false;
    }
    if (QVIncentivizedInterstitial::shared().isOnScreen()) {
        printWarning("RAZoz :: WARNING :: Incentivized interstitial currently on screen, ignoring call");
        return false;
    }
    auto configured = screens_.find(screen);
    if (configured == screens_.end()) {
        printWarning("RAZoz :: WARNING :: Unknown screen, QVInterstitial not configurated");
        return false;
    }
    // This mark is what displayScreen() demands. It is set before any attempt, so that a
    // preparation finishing later may still display.
    canDisplayInterstitial_.insert(screen);
    caches_.try_emplace(screen);
    // With a cut-off of 60 and the last display at 100, a call at 130 is refused and one at 160
    // goes on.
    if (runningSeconds() - lastTimeShown_ < configured->second.cutOffTimer) return false;
    if (hasInterstitialReady(screen)) return displayScreen(screen).value_or(false);
    for (const NetworkPtr& network : configured->second.ordering->getOrderedNetworkList()) {
        if (!network->offers(NetworkCapability::PreparedInterstitial)) continue;
        AdObjectPtr prepared;
        // An adapter that raises leaves the pointer null, and the search goes on with the next
        // network.
        safeInvoke([&] { prepared = network->adapter().getPreparedInterstitial(screen); });
        if (!prepared) continue;
        AdObject::convertTable(prepared, network);
        displayObject(prepared, screen);
        return true;
    }
    std::weak_ptr<QVInterstitial> weak = weak_from_this();
    // The true returned below means that the request was accepted, not that an ad appeared: a
    // failed preparation displays nothing, and a successful one still has to pass the checks of
    // displayScreen().
    queuedCacheScreen(screen, [weak, screen](bool success) {
        if (auto self = weak.lock(); self && success) self->displayScreen(screen);
    });
    return true;
}

// No value means that another ad is already on display; false means refused or nothing ready. The
// checks are repeated here because a queued show may arrive long after showInterstitial() made its
// own.
std::optional<bool> QVInterstitial::displayScreen(const std::string& screen) {
    if (!canDisplayInterstitial_.count(screen)) {
        printWarning("RAZoz :: WARNING :: Display aborted due to ignore pending");
        return false;
    }
    if (interstitialOnDisplay_) return std::nullopt;
    // With probability 0.25, a draw of 0.1 displays and a draw of 0.3 does not.
    if (randomUnit() >= screens_[screen].probability) return false;
    AdObjectPtr ready = hasInterstitialReady(screen);
    if (!ready) return false;
    displayObject(ready, screen);
    return true;
}

void QVInterstitial::displayObject(const AdObjectPtr& object, const std::string& screen) {
    const NetworkPtr network = object->network();
    ++impressionsThisSessionTotal_;
    const int locationOrder = ++impressionsThisSessionPerScreen_[screen];
    // Unlike the session counters, this total is written to disk and goes on across program
    // starts.
    info_->set("impressionTotal", countIn(info_, "impressionTotal") + 1);
    saveInfo();
    lastImpressionUniqueId_ = AdImpressions::newImpressionId();
    logEvent("qv_ads_impression", Table::of({{"qv_ad_network", network ? network->name() : std::string()},
                                             {"qv_ad_type", kType},
                                             {"qv_ad_location", screen},
                                             {"qv_ad_session_order", impressionsThisSessionTotal_},
                                             {"qv_ad_session_location_order", locationOrder},
                                             {"qv_ad_user_order", countIn(info_, "impressionTotal")},
                                             {"qv_impression_id", lastImpressionUniqueId_},
                                             {"view_complete", ""}}));
    QVNotification::shared().notify(Value(kQVWillBlockUI));

    // Set before the adapter call: a close reported from inside that call has to find the mark and
    // clear it, otherwise it would be set afterwards and remain.
    interstitialOnDisplay_ = network;
    QVTimer::cancel(autoReset_);
    std::weak_ptr<QVInterstitial> weak = weak_from_this();
    // Lifts the mark if the network never reports a close; until then, requests would be refused.
    autoReset_ = QVTimer::start(kTimeToAutocancelInterstitialOnDisplay, functionValue([weak] {
                                    if (auto self = weak.lock()) self->clearOnDisplay();
                                }));
    const bool displayed =
        network && safeInvoke([&] { network->adapter().displayInterstitial(object, screen); });
    // A display that raised shows nothing that could close: no mark is left to refuse requests.
    if (!displayed) clearOnDisplay();
    lastTimeShown_ = runningSeconds();
    // The parameter is a reference, but both callers hold their own pointer, so taking the object
    // out of the caches does not end it here.
    removeFromCaches(object);
    // While the ad is on display the screen merely waits in the queue; its replacement is prepared
    // after the close.
    queuedCacheScreen(screen);
    queueScreensWithoutReady();
}

void QVInterstitial::removeFromCaches(const AdObjectPtr& object) {
    for (auto& [screen, cache] : caches_)
        cache.erase(std::remove(cache.begin(), cache.end(), object), cache.end());
}

void QVInterstitial::clearOnDisplay() {
    interstitialOnDisplay_ = nullptr;
    QVTimer::cancel(autoReset_);
    autoReset_ = nullptr;
}

// The name is taken by value because a caller passes it from the network on display, whose pointer
// clearOnDisplay() drops.
void QVInterstitial::onClose(std::string networkName) {
    if (configQV().debug) engine::log::debug("RAZoz :: Received didClose for network: " + networkName);
    // Cleared before the notification, so a listener may ask for the next interstitial at once.
    clearOnDisplay();
    // A listener that raises does not keep the queue from being woken in the next step.
    safeInvoke([] { QVNotification::shared().notify(Value(AdConstants::kQVInterstitialClosedEvent)); });
    later(0, [](QVInterstitial& self) { self.queuedCacheScreen(std::nullopt); });
}

// ---- system events --------------------------------------------------------------------------------

void QVInterstitial::onSystemEvent(const TablePtr& event) {
    if (!event) return;
    const Value type = event->get("type");
    if (type == Value("applicationSuspend")) {
        suspendTime_ = engine::wallclock::socketTime();
        return;
    }
    if (type != Value("applicationResume")) return;
    const double away = engine::wallclock::socketTime() - suspendTime_;
    // After a long enough absence the ad is treated as closed, with the same notification and
    // queue restart as a reported close.
    if (away > kSuspendTimeToMarkNoAdOnDisplay && interstitialOnDisplay_)
        onClose(interstitialOnDisplay_->name());
    if (away > kSuspendTimeToNewSession) {
        impressionsThisSessionTotal_ = 0;
        for (auto& [screen, count] : impressionsThisSessionPerScreen_)
            count = 0;
    }
    if (away > kSuspendTimeToInvalidateCheck) {
        std::vector<AdObjectPtr> checked, invalid;
        for (const auto& [screen, cache] : caches_)
            for (const AdObjectPtr& object : cache) {
                // An object filed under several screens is checked with its network once.
                if (std::find(checked.begin(), checked.end(), object) != checked.end()) continue;
                checked.push_back(object);
                const NetworkPtr network = object->network();
                // Starts as false, so an object without a network, or whose check raised, is
                // dropped as well.
                bool valid = false;
                if (network) safeInvoke([&] { valid = network->adapter().validateCache(object); });
                if (!valid) invalid.push_back(object);
            }
        // Removal waits until the walk is over, since erasing from a cache would invalidate the
        // iterators in use.
        for (const AdObjectPtr& object : invalid)
            removeFromCaches(object);
        queueScreensWithoutReady();
    }
}

// Writes one line per cache, with "nil" for an object that has no network or is bound to no
// screen.
void QVInterstitial::printDebugInformation() const {
    engine::log::info("screensCache");
    for (const auto& [screen, cache] : caches_) {
        std::string line = screen + ": ";
        for (const AdObjectPtr& object : cache) {
            const NetworkPtr network = object->network();
            line += "\t[" + object->describe() + ", " + (network ? network->name() : std::string("nil")) +
                    ", " + object->screen.value_or("nil") + "]";
        }
        engine::log::info(line);
    }
}

} // namespace qv
