#pragma once
// A timed offer: a shop product on offer for `duration` hours once the game's conditions and
// triggers allow it, optionally at a discount (another product) for its first hours, offered
// again `delay` hours after it stopped or at once when a new `version` is configured. The offer
// runs on a clock of a real-world clocks instance under its identifier, so its remaining time
// survives restarts; it records the version it last offered, when it last stopped (whole seconds
// of the OS clock) and every purchase, in a shared offers document of the table-to-disk store
// ({offerId: {lastVersionOffered, lastTimeOffered, purchaseHistory}}).
//
// `OfferConfig`: version, delay (hours), duration (hours), conditions and triggers (lists of
// predicates called with the offer), product (the catalogue's shared record), discount
// {value, product, duration (hours)}, keepActiveAfterBuy, onStart, onStop, onDidBuy (hooks
// called with the offer).
//
// Signals, each with the record {offerId}: "kQVOfferUpdatedNotification" after every update,
// "kQVOfferStopedNotification" when the offer stops.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVRealWorldClocks.hpp"

#include <memory>
#include <optional>
#include <string>

namespace qv {

inline constexpr const char* kQVOfferUpdatedNotification = "kQVOfferUpdatedNotification";
inline constexpr const char* kQVOfferStopedNotification = "kQVOfferStopedNotification";

/// What `new` of an offer takes.
struct OfferParams {
    std::shared_ptr<QVRealWorldClocks> realWorldClocks;
    std::string notificationsPrefix;
    std::string saveFilename;
    std::string offerId;
    engine::TablePtr offerConfig;
};

class QVOffer : public engine::Object, public GameObject {
public:
    /// Builds the offer, reads its save data and starts it (its listeners are registered).
    static std::shared_ptr<QVOffer> new_(const OfferParams& params);

    std::string_view typeName() const override { return "QVOffer"; }
    /// Fields by name: offerId, config, saveFilename, saveData, active, discountActive,
    /// discountRemainingTime, remainingSeconds.
    engine::Value get(std::string_view key) const override;

    void stopOffer();
    void startOffer();
    /// Decides again whether the offer starts, runs or stops; elapsedSeconds is given only by
    /// the offer's clock.
    void update(std::optional<double> elapsedSeconds = {});
    /// update, then the shop's buy of the offered product.
    void buy();
    /// {value, product, active, remainingTime}, or null without a discount.
    engine::TablePtr getDiscount() const;
    engine::TablePtr getProduct() const;
    /// The discount product while the discount runs, else the product.
    engine::TablePtr getOfferedProduct() const;
    engine::Value getCurrentVersion() const;
    /// The version of the last purchase, or nil.
    engine::Value getLastVersionPurchased() const;

    bool active() const { return active_; }
    bool discountActive() const { return discountActive_; }
    std::optional<double> discountRemainingTime() const { return discountRemainingTime_; }
    std::optional<double> remainingSeconds() const { return remainingSeconds_; }
    const std::string& offerId() const { return offerId_; }
    const engine::TablePtr& saveData() const { return saveData_; }
    const engine::TablePtr& config() const { return config_; }

private:
    void onClock(const engine::TablePtr& clock, const engine::Value& key);
    void onDidBuy(const engine::TablePtr& product);
    bool allHold(const char* listName);
    void callHook(const char* name);
    void postSignal(const char* signal);
    void save();
    engine::Value self();

    std::shared_ptr<QVRealWorldClocks> clocks_;
    std::string prefix_;
    std::string saveFilename_;
    std::string offerId_;
    engine::TablePtr config_;
    engine::TablePtr saveData_;
    engine::TablePtr listener_;
    bool active_ = false;
    bool discountActive_ = false;
    std::optional<double> discountRemainingTime_;
    std::optional<double> remainingSeconds_;
};

} // namespace qv
