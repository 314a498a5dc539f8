/*
 * Imitates a store without any payment: products, purchases and restores are answered from timers,
 * and a native alert asks the user to confirm a purchase. init sets the callback that receives the
 * transactions, so it comes first. loadProducts fills known_, which restore walks, so a restore
 * before any products are loaded reports nothing. Bought identifiers are kept in memory in
 * purchases_.
 */
#include "qvlibrary/QVPluginWrappers/QVDummyStore.hpp"

#include "engine/core/Events.hpp"
#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVProducts.hpp"

#include <cstdio>

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace qv {

namespace {
std::string localDateTime() {
    return engine::wallclock::format("%Y-%m-%d %H:%M:%S", engine::wallclock::osTime());
}

void dispatchSystem(const char* type) {
    // Without a running runtime the event is dropped.
    if (auto* runtime = engine::Runtime::currentOrNull()) runtime->injectSystem(type);
}
} // namespace

QVDummyStore& QVDummyStore::shared() {
    static QVDummyStore store;
    return store;
}

bool QVDummyStore::canMakePurchases() const {
    return configQV().debug && QVStore().dummystore;
}

Value QVDummyStore::init(const std::string&, StoreTransactionCallback transactionCallback) {
    engine::log::warning("WARNING: using QVDummyStore");
    // purchases_ is not cleared, so after a new init and product load a restore still reports the
    // identifiers of earlier purchases.
    known_.clear();
    callback_ = std::move(transactionCallback);
    return Value(true);
}

void QVDummyStore::later(double delay, std::function<void()> action) {
    // The random part imitates a varying response time: a delay of 2000 fires after 2250 to 2750
    // ms, a delay of 0 after 250 to 750 ms. Even a zero delay therefore answers after the caller
    // has returned.
    const double total = delay + static_cast<double>(randomInteger(250, 750));
    startTimer(total, Value([action = std::move(action)](const engine::Args&) -> engine::Args {
                   action();
                   return {};
               }));
}

std::string QVDummyStore::newIdentifier() {
    char buffer[64];
    // The counter keeps identifiers of one store object distinct even if the random part repeats.
    // The longest text is 6 + 12 + 1 + 20 = 39 characters, which fits the buffer.
    std::snprintf(buffer, sizeof buffer, "dummy.%lld.%llu", randomInteger(0, 999999999999LL), ++counter_);
    return buffer;
}

void QVDummyStore::loadProducts(const std::vector<std::string>& productIds, StoreProductsListener listener) {
    // The action holds `this`, so the store must outlive the timer; the one from shared() lives
    // until the program ends.
    later(2000, [this, productIds, listener] {
        for (const auto& id : productIds) {
            // Ids the product list does not know are skipped and get no entry in the answer.
            if (TablePtr product = QVProducts().getProductForId(id))
                known_[id] = product->get("consumable").truthy();
        }
        auto products = Table::make();
        // known_ grows over calls until the next init, so the answer also lists products asked for
        // earlier. They all carry the same price, where 12340000 is 12.34 times one million.
        for (const auto& [id, consumable] : known_) {
            char title[256];
            std::snprintf(title, sizeof title, "Product '%s'", id.c_str());
            products->push(Value(Table::of({{"title", title},
                                            {"description", "N/A"},
                                            {"price", 12.34},
                                            {"priceLocale", "currency=BRL"},
                                            {"priceCurrencyCode", "BRL"},
                                            {"priceAmountMicros", 12340000},
                                            {"localizedPrice", "R$ 12,34"},
                                            {"productIdentifier", id}})));
        }
        if (listener) listener(engine::makeEvent("productList", {{"products", Value(products)}}));
    });
}

void QVDummyStore::report(const std::string& state, const std::string& productId,
                          const std::string& identifier) {
    auto transaction = Table::of({{"state", state},
                                  {"productIdentifier", productId},
                                  {"date", localDateTime()},
                                  {"originalJson", "{}"}});
    // A cancelled purchase passes an empty identifier, so its transaction has no `identifier` key
    // at all.
    if (!identifier.empty()) transaction->set("identifier", identifier);
    if (callback_) callback_(engine::makeEvent("storeTransaction", {{"transaction", Value(transaction)}}));
}

void QVDummyStore::purchase(const std::vector<std::string>& productIds) {
    // The code below takes only the first id, and front() needs a list that is not empty.
    assertThat(productIds.size() == 1, "ERROR : QVDummyStore : purchase - expected exactly one product id");
    const std::string id = productIds.front();
    later(0, [this, id] {
        // Suspend goes out before the alert and resume before the report, so the transaction
        // callback runs once the application counts as active again.
        dispatchSystem("applicationSuspend");
        engine::NativeDialogs::shared().showAlert(
            "QVDummyStore", "Confirm purchase for '" + id + "'", {"Buy", "Cancel"},
            Value([this, id](const engine::Args& args) -> engine::Args {
                const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
                // Button indexes start at 1, so 1 is "Buy" and 2 is "Cancel". Any other action, a
                // missing index (read as 0) or an answer that is no table counts as cancelled.
                const bool bought = event && event->get("action").stringOr("") == "clicked" &&
                                    event->get("index").numberOr(0) == 1;
                dispatchSystem("applicationResume");
                if (bought) {
                    const std::string identifier = newIdentifier();
                    // Buying the same product again overwrites the identifier, so a restore
                    // reports the latest one.
                    purchases_[id] = identifier;
                    report("purchased", id, identifier);
                } else {
                    report("cancelled", id, "");
                }
                return {};
            }));
    });
}

void QVDummyStore::restore() {
    later(0, [this] {
        for (const auto& [id, consumable] : known_) {
            // Consumable products are used up and are not restored.
            if (consumable) continue;
            auto it = purchases_.find(id);
            // A product without a stored purchase is reported too, under a new identifier that is
            // not kept, so the next restore gives it another one.
            report("restored", id, it != purchases_.end() ? it->second : newIdentifier());
        }
    });
}

namespace {

// The adapter registers under its store's name when the program starts; its unit is linked whole
// (the store adapters' family is an object library), so the registration is never dropped.
[[maybe_unused]] const bool registeredAsStoreAdapter = [] {
    // Registers a function and not the store itself, so the store is first built when someone asks
    // for it.
    QVShopTransactionModule::registerStoreAdapter(
        "dummy", []() -> StoreModule& { return QVDummyStore::shared(); });
    return true;
}();

} // namespace

} // namespace qv
