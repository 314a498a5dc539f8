/*
 * Connects four native video and interstitial plug-ins to the shared ad adapter flow, adding the
 * caching and back-key handling that the base class leaves to them. A prepare call answers from a
 * stored ad object or asks the plug-in, and a show call accepts an ad only while it is still
 * stored. Plug-in reports come back through registered callbacks that hold the adapter weakly, so
 * a late report after its destruction does nothing to it. QVChartboost stores ads by screen,
 * QVSupersonic stores one rewarded video, and QVVungle shares one record between interstitials and
 * rewarded videos. State is generally updated before outside code is called, because that code may
 * call back into the adapter.
 */
#include "qvlibrary/RAZoz/Modules/QVNativeVideoNetworks.hpp"

#include "engine/services/Plugins.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVNativeInfo.hpp"
#include "qvlibrary/QVNativePluginLoader.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVSafeCall.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"

namespace qv {

using engine::Args;
using engine::TablePtr;
using engine::Value;

namespace {

// A report without arguments reads as false, that is, as not loaded, not ready or not rewarded.
bool firstFlag(const Args& args) { return !args.empty() && args[0].truthy(); }

/// Runs `run` on the adapter, when it is still alive, `ms` milliseconds from now.
template <class Adapter, class Run>
void later(const std::shared_ptr<Adapter>& adapter, double ms, Run run) {
    // A pending timer does not keep the adapter alive; if it is gone by then, `run` is skipped.
    std::weak_ptr<Adapter> weak = adapter;
    QVTimer::start(ms, functionValue([weak, run] {
        if (auto self = weak.lock()) run(*self);
    }));
}

} // namespace

// ---- QVAppLovin ----------------------------------------------------------------------------

void QVAppLovin::registerCallbacks(const TypeCallbacks& callbacks) {
    // Interstitials are registered here; the other types go to the base class.
    if (callbacks.type == AdConstants::NetworkTypes::interstitial) {
        registerVoid("registerInterstitialClosedCallback", callbacks.callbacks.close, false);
        registerVoid("registerInterstitialClickedCallback", callbacks.callbacks.click, true);
    } else {
        QVNativeAdAdapter::registerCallbacks(callbacks);
    }
}

// ---- QVChartboost --------------------------------------------------------------------------

QVChartboost::QVChartboost() : QVNativeAdAdapter("QVNChartboost", "chartboost") {
    // The forwarder reads the plug-in at the time of the key; it does not hold the adapter.
    forwarder_ = functionValue([plugin = plugin()] {
        // The plug-in value is captured directly because weak_from_this() is still empty inside a
        // constructor. With no plug-in the value is nil and the key is not forwarded.
        if (!plugin.isNil()) QVNativePluginLoader::call(plugin, "backKeyPressed");
    });
}

void QVChartboost::checkParams(const TablePtr& params) {
    assertThat(hasParam(params, "appId") && hasParam(params, "appSignature"), "QVChartboost - missing app info");
}

void QVChartboost::initPlugin(const TablePtr& params) {
    call("init", {params->get("appId"), params->get("appSignature")});
}

// Switches back-key forwarding on or off. Repeated calls with the same value return at once, so
// the forwarder is inserted and removed in pairs even when, for example, a resume event and a
// close report both switch it off.
void QVChartboost::setForwarding(bool on) {
    if (on == forwarding_) return;
    forwarding_ = on;
    if (!on) {
        QVBackKeyListeners::removeBackKeyListener(forwarder_);
        systemEvents_.stop();
        return;
    }
    QVBackKeyListeners::insertBackKeyListener(forwarder_);
    // The listener is kept by a member of this adapter, so a strong capture would form a cycle.
    std::weak_ptr<QVNativeAdAdapter> weak = weak_from_this();
    systemEvents_.setListener(Value([weak](const Args& args) {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        // Other system events leave forwarding as it is; a resume of the application ends it even
        // if the plug-in sends no close report.
        if (!event || event->get("type") != Value("applicationResume")) return Args{};
        if (auto self = std::static_pointer_cast<QVChartboost>(weak.lock())) self->setForwarding(false);
        return Args{};
    }));
    systemEvents_.followCurrentRuntime();
}

// Wraps a callback so that forwarding ends before it runs; whatever `then` does next finds the
// back-key stack without the forwarder. `then` still runs if the adapter is gone, and an empty
// `then` is allowed.
Value QVChartboost::forwarderOffThen(std::function<void()> then) {
    std::weak_ptr<QVNativeAdAdapter> weak = weak_from_this();
    return functionValue([weak, then = std::move(then)] {
        if (auto self = std::static_pointer_cast<QVChartboost>(weak.lock())) self->setForwarding(false);
        if (then) then();
    });
}

void QVChartboost::registerCallbacks(const TypeCallbacks& callbacks) {
    const AdCallbacks& handed = callbacks.callbacks;
    if (callbacks.type == AdConstants::NetworkTypes::interstitial) {
        // The wrapper is registered even when handed.close is empty, since the forwarder has to
        // come off either way.
        call("registerInterstitialClosedCallback", {forwarderOffThen(handed.close)});
        registerVoid("registerInterstitialClickedCallback", handed.click, true);
    } else if (callbacks.type == AdConstants::NetworkTypes::moreGames) {
        call("registerMoreGamesClosedCallback", {forwarderOffThen(handed.close)});
        std::weak_ptr<QVNativeAdAdapter> weak = weak_from_this();
        // A failure counts only while a page asked for since the last passed-on failure is due.
        call("registerMoreGamesFailCallback", {functionValue([weak, fail = handed.fail] {
                 auto self = std::static_pointer_cast<QVChartboost>(weak.lock());
                 // After showMoreGames the first failure passes and clears the flag; a second one
                 // before the next showMoreGames stops here.
                 if (!self || !self->moreGamesFailurePending_) return;
                 // Both are reset before fail() runs, because fail() may call showMoreGames again,
                 // and resetting afterwards would undo what that call had just set.
                 self->setForwarding(false);
                 self->moreGamesFailurePending_ = false;
                 if (fail) fail();
             })});
    } else {
        QVNativeAdAdapter::registerCallbacks(callbacks);
    }
}

// Answers at once from the stored ads if this screen has one. Otherwise the answer waits in
// pendingInterstitial_ until onInterstitialLoaded, and without a plug-in it is an immediate false.
void QVChartboost::prepareInterstitial(const std::string& screen, AdAnswer answer) {
    if (auto stored = getPreparedInterstitial(screen)) {
        if (answer) answer(true, stored);
    } else if (hasPlugin()) {
        // Stored before the call, so a report that arrives during cacheInterstitial already finds
        // it.
        pendingInterstitial_ = std::move(answer);
        call("cacheInterstitial", {screen});
    } else if (answer) {
        answer(false, nullptr);
    }
}

// Expects the loaded flag and then the screen name: (true, "menu") stores an ad under "menu". A
// missing or non-string name is stored under the empty string.
void QVChartboost::onInterstitialLoaded(const Args& report) {
    const bool loaded = firstFlag(report);
    const std::string screen = report.size() > 1 && report[1].isString() ? report[1].asString() : "";
    AdObjectPtr made;
    if (loaded) {
        // The ad carries its screen name, which is how displayInterstitial and validateCache find
        // its entry again.
        made = std::make_shared<AdObject>(Value(), screen);
        byScreen_[screen] = made;
    }
    // Runs for failures too, with a null ad, so that the waiting request gets its answer.
    answerSafely(pendingInterstitial_, loaded, made);
}

void QVChartboost::displayInterstitial(const AdObjectPtr& adObject, const std::string&) {
    if (!hasPlugin() || !adObject) return;
    const std::string screen = adObject->screen.value_or("");
    // The check goes by screen name and not by object, so an ad whose entry has been shown or
    // dropped is refused until that screen is loaded again.
    if (!getPreparedInterstitial(screen)) return;
    // Switched on before the call so that the forwarder is in place if the plug-in shows the ad,
    // or reports its closing, during it.
    setForwarding(true);
    call("showInterstitial", {screen});
    // A loaded ad is good for one display; the next prepare for this screen asks the plug-in
    // again.
    byScreen_.erase(screen);
}

AdObjectPtr QVChartboost::getPreparedInterstitial(const std::string& screen) {
    const auto found = byScreen_.find(screen);
    return found == byScreen_.end() ? nullptr : found->second;
}

// Answers false only when the plug-in says the ad is no longer ready. The entry is then dropped,
// as prepareInterstitial would otherwise keep handing out the stale ad.
bool QVChartboost::validateCache(const AdObjectPtr& adObject) {
    if (!hasPlugin() || !adObject) return true;
    const std::string screen = adObject->screen.value_or("");
    if (firstFlag(call("hasInterstitialReady", {screen}))) return true;
    byScreen_.erase(screen);
    return false;
}

void QVChartboost::onRewardedClosed(bool rewarded) {
    // Comes before the base class handles the report, and does nothing if forwarding is already
    // off.
    setForwarding(false);
    QVNativeAdAdapter::onRewardedClosed(rewarded);
}

void QVChartboost::showMoreGames() {
    if (!hasPlugin()) return;
    // Forwarder and flag are both set before the call. If showMoreGames failed during it with the
    // flag still unset, the failure would be ignored and the forwarder would stay on.
    setForwarding(true);
    moreGamesFailurePending_ = true;
    call("showMoreGames");
}

void QVChartboost::enableMoreGamesCache() {
    // An optional plug-in function, skipped when the plug-in does not offer it.
    if (pluginHas("enableMoreGamesCache")) call("enableMoreGamesCache");
}

// ---- QVSupersonic --------------------------------------------------------------------------

namespace {

/// The plug-in is a module the adapter cannot do without: its absence fails the module's load.
std::string requiredSupersonicPlugin() {
    // Runs while the base class's arguments are evaluated, so the exception leaves before any part
    // of the adapter is constructed.
    if (!engine::plugins::isRegistered(QVSupersonic::kPluginName))
        throw ModuleError(std::string("module '") + QVSupersonic::kPluginName + "' not found");
    return QVSupersonic::kPluginName;
}

} // namespace

QVSupersonic::QVSupersonic() : QVNativeAdAdapter(requiredSupersonicPlugin(), "supersonic") {}

// Obtains the advertising id that initPlugin sends, then leaves the rest to the base class. Once
// the adapter is initialised, or when there is no plug-in, the id is not asked for.
bool QVSupersonic::init(const Value& networkParams, const TypeCallbacks& callbacks) {
    if (!inited() && hasPlugin()) {
        const Value id = QVNativeInfo::shared().getAdvertisingId();
        if (!id.isString() || id.asString().empty()) {
            // Callbacks are registered although initialisation is skipped. This path does not
            // reach the base init, so a later call asks for the id again.
            registerCallbacks(callbacks);
            printWarning("RAZoz :: Warning :: Failed to get Advertising Id - Skipping Supersonic Init");
            return false;
        }
        advertisingId_ = id.asString();
    }
    return QVNativeAdAdapter::init(networkParams, callbacks);
}

void QVSupersonic::initPlugin(const TablePtr& params) {
    // Relies on init having stored advertisingId_ first.
    call("init", {advertisingId_, params->get("appKey")});
}

void QVSupersonic::registerCallbacks(const TypeCallbacks& callbacks) {
    if (callbacks.type == AdConstants::NetworkTypes::interstitial)
        registerVoid("registerInterstitialClosedCallback", callbacks.callbacks.close, false);
    else
        QVNativeAdAdapter::registerCallbacks(callbacks);
}

void QVSupersonic::registerReportHandlers() {
    // The base handlers come first; the availability report below is an addition that the plug-in
    // may lack.
    QVNativeAdAdapter::registerReportHandlers();
    if (!pluginHas("registerIncentivizedInterstitialAvailabilityChangedCallback")) return;
    std::weak_ptr<QVNativeAdAdapter> weak = weak_from_this();
    call("registerIncentivizedInterstitialAvailabilityChangedCallback", {Value([weak](const Args& args) {
             if (auto self = std::static_pointer_cast<QVSupersonic>(weak.lock()))
                 self->onAvailabilityChanged(firstFlag(args));
             return Args{};
         })});
}

// A stored video is answered at once. Otherwise the plug-in is asked from a timer, and the answer
// arrives through onRewardedLoaded. An availability report may store a video in the meantime, and
// that one is then used.
void QVSupersonic::prepareIncentivizedInterstitial(AdAnswer answer) {
    if (storedRewarded_) {
        if (answer) answer(true, storedRewarded_);
    } else if (hasPlugin()) {
        pendingRewarded_ = std::move(answer);
        // shared_from_this() needs the adapter to be owned by a shared_ptr, as the factory in
        // registerNativeVideoNetworks provides.
        later(std::static_pointer_cast<QVSupersonic>(shared_from_this()), 0, [](QVSupersonic& self) {
            self.onRewardedLoaded(firstFlag(self.call("hasIncentivizedInterstitialReady")));
        });
    } else if (answer) {
        answer(false, nullptr);
    }
}

void QVSupersonic::onRewardedLoaded(bool loaded) {
    AdObjectPtr ad;
    if (loaded) {
        // Announced only when newly created, so an availability report followed by a load report
        // yields one object and one announcement.
        if (!storedRewarded_) {
            storedRewarded_ = std::make_shared<AdObject>();
            if (announce_) announce_(storedRewarded_);
        }
        ad = storedRewarded_;
    }
    answerSafely(pendingRewarded_, loaded, ad);
}

// Reacts to changes and not to repeats: the reports true, true, false give one announcement and
// one withdrawal.
void QVSupersonic::onAvailabilityChanged(bool available) {
    if (available && !storedRewarded_) {
        storedRewarded_ = std::make_shared<AdObject>();
        if (announce_) announce_(storedRewarded_);
    } else if (!available && storedRewarded_) {
        // Taken out of the member before withdraw_ runs, so a prepare call made from inside it is
        // not given the withdrawn video.
        const AdObjectPtr gone = std::move(storedRewarded_);
        storedRewarded_.reset();
        if (withdraw_) withdraw_(gone);
    }
}

void QVSupersonic::showIncentivizedInterstitial(const AdObjectPtr& adObject, std::function<void(bool)> done) {
    // The video stays stored while it plays: the availability report withdraws it.
    if (!hasPlugin() || !adObject || adObject != storedRewarded_) return;
    currentVideo_ = std::move(done);
    call("showIncentivizedInterstitial");
}

// ---- QVVungle ------------------------------------------------------------------------------

void QVVungle::checkParams(const TablePtr& params) {
    assertThat(hasParam(params, "appId"), "QVVungle - missing app info");
}

void QVVungle::initPlugin(const TablePtr& params) {
    call("init", {params->get("appId")});
}

void QVVungle::registerCallbacks(const TypeCallbacks& callbacks) {
    const AdCallbacks& handed = callbacks.callbacks;
    if (callbacks.type == AdConstants::NetworkTypes::interstitial) {
        // Kept besides being registered, because displayInterstitial calls the close function
        // itself and consume calls the invalidate function.
        interstitialClose_ = handed.close;
        interstitialInvalidate_ = handed.invalidate;
        registerVoid("registerInterstitialClosedCallback", handed.close, false);
        registerVoid("registerInterstitialClickedCallback", handed.click, true);
    } else if (callbacks.type == AdConstants::NetworkTypes::incentivizedInterstitial) {
        // These two serve the rewarded side, which also has to hear when an interstitial uses up
        // the shared record.
        announce_ = handed.available;
        withdraw_ = handed.invalidate;
        registerVoid("registerIncentivizedInterstitialClickedCallback", handed.click, true);
    }
}

void QVVungle::registerReportHandlers() {
    registerVideoSignals();
    std::weak_ptr<QVNativeAdAdapter> weak = weak_from_this();
    // Locks anew at each report, so the callbacks do not extend the adapter's life.
    const auto self = [weak] { return std::static_pointer_cast<QVVungle>(weak.lock()); };
    if (pluginHas("registerInterstitialInvalidatedCallback"))
        call("registerInterstitialInvalidatedCallback", {functionValue([self] {
                 // No source is given, so both the interstitial and the rewarded side are told
                 // that the ad is gone.
                 if (auto vungle = self()) vungle->consume(nullptr);
             })});
    call("registerIncentivizedInterstitialClosedCallback", {Value([self](const Args& args) {
             if (auto vungle = self()) vungle->onRewardedClosed(firstFlag(args));
             return Args{};
         })});
    if (pluginHas("registerIncentivizedInterstitialAvailabilityChangedCallback"))
        call("registerIncentivizedInterstitialAvailabilityChangedCallback", {Value([self](const Args& args) {
                 if (auto vungle = self()) vungle->onAvailabilityChanged(firstFlag(args));
                 return Args{};
             })});
}

// Creates the shared record on demand when the plug-in has a video ready; otherwise it returns the
// present record, which may be null.
AdObjectPtr QVVungle::peek() {
    if (!record_ && hasPlugin() && firstFlag(call("hasInterstitialReady"))) record_ = std::make_shared<AdObject>();
    return record_;
}

// Serves both ad types, as they draw on the same record. With a plug-in the answer comes from a
// timer, after the caller has returned; without one it is an immediate false.
void QVVungle::prepare(AdAnswer answer) {
    if (!hasPlugin()) {
        if (answer) answer(false, nullptr);
        return;
    }
    const AdObjectPtr found = peek();
    later(std::static_pointer_cast<QVVungle>(shared_from_this()), 0, [found, answer](QVVungle& self) {
        // Announced to the rewarded side even when an interstitial was asked for, since the same
        // video can serve either.
        if (found && self.announce_) self.announce_(found);
        answerSafely(answer, found != nullptr, found);
    });
}

void QVVungle::prepareInterstitial(const std::string&, AdAnswer answer) { prepare(std::move(answer)); }

void QVVungle::prepareIncentivizedInterstitial(AdAnswer answer) { prepare(std::move(answer)); }

// Uses up the shared record and tells the sides that did not show it. After an interstitial,
// interstitialInvalidate_ is skipped and withdraw_ runs; with a rewarded or null source, both run.
void QVVungle::consume(const char* source) {
    if (!record_) return;
    // The member is emptied before the callbacks, so a nested consume returns at once and does not
    // report the same ad twice.
    const AdObjectPtr used = std::move(record_);
    record_.reset();
    // Made a std::string so that the comparison below goes by text and not by pointer; null
    // becomes an empty string.
    const std::string from = source ? source : "";
    if (from != AdConstants::NetworkTypes::interstitial && interstitialInvalidate_) interstitialInvalidate_(used);
    if (withdraw_) withdraw_(used);
}

void QVVungle::displayInterstitial(const AdObjectPtr& adObject, const std::string& screen) {
    // The ad must be the current record itself, so one already used by the rewarded side is
    // refused.
    if (hasPlugin() && adObject && adObject == record_) {
        call("showInterstitial", {screen});
        consume(AdConstants::NetworkTypes::interstitial);
        return;
    }
    // Nothing to show: the interstitial manager must not stay waiting on a display.
    if (interstitialClose_) safeCall(functionValue(interstitialClose_));
}

bool QVVungle::validateCache(const AdObjectPtr&) {
    if (!hasPlugin() || !record_) return true;
    if (firstFlag(call("hasInterstitialReady"))) return true;
    // Dropped so that the next peek asks the plug-in again.
    record_.reset();
    return false;
}

void QVVungle::showIncentivizedInterstitial(const AdObjectPtr& adObject, std::function<void(bool)> done) {
    if (hasPlugin() && adObject && adObject == record_) {
        // Stored before the plug-in is called, so that a close report finds it.
        currentVideo_ = std::move(done);
        // Sent before the video starts, so that listeners can block the UI in time.
        QVNotification::shared().notify(Value(kQVWillBlockUI));
        call("showIncentivizedInterstitial");
        consume(AdConstants::NetworkTypes::incentivizedInterstitial);
        return;
    }
    // A refused video is answered with false after 10 ms, so `done` runs after this method has
    // returned.
    QVTimer::start(10, functionValue([done] {
        if (done) done(false);
    }));
}

// Unlike the change-only handling in QVSupersonic, each true report announces the record, even one
// that is already stored: two in a row announce the same object twice.
void QVVungle::onAvailabilityChanged(bool available) {
    if (!available) {
        consume(nullptr);
        return;
    }
    if (!record_) record_ = std::make_shared<AdObject>();
    if (announce_) announce_(record_);
}

// ---- registration --------------------------------------------------------------------------

void registerNativeVideoNetworks(ModuleRegistry& registry) {
    // Each factory returns a shared_ptr, which the weak_from_this() and shared_from_this() calls
    // in these adapters depend on.
    registerNativeAdModule(registry, QVAppLovin::kModulePath, [] { return std::make_shared<QVAppLovin>(); });
    registerNativeAdModule(registry, QVChartboost::kModulePath, [] { return std::make_shared<QVChartboost>(); });
    registerNativeAdModule(registry, QVSupersonic::kModulePath, [] { return std::make_shared<QVSupersonic>(); });
    registerNativeAdModule(registry, QVVungle::kModulePath, [] { return std::make_shared<QVVungle>(); });
}

} // namespace qv
