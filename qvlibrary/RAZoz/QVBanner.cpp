/*
 * Keeps at most one banner load pending across a set of banner networks and settles each load
 * once. A show picks a network by weight, locks it and starts a time-out; the network's reply or
 * the time-out then arrives at answer(), which starts rotation, drops a canceled banner or moves
 * on to a backfill network. The lock map decides the path: a show that finds a lock is queued, and
 * a hide only re-marks the lock, leaving its release to the answer. Timer and network callbacks
 * hold weak pointers, so the manager has to be owned by a shared_ptr.
 */
#include "qvlibrary/RAZoz/QVBanner.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVMath.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVSafeCall.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"
#include "qvlibrary/RAZoz/NetworkLoader.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kType = AdConstants::NetworkTypes::banner;
constexpr const char* kWaiting = "waiting";
constexpr const char* kCanceled = "canceled";

// A setting that is not a number reads as 0, which keeps the network out of both the weighted draw
// and the backfill choice.
double field(const NetworkPtr& network, const char* name) {
    return network->getConfigurationField(kType, std::string(QVBanner::kScreen), name).numberOr(0);
}

} // namespace

void QVBanner::later(double ms, std::function<void(QVBanner&)> run) {
    std::weak_ptr<QVBanner> weak = weak_from_this();
    QVTimer::start(ms, functionValue([weak, run = std::move(run)] {
                       if (auto self = weak.lock()) run(*self);
                   }));
}

void QVBanner::setConfiguration(const TablePtr& config) {
    const Value period = config ? config->get("cyclingPeriod") : Value();
    // Zero and negative periods are kept as they are; answer() then starts no rotation. A rotation
    // timer already running keeps its old period.
    cycleInterval_ =
        period.isNumber() && std::isfinite(period.asNumber()) ? period.asNumber() : kDefaultCyclingPeriod;
}

void QVBanner::setDebugMode(bool enabled) {
    debugMode_ = enabled;
    if (!enabled) return;
    NetworkPtr dummy = NetworkLoader::shared().getInstance(kDebugNetwork);
    if (!dummy) {
        printWarning(std::string("RAZoz :: Warning :: Network '") + kDebugNetwork +
                     "': Couldn't load module or failed to initialize.");
        return;
    }
    dummy->adapter().init(Value(Table::make()), TypeCallbacks{kType, {}});
    dummy->addConfiguration(kType, Table::of({{"weight", 100}, {"backfillPriority", 1}}));
    loaded_[kDebugNetwork] = dummy;
}

void QVBanner::addNetwork(const TablePtr& networkInfo) {
    if (debugMode_) return;
    std::weak_ptr<QVBanner> weak = weak_from_this();
    AdCallbacks callbacks;
    // Stops the rotation before listeners hear that the UI will be blocked; the next load that
    // succeeds starts it again.
    callbacks.blockUI = [weak] {
        auto self = weak.lock();
        if (!self) return;
        QVTimer::cancel(self->cycleTimer_);
        self->cycleTimer_ = nullptr;
        QVNotification::shared().notify(Value(kQVWillBlockUI));
    };
    NetworkPtr accepted = NetworkLoader::shared().initializeOwnNetwork(
        networkInfo, kType, callbacks, [&networkInfo](const NetworkPtr& network, bool ready) {
            network->addConfiguration(
                kType,
                Table::of({{"weight", NetworkLoader::entryField(networkInfo, "bannerWeight", "weight", 0)},
                           {"backfillPriority",
                            NetworkLoader::entryField(networkInfo, "bannerBackfillPriority", nullptr,
                                                      AdConstants::kDefaultBackfillPriority)}}));
            return ready;
        });
    // Keyed by the network's own name, so adding the same network again replaces its entry.
    if (accepted) loaded_[accepted->name()] = accepted;
}

std::string QVBanner::drawNetwork() const {
    std::vector<WeightedEntry> weighted;
    for (const auto& [name, network] : loaded_) {
        const double weight = field(network, "weight");
        // The negated comparison also rejects NaN. Weights 3, 1 and 0 give two entries, with
        // frequencies 3 and 1.
        if (!(weight > 0) || !std::isfinite(weight)) continue;
        weighted.emplace_back();
        weighted.back().number = Value(name);
        weighted.back().freq = weight;
    }
    const Value drawn = drawNumberFromDistribution(weighted);
    return drawn.isString() ? drawn.asString() : std::string();
}

