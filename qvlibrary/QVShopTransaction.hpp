#pragma once
// The shop transactions: between the shop and the store adapters. The module picks the adapter
// of the one store the build serves and initialises it, loads the store's product list with its
// prices, starts purchases and restores, receives every transaction the store reports, logs
// completed purchases for analytics and revenue attribution, finishes every transaction at the
// store and tells the shop what happened through signals. It speaks in store product ids only.
//
// A store transaction is granted at most once. Every adapter reports a purchase with its store's
// unique `identifier` (order id, purchase token); the identifiers of handled purchases are kept
// in the document "QVShopTransactionsFile.json" of the table-to-disk store, and a purchase whose
// identifier was handled already is only finished again. While the completion of a new purchase
// is posted, the identifier is saved together with the grant that the shop makes (one step of
// the products' purchase writer); when nothing is granted it is saved on its own afterwards.
// A re-delivered consumable is consumed again. Restored transactions keep the shop's own rule
// for restores.
//
// The adapters register by store name (registerStoreAdapter); the module names none of them. Their
// units form a family of their own that is linked whole, so every program that links the library
// has them registered.
//
// Published as the global `QVShopTransaction` (the typed accessor below).

#include "engine/core/Value.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Runtime;
class Store;
}

namespace qv {

inline constexpr const char* kNotificationTransactionComplete = "NotificationTransactionComplete";
inline constexpr const char* kNotificationTransactionCancelled = "NotificationTransactionCancelled";
inline constexpr const char* kNotificationLoadedOnlineProducts = "NotificationLoadedOnlineProducts";
inline constexpr const char* kNotificationTransactionLogged = "kNotificationTransactionLogged";
inline constexpr const char* kQVShopTransactionsFileName = "QVShopTransactionsFile.json";

/// Google Play billing error codes with their own handling.
inline constexpr int kGoogleErrorAlreadyOwned = 7;
inline constexpr int kGoogleErrorUserCancelled = -1005;

/// Called with one event record per reported transaction; the `StoreTransaction` record is its
/// field `transaction` (state, productIdentifier, identifier, errorType, errorString, isError and
/// the store's own fields).
using StoreTransactionCallback = std::function<void(const engine::TablePtr& event)>;
/// Called once with the answer {products = {...}} of a product-list request.
using StoreProductsListener = std::function<void(const engine::TablePtr& event)>;

/// The common protocol of the store adapters.
class StoreModule {
public:
    virtual ~StoreModule() = default;
    /// The adapter's name in messages ("QVGoogleIAPv3").
    virtual std::string name() const = 0;
    virtual bool canMakePurchases() const = 0;
    /// Prepares the store. Calling it again replaces the callback; the store still has one
    /// transaction listener, so no transaction is reported twice.
    virtual engine::Value init(const std::string& currentStore,
                               StoreTransactionCallback transactionCallback) = 0;
    virtual void loadProducts(const std::vector<std::string>& productIds, StoreProductsListener listener) = 0;
    virtual void purchase(const std::vector<std::string>& productIds) = 0;
    virtual bool offersPurchaseSubscription() const { return false; }
    virtual void purchaseSubscription(const std::vector<std::string>& productIds) { purchase(productIds); }
    virtual void restore() = 0;
    virtual void finishTransaction(const engine::TablePtr& transaction) = 0;
    virtual bool offersConsumePurchase() const { return false; }
    virtual void consumePurchase(const std::string& /*productId*/) {}
};

/// The engine's store library as the adapter of Apple's store: every member forwarded (the
/// engine's store offers consumePurchase too).
class EngineStoreModule : public StoreModule {
public:
    explicit EngineStoreModule(engine::Store& store);
    static EngineStoreModule& shared();

