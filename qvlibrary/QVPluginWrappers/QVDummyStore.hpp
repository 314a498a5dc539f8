#pragma once
// The debug store: a store simulated with alerts and made-up prices, chosen only when `debug` of
// configQV and `dummystore` of QVStore are both set. Every answer comes on an engine timer after
// its delay plus 250 to 750 ms. A purchase suspends the program, asks "Buy" or "Cancel" in an
// alert, resumes it and reports "purchased" (with a new unique identifier) or "cancelled".

#include "qvlibrary/QVShopTransaction.hpp"

#include <map>
#include <string>

namespace qv {

class QVDummyStore : public StoreModule, public TimerControls {
public:
    QVDummyStore() = default;
    static QVDummyStore& shared();

    std::string name() const override { return "QVDummyStore"; }
    bool canMakePurchases() const override;
    /// Prints "WARNING: using QVDummyStore", forgets the known products, keeps the callback.
    engine::Value init(const std::string& currentStore,
                       StoreTransactionCallback transactionCallback) override;
    void loadProducts(const std::vector<std::string>& productIds, StoreProductsListener listener) override;
    /// A list of exactly one id (AssertionError otherwise).
    void purchase(const std::vector<std::string>& productIds) override;
    /// Re-reports the known one-time products as "restored".
    void restore() override;
    void finishTransaction(const engine::TablePtr&) override {}

    /// Store id to consumable flag of every product loaded since init.
    const std::map<std::string, bool>& knownProducts() const { return known_; }

private:
    void later(double delay, std::function<void()> action);
    void report(const std::string& state, const std::string& productId, const std::string& identifier);
    std::string newIdentifier();

    StoreTransactionCallback callback_;
    std::map<std::string, bool> known_;
    std::map<std::string, std::string> purchases_;
    unsigned long long counter_ = 0;
};

} // namespace qv
