/*
 * Runs purchases, either paid with in-game credits or through the platform's store, and reports
 * their outcome as signals on the notification centre. A credit purchase finishes inside the call.
 * A store purchase is asynchronous: it may first wait for the online product list, then asks the
 * store, and ends when a complete or cancelled signal arrives or a timer runs out. The listeners,
 * timers and alert callbacks share an `alive_` flag, which turns them into no-ops once the module
 * is destroyed. A busy indicator covers the waiting, and the analytics calls are made along the
 * way.
 */
#include "qvlibrary/QVShop.hpp"

#include "engine/core/Log.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/QVActivityIndicator.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "qvlibrary/QVPurchaseAnalyticsCalls.hpp"
#include "qvlibrary/QVShopLink.hpp"
#include "qvlibrary/QVShopTransaction.hpp"
#include "qvlibrary/QVUtil.hpp"

#include <functional>

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace qv {

namespace {

std::unique_ptr<QVShopModule>& sharedSlot() {
    static std::unique_ptr<QVShopModule> module;
    return module;
}

void notify(const char* signal, const TablePtr& product) {
    // A null product is sent as nil, which is how a cancellation without a known product reaches
    // the listeners.
    QVNotification::shared().notify(Value(signal), {product ? Value(product) : Value()});
}

// A null product, a missing field or an entry that is not a table adds nothing, so callers can
// loop over the result without checks.
std::vector<TablePtr> creditEntries(const TablePtr& product, const char* field) {
    std::vector<TablePtr> entries;
    if (!product) return entries;
    if (TablePtr list = product->get(field).tableOr())
        for (const auto& entry : list->listValues())
            if (TablePtr e = entry.tableOr()) entries.push_back(e);
    return entries;
}

/// "current_<credit>" and "delta_<credit>" of every purchase and then every extra credit.
void addGrantedCredits(const TablePtr& parameters, const TablePtr& product) {
    // `current_` is the balance at the moment of this call, so it must run before the purchase is
    // booked to report the balance from before it.
    for (const char* field : {"purchaseCredits", "extraCredits"}) {
        for (const auto& entry : creditEntries(product, field)) {
            const std::string name = entry->get("name").toString();
            parameters->set("current_" + name, QVCredits().getCredits(name));
            parameters->set("delta_" + name, entry->get("quantity"));
        }
    }
}

/// A text or the translation of the default key.
std::string textOr(const Value& given, const char* key) {
    return given.isString() ? given.asString() : t(key);
}

/// An alert listener that runs `onClick(index)` for a click on a button and `onClose` for any
/// other close.
Value alertListener(std::weak_ptr<bool> alive, std::function<void(int)> onClick,
                    std::function<void()> onOther = {}) {
    return Value([alive, onClick, onOther](const engine::Args& args) -> engine::Args {
        // The player may answer an alert after the shop is gone. The flag is tested before either
        // callback runs, as they may capture the module.
        if (!alive.lock() || !*alive.lock()) return {};
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        if (event && event->get("action").stringOr("") == "clicked") {
            if (onClick) onClick(static_cast<int>(event->get("index").numberOr(0)));
        } else if (onOther) {
            onOther();
        }
        return {};
    });
}

} // namespace

QVShopModule::QVShopModule() {
    QVProducts();
    std::weak_ptr<bool> alive = alive_;
    // Lets the transactions read the id of the latest store request. Once the module is destroyed
    // the source answers with no id instead of reading a dead object.
    QVShopTransaction().setLastRequestIdSource([this, alive]() -> std::optional<std::string> {
        if (!alive.lock() || !*alive.lock()) return std::nullopt;
        return lastRequestId_;
    });
    init();
}

QVShopModule::~QVShopModule() {
    *alive_ = false;
    // The flag is lowered first, so a callback that still fires during the teardown finds the shop
    // dead and does nothing.
    deregisterAll();
    stopAllTimers();
}

QVShopModule& QVShopModule::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_unique<QVShopModule>();
        // Timed offers, promotions and upgradables buy through the link: the shared shop serves them.
        QVShopLink::setBuyFunction([](const ShopBuyRequest& r) {
            // Resolves the shared shop at the time of the call instead of capturing a pointer,
            // which would dangle after a reset.
            QVShopModule::shared().buy(r.product, r.isIAP, r.offerIAP, r.offerMSG, r.dontBlockInterface);
        });
    }
    return *slot;
}

void QVShopModule::resetShared() {
    // The link's function calls `shared()`, which builds a module when none exists. Clearing it
    // first keeps a late offer from bringing the shop back.
    QVShopLink::setBuyFunction(nullptr);
    sharedSlot().reset();
}

