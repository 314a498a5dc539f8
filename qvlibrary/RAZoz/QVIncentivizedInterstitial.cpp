/*
 * Keeps a pool of ready videos filled and plays one on request, telling the caller whether it was
 * completed. Networks push videos into the pool through callbacks, and the pool's own observers
 * announce the change between empty and filled and schedule the next fill. Networks have to be
 * added before setup(), which builds the ordering that both filling and choosing depend on. One
 * on-screen flag, lifted by the end of the video or by a timer, holds back further shows and
 * fills.
 */
#include "qvlibrary/RAZoz/QVIncentivizedInterstitial.hpp"

#include "engine/core/Log.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVSafeCall.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"
#include "qvlibrary/RAZoz/AdImpressions.hpp"
#include "qvlibrary/RAZoz/NetworkLoader.hpp"
#include "qvlibrary/RAZoz/QVInterstitial.hpp"

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kType = AdConstants::NetworkTypes::incentivizedInterstitial;

void trace(const std::string& line) {
    if (configQV().debug) engine::log::debug(line);
}

} // namespace

// suspendTime_ starts at the present time, so a resume with no suspend before it is measured from
// construction.
QVIncentivizedInterstitial::QVIncentivizedInterstitial() : suspendTime_(engine::wallclock::socketTime()) {
    loader_ = AdObjectLoader::new_({kTimeToTryNext, kPrepareTimeLimit, std::nullopt, kType});
    loader_->prepareAdObject = [](const NetworkPtr& network, AdAnswer answer) {
        if (network) network->adapter().prepareIncentivizedInterstitial(std::move(answer));
    };
    // The pool's observers: the signals of an empty pool filling and of a pool running empty.
    pool_->callbacks.add.push_back([this](AdObjectStorage&, const AdObjectPtr& adObject) {
        trace("RAZoz :: incentivized interstitial added: " + adObject->describe());
        // The flag still holds the state before this add, so two videos added in a row to an empty
        // pool post one notification.
        if (isStorageEmpty_)
            QVNotification::shared().notify(Value(AdConstants::kRAZozIncentivizedInterstitialLoaded));
        isStorageEmpty_ = false;
    });
    pool_->callbacks.remove.push_back([this](AdObjectStorage& storage, const AdObjectPtr& adObject) {
        trace("RAZoz :: incentivized interstitial removed: " + adObject->describe());
        // A removal that leaves other videos behind stops here, with neither a notification nor a
        // fill.
        isStorageEmpty_ = storage.isEmpty();
        if (!isStorageEmpty_) return;
        QVNotification::shared().notify(Value(AdConstants::kRAZozIncentivizedInterstitialUnavailable));
        // Put off to a timer tick so that the fill does not start inside the pool's own removal.
        fillLater();
    });
    systemEvents_.setListener(Value([this](const engine::Args& args) {
        if (!args.empty()) onSystemEvent(args[0].tableOr());
        return engine::Args{};
    }));
    systemEvents_.followCurrentRuntime();
}

void QVIncentivizedInterstitial::setConfiguration(const TablePtr&) {
    engine::log::info("Nothing for now");
}

void QVIncentivizedInterstitial::setDebugMode(bool enabled) {
    // The dummy is added only if it is not yet initialised for this type, so switching the mode on
    // repeatedly does not add it again. It can be chosen once setup() has built an ordering that
    // includes it.
    if (enabled && !NetworkLoader::shared().isInitializedForType(kDebugNetwork, kType)) {
        debugMode_ = false;
        addNetwork(
            Table::of({{"name", kDebugNetwork}, {"enabled", true}, {"incentivizedInterstitialWeight", 100}}));
    }
    debugMode_ = enabled;
}

