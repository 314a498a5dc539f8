#pragma once
// The Amazon in-app purchase store adapter, over the maker's native plug-in "QVNAmazonIAP"
// (operations init(purchaseCallback), loadItems(ids, callback), purchase(id), restore()). Without
// the plug-in the adapter warns once, cannot make purchases and does nothing.
//
// A desktop has no such plug-in: makeStoreSubstitute gives one over the engine's store
// substitute, and registerStoreSubstitute registers it under the plug-in's name.

#include "qvlibrary/QVShopTransaction.hpp"

namespace qv {

inline constexpr const char* kAmazonPluginName = "QVNAmazonIAP";

class QVAmazonIAP : public StoreModule {
public:
    /// Over a plug-in value (a table of functions; nil: none).
    explicit QVAmazonIAP(engine::Value plugin);
    /// The program's adapter: the plug-in is looked up among the registered native plug-ins on
    /// first use.
    static QVAmazonIAP& shared();

    std::string name() const override { return "QVAmazonIAP"; }
    bool canMakePurchases() const override { return plugin_.isTable(); }
    engine::Value init(const std::string& currentStore,
                       StoreTransactionCallback transactionCallback) override;
    void loadProducts(const std::vector<std::string>& productIds, StoreProductsListener listener) override;
    /// Buys the last id of the list.
    void purchase(const std::vector<std::string>& productIds) override;
    void restore() override;
    void finishTransaction(const engine::TablePtr&) override {}

    /// The transaction event of a plug-in purchase event {requestId, userId, purchaseToken,
    /// prodId, status}.
    static engine::TablePtr transactionEventOf(const engine::TablePtr& purchaseEvent);

    /// A "QVNAmazonIAP" plug-in over the engine's store.
    static engine::Value makeStoreSubstitute(engine::Store& store);
    static void registerStoreSubstitute(engine::Store& store);

private:
    engine::Value call(const char* operation, const engine::Args& args) const;

    engine::Value plugin_;
    std::shared_ptr<StoreTransactionCallback> listener_ = std::make_shared<StoreTransactionCallback>();
    std::shared_ptr<StoreProductsListener> productsListener_ = std::make_shared<StoreProductsListener>();
    engine::Value purchaseCallback_;
};

} // namespace qv