// A listener still nil was not registered and is skipped, so this also works before the first
// registration and when called twice.
void QVShopModule::deregisterAll() {
    auto& centre = QVNotification::shared();
    if (!completeListener_.isNil())
        centre.deregister(Value(kNotificationTransactionComplete), completeListener_);
    if (!cancelledListener_.isNil())
        centre.deregister(Value(kNotificationTransactionCancelled), cancelledListener_);
    if (!loadedListener_.isNil())
        centre.deregister(Value(kNotificationLoadedOnlineProducts), loadedListener_);
    if (!loggedListener_.isNil()) centre.deregister(Value(kNotificationTransactionLogged), loggedListener_);
    completeListener_ = cancelledListener_ = loadedListener_ = loggedListener_ = Value();
}

void QVShopModule::init() {
    // Running `init` again replaces the listeners; without this step the old ones would stay
    // registered and each signal would be handled twice.
    deregisterAll();
    std::weak_ptr<bool> alive = alive_;
    auto live = [alive] { return alive.lock() && *alive.lock(); };
    // Plain listeners are called with the centre first, then the signal's arguments.
    completeListener_ = Value([this, live](const engine::Args& args) -> engine::Args {
        if (live()) transactionComplete(args.size() > 1 ? args[1].toString() : std::string());
        return {};
    });
    cancelledListener_ = Value([this, live](const engine::Args&) -> engine::Args {
        if (live()) transactionCancelled();
        return {};
    });
    loadedListener_ = Value([this, live](const engine::Args&) -> engine::Args {
        if (live()) onlineProductsLoaded();
        return {};
    });
    loggedListener_ = Value([this, live](const engine::Args& args) -> engine::Args {
        if (live())
            logIAPPurchase(args.size() > 1 ? args[1].toString() : std::string(),
                           args.size() > 2 && args[2].truthy());
        return {};
    });
    auto& centre = QVNotification::shared();
    centre.register_(Value(kNotificationTransactionComplete), completeListener_);
    centre.register_(Value(kNotificationTransactionCancelled), cancelledListener_);
    centre.register_(Value(kNotificationLoadedOnlineProducts), loadedListener_);
    centre.register_(Value(kNotificationTransactionLogged), loggedListener_);
    // Asked for after registering, so that the loaded signal finds its listener even if it is
    // posted during this call.
    QVShopTransaction().loadOnlineProducts(QVProducts().getIAPProductsList());
}

void QVShopModule::showIndicator(bool on) {
    QVActivityIndicator::shared().setActivityIndicator(on);
}

void QVShopModule::postDidNotBuy(const TablePtr& product) {
    showIndicator(false);
    notify(kNotificationDidNotBuy, product);
}

void QVShopModule::notAvailable(const TablePtr& product) {
    showIndicator(false);
    // The same post serves a button click and any other way of closing the alert, so the signal
    // follows however the player dismisses it.
    auto post = [product] { notify(kNotificationProductNotAvailable, product); };
    engine::NativeDialogs::shared().showAlert(t("QVShop Error"), t("QVShop Not Available"),
                                              {t("QVShop Confirm")},
                                              alertListener(
                                                  alive_, [post](int) { post(); }, post));
}

void QVShopModule::buy(const TablePtr& product, bool isIAP, const Value& offerIAP, const Value& offerMSG,
                       bool dontBlockInterface) {
    if (!product) return notAvailable(nullptr);
    Value message = offerMSG;
    // A boolean in the message position is taken as the interface flag and overrides the last
    // argument. With offerMSG = true the interface is not blocked and the offer uses its default
    // text.
    if (message.isBoolean()) {
        dontBlockInterface = message.asBoolean();
        message = Value();
    }
    // Only products that are not consumable are refused here; a consumable can be bought any
    // number of times.
    if (!product->get("consumable").truthy() && QVProducts().alreadyBoughtProduct(product)) {
        engine::NativeDialogs::shared().showAlert(
            t("QVShop Already Bougth Title"), t("QVShop Already Bougth Description"), {t("QVShop Confirm")});
        postDidNotBuy(product);
        return;
    }
    // A product with `chargeCredits` is paid in credits even if it also has a store id, unless the
    // caller forces the store with `isIAP`. A product without that field goes to the store only if
    // it is a store product.
    if (isIAP || (!product->has("chargeCredits") && QVProductsModule::productIsIAP(product)))
        return storePurchase(product, dontBlockInterface);
    buyWithCredits(product, offerIAP, message);
}

