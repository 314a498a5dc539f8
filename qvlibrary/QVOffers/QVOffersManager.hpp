#pragma once
// Builds the offers' real-world clocks and every offer of one configuration and lists the active
// offers in priority order.
//
// `OffersManagerConfig`: clock {filename, notificationsPrefix (a string), tickDelay}, the
// offers' own clocks instance; offersPriority (offer identifiers, highest priority first; only
// these offers are built); offersConfig (identifier -> OfferConfig); saveFilename (the offers
// document; the store's default "data.txt" when absent).

#include "engine/core/Value.hpp"
#include "qvlibrary/QVOffers/QVOffer.hpp"
#include "qvlibrary/QVRealWorldClocks.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qv {

/// The prefix of the offers' clocks when the configuration gives none.
inline constexpr const char* kQVOffersDefaultClockPrefix = "kQVOffersClocks";

class QVOffersManager {
public:
    /// Starts the clocks (stored offer clocks are restored), builds the offers in priority order
    /// and announces every stored clock once to them.
    static std::shared_ptr<QVOffersManager> new_(const engine::TablePtr& config);

    /// Updates every offer in priority order and gives those then active, in that order.
    std::vector<std::shared_ptr<QVOffer>> checkForActiveOffers();

    const std::map<std::string, std::shared_ptr<QVOffer>>& offers() const { return offers_; }
    std::shared_ptr<QVOffer> offer(const std::string& id) const;
    const engine::TablePtr& config() const { return config_; }
    const std::shared_ptr<QVRealWorldClocks>& realWorldClocks() const { return clocks_; }

private:
    engine::TablePtr config_;
    std::shared_ptr<QVRealWorldClocks> clocks_;
    std::vector<std::string> priority_;
    std::map<std::string, std::shared_ptr<QVOffer>> offers_;
};

} // namespace qv
