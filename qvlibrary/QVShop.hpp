#pragma once
// The shop: the one place where the player buys. Given a catalogue product it decides how it is
// paid, with credits or through the store, offers the other way when the player cannot pay,
// grants what a completed store transaction delivers, restores earlier store purchases and
// announces every outcome through signals with the product as their one argument. It also sells
// and refunds with credits, gives the store's localized prices, and remembers the id of the last
// store purchase request for revenue reports.
//
// Published as the global `QVShop` (the typed accessor below), made after `QVProducts`; making it
// makes the shop transactions (which choose and initialise the store adapter) and runs `init`.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <memory>
#include <optional>
#include <string>

namespace qv {

inline constexpr const char* kNotificationWillBuyIAP = "ShopNotificationWillBuyIAP";
inline constexpr const char* kNotificationDidBuy = "ShopNotificationDidBuy";
inline constexpr const char* kNotificationDidNotBuy = "ShopNotificationDidNotBuy";
inline constexpr const char* kNotificationProductNotAvailable = "ShopNotificationProductNotAvailable";
inline constexpr const char* kNotificationDidSell = "ShopNotificationDidSell";
inline constexpr const char* kNotificationDidRefund = "ShopNotificationDidRefund";

/// The longest wait for the store's product list before a purchase is given up (ms).
inline constexpr double kLoadOnlineTimeoutTime = 15000;
/// The longest wait for the store's answer to a purchase before nothing counts as bought (ms).
inline constexpr double kPurchaseTimeoutTime = 90000;
/// The length of restore mode (ms).
inline constexpr double kRestoreTimeout = 10000;

inline constexpr const char* kLoadingProductsTimer = "loadingProductsTimer";
inline constexpr const char* kPurchaseTransactionTimer = "purchaseTransactionTimer";

class QVShopModule : public TimerControls {
public:
    /// Makes the shop transactions and runs init.
    QVShopModule();
    ~QVShopModule() override;
    QVShopModule(const QVShopModule&) = delete;
    QVShopModule& operator=(const QVShopModule&) = delete;

    static QVShopModule& shared();
    static void resetShared();

    /// Buys the product. offerIAP: the name of a catalogue product to offer through the store when
    /// the credits do not suffice (anything else: the product itself). offerMSG: the message of that
    /// offer; a boolean there is taken as dontBlockInterface.
    void buy(const engine::TablePtr& product, bool isIAP = false, const engine::Value& offerIAP = {},
             const engine::Value& offerMSG = {}, bool dontBlockInterface = false);
    void buyWithCredits(const engine::TablePtr& product, const engine::Value& offerIAP = {},
                        const engine::Value& offerMSG = {});
    void displayIAPOffer(const engine::TablePtr& product, const engine::Value& message = {},
                         const engine::Value& title = {});
    void displayCreditsOffer(const engine::TablePtr& product, const engine::Value& message = {},
                             const engine::Value& title = {}, const engine::Value& offerIAP = {},
                             const engine::Value& offerMSG = {});
    void sellWithCredits(const engine::TablePtr& product);
    void refundWithCredits(const engine::TablePtr& product);
    void unlockProduct(const engine::TablePtr& product);
    void restore();
    /// A product or a store product id: the store's price text, or nothing.
    engine::Value getLocalizedIAPPrice(const engine::Value& productOrId);
    engine::Value getLocalizedIAPPriceValue(const engine::TablePtr& product);
    std::optional<std::string> getLastIAPRequestId() const { return lastRequestId_; }
    /// Sends the purchase hits of a completed transaction.
    void logIAPPurchase(const std::string& productId, bool isRestore);
    /// Registers the signal listeners and asks for the product list.
    void init();

    bool inRestoreMode() const { return restoreMode_; }
    const engine::TablePtr& waitingProduct() const { return waitingProduct_; }

    // The listeners of the shop transactions' signals.
    void transactionComplete(const std::string& productId);
    void transactionCancelled();
    void onlineProductsLoaded();

private:
    void postDidNotBuy(const engine::TablePtr& product);
    void notAvailable(const engine::TablePtr& product);
    void storePurchase(const engine::TablePtr& product, bool dontBlockInterface);
    void showIndicator(bool on);
    void deregisterAll();

    bool restoreMode_ = false;
    engine::TablePtr waitingProduct_;
    std::optional<std::string> lastRequestId_;
    engine::Value completeListener_, cancelledListener_, loadedListener_, loggedListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The global `QVShop`.
inline QVShopModule& QVShop() {
    return QVShopModule::shared();
}

} // namespace qv