void QVShopModule::buyWithCredits(const TablePtr& product, const Value& offerIAP, const Value& offerMSG) {
    if (!product) return notAvailable(nullptr);
    if (!QVProductsModule::hasEnoughChargedCredits(product)) {
        // Without enough credits, a store product is offered in place of the purchase: the one
        // named by `offerIAP`, or this very product when no id is given. If it cannot be sold
        // through the store, the player just gets the alert.
        TablePtr offered = offerIAP.isString() ? QVProducts().getProduct(offerIAP.asString()) : product;
        if (offered && QVProductsModule::productIsIAP(offered) && QVShopTransaction().isIAPEnabled()) {
            displayIAPOffer(offered, offerMSG);
            return;
        }
        engine::NativeDialogs::shared().showAlert(t("QVShop Alert Title"), t("QVShop No Credits Description"),
                                                  {t("QVShop Confirm")});
        postDidNotBuy(product);
        return;
    }
    const std::string productName = product->get("name").toString();
    auto parameters = Table::of({{"product_name", productName}});
    // Balances and the purchase count are collected before `buyProduct` changes them, so the event
    // logged at the end describes the state before the purchase.
    addGrantedCredits(parameters, product);
    const auto charges = creditEntries(product, "chargeCredits");
    for (const auto& entry : charges) {
        const std::string name = entry->get("name").toString();
        parameters->set("current_" + name, QVCredits().getCredits(name));
        // Charges are logged as negative changes: a price of 50 coins gives delta_coins = -50, and
        // a missing quantity counts as 0.
        parameters->set("delta_" + name, -entry->get("quantity").numberOr(0));
    }
    parameters->set("purchaseCount", QVProducts().getPurchaseCount(product));

    QVProducts().buyProduct(product);

    // `disableAnalytics` suppresses just this hit; the signal and the purchase event below are
    // sent either way.
    if (!product->get("disableAnalytics").truthy()) {
        // The hit names the first charged credit and its quantity only. A product with no charges
        // is reported as "Free" with the value 0.
        if (!charges.empty())
            sendEventHit("QV-Product", charges.front()->get("name").toString(), productName,
                         charges.front()->get("quantity"));
        else
            sendEventHit("QV-Product", "Free", productName, Value(0));
    }
    notify(kNotificationDidBuy, product);
    logEvent("qv_virtual_purchase", parameters);
}

void QVShopModule::storePurchase(const TablePtr& product, bool dontBlockInterface) {
    auto& transactions = QVShopTransaction();
    if (!product || !QVProductsModule::productIsIAP(product) || !transactions.isIAPEnabled())
        return notAvailable(product);
    const std::string storeId = product->get("productId").toString();
    notify(kNotificationWillBuyIAP, product);
    sendEventHit("QV-In App Purchase", "Request", storeId);
    // Each request gets a new id, logged with the request event and kept in the module so that the
    // transactions can read it later.
    lastRequestId_ = QVUtil::generateUniqueString();

    auto parameters = Table::of({{"product_id", storeId}, {"qv_iap_id", *lastRequestId_}});
    addGrantedCredits(parameters, product);
    // Price and currency are optional and are added to the event only when known.
    auto [price, currency] = transactions.getPriceInfo(storeId);
    if (price) parameters->set("qv_price", *price);
    if (currency) parameters->set("qv_currency_code", *currency);
    logEvent("qv_iap_request", parameters);

    const TablePtr& list = transactions.getOnlineProductsList();
    std::weak_ptr<bool> alive = alive_;
    if (!list && !QVStore().bypassOnlineProducts) {
        // Without an online list the purchase is parked here and resumed by
        // `onlineProductsLoaded`. The product and its time limit are set before the list is
        // requested, so an answer that comes inside that call finds both.
        waitingProduct_ = product;
        startTimer(Value(kLoadingProductsTimer), kLoadOnlineTimeoutTime,
                   Value([this, alive, product](const engine::Args&) -> engine::Args {
                       if (!alive.lock() || !*alive.lock()) return {};
                       // Forgets the parked product, so that a list arriving after the time limit
                       // does not start a purchase the player was told is unavailable.
                       waitingProduct_ = nullptr;
                       notAvailable(product);
                       return {};
                   }));
        if (!dontBlockInterface) showIndicator(true);
        transactions.loadOnlineProducts(QVProducts().getIAPProductsList());
        return;
    }
    // A store that bypasses the online list is asked directly; for the others the product's id
    // must be in the loaded list, or the player is told it is not available.
    if (QVStore().bypassOnlineProducts || (list && list->has(storeId))) {
        // The time limit runs before the store is asked: a store that refuses at once posts its
        // cancellation inside the call, and that must end this limit too.
        startTimer(Value(kPurchaseTransactionTimer), kPurchaseTimeoutTime,
                   Value([this, alive, product](const engine::Args&) -> engine::Args {
                       // Running out of time is reported as not bought and hides the indicator. It
                       // does not cancel the request at the store, so a completion that arrives
                       // later is still handled.
                       if (alive.lock() && *alive.lock()) postDidNotBuy(product);
                       return {};
                   }));
        if (!dontBlockInterface) showIndicator(true);
        transactions.purchaseProductById(storeId, product->get("subscription").truthy());
        return;
    }
    notAvailable(product);
}