void QVIncentivizedInterstitial::addNetwork(const TablePtr& networkInfo) {
    if (!networkInfo) return;
    if (debugMode_ && networkInfo->get("name") != Value(kDebugNetwork)) return;
    std::weak_ptr<QVIncentivizedInterstitial> weak = weak_from_this();
    // The network object is known once initialised; the callbacks come later, as events.
    auto network = std::make_shared<std::weak_ptr<Network>>();
    AdCallbacks callbacks;
    // The network is held weakly, so a callback stored by the network does not keep that same
    // network alive. An offer is dropped when the manager, the network or the object is gone.
    callbacks.available = [weak, network](const AdObjectPtr& adObject) {
        auto self = weak.lock();
        NetworkPtr owner = network->lock();
        if (!self || !adObject || !owner) return;
        self->pool_->add(AdObject::convertTable(adObject, owner));
    };
    callbacks.invalidate = [weak](const AdObjectPtr& adObject) {
        auto self = weak.lock();
        if (self && adObject && adObject->network()) self->pool_->remove(adObject);
    };
    // The click is credited to the latest impression, whichever network reports it.
    callbacks.click = [weak] {
        if (auto self = weak.lock()) AdImpressions::reportClick(self->lastImpressionUniqueId_);
    };
    if (NetworkPtr initialised = NetworkLoader::shared().initializeNetwork(networkInfo, kType, callbacks)) {
        *network = initialised;
        trace("RAZoz :: added incentivized interstitial network " + initialised->name());
    }
}

// Networks added afterwards need another setup() call, because addNetwork() leaves the ordering
// alone.
void QVIncentivizedInterstitial::setup() {
    ordering_ = std::make_shared<NetworkOrdering>(NetworkOrdering::Params{
        kType, std::string(kOrderingScreen), NetworkLoader::shared().getInitializedNetworkOfType(kType)});
    fillCache();
}

void QVIncentivizedInterstitial::fillLater() {
    std::weak_ptr<QVIncentivizedInterstitial> weak = weak_from_this();
    QVTimer::start(0, functionValue([weak] {
                       if (auto self = weak.lock()) self->fillCache();
                   }));
}

void QVIncentivizedInterstitial::fillCache() {
    // No retry is scheduled from here: the end of a video or a pool running empty calls again
    // through fillLater().
    if (loadingInProgress_ || videoOnScreen_ || !ordering_) return;
    std::weak_ptr<QVIncentivizedInterstitial> weak = weak_from_this();
    // The fill ends at the chain's first report.
    loadingInProgress_ = loader_->prepareFirstOf(ordering_->generateNewOrderedNetworkList(), [weak](bool) {
        if (auto self = weak.lock()) self->loadingInProgress_ = false;
    });
    // False means that no chain was started. The flag then stays down and a later call can try
    // again.
    if (!loadingInProgress_)
        printWarning("RAZoz :: WARNING :: No networks configured for incentivizedInterstitial");
}

// Needs ordering_ to be set, which hasOfferAvailable() checks first. Weight 0 with priority 2 is
// choosable; 0 with 0 is not, even if the pool holds a video of that network.
bool QVIncentivizedInterstitial::choosable(const NetworkPtr& network) const {
    const double weight = ordering_->getNetworkField(network, "weight").numberOr(0);
    const double priority = ordering_->getNetworkField(network, "backfillPriority").numberOr(0);
    return weight > 0 || priority > 0;
}

bool QVIncentivizedInterstitial::hasOfferAvailable() const {
    if (!ordering_) return false;
    for (const NetworkPtr& network : ordering_->networks())
        if (!pool_->isNetworkEmpty(network) && choosable(network)) return true;
    return false;
}

// Orders only the networks that hold a video, then takes the front video of the first. The video
// is not taken out of the pool here; that is left to the network's invalidate callback. The caller
// must have checked ordering_.
AdObjectPtr QVIncentivizedInterstitial::chooseVideo() const {
    const NetworkSet holding = pool_->getNetworksSetWithStorageFromArray(ordering_->networks());
    for (const NetworkPtr& network : ordering_->generateOrderedNetworkListWithOnly(holding)) {
        const auto& videos = pool_->getStorageForNetwork(network);
        if (!videos.empty()) return videos.front();
    }
    return nullptr;
}

