#pragma once
// The link from the economy extras (timed offers, promotions, upgradables) to the shop: they buy
// through the one buy function installed here and listen to the shop's purchase signal. The shop
// installs its `buy` when it loads; until then a purchase is refused with an error hit, so a
// program without a shop never charges or grants anything behind the player's back.

#include "engine/core/Value.hpp"

#include <functional>

namespace qv {

/// The text of the shop's purchase signal, posted with the bought product.
inline constexpr const char* kShopLinkDidBuySignal = "ShopNotificationDidBuy";

/// One call of the shop's `buy(product, isIAP, offerIAP, offerMSG, dontBlockInterface)`.
struct ShopBuyRequest {
    engine::TablePtr product;
    bool isIAP = false;
    engine::Value offerIAP;
    engine::Value offerMSG;
    bool dontBlockInterface = false;
};

using ShopBuyFunction = std::function<void(const ShopBuyRequest&)>;

struct QVShopLink {
    /// Installs the shop's buy (null takes it away); gives the previous one.
    static ShopBuyFunction setBuyFunction(ShopBuyFunction function);
    /// Hands the purchase to the shop. Without a shop: the error hit
    /// "ERROR : QVShopLink : buy - no shop loaded" and nothing is bought.
    static void buy(const ShopBuyRequest& request);
};

} // namespace qv
