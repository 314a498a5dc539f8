#pragma once
// The Windows Phone store adapter, forwarding every call to the bridge's purchase module
// `IAPWrapper`, which talks to the native side through named runtime events: it dispatches
// "WP8IAP-call..." events and hears "WP8IAP-transactionEvent" and "WP8IAP-loadedProductsEvent".
//
// A desktop has no native side: installStoreSubstitute answers the bridge's events over the
// engine's store substitute.

#include "qvlibrary/QVShopTransaction.hpp"

namespace engine {
class Runtime;
}

namespace qv {

class IAPWrapper {
public:
    bool canMakePurchases() const { return true; }
    /// Listens to the bridge's two answer events on the current runtime (replacing the listeners
    /// of an earlier init, so no transaction is heard twice) and gives the answer of dispatching
    /// "WP8IAP-callInitStore".
    engine::Value init(const std::string& store, StoreTransactionCallback transactionCallback);
    /// Keeps the listener and dispatches "WP8IAP-callLoadOnlineProducts" (the native side knows the ids).
    void loadProducts(const std::vector<std::string>& productIds, StoreProductsListener listener);
    /// For every id, on a 0 ms timer, dispatches "WP8IAP-callPurchaseProduct" {productId}.
    void purchase(const std::vector<std::string>& productIds);
    /// Dispatches "WP8IAP-callRestorePurchases" on a 0 ms timer.
    void restore();
    /// Dispatches "WP8IAP-callFinishTransaction" {productId = the transaction's productIdentifier}.
    void finishTransaction(const engine::TablePtr& transaction);
    /// Does nothing.
    void consumePurchase(const std::string&) {}

private:
    void stopListening();

    std::shared_ptr<StoreTransactionCallback> callback_ = std::make_shared<StoreTransactionCallback>();
    std::shared_ptr<StoreProductsListener> productsListener_ = std::make_shared<StoreProductsListener>();
    engine::Runtime* runtime_ = nullptr;
    engine::Value transactionListener_;
    engine::Value productsEventListener_;
};

class QVWindowsPhoneIAP : public StoreModule {
public:
    static QVWindowsPhoneIAP& shared();

    std::string name() const override { return "QVWindowsPhoneIAP"; }
    bool canMakePurchases() const override { return bridge_.canMakePurchases(); }
    engine::Value init(const std::string& currentStore,
                       StoreTransactionCallback transactionCallback) override {
        return bridge_.init(currentStore, std::move(transactionCallback));
    }
    void loadProducts(const std::vector<std::string>& productIds, StoreProductsListener listener) override {
        bridge_.loadProducts(productIds, std::move(listener));
    }
    void purchase(const std::vector<std::string>& productIds) override { bridge_.purchase(productIds); }
    void restore() override { bridge_.restore(); }
    void finishTransaction(const engine::TablePtr& transaction) override {
        bridge_.finishTransaction(transaction);
    }
    bool offersConsumePurchase() const override { return true; }
    void consumePurchase(const std::string& productId) override { bridge_.consumePurchase(productId); }

    /// The native side of the bridge over the engine's store, on this runtime: answers the
    /// bridge's call events (the products asked for are the catalogue's store ids).
    static void installStoreSubstitute(engine::Runtime& runtime, engine::Store& store);

private:
    IAPWrapper bridge_;
};

} // namespace qv
