/*
 * Carries store calls and their answers as named runtime events. IAPWrapper sends the call events
 * and passes the answer events to two callbacks, which it keeps in shared slots. The listeners put
 * on the runtime hold those slots weakly. installStoreSubstitute registers the opposite end: it
 * hears the call events, drives the engine store and dispatches the answer events. init must come
 * before loadProducts, since it is init that registers the listener for product answers.
 */
#include "qvlibrary/QVNatives/QVWindowsPhoneIAP.hpp"

#include "engine/core/Events.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/Store.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "qvlibrary/QVTimer.hpp"

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace qv {

namespace {
// Without a current runtime the event is dropped and a default Value comes back, so callers need
// no check of their own.
Value dispatch(const std::string& name, std::initializer_list<std::pair<Value, Value>> fields = {}) {
    auto* runtime = engine::Runtime::currentOrNull();
    if (!runtime) return {};
    return runtime->dispatchEvent(engine::makeEvent(name, fields));
}
// Gives null when a listener is called without arguments, so each caller tests the result before
// reading fields.
TablePtr eventArg(const engine::Args& args) {
    return args.empty() ? nullptr : args[0].tableOr();
}
} // namespace

void IAPWrapper::stopListening() {
    // Only the current runtime can still hold the listeners of an earlier init.
    if (runtime_ && runtime_ == engine::Runtime::currentOrNull()) {
        // Removal passes the same Values that init registered; they are kept as members for this.
        runtime_->removeEventListener("WP8IAP-transactionEvent", transactionListener_);
        runtime_->removeEventListener("WP8IAP-loadedProductsEvent", productsEventListener_);
    }
    runtime_ = nullptr;
}

Value IAPWrapper::init(const std::string&, StoreTransactionCallback transactionCallback) {
    *callback_ = std::move(transactionCallback);
    // Must run before the listener members are overwritten below, or the earlier listeners could
    // no longer be named for removal.
    stopListening();
    if (auto* runtime = engine::Runtime::currentOrNull()) {
        // The runtime may keep a listener longer than this object lives. With weak references a
        // late event then finds nothing to lock and is ignored.
        std::weak_ptr<StoreTransactionCallback> callback = callback_;
        std::weak_ptr<StoreProductsListener> products = productsListener_;
        transactionListener_ = Value([callback](const engine::Args& args) -> engine::Args {
            auto c = callback.lock();
            // The callback receives the whole event table, not only its transaction field.
            if (c && *c && eventArg(args)) (*c)(eventArg(args));
            return {};
        });
        productsEventListener_ = Value([products](const engine::Args& args) -> engine::Args {
            auto l = products.lock();
            if (l && *l && eventArg(args)) (*l)(eventArg(args));
            return {};
        });
        runtime->addEventListener("WP8IAP-transactionEvent", transactionListener_);
        runtime->addEventListener("WP8IAP-loadedProductsEvent", productsEventListener_);
        runtime_ = runtime;
    }
    // Sent only after both listeners are in place, so an answer dispatched during this very call
    // is still heard.
    return dispatch("WP8IAP-callInitStore");
}

// The slot's content is replaced, not the slot, so the listener made by init sees the new
// callback. An answer to an earlier request that arrives late goes to the newest listener.
void IAPWrapper::loadProducts(const std::vector<std::string>&, StoreProductsListener listener) {
    *productsListener_ = std::move(listener);
    dispatch("WP8IAP-callLoadOnlineProducts");
}

void IAPWrapper::purchase(const std::vector<std::string>& productIds) {
    for (const auto& id : productIds) {
        // The id is captured by copy because the caller's list may be gone when the timer fires.
        // Ids "a" and "b" give two events with one productId each; an empty list gives none.
        QVTimer::start(0, Value([id](const engine::Args&) -> engine::Args {
                           dispatch("WP8IAP-callPurchaseProduct", {{"productId", id}});
                           return {};
                       }));
    }
}

void IAPWrapper::restore() {
    QVTimer::start(0, Value([](const engine::Args&) -> engine::Args {
                       dispatch("WP8IAP-callRestorePurchases");
                       return {};
                   }));
}

// A null transaction still sends the event, with a nil productId.
void IAPWrapper::finishTransaction(const TablePtr& transaction) {
    dispatch("WP8IAP-callFinishTransaction",
             {{"productId", transaction ? transaction->get("productIdentifier") : Value()}});
}

QVWindowsPhoneIAP& QVWindowsPhoneIAP::shared() {
    static QVWindowsPhoneIAP adapter;
    return adapter;
}

// The listeners keep raw pointers to both arguments, so the store must stay alive for as long as
// the runtime can deliver these events.
void QVWindowsPhoneIAP::installStoreSubstitute(engine::Runtime& runtime, engine::Store& store) {
    engine::Store* s = &store;
    engine::Runtime* rt = &runtime;
    runtime.addEventListener(
        "WP8IAP-callInitStore", Value([s, rt](const engine::Args&) -> engine::Args {
            s->init("microsoft", Value([rt](const engine::Args& a) -> engine::Args {
                        if (auto event = eventArg(a))
                            rt->dispatchEvent(engine::makeEvent(
                                "WP8IAP-transactionEvent", {{"transaction", event->get("transaction")}}));
                        return {};
                    }));
            return {Value(true)};
        }));
    runtime.addEventListener(
        "WP8IAP-callLoadOnlineProducts", Value([s, rt](const engine::Args&) -> engine::Args {
            s->loadProducts(
                QVProducts().getIAPProductsList(), Value([rt](const engine::Args& a) -> engine::Args {
                    if (auto event = eventArg(a))
                        rt->dispatchEvent(engine::makeEvent("WP8IAP-loadedProductsEvent",
                                                            {{"products", event->get("products")}}));
                    return {};
                }));
            return {};
        }));
    runtime.addEventListener("WP8IAP-callPurchaseProduct",
                             Value([s](const engine::Args& args) -> engine::Args {
                                 // The type is checked before asString; an event without a text
                                 // productId buys nothing.
                                 if (auto event = eventArg(args); event && event->get("productId").isString())
                                     s->purchase({event->get("productId").asString()});
                                 return {};
                             }));
    runtime.addEventListener("WP8IAP-callRestorePurchases", Value([s](const engine::Args&) -> engine::Args {
                                 s->restore();
                                 return {};
                             }));
    runtime.addEventListener(
        "WP8IAP-callFinishTransaction", Value([s](const engine::Args& args) -> engine::Args {
            // Restores the field name that finishTransaction changed: productIdentifier "coins"
            // travels as productId "coins" and reaches the store as productIdentifier "coins"
            // again.
            if (auto event = eventArg(args))
                s->finishTransaction(Table::of({{"productIdentifier", event->get("productId")}}));
            return {};
        }));
}

namespace {

// The adapter registers under its store's name when the program starts; its unit is linked whole
// (the store adapters' family is an object library), so the registration is never dropped.
[[maybe_unused]] const bool registeredAsStoreAdapter = [] {
    // Runs during static initialisation, yet the adapter itself is built only when the first
    // function is called.
    QVShopTransactionModule::registerStoreAdapter(
        "microsoft", []() -> StoreModule& { return QVWindowsPhoneIAP::shared(); },
        [](engine::Runtime* runtime, engine::Store& store) {
            if (runtime) QVWindowsPhoneIAP::installStoreSubstitute(*runtime, store);
        });
    return true;
}();

} // namespace

} // namespace qv
