#pragma once
// The Google Play billing (version 3) store adapter, over the billing plug-in (on a desktop the
// engine's store substitute stands for it). One purchase at a time: a purchase asked while
// another is under way is dropped, and the next reported transaction, whatever its state, ends
// the busy time.

#include "qvlibrary/QVShopTransaction.hpp"

namespace qv {

class QVGoogleIAPv3 : public StoreModule {
public:
    explicit QVGoogleIAPv3(engine::Store& plugin);
    static QVGoogleIAPv3& shared();

    std::string name() const override { return "QVGoogleIAPv3"; }
    bool canMakePurchases() const override { return true; }
    engine::Value init(const std::string& currentStore,
                       StoreTransactionCallback transactionCallback) override;
    void loadProducts(const std::vector<std::string>& productIds, StoreProductsListener listener) override;
    /// A list of exactly one id (AssertionError otherwise); nothing while busy.
    void purchase(const std::vector<std::string>& productIds) override;
    bool offersPurchaseSubscription() const override { return true; }
    void purchaseSubscription(const std::vector<std::string>& productIds) override;
    void restore() override;
    void finishTransaction(const engine::TablePtr& transaction) override;
    bool offersConsumePurchase() const override { return true; }
    void consumePurchase(const std::string& productId) override;

    bool busy() const { return *busy_; }

private:
    engine::Store& plugin_;
    std::shared_ptr<bool> busy_ = std::make_shared<bool>(false);
    std::shared_ptr<StoreTransactionCallback> callback_ = std::make_shared<StoreTransactionCallback>();
    engine::Value listener_;
};

} // namespace qv
