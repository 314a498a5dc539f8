/*
 * Passes product queries, purchases and restores to the current store's adapter and turns the
 * store's transaction events into shop signals. Events arrive in onTransaction, which logs a
 * purchase, posts its completion so that listeners can grant it, records its identifier and then
 * finishes the transaction with the adapter. The handled identifiers live in memory and in a file,
 * so a purchase delivered again is not granted twice. Prices and revenue hits come from the online
 * product list, which is unset until a load brings a usable record. The constructor loads the
 * identifiers before init, because an initialised adapter may deliver events.
 */
#include "qvlibrary/QVShopTransaction.hpp"

#include "qvlibrary/QVFiberUnwind.hpp"

#include "engine/core/Events.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/services/Store.hpp"
#include "qvlibrary/QVActivityIndicator.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "qvlibrary/QVPurchaseAnalyticsCalls.hpp"
#include "qvlibrary/QVSafeCall.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

#include <cctype>
#include <exception>

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace qv {

// ---- the engine's store library ------------------------------------------------------------

EngineStoreModule::EngineStoreModule(engine::Store& store)
    : store_(store), callback_(std::make_shared<StoreTransactionCallback>()) {
    // One listener for the life of the adapter: a later init only replaces what it calls.
    std::weak_ptr<StoreTransactionCallback> weak = callback_;
    // The listener holds the callback weakly, so a store that keeps it longer than the adapter
    // lives does not reach a dead callback. Events that are no table, or that come before the
    // first init, are dropped.
    listener_ = Value([weak](const engine::Args& args) -> engine::Args {
        auto callback = weak.lock();
        TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        if (callback && *callback && event) (*callback)(event);
        return {};
    });
}

EngineStoreModule& EngineStoreModule::shared() {
    static EngineStoreModule module(engine::Store::shared());
    return module;
}

bool EngineStoreModule::canMakePurchases() const {
    return store_.canMakePurchases();
}

// Replaces the function behind callback_ before the store is initialised, so events raised during
// store_.init already reach the new callback.
Value EngineStoreModule::init(const std::string& currentStore, StoreTransactionCallback transactionCallback) {
    *callback_ = std::move(transactionCallback);
    store_.init(currentStore, listener_);
    return Value(true);
}

// The listener is captured by value because the answer may come after this call has returned. A
// missing or non-table answer reaches it as an empty table.
void EngineStoreModule::loadProducts(const std::vector<std::string>& productIds,
                                     StoreProductsListener listener) {
    store_.loadProducts(productIds, Value([listener](const engine::Args& args) -> engine::Args {
                            if (listener)
                                listener(args.empty() ? Table::make() : args[0].tableOr(Table::make()));
                            return {};
                        }));
}

void EngineStoreModule::purchase(const std::vector<std::string>& productIds) {
    store_.purchase(productIds);
}

void EngineStoreModule::restore() {
    store_.restore();
}

void EngineStoreModule::finishTransaction(const TablePtr& transaction) {
    store_.finishTransaction(transaction);
}

void EngineStoreModule::consumePurchase(const std::string& productId) {
    store_.consumePurchase({productId});
}

// ---- the module ----------------------------------------------------------------------------

namespace {

// Adapters put in by setStoreModule; adapterFor looks here before it looks at the registered ones.
std::map<std::string, std::shared_ptr<StoreModule>>& replacements() {
    static std::map<std::string, std::shared_ptr<StoreModule>> table;
    return table;
}

std::unique_ptr<QVShopTransactionModule>& sharedSlot() {
    static std::unique_ptr<QVShopTransactionModule> module;
    return module;
}

// The adapter is held as a function, so it is fetched when a store is chosen and not when it is
// registered.
struct RegisteredAdapter {
    std::function<StoreModule&()> adapter;
    QVShopTransactionModule::StoreSubstituteInstaller substitute;
};

/// The library's own adapters by store name; Apple's store is the engine's store library.
std::map<std::string, RegisteredAdapter>& registeredAdapters() {
    // Being local to the function, the table is built on first use, so other static initialisers
    // can register adapters whatever their order.
    static std::map<std::string, RegisteredAdapter> table{
        {"apple", {[]() -> StoreModule& { return EngineStoreModule::shared(); }, {}}}};
    return table;
}

// Gives the replacement if there is one, then the registered adapter, else null, which init
// asserts against.
std::shared_ptr<StoreModule> adapterFor(const std::string& storeName) {
    if (auto it = replacements().find(storeName); it != replacements().end() && it->second) return it->second;
    auto registered = registeredAdapters().find(storeName);
    if (registered == registeredAdapters().end() || !registered->second.adapter) return nullptr;
    // A non-owning pointer: the library's adapters live for the program's run.
    return std::shared_ptr<StoreModule>(&registered->second.adapter(), [](StoreModule*) {});
}

// The stores for which init connects the adapter. "dummy" is not one: init picks that adapter
// separately and leaves currentStore_ as the selector gave it.
bool isKnownStore(const std::string& name) {
    return name == "apple" || name == "google" || name == "amazon" || name == "microsoft";
}

/// The run of letters after "currency=" in a price locale.
std::optional<std::string> currencyOfLocale(const std::string& locale) {
    // For example "en_US@currency=USD" gives "USD", and "currency=EUR;x" stops at the semicolon
    // and gives "EUR". A marker with no letter after it counts as no currency.
    const std::string marker = "currency=";
    auto at = locale.find(marker);
    if (at == std::string::npos) return std::nullopt;
    std::string code;
    // The cast is needed because isalpha is undefined for negative char values, which bytes
    // outside ASCII can be.
    for (std::size_t i = at + marker.size();
         i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])); ++i)
        code += locale[i];
    if (code.empty()) return std::nullopt;
    return code;
}

