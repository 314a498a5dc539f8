#pragma once
// Remotely configured special offers. At load and on every "applicationResume" the promotions
// document is fetched from `url` of the game's configuration module "QVPromoConfig"; each entry
// becomes a promotion bound to a catalogue product, and the one tagged "InitPromotion" is shown
// as a native alert titled "Special Offer" (buttons: refuse, then accept) at most `limit` times
// per promotion id (a negative limit: without limit). Accepting buys the product through the shop,
// in the store when it has a store product id, else with credits, without an in-app fallback and
// without the busy indicator.
//
// The document is outside input that can change prices and grants, so:
// - only an https address is fetched; a plain http one is refused with a warning;
// - a transfer error, an HTTP status outside 2xx or an empty body ends the attempt silently;
// - a body that is not a JSON object changes no promotion (the earlier "InitPromotion" is
//   offered again within its limit);
// - every field of every entry is checked for type and range, and a malformed entry is dropped
//   with an error hit: `id` a non-empty string or a finite number; `alertText` a string; `limit`
//   a whole number (default 1); `acceptButton`, `refuseButton` strings (defaults "Yes!",
//   "No, thanks."); `product` a non-empty catalogue name or an inline product {name,
//   purchaseCredits, chargeCredits (lists of {name, quantity} with a quantity from 0 to 1e9),
//   productId (a non-empty string), consumable (a boolean)}, of which only these fields are kept.
//
// Show counts: the table-to-disk document "QVPromo.json", {id: {"showCount": n}}.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Runtime;
namespace data {
class Network;
}
} // namespace engine

namespace qv {

inline constexpr const char* kQVPromoConfigName = "QVPromoConfig";
inline constexpr const char* kQVPromoFileName = "QVPromo.json";
inline constexpr const char* kQVPromoInitTag = "InitPromotion";
inline constexpr const char* kQVPromoAlertTitle = "Special Offer";

class QVPromo {
public:
    /// What loading the module does: fetches the document (when the configuration gives an
    /// address) and listens to the current runtime's system events. Transfers go through
    /// `network` (the program's when null), which the frame loop updates.
    explicit QVPromo(engine::data::Network* network = nullptr);
    ~QVPromo();
    QVPromo(const QVPromo&) = delete;
    QVPromo& operator=(const QVPromo&) = delete;

    /// The program's module, made (and so started) on first use.
    static QVPromo& shared();
    static void resetShared();

    /// Shows the promotion of that tag when its show count is below its limit, and counts it.
    void displayPromo(const std::string& tag);
    /// Fetches the document again (as on a resume).
    void fetch();

    /// The promotions in memory: tag -> {product, text, id, limit, acceptButton, refuseButton}.
    const engine::TablePtr& promotions() const { return promotions_; }
    /// Listens to this runtime's system events instead.
    void listenTo(engine::Runtime& runtime);

    /// TEST ONLY: lets plain http addresses through, so tests can serve the document from a
    /// local plain HTTP server. Off by default; no program code turns it on.
    static void setPlainHttpAllowedForTesting(bool allowed);

private:
    void onResponse(const engine::TablePtr& event);
    void takeDocument(const engine::TablePtr& document);
    engine::TablePtr buildPromotion(const std::string& tag, const engine::Value& entry, std::string& error);

    engine::data::Network* network_;
    engine::TablePtr promotions_;
    RuntimeListener systemEvents_{"system"};
    engine::Value responseListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::uint64_t request_ = 0;
};

} // namespace qv