    std::string name() const override { return "store"; }
    bool canMakePurchases() const override;
    engine::Value init(const std::string& currentStore,
                       StoreTransactionCallback transactionCallback) override;
    void loadProducts(const std::vector<std::string>& productIds, StoreProductsListener listener) override;
    void purchase(const std::vector<std::string>& productIds) override;
    void restore() override;
    void finishTransaction(const engine::TablePtr& transaction) override;
    bool offersConsumePurchase() const override { return true; }
    void consumePurchase(const std::string& productId) override;

private:
    engine::Store& store_;
    std::shared_ptr<StoreTransactionCallback> callback_;
    engine::Value listener_;
};

/// An entry of the online product list.
struct OnlineProduct {
    engine::TablePtr fields; ///< title, description, price, localizedPrice, productIdentifier, ...
};

class QVShopTransactionModule : public TimerControls {
public:
    /// Reads the handled identifiers and runs init.
    QVShopTransactionModule();
    ~QVShopTransactionModule() override;

    static QVShopTransactionModule& shared();
    static void resetShared();

    /// The adapter a store name ("apple", "google", "amazon", "microsoft", "dummy") stands for;
    /// null puts the library's own back. Gives the previous replacement (tests use their own store).
    static std::shared_ptr<StoreModule> setStoreModule(const std::string& storeName,
                                                       std::shared_ptr<StoreModule> module);

    /// Gives a store's desktop stand-in a place over the engine's store (a desktop has no native
    /// store plug-ins); the runtime is null before the program's runtime exists.
    using StoreSubstituteInstaller = std::function<void(engine::Runtime* runtime, engine::Store& store)>;
    /// Registers the library's own adapter of a store under the store's name, with the way to
    /// install its desktop stand-in when it has one. The adapter's unit registers itself.
    static void registerStoreAdapter(const std::string& storeName, std::function<StoreModule&()> adapter,
                                     StoreSubstituteInstaller substitute = {});
    /// Installs the desktop stand-in of the store's registered adapter (nothing when it has none).
    static void installStoreSubstitute(const std::string& storeName, engine::Runtime* runtime,
                                       engine::Store& store);

    /// Selects and initialises the adapter. Several store flags, none, or no adapter stop with an
    /// AssertionError.
    void init();
    void loadOnlineProducts(const std::vector<std::string>& productIds);
    /// The online product list (store id to product record), or null before the first answer.
    const engine::TablePtr& getOnlineProductsList() const { return onlineProductList_; }
    void purchaseProductById(const std::string& productId, bool isSubscription = false);
    void restorePurchases();
    bool isIAPEnabled() const;
    void consumePurchase(const std::string& productId);
    void setLogAsRestore(bool flag) { logAsRestore_ = flag; }
    bool logAsRestore() const { return logAsRestore_; }
    /// Price and currency code of a store id, each absent when the list does not give it.
    std::pair<std::optional<double>, std::optional<std::string>> getPriceInfo(const std::string& productId);

    /// The adapter chosen by the last init (null before).
    const std::shared_ptr<StoreModule>& adapter() const { return adapter_; }
    /// Whether the purchase with this store identifier was handled already.
    bool wasHandled(const std::string& identifier) const { return handled_.count(identifier) != 0; }

    /// The shop's last request id, read when a purchase is logged (the shop installs it).
    void setLastRequestIdSource(std::function<std::optional<std::string>()> source) {
        lastRequestId_ = std::move(source);
    }

    /// Handles one reported transaction event (the adapters' transaction callback).
    void onTransaction(const engine::TablePtr& event);

private:
    void logPurchase(const std::string& productId, bool isRestore);
    void logRevenue(const std::string& productId, const engine::TablePtr& parameters);
    void showAlert(const std::string& titleKey, const std::string& message);
    void completePurchase(const engine::TablePtr& transaction, const std::string& identifier);
    void loadHandled();
    engine::TablePtr handledDocument() const;
    bool saveHandled();

    std::shared_ptr<StoreModule> adapter_;
    std::string currentStore_;
    bool logAsRestore_ = false;
    bool loading_ = false;
    engine::TablePtr onlineProductList_;
    std::set<std::string> handled_;
    std::vector<std::string> handledOrder_;
    std::function<std::optional<std::string>()> lastRequestId_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The global `QVShopTransaction`.
inline QVShopTransactionModule& QVShopTransaction() {
    return QVShopTransactionModule::shared();
}

} // namespace qv