void QVShopModule::onlineProductsLoaded() {
    stopTimer(Value(kLoadingProductsTimer));
    // Lists also load when nobody is waiting, as after `init`; then there is nothing more to do.
    if (!waitingProduct_) return;
    TablePtr product = waitingProduct_;
    // Cleared before the purchase is resumed, because `storePurchase` parks the product again if
    // there is still no list.
    waitingProduct_ = nullptr;
    storePurchase(product, false);
}

void QVShopModule::displayIAPOffer(const TablePtr& product, const Value& message, const Value& title) {
    engine::NativeDialogs::shared().showAlert(
        textOr(title, "QVShop Alert Title"), textOr(message, "QVShop Offer iAP Description"),
        {t("QVShop Offer Later"), t("QVShop Offer Confirm")},
        alertListener(alive_, [this, product](int index) {
            const std::string label = product ? product->get("name").toString() : std::string();
            // Button indexes start at 1 in the order of the labels: 1 is "later" and counts as a
            // refusal, 2 is the confirmation and starts the store purchase.
            if (index == 1) {
                sendEventHit("QV-IAP Offer", "Refused", label);
                postDidNotBuy(product);
            } else if (index == 2) {
                sendEventHit("QV-IAP Offer", "Accepted", label);
                storePurchase(product, false);
            }
        }));
}

void QVShopModule::displayCreditsOffer(const TablePtr& product, const Value& message, const Value& title,
                                       const Value& offerIAP, const Value& offerMSG) {
    engine::NativeDialogs::shared().showAlert(
        textOr(title, "QVShop Offer Credits Title"), textOr(message, "QVShop Offer Credits Description"),
        {t("QVShop Offer Later"), t("QVShop Offer Confirm")},
        alertListener(alive_, [this, product, offerIAP, offerMSG](int index) {
            const std::string label = product ? product->get("name").toString() : std::string();
            if (index == 1) {
                sendEventHit("QV-Credits Offer", "Refuse", label);
                postDidNotBuy(product);
            } else if (index == 2) {
                sendEventHit("QV-Credits Offer", "Accept", label);
                // Accepting leads to the normal credit purchase, which checks the balance again
                // and may answer with a store offer built from `offerIAP` and `offerMSG`.
                buyWithCredits(product, offerIAP, offerMSG);
            }
        }));
}

void QVShopModule::transactionComplete(const std::string& productId) {
    // The time limit ends first, whatever the id turns out to be; otherwise it would later report
    // a finished purchase as not bought.
    stopTimer(Value(kPurchaseTransactionTimer));
    const TablePtr product = QVProducts().getProductForId(productId);
    if (!product) {
        // The id came from the store: report it and grant nothing; the transaction is still
        // finished at the store by the shop transactions.
        sendErrorHit("ERROR : QVShop : transactionComplete - product for id " + productId + " not found!");
        showIndicator(false);
        return;
    }
    const bool consumable = product->get("consumable").truthy();
    // Grants a consumable, a first purchase, or a repeat that is not limited. A permanent product
    // with count 1 and no `limitRestore` is granted again, as in a restore, but on the Microsoft
    // store or with `limitRestore` set it only logs the warning.
    if (consumable || QVProducts().getPurchaseCount(product) == 0 ||
        (!product->get("limitRestore").truthy() && !QVStore().microsoft)) {
        QVProducts().buyProduct(product, true);
        notify(kNotificationDidBuy, product);
    } else {
        engine::log::warning("QVShop :: WARNING :: Purchasing non consumable item more than once");
    }
    // Consuming comes after the credits are granted. Google Play, for one, does not sell the same
    // consumable again until the earlier purchase has been consumed.
    if (consumable)
        QVShopTransaction().consumePurchase(productId);
    else
        showIndicator(false);
}

