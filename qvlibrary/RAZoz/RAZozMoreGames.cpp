/*
 * Keeps the accepted networks in one map by name and works out from their weights, afresh at each
 * use, which of them take part. Adding a network fills the map; the availability test, the cache
 * timer and the show read it, so a network counts from the moment it is added. A close or failure
 * of the page comes back through the callbacks handed over when the network was added.
 */
#include "qvlibrary/RAZoz/RAZozMoreGames.hpp"

#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVMath.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVSafeCall.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"
#include "qvlibrary/RAZoz/NetworkLoader.hpp"

#include <cmath>
#include <vector>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kType = AdConstants::NetworkTypes::moreGames;

void postClosed() {
    QVNotification::shared().notify(Value(AdConstants::kMoreGamesClosedNotification));
}

} // namespace

// Anything but a finite number above 0 becomes 0, so callers need only compare with 0: -2,
// infinity or a text all count as no weight.
double RAZozMoreGames::weightOf(const NetworkPtr& network) {
    const double weight = network->getConfigurationField(kType, std::string(kScreen), "weight").numberOr(0);
    return std::isfinite(weight) && weight > 0 ? weight : 0;
}

void RAZozMoreGames::addNetwork(const TablePtr& networkInfo) {
    AdCallbacks callbacks;
    callbacks.close = [] { postClosed(); };
    callbacks.fail = [] {
        postClosed();
        engine::NativeDialogs::shared().showAlert(
            t("QVMoreGames Title"), t("QV Generic Request Error Description"), {t("QV Generic Confirm")});
    };
    // The settings are attached also when init fails; such a network is not taken.
    NetworkPtr accepted = NetworkLoader::shared().initializeOwnNetwork(
        networkInfo, kType, callbacks, [&networkInfo](const NetworkPtr& network, bool ready) {
            // Stored as "weight" under the more-games type, the field name weightOf asks for.
            network->addConfiguration(
                kType, Table::of({{"weight",
                                   NetworkLoader::entryField(networkInfo, "moreGamesWeight", nullptr, 1)}}));
            return ready;
        });
    // A later network of the same name replaces the earlier one.
    if (accepted) loaded_[accepted->name()] = accepted;
}

void RAZozMoreGames::setConfiguration(const TablePtr& config) {
    // Only a true boolean turns caching on; a text "true" or a 1 does not.
    if (!config || config->get("cache") != Value(true)) return;
    const Value delay = config->get("delayCacheFor");
    const double ms =
        delay.isNumber() && std::isfinite(delay.asNumber()) && delay.asNumber() > 0 ? delay.asNumber() : 0;
    // The manager holds the timer handle, so a strong pointer in the timer's function could keep
    // the manager alive.
    std::weak_ptr<RAZozMoreGames> weak = weak_from_this();
    QVTimer::cancel(cacheTimer_);
    cacheTimer_ = QVTimer::start(ms, functionValue([weak] {
                                     auto self = weak.lock();
                                     if (!self) return;
                                     for (const auto& entry : self->loaded_) {
                                         const auto& network = entry.second;
                                         // Weights are tested when the timer fires, so networks
                                         // added during the delay are included.
                                         if (weightOf(network) > 0)
                                             safeInvoke([&] { network->adapter().enableMoreGamesCache(); });
                                     }
                                 }));
}

bool RAZozMoreGames::hasMoreGamesNetwork() const {
    for (const auto& [name, network] : loaded_)
        if (weightOf(network) > 0) return true;
    return false;
}

void RAZozMoreGames::showMoreGames() {
    std::vector<WeightedEntry> weighted;
    for (const auto& [name, network] : loaded_) {
        const double weight = weightOf(network);
        if (weight <= 0) continue;
        weighted.emplace_back();
        weighted.back().number = Value(name);
        weighted.back().freq = weight;
    }
    // With weights 3, 1 and 0 the last is left out and the others are drawn with chances 3/4 and
    // 1/4.
    const Value drawn = drawNumberFromDistribution(weighted);
    // Without a drawn name nothing is shown and no close notification is posted here.
    if (!drawn.isString()) return;
    const NetworkPtr network = loaded_[drawn.asString()];
    safeInvoke([&] { network->adapter().showMoreGames(); });
}

} // namespace qv
