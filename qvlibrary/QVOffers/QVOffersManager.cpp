/*
 * Sets up one clocks instance and the offers that share it, then tells which offers are active.
 * Construction has a fixed order: the clocks are restored, the offers are built on them, and a
 * final clock update tells the offers about clocks that were already running, since none of them
 * was listening at the restore.
 */
#include "qvlibrary/QVOffers/QVOffersManager.hpp"

#include "qvlibrary/QVAssert.hpp"

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

std::shared_ptr<QVOffersManager> QVOffersManager::new_(const TablePtr& config) {
    assertThat(config != nullptr, "ERROR : QVOffersManager : new - config expected");
    auto manager = std::make_shared<QVOffersManager>();
    manager->config_ = config;

    TablePtr clockConfig = config->get("clock").tableOr();
    // Copied because the default prefix may be written into it, which would otherwise change the
    // caller's configuration.
    clockConfig = clockConfig ? clockConfig->deepCopy() : Table::make();
    // Every offer listens on the one prefix, so it must be a single string.
    if (!clockConfig->get("notificationsPrefix").isString())
        clockConfig->set("notificationsPrefix", kQVOffersDefaultClockPrefix);
    const std::string prefix = clockConfig->get("notificationsPrefix").asString();
    manager->clocks_ = QVRealWorldClocks::new_(clockConfig);
    // Restores the stored offer clocks (announced before any offer listens).
    manager->clocks_->gameObject_start();

    const TablePtr priority = config->get("offersPriority").tableOr();
    const TablePtr offersConfig = config->get("offersConfig").tableOr();
    const Value saveFilename = config->get("saveFilename");
    for (const Value& id : priority ? priority->listValues() : std::vector<Value>{}) {
        // An identifier that is not text is passed over, while one without an offer configuration
        // fails the assertion below.
        if (!id.isString()) continue;
        const TablePtr offerConfig = offersConfig ? offersConfig->get(id).tableOr() : nullptr;
        assertThat(offerConfig != nullptr,
                   "ERROR : QVOffersManager : new - no offersConfig entry for " + id.asString());
        OfferParams params;
        params.realWorldClocks = manager->clocks_;
        params.notificationsPrefix = prefix;
        params.saveFilename = saveFilename.isString() ? saveFilename.asString() : "data.txt";
        params.offerId = id.asString();
        params.offerConfig = offerConfig;
        manager->offers_[id.asString()] = QVOffer::new_(params);
        manager->priority_.push_back(id.asString());
    }
    // Every stored offer clock is announced once to the offers.
    manager->clocks_->update();
    return manager;
}

std::shared_ptr<QVOffer> QVOffersManager::offer(const std::string& id) const {
    auto it = offers_.find(id);
    return it == offers_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<QVOffer>> QVOffersManager::checkForActiveOffers() {
    std::vector<std::shared_ptr<QVOffer>> active;
    for (const auto& id : priority_) {
        // The lookup cannot fail: an identifier enters priority_ only after its offer is in the
        // map, and offers are not removed.
        const auto& offer = offers_.at(id);
        // This can start or stop the offer, so active is read only afterwards.
        offer->update();
        if (offer->active()) active.push_back(offer);
    }
    return active;
}

} // namespace qv