std::optional<double> numberOf(const Value& value) {
    if (value.isNumber()) return value.asNumber();
    if (value.isString()) {
        try {
            std::size_t used = 0;
            double d = std::stod(value.asString(), &used);
            // The whole text must be a number: "0.99" gives 0.99, but "0.99 USD" is refused since
            // stod uses 4 of its 8 characters. Text that makes stod throw, such as an empty one,
            // also gives nothing.
            if (used == value.asString().size()) return d;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

void notify(const char* signal, const engine::Args& args = {}) {
    QVNotification::shared().notify(Value(signal), args);
}

} // namespace

QVShopTransactionModule::QVShopTransactionModule() {
    loadHandled();
    init();
}

// Clearing the flag turns callbacks that the adapter still holds into no-ops, since they test it
// before they touch this object.
QVShopTransactionModule::~QVShopTransactionModule() {
    *alive_ = false;
    stopAllTimers();
}

// The slot is filled after the constructor returns, so code run by the constructor must not call
// shared(): it would find the slot empty and begin another module.
QVShopTransactionModule& QVShopTransactionModule::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<QVShopTransactionModule>();
    return *slot;
}

void QVShopTransactionModule::resetShared() {
    sharedSlot().reset();
}

// A second registration under the same name replaces the first. A module that has already chosen
// its adapter keeps it until its next init.
void QVShopTransactionModule::registerStoreAdapter(const std::string& storeName,
                                                   std::function<StoreModule&()> adapter,
                                                   StoreSubstituteInstaller substitute) {
    registeredAdapters()[storeName] = RegisteredAdapter{std::move(adapter), std::move(substitute)};
}

// Does nothing for a store that is not registered or was registered without a substitute.
void QVShopTransactionModule::installStoreSubstitute(const std::string& storeName, engine::Runtime* runtime,
                                                     engine::Store& store) {
    auto registered = registeredAdapters().find(storeName);
    if (registered != registeredAdapters().end() && registered->second.substitute)
        registered->second.substitute(runtime, store);
}

std::shared_ptr<StoreModule> QVShopTransactionModule::setStoreModule(const std::string& storeName,
                                                                     std::shared_ptr<StoreModule> module) {
    // The lookup adds an empty entry for a new name, so previous is then null; the lines below
    // fill or erase that entry.
    auto previous = replacements()[storeName];
    if (module)
        replacements()[storeName] = std::move(module);
    else
        replacements().erase(storeName);
    return previous;
}

// Runs at construction and again after a purchase or restore that could not start, so it must stay
// repeatable: each run chooses the store and adapter afresh.
void QVShopTransactionModule::init() {
    const auto& selector = QVConfigSelectorByStore::shared();
    assertThat(!selector.getMultipleStoresDetected(), "ERROR : QVShopTransaction - Multiple stores enabled!");
    assertThat(selector.getCurrentStore().has_value(), "ERROR : QVShopTransaction - No stores enabled!");
    currentStore_ = *selector.getCurrentStore();
    adapter_ = (configQV().debug && QVStore().dummystore) ? adapterFor("dummy") : adapterFor(currentStore_);
    assertThat(adapter_ != nullptr, "ERROR : QVShopTransaction - Failed to load store module!");
    // With a store outside the known four the adapter stays set but is not initialised here.
    if (!isIAPEnabled()) return;
    std::weak_ptr<bool> alive = alive_;
    // The local copy keeps this adapter alive through its own init call, even if something called
    // from there replaces adapter_.
    auto adapter = adapter_;
    safeInvoke([this, alive, adapter] {
        adapter->init(currentStore_, [this, alive](const TablePtr& event) {
            if (alive.lock() && *alive.lock()) onTransaction(event);
        });
    });
}

bool QVShopTransactionModule::isIAPEnabled() const {
    return isKnownStore(currentStore_);
}

void QVShopTransactionModule::showAlert(const std::string& titleKey, const std::string& message) {
    engine::NativeDialogs::shared().showAlert(t(titleKey), message, {t("QVShopTransaction Confirm")});
}

// Handles one event by its state. Apart from an event without a transaction, every state that
// returns normally reaches finishTransaction at the end, even one that matches no branch.
void QVShopTransactionModule::onTransaction(const TablePtr& event) {
    const TablePtr transaction = event ? event->get("transaction").tableOr() : nullptr;
    if (!transaction) {
        engine::log::warning("QVShopTransaction :: a store event without a transaction was ignored");
        return;
    }
    const std::string state = transaction->get("state").stringOr("");
    const std::string productId = transaction->get("productIdentifier").stringOr("");
    const std::string identifier = transaction->get("identifier").stringOr("");

    if (state == "purchased") {
        // An empty identifier cannot be looked up, so such a purchase is treated as new each time.
        if (!identifier.empty() && wasHandled(identifier)) {
            // Re-delivered by the store: it was granted already, so nothing is posted. A consumable
            // whose consumption never reached the store (the program stopped after the grant) is
            // consumed again, so that it can be bought again; the transaction is finished below.
            engine::log::info("QVShopTransaction :: transaction " + identifier + " for " + productId +
                              " was handled already");
            const TablePtr product = QVProducts().getProductForId(productId);
            if (product && product->get("consumable").truthy()) consumePurchase(productId);
        } else {
            // With logAsRestore_ set, the purchase is logged as a restore and sends no revenue,
            // but it is still completed and recorded like any other.
            logPurchase(productId, logAsRestore_);
            completePurchase(transaction, identifier);
        }
    } else if (state == "restored") {
        // Restored items are not checked against the handled identifiers: the player asked for
        // them again, so each one posts its completion.
        logPurchase(productId, true);
        notify(kNotificationTransactionComplete, {Value(productId)});
    } else if (state == "failed" && ((platform().ios && !platform().simulator) || QVStore().google)) {
        // The cancellation is posted from a timer, after the alert code below has run. The weak
        // flag keeps it silent if the module is gone by then.
        std::weak_ptr<bool> alive = alive_;
        startTimer(100, Value([alive](const engine::Args&) -> engine::Args {
                       if (alive.lock() && *alive.lock()) notify(kNotificationTransactionCancelled);
                       return {};
                   }));
        const Value errorType = transaction->get("errorType");
        // On Google these two errors skip the general failure alert: an item already owned gets
        // its own message, and a cancellation by the player shows none.
        const bool special = QVStore().google && errorType.isNumber() &&
                             (errorType.asNumber() == kGoogleErrorAlreadyOwned ||
                              errorType.asNumber() == kGoogleErrorUserCancelled);
        if (special) {
            if (errorType.asNumber() == kGoogleErrorAlreadyOwned) {
                safeInvoke([this] {
                    showAlert("QVShopTransaction AlreadyOwned Title",
                              t("QVShopTransaction AlreadyOwned Description"));
                });
            }
        } else {
            showAlert("QVShopTransaction Failed", transaction->get("errorString").stringOr(""));
        }
    } else if (state == "cancelled" || transaction->get("isError").truthy()) {
        notify(kNotificationTransactionCancelled);
    } else if (state == "consumed") {
        QVActivityIndicator::shared().setActivityIndicator(false);
    }
    // Finishing comes last, after the grant and the attempt to save the identifier. If the program
    // stops earlier, the store still has the transaction open and can deliver it again.
    if (adapter_) adapter_->finishTransaction(transaction);
}

void QVShopTransactionModule::completePurchase(const TablePtr& transaction, const std::string& identifier) {
    const std::string productId = transaction->get("productIdentifier").stringOr("");
    if (identifier.empty()) {
        // A store without identifiers: nothing to tell a re-delivery apart by.
        notify(kNotificationTransactionComplete, {Value(productId)});
        return;
    }
    // Recorded before the signal is posted, so the same transaction arriving again while listeners
    // run is already seen as handled.
    handled_.insert(identifier);
    handledOrder_.push_back(identifier);
    // The grant made while the completion is posted is saved in one step with the identifier.
    bool savedWithGrant = false;
    // Wraps the documents writer while the signal is posted. If a listener saves documents A and
    // B, the previous writer gets A, B and the handled list in one call; a second save during the
    // signal passes on just its own documents.
    PurchaseDocumentsWriter previous = purchaseDocumentsWriter();
    setPurchaseDocumentsWriter(
        [this, previous, &savedWithGrant](const std::vector<DocumentToWrite>& documents) {
            std::vector<DocumentToWrite> all = documents;
            if (!savedWithGrant) all.push_back({kQVShopTransactionsFileName, handledDocument()});
            savedWithGrant = true;
            return previous(all);
        });
    // The destructor puts the previous writer back even when a listener throws. It is declared
    // after savedWithGrant, so the wrapper that refers to that flag is removed before the flag
    // dies.
    struct Restore {
        PurchaseDocumentsWriter writer;
        ~Restore() { setPurchaseDocumentsWriter(std::move(writer)); }
    } restore{previous};
    notify(kNotificationTransactionComplete, {Value(productId)});
    // If no listener saved anything, the list is written alone here. After a failed write the
    // identifier still guards this run, since it stays in memory.
    if (!savedWithGrant && !saveHandled())
        engine::log::warning("QVShopTransaction :: could not save the handled transaction " + identifier);
}

// A missing or unreadable list leaves both containers empty. Entries that are not strings are
// skipped, and a duplicate keeps its first place, so the two containers hold the same identifiers.
void QVShopTransactionModule::loadHandled() {
    handled_.clear();
    handledOrder_.clear();
    const TablePtr document =
        QVTableToDisk::shared().read(kQVShopTransactionsFileName, engine::files::Folder::Documents).tableOr();
    const TablePtr list = document ? document->get("handled").tableOr() : nullptr;
    if (!list) return;
    for (const auto& id : list->listValues()) {
        if (id.isString() && handled_.insert(id.asString()).second) handledOrder_.push_back(id.asString());
    }
}

// Built from handledOrder_, so the file keeps the order in which the purchases were handled.
TablePtr QVShopTransactionModule::handledDocument() const {
    auto list = Table::make();
    for (const auto& id : handledOrder_)
        list->push(Value(id));
    return Table::of({{"handled", Value(list)}});
}

bool QVShopTransactionModule::saveHandled() {
    return QVTableToDisk::shared().write(Value(handledDocument()), kQVShopTransactionsFileName,
                                         engine::files::Folder::Documents);
}

// The request id, price and currency are added only when known. Both purchases and restores send
// the event and post the logged signal; revenue goes out for purchases alone.
void QVShopTransactionModule::logPurchase(const std::string& productId, bool isRestore) {
    auto parameters = Table::of({{"product_id", productId}, {"qv_purchase_restore", isRestore}});
    if (lastRequestId_) {
        if (auto id = lastRequestId_()) parameters->set("qv_iap_id", *id);
    }
    auto [price, currency] = getPriceInfo(productId);
    if (price) parameters->set("qv_price", *price);
    if (currency) parameters->set("qv_currency_code", *currency);
    if (!isRestore) logRevenue(productId, parameters);
    safeInvoke([&] { logEvent("qv_iap_purchase", parameters); });
    notify(kNotificationTransactionLogged, {Value(productId), Value(isRestore)});
}

// Needs both price and currency, so nothing is sent before the product list has loaded. Each
// tracker has its own guard, so an ordinary failure in one does not keep the next from being
// called.
void QVShopTransactionModule::logRevenue(const std::string& productId, const TablePtr& parameters) {
    if (!onlineProductList_) return;
    auto [price, currency] = getPriceInfo(productId);
    if (!price || !currency) return;
    try {
        appTrackerLogPurchase(productId, *price, *currency);
    } catch (const std::exception& e) {
        sendErrorHit(std::string("Could't log purchase on AppsFlyer: ") + e.what());
    } catch (...) {
        // Comes first in the catch-all, so whatever it rethrows passes on and is not reported as a
        // tracker error.
        rethrowFiberUnwind();
        sendErrorHit("Could't log purchase on AppsFlyer: ");
    }
    try {
        sendPurchaseHit(productId, *price, *currency);
    } catch (const std::exception& e) {
        sendErrorHit(std::string("Could't log purchase on GA: ") + e.what());
    } catch (...) {
        rethrowFiberUnwind();
        sendErrorHit("Could't log purchase on GA: ");
    }
    // Plain copies, because a lambda cannot capture structured bindings before C++20.
    const double p = *price;
    const std::string c = *currency;
    // The qualifier is needed: inside the class the plain name would find the member logPurchase,
    // not the analytics function.
    safeInvoke([&] { qv::logPurchase(productId, p, c, parameters); });
}

std::pair<std::optional<double>, std::optional<std::string>>
QVShopTransactionModule::getPriceInfo(const std::string& productId) {
    const TablePtr entry = onlineProductList_ ? onlineProductList_->get(productId).tableOr() : nullptr;
    // An unknown product, or a list not loaded yet, gives neither price nor currency.
    if (!entry) return {};
    if (QVStore().google) {
        auto micros = numberOf(entry->get("priceAmountMicros"));
        std::optional<double> price;
        // Google gives the price in millionths of the currency unit: 990000 becomes 0.99.
        if (micros) price = *micros / 1000000.0;
        std::optional<std::string> code;
        if (entry->get("priceCurrencyCode").isString()) code = entry->get("priceCurrencyCode").asString();
        return {price, code};
    }
    if (QVStore().apple) {
        std::optional<double> price = numberOf(entry->get("price"));
        const std::string locale = entry->get("priceLocale").stringOr("");
        auto code = currencyOfLocale(locale);
        // The price is still returned without a currency, but logRevenue then sends nothing.
        if (!code)
            sendErrorHit("Failed to find currencyCode in '" + locale + "' for product '" + productId + "'");
        return {price, code};
    }
    return {};
}

void QVShopTransactionModule::loadOnlineProducts(const std::vector<std::string>& productIds) {
    // A call made while a load is running is dropped, not queued.
    if (loading_) return;
    if (productIds.empty()) {
        engine::log::warning("Warning :: QVProducts :: Trying to load online IAP with empty list");
        return;
    }
    if (!adapter_) return;
    // Set before the adapter is called, because an adapter that answers at once clears it inside
    // that call.
    loading_ = true;
    std::weak_ptr<bool> alive = alive_;
    adapter_->loadProducts(productIds, [this, alive](const TablePtr& answer) {
        if (!alive.lock() || !*alive.lock()) return;
        loading_ = false;
        // Collected in a new table, so the present list stays whole until there is a better one.
        auto list = Table::make();
        const TablePtr products = answer ? answer->get("products").tableOr() : nullptr;
        if (products) {
            for (const auto& record : products->listValues()) {
                const TablePtr fields = record.tableOr();
                if (!fields || !fields->get("productIdentifier").isString()) continue;
                auto entry = Table::make();
                for (const char* key :
                     {"title", "description", "price", "localizedPrice", "productIdentifier",
                      "priceAmountMicros", "priceCurrencyCode", "priceLocale"}) {
                    if (fields->has(key)) entry->set(key, fields->get(key));
                }
                // Keyed by product identifier, which is how getPriceInfo looks entries up. A
                // repeated identifier keeps the later record.
                list->set(fields->get("productIdentifier"), Value(entry));
            }
        }
        // An answer without usable records keeps the earlier list and posts no signal.
        if (list->size() == 0) return;
        onlineProductList_ = list;
        notify(kNotificationLoadedOnlineProducts);
    });
}

// Only starts the purchase; its outcome comes later as an event in onTransaction. A subscription
// goes through the ordinary purchase when the adapter has no call of its own for it.
void QVShopTransactionModule::purchaseProductById(const std::string& productId, bool isSubscription) {
    if (adapter_ && adapter_->canMakePurchases()) {
        if (isSubscription && adapter_->offersPurchaseSubscription())
            adapter_->purchaseSubscription({productId});
        else
            adapter_->purchase({productId});
        return;
    }
    showAlert("QVShopTransaction Alert Title", t("QVShopTransaction Unavailable Purchase Description"));
    notify(kNotificationTransactionCancelled);
    // Chooses and initialises the adapter again, so that a later attempt may succeed; this one has
    // already been reported as cancelled.
    init();
}

// Restored products come back one by one as "restored" events. When restoring cannot start, the
// steps are the same as for a purchase: alert, cancelled signal, new init.
void QVShopTransactionModule::restorePurchases() {
    if (adapter_ && adapter_->canMakePurchases()) {
        adapter_->restore();
        return;
    }
    showAlert("QVShopTransaction Alert Title", t("QVShopTransaction Unavailable Restore Description"));
    notify(kNotificationTransactionCancelled);
    init();
}

// With an adapter that consumes, the "consumed" event turns the activity indicator off in
// onTransaction. Without one no such event follows from here, so it is turned off at once.
void QVShopTransactionModule::consumePurchase(const std::string& productId) {
    if (adapter_ && adapter_->offersConsumePurchase())
        adapter_->consumePurchase(productId);
    else
        QVActivityIndicator::shared().setActivityIndicator(false);
}

} // namespace qv