void QVShopModule::transactionCancelled() {
    stopTimer(Value(kPurchaseTransactionTimer));
    // The signal carries no product id, so the listeners are told that a purchase failed but not
    // which one.
    postDidNotBuy(nullptr);
}

void QVShopModule::logIAPPurchase(const std::string& productId, bool isRestore) {
    // Builds a new label table for each hit, so the two hits do not share one record.
    auto label = [&] { return Value(Table::of({{"label", productId}})); };
    sendMultipleHits(Table::of({
        {"QV-In App Purchase", Value(Table::of({{isRestore ? "Restore" : "Purchase", label()}}))},
        {"QV-Product", Value(Table::of({{"IAP", label()}}))},
    }));
}

void QVShopModule::restore() {
    // A restore lasts until its timer fires; further calls before that are ignored.
    if (restoreMode_) return;
    QVShopTransaction().restorePurchases();
    restoreMode_ = true;
    showIndicator(true);
    // From here until the timer fires, transactions are logged as restores, which `logIAPPurchase`
    // reports as "Restore" instead of "Purchase".
    QVShopTransaction().setLogAsRestore(true);
    logEvent("qv_restore_purchases", Table::make());
    std::weak_ptr<bool> alive = alive_;
    startTimer(Value("restoreTimer"), kRestoreTimeout,
               Value([this, alive](const engine::Args&) -> engine::Args {
                   if (!alive.lock() || !*alive.lock()) return {};
                   // There is no signal for the end of a restore in this class, so the timer is
                   // what closes it: it allows a new restore, hides the indicator and returns to
                   // normal logging.
                   restoreMode_ = false;
                   showIndicator(false);
                   QVShopTransaction().setLogAsRestore(false);
                   return {};
               }));
}

void QVShopModule::sellWithCredits(const TablePtr& product) {
    // Selling needs the credits that the product once gave to be still there; otherwise the call
    // does nothing and posts no signal.
    if (!product || !QVProductsModule::hasPurchasedCredits(product)) return;
    QVProducts().sellProduct(product);
    notify(kNotificationDidSell, product);
}

void QVShopModule::refundWithCredits(const TablePtr& product) {
    // Stricter than selling: both the purchased and the extra credits must be present before
    // anything is taken back.
    if (!product || !QVProductsModule::hasPurchasedCredits(product) ||
        !QVProductsModule::hasExtraCredits(product))
        return;
    QVProducts().refundProduct(product);
    notify(kNotificationDidRefund, product);
}

void QVShopModule::unlockProduct(const TablePtr& product) {
    // Grants the product's credits directly, without charging, asking the store or posting a
    // bought signal.
    if (product) QVProducts().purchaseCreditsForProduct(product);
}

Value QVShopModule::getLocalizedIAPPrice(const Value& productOrId) {
    std::string id;
    if (productOrId.isString())
        id = productOrId.asString();
    else if (TablePtr product = productOrId.tableOr(); product && product->get("productId").isString())
        id = product->get("productId").asString();
    else
        return {};
    auto& transactions = QVShopTransaction();
    const TablePtr& list = transactions.getOnlineProductsList();
    if (!list) {
        // The first call without a list returns nil but starts loading it, so a caller that asks
        // again later can get the price.
        transactions.loadOnlineProducts(QVProducts().getIAPProductsList());
        return {};
    }
    const TablePtr entry = list->get(id).tableOr();
    if (!entry || !entry->get("localizedPrice").isString()) return {};
    return entry->get("localizedPrice");
}

Value QVShopModule::getLocalizedIAPPriceValue(const TablePtr& product) {
    if (!product || !product->get("productId").isString()) return {};
    const TablePtr& list = QVShopTransaction().getOnlineProductsList();
    // Unlike the localized text above, this does not start loading; without a list the result is
    // simply nil.
    const TablePtr entry = list ? list->get(product->get("productId")).tableOr() : nullptr;
    if (!entry) return {};
    if (QVStore().apple) return entry->get("price").isNumber() ? entry->get("price") : Value();
    if (QVStore().google) {
        const Value micros = entry->get("priceAmountMicros");
        // Google gives the price in millionths of the currency unit: 1990000 becomes 1.99.
        if (micros.isNumber()) return Value(micros.asNumber() / 1000000.0);
        if (micros.isString()) {
            try {
                // `std::stod` throws on text that does not start with a number or is out of range;
                // the price is then nil instead of an error for the caller.
                return Value(std::stod(micros.asString()) / 1000000.0);
            } catch (const std::exception&) {
                return {};
            }
        }
    }
    return {};
}

} // namespace qv