void QVIncentivizedInterstitial::showIncentivizedInterstitial(std::function<void(bool)> userCallback) {
    auto refuse = [&userCallback](const char* warning) {
        printWarning(warning);
        // The timer's function holds its own copy of the callback, since the parameter is gone by
        // the time it fires. The delay also means that the caller is not called back from inside
        // its own request.
        QVTimer::start(kRefusalDelay, functionValue([userCallback] {
                           if (userCallback) userCallback(false);
                       }));
    };
    if (videoOnScreen_) {
        refuse("RAZoz :: WARNING :: Incentivized interstitial currently on screen, ignoring call");
        return;
    }
    if (QVInterstitial::shared().isOnScreen()) {
        refuse("RAZoz :: WARNING :: Interstitial currently on screen, ignoring call");
        return;
    }
    if (!ordering_) {
        printWarning("RAZoz :: WARNING :: Incentivized interstitial not configured, ignoring call");
        return;
    }
    const AdObjectPtr video = chooseVideo();
    const NetworkPtr network = video ? video->network() : nullptr;
    if (!network) return;
    trace("Will show incentivized interstitial for network: " + network->name());

    // The interstitial manager's displayScreen() does not check for a video on screen, so a show
    // still waiting there has to be called off here.
    QVInterstitial::shared().ignorePendingInterstitial();
    // Raised before the adapter is called, because an adapter that reports the end at once must
    // find the flag set and clear it.
    videoOnScreen_ = true;
    QVTimer::cancel(autoReset_);
    std::weak_ptr<QVIncentivizedInterstitial> weak = weak_from_this();
    // Without this, a network that never reports the end would block shows and fills for good.
    // After 60000 ms only the flag is lifted: the caller hears nothing yet, and a later end report
    // still gets through.
    autoReset_ = QVTimer::start(kTimeToAutocancelVideoOnScreen, functionValue([weak] {
                                    if (auto self = weak.lock()) self->videoOnScreen_ = false;
                                }));
    ++impressionsThisSessionTotal_;
    lastImpressionUniqueId_ = AdImpressions::newImpressionId();
    logEvent("qv_ads_impression", Table::of({{"qv_ad_network", network->name()},
                                             {"qv_ad_type", kType},
                                             {"qv_ad_session_order", impressionsThisSessionTotal_},
                                             {"qv_impression_id", lastImpressionUniqueId_}}));
    // The end reaches the caller once, and only while this manager is the program's.
    auto ended = std::make_shared<bool>(false);
    const std::string name = network->name();
    auto done = [weak, ended, userCallback, name](bool complete) {
        if (*ended) return;
        *ended = true;
        trace("RAZoz :: Received incentivized interstitial callback from '" + name + "' with '" +
              (complete ? "true" : "false") + "'");
        if (auto self = weak.lock()) self->videoEnded(complete, userCallback);
    };
    // A show that raised plays nothing: it ends at once, as skipped.
    if (!safeInvoke([&] { network->adapter().showIncentivizedInterstitial(video, done); }) && !*ended) {
        *ended = true;
        videoEnded(false, userCallback);
    }
}

// All state is cleared before the caller is told, so the callback may ask for another video
// straight away. If it does, the fill scheduled here finds a video on screen and returns, and the
// end of that video schedules the next one.
void QVIncentivizedInterstitial::videoEnded(bool complete, const std::function<void(bool)>& userCallback) {
    logEvent("qv_ads_impression_completed",
             Table::of({{"qv_impression_id", lastImpressionUniqueId_}, {"complete", complete}}));
    videoOnScreen_ = false;
    QVTimer::cancel(autoReset_);
    autoReset_ = nullptr;
    fillLater();
    if (userCallback) userCallback(complete);
}

void QVIncentivizedInterstitial::onSystemEvent(const TablePtr& event) {
    if (!event) return;
    const Value type = event->get("type");
    // Times are in seconds and the limit is exclusive: away for 1800 keeps the session count, away
    // for 1900 sets it back to 0.
    if (type == Value("applicationSuspend"))
        suspendTime_ = engine::wallclock::socketTime();
    else if (type == Value("applicationResume") &&
             engine::wallclock::socketTime() - suspendTime_ > kSuspendTimeToNewSession)
        impressionsThisSessionTotal_ = 0;
}

} // namespace qv
