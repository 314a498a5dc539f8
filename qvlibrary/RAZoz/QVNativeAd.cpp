/*
 * Keeps a stock of prepared native ads for each screen and hands them out one at a time. Networks
 * have to be added before screens, because a screen entry can only pick networks that are already
 * loaded. From then on control runs in a circle: a caching run asks the networks in order, their
 * answers are filed into the caches, and creating an ad takes it out and starts the next run. The
 * tables of screens, caches and runs in progress share the screen name as their key.
 */
#include "qvlibrary/RAZoz/QVNativeAd.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVSafeCall.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"
#include "qvlibrary/RAZoz/NetworkLoader.hpp"

#include <algorithm>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kType = AdConstants::NetworkTypes::native;

} // namespace

const std::vector<AdObjectPtr>* QVNativeAd::cacheOf(const std::string& screen) const {
    auto found = caches_.find(screen);
    return found == caches_.end() ? nullptr : &found->second;
}

void QVNativeAd::addNetwork(const TablePtr& networkInfo) {
    // What init answers is not examined: a network that loads takes part.
    NetworkPtr accepted = NetworkLoader::shared().initializeOwnNetwork(
        networkInfo, kType, {}, [&networkInfo](const NetworkPtr& network, bool) {
            network->addConfiguration(
                kType,
                Table::of(
                    {{"weight", NetworkLoader::entryField(networkInfo, "nativeWeight", "weight", 0)},
                     {"backfillPriority", NetworkLoader::entryField(networkInfo, "nativeBackfillPriority",
                                                                    nullptr, kDefaultBackfillPriority)}}));
            return true;
        });
    // A later entry with the same network name replaces the pointer stored here.
    if (accepted) loaded_[accepted->name()] = accepted;
}

void QVNativeAd::addScreensInfo(const TablePtr& screenInfos) {
    if (!screenInfos) return;
    for (const auto& [key, value] : *screenInfos) {
        if (!key.isString()) continue;
        const std::string name = key.asString();
        // Stays empty when the entry is not a table or lists no loaded network; the screen is
        // still registered, with an ordering over no networks.
        std::vector<NetworkPtr> networks;
        if (const TablePtr entry = value.tableOr())
            if (const TablePtr listed = entry->get("networks").tableOr())
                for (const Value& member : listed->listValues()) {
                    const TablePtr record = member.tableOr();
                    const Value memberName = record ? record->get("name") : member;
                    if (!memberName.isString()) continue;
                    auto found = loaded_.find(memberName.asString());
                    if (found == loaded_.end()) continue;
                    // Applied before the duplicate test below, so a network listed twice joins the
                    // ordering once while both of its records are applied, in list order.
                    if (record)
                        found->second->addExtraConfiguration(
                            kType, name,
                            Table::of({{"weight", record->get("nativeWeight")},
                                       {"backfillPriority", record->get("nativeBackfillPriority")}}));
                    if (std::find(networks.begin(), networks.end(), found->second) == networks.end())
                        networks.push_back(found->second);
                }
        Screen& screen = screens_[name];
        screen.ordering = std::make_shared<NetworkOrdering>(NetworkOrdering::Params{kType, name, networks});
        screen.ordering->generateNewOrderedNetworkList();
        // Configuring a screen again swaps its ordering but keeps its loader and whatever its
        // cache already holds.
        if (!screen.loader) {
            screen.loader = AdObjectLoader::new_({kTimeToTryNext, kPrepareTimeLimit, name, kType, false});
            screen.loader->prepareAdObject = [name](const NetworkPtr& network, AdAnswer answer) {
                if (network) network->adapter().prepareNative(name, std::move(answer));
            };
            // The manager owns the loader through its screen, so a strong pointer in this callback
            // would form a cycle and neither would ever be freed.
            std::weak_ptr<QVNativeAd> weak = weak_from_this();
            screen.loader->onSuccess = [weak](const NetworkPtr& network, const AdObjectPtr& object) {
                if (auto self = weak.lock()) self->fileObject(network, object);
            };
        }
        caches_.try_emplace(name);
        cacheScreen(name);
    }
}

// One object may land in several caches: with screens "a" and "b" both ordering network N, an ad
// of N that names no screen is put in both. The search in put keeps a repeated answer from being
// stored twice.
void QVNativeAd::fileObject(const NetworkPtr& network, const AdObjectPtr& object) {
    auto put = [&](std::vector<AdObjectPtr>& cache) {
        if (std::find(cache.begin(), cache.end(), object) == cache.end()) cache.push_back(object);
    };
    if (object->screen) {
        put(caches_[*object->screen]);
        return;
    }
    for (auto& [name, screen] : screens_)
        if (screen.ordering->hasNetwork(network)) put(caches_[name]);
}

// The callback hears false at once when a run is already going, the screen is unknown or no run
// could start; otherwise it hears the result of the run. A failed run is not repeated from here:
// the next createNative or addScreensInfo for the screen starts another.
void QVNativeAd::cacheScreen(const std::string& name, std::function<void(bool)> callback) {
    if (!callback) callback = [](bool) {};
    if (inProgress_.count(name)) {
        callback(false);
        return;
    }
    auto found = screens_.find(name);
    if (found == screens_.end()) {
        printWarning("RAZoz - QVNativeAd :: WARNING :: Unknown screen " + name);
        callback(false);
        return;
    }
    std::weak_ptr<QVNativeAd> weak = weak_from_this();
    const bool started = found->second.loader->prepareFirstOf(
        found->second.ordering->generateNewOrderedNetworkList(), [weak, name, callback](bool success) {
            if (auto self = weak.lock()) self->inProgress_.erase(name);
            callback(success);
        });
    if (!started) {
        printWarning("RAZoz - QVNativeAd :: WARNING :: No networks configured for " + name);
        callback(false);
        return;
    }
    inProgress_.insert(name);
}

// Picks by network order first and by age second. With a cache of A1, B1, A2 and the order B, A,
// the answer is B1; without B1 it would be A1, since try_emplace keeps the earliest object of each
// network. Objects whose network is null are passed over. The ad stays in the cache.
AdObjectPtr QVNativeAd::canCreateNative(const std::string& name) {
    auto found = screens_.find(name);
    if (found == screens_.end()) {
        printWarning("RAZoz - QVNativeAd :: WARNING :: Unknown screen " + name);
        return nullptr;
    }
    std::map<NetworkPtr, AdObjectPtr> perNetwork;
    if (const auto* cache = cacheOf(name))
        for (const AdObjectPtr& object : *cache)
            if (NetworkPtr network = object->network()) perNetwork.try_emplace(network, object);
    for (const NetworkPtr& network : found->second.ordering->getOrderedNetworkList())
        if (auto ready = perNetwork.find(network); ready != perNetwork.end()) return ready->second;
    return nullptr;
}

engine::DisplayObjectPtr QVNativeAd::createNative(const std::string& screen, const TablePtr& params) {
    const AdObjectPtr object = canCreateNative(screen);
    engine::DisplayObjectPtr made;
    if (object) {
        if (NetworkPtr network = object->network())
            safeInvoke([&] {
                made = network->adapter().createNative(object, screen, params ? params : Table::make());
            });
        // Runs whether or not the network made a display object, so an ad is offered for creation
        // once. Every cache is swept because fileObject may have put the same object into several.
        for (auto& [name, cache] : caches_)
            cache.erase(std::remove(cache.begin(), cache.end(), object), cache.end());
    }
    // Also reached when nothing was ready, so a call that returns null still sets off preparation
    // for a later one.
    cacheScreen(screen);
    return made;
}

} // namespace qv