void QVBanner::showBanner(const std::optional<std::string>& networkName) {
    if (!locks_.empty()) {
        // The draw for a nameless request happens now, not when the queue is carried out. A newer
        // request overwrites the older one.
        nextRequest_ = networkName ? *networkName : drawNetwork();
        return;
    }
    currentNetwork_ = debugMode_ ? std::string(kDebugNetwork) : networkName ? *networkName : drawNetwork();
    auto found = loaded_.find(*currentNetwork_);
    if (found == loaded_.end()) {
        printWarning(
            "RAZoz :: Warning : Trying to display banner from unavailable network or no network enabled");
        return;
    }
    // Copies, because the adapter may answer inside its own call and so change currentNetwork_
    // before this method returns.
    const std::string name = *currentNetwork_;
    const NetworkPtr network = found->second;
    // Must be set before the adapter is called: an immediate answer looks for this lock to learn
    // that the load is still wanted.
    locks_[name] = kWaiting;
    // The time-out and the network's answer are one answer of this load: the first settles it.
    auto timeout = std::make_shared<TimerHandlePtr>();
    std::weak_ptr<QVBanner> weak = weak_from_this();
    *timeout = QVTimer::start(kBannerLoadTimeoutTime, functionValue([weak, name, timeout] {
                                  if (auto self = weak.lock()) self->answer(name, false, *timeout);
                              }));
    hasActiveBanner_ = true;
    // If the adapter raises without having answered, the lock stays until the time-out reports the
    // failure, 15000 ms after the start.
    safeInvoke([&] {
        network->adapter().showBanner(x_, y_, anchorPoint_,
                                      [weak, name, timeout](bool loaded, const std::string& given) {
                                          if (auto self = weak.lock())
                                              self->answer(given.empty() ? name : given, loaded, *timeout);
                                      });
    });
}

std::optional<std::string> QVBanner::takeQueued() {
    std::optional<std::string> queued = std::move(nextRequest_);
    // Moving from an optional leaves it engaged, so without the reset the request would still
    // count as queued.
    nextRequest_.reset();
    return queued;
}

void QVBanner::answer(std::string name, bool loaded, TimerHandlePtr timeout) {
    // By value: cancelling the time-out may end the timer callback that holds the caller's copies.
    QVTimer::cancel(timeout);
    std::optional<std::string> lock;
    if (auto found = locks_.find(name); found != locks_.end()) lock = found->second;
    if (loaded) {
        // A success ends the run of failures, so every network may serve as backfill again.
        usedBackfill_.clear();
        if (lock == std::optional<std::string>(kWaiting)) {
            locks_.erase(name);
            if (cycleInterval_ > 0) {
                QVTimer::cancel(cycleTimer_);
                std::weak_ptr<QVBanner> weak = weak_from_this();
                // The period is in seconds and the timer in milliseconds: 30 becomes 30000.
                cycleTimer_ = QVTimer::start(cycleInterval_ * 1000, functionValue([weak] {
                                                 auto self = weak.lock();
                                                 if (!self) return;
                                                 self->cycleTimer_ = nullptr;
                                                 self->hideBanner();
                                                 self->showBanner();
                                             }));
            }
        } else if (lock == std::optional<std::string>(kCanceled)) {
            // The hide that canceled the load came before this banner: it is removed now.
            locks_.erase(name);
            // Taken first, because hideBanner() clears the queued request.
            std::optional<std::string> queued = takeQueued();
            if (auto arrived = loaded_.find(name); arrived != loaded_.end())
                safeInvoke([&] { arrived->second->adapter().hideBanner(); });
            // With the flag down, the following hideBanner() does not call an adapter a second
            // time; it just stops the rotation and clears the queue.
            hasActiveBanner_ = false;
            hideBanner();
            if (queued) showBanner(queued);
        } else {
            printWarning("QVBanner :: Warning :: Somehow reached an unreachable state (late response)");
        }
        return;
    }
    // The lock is captured by value before hideBanner() turns the map's entries to "canceled", so
    // "waiting" here still means that the load failed by itself. The entry has to be erased before
    // the next show, which would otherwise queue itself. A queued request goes before backfill.
    later(1, [name, lock](QVBanner& self) {
        std::optional<std::string> queued = self.takeQueued();
        self.hideBanner();
        if (!lock) return; // a late failure: the hide is all
        self.locks_.erase(name);
        if (queued)
            self.showBanner(queued);
        else if (*lock == kWaiting)
            self.showBackfill();
    });
}

// The network that has just failed is skipped, but the one drawn first can return later as
// backfill. With priorities 3, 1 and 2 and the first one drawn, failures lead to 1, then 2, then
// 3, then nothing.
void QVBanner::showBackfill() {
    std::optional<std::string> best;
    double bestPriority = 0;
    for (const auto& [name, network] : loaded_) {
        if (name == currentNetwork_ ||
            std::find(usedBackfill_.begin(), usedBackfill_.end(), name) != usedBackfill_.end())
            continue;
        const double priority = field(network, "backfillPriority");
        if (!(priority > 0)) continue;
        // On equal priorities the later name in map order wins.
        if (!best || priority <= bestPriority) {
            best = name;
            bestPriority = priority;
        }
    }
    if (!best) {
        usedBackfill_.clear();
        return;
    }
    usedBackfill_.push_back(*best);
    showBanner(best);
}

void QVBanner::hideBanner() {
    // Locks are re-marked, not erased: the pending answer needs them to know that its banner must
    // go.
    for (auto& [name, lock] : locks_)
        lock = kCanceled;
    QVTimer::cancel(cycleTimer_);
    cycleTimer_ = nullptr;
    if (hasActiveBanner_ && currentNetwork_) {
        if (auto found = loaded_.find(*currentNetwork_); found != loaded_.end())
            safeInvoke([&] { found->second->adapter().hideBanner(); });
    }
    hasActiveBanner_ = false;
    nextRequest_.reset();
}

} // namespace qv
