/*
 * Passes the store module's calls on to the engine's billing plug-in and brings its reported
 * transactions back. The listener made in the constructor and the purchase methods share a busy
 * flag: a purchase raises it and the listener lowers it. init has to run before a purchase,
 * because it is what hands that listener to the plug-in.
 */
#include "qvlibrary/QVPluginWrappers/QVGoogleIAPv3.hpp"

#include "engine/services/Store.hpp"
#include "qvlibrary/QVAssert.hpp"

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace qv {

QVGoogleIAPv3::QVGoogleIAPv3(engine::Store& plugin) : plugin_(plugin) {
    // The plug-in keeps this one listener; init only replaces what it passes transactions on to.
    std::weak_ptr<bool> busy = busy_;
    // The listener holds weak pointers, so a report that comes after the adapter is gone finds
    // them expired and does nothing.
    std::weak_ptr<StoreTransactionCallback> callback = callback_;
    listener_ = Value([busy, callback](const engine::Args& args) -> engine::Args {
        // The flag falls before the callback runs, so the callback can start the next purchase
        // itself.
        if (auto b = busy.lock()) *b = false;
        auto c = callback.lock();
        TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        if (c && *c && event) (*c)(event);
        return {};
    });
}

QVGoogleIAPv3& QVGoogleIAPv3::shared() {
    static QVGoogleIAPv3 adapter(engine::Store::shared());
    return adapter;
}

Value QVGoogleIAPv3::init(const std::string& currentStore, StoreTransactionCallback transactionCallback) {
    *callback_ = std::move(transactionCallback);
    // The callback is stored first, so a transaction reported during this call already reaches the
    // new one.
    plugin_.init(currentStore, listener_);
    return Value(true);
}

void QVGoogleIAPv3::loadProducts(const std::vector<std::string>& productIds, StoreProductsListener listener) {
    plugin_.loadProducts(productIds, Value([listener](const engine::Args& args) -> engine::Args {
                             if (listener)
                                 listener(args.empty() ? Table::make() : args[0].tableOr(Table::make()));
                             return {};
                         }));
}

void QVGoogleIAPv3::purchase(const std::vector<std::string>& productIds) {
    if (*busy_) return;
    // The check stands before the flag is raised: a list of two ids raises the error and leaves
    // the adapter free for the next purchase.
    assertThat(productIds.size() == 1, "ERROR : QVGoogleIAPv3 : purchase - expected exactly one product id");
    *busy_ = true;
    plugin_.purchase(productIds);
}

void QVGoogleIAPv3::purchaseSubscription(const std::vector<std::string>& productIds) {
    // Subscriptions share the flag with one-time purchases, so neither kind starts while the other
    // is under way.
    if (*busy_) return;
    assertThat(productIds.size() == 1,
               "ERROR : QVGoogleIAPv3 : purchaseSubscription - expected exactly one product id");
    *busy_ = true;
    plugin_.purchaseSubscription(productIds);
}

void QVGoogleIAPv3::restore() {
    plugin_.restore();
}

void QVGoogleIAPv3::finishTransaction(const TablePtr& transaction) {
    plugin_.finishTransaction(transaction);
}

void QVGoogleIAPv3::consumePurchase(const std::string& productId) {
    plugin_.consumePurchase({productId});
}

namespace {

// The adapter registers under its store's name when the program starts; its unit is linked whole
// (the store adapters' family is an object library), so the registration is never dropped.
[[maybe_unused]] const bool registeredAsStoreAdapter = [] {
    // A function is registered instead of the adapter, so registering does not itself need the
    // adapter built.
    QVShopTransactionModule::registerStoreAdapter(
        "google", []() -> StoreModule& { return QVGoogleIAPv3::shared(); });
    return true;
}();

} // namespace

} // namespace qv
