/*
 * Turns the shop's store calls into calls on a plug-in table, and the plug-in's purchase events
 * back into storeTransaction events. The shared adapter looks its plug-in up once, on first use,
 * so a substitute has to be registered before that. init stores the listener and hands the plug-in
 * the callback through which purchase events arrive. The substitute table offers the same
 * operations over the engine's store, so its transactions pass through the same conversion.
 */
#include "qvlibrary/QVNatives/QVAmazonIAP.hpp"

#include "engine/core/Events.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/Plugins.hpp"
#include "engine/services/Store.hpp"

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace qv {

namespace {
// Gives nil both when the plug-in is not registered and when it does not load as a table, each
// with its own warning. The rest of the adapter then needs only the one test plugin_.isTable().
Value lookUpPlugin() {
    if (!engine::plugins::isRegistered(kAmazonPluginName)) {
        engine::log::warning(std::string("WARNING: QVAmazonIAP - native plugin ") + kAmazonPluginName +
                             " not found");
        return {};
    }
    std::string error;
    auto plugin = engine::plugins::load(kAmazonPluginName, &error);
    if (!plugin || !plugin->isTable()) {
        engine::log::warning(std::string("WARNING: QVAmazonIAP - native plugin ") + kAmazonPluginName +
                             " not loaded: " + error);
        return {};
    }
    return *plugin;
}

TablePtr tableArg(const engine::Args& args, std::size_t i) {
    return args.size() > i ? args[i].tableOr() : nullptr;
}
} // namespace

// The callback is built once and handed over by init. It holds the listener weakly, because the
// plug-in may keep the callback longer than the adapter lives; an event that comes after that, or
// before init has set a listener, is dropped.
QVAmazonIAP::QVAmazonIAP(Value plugin) : plugin_(std::move(plugin)) {
    std::weak_ptr<StoreTransactionCallback> listener = listener_;
    purchaseCallback_ = Value([listener](const engine::Args& args) -> engine::Args {
        auto l = listener.lock();
        TablePtr event = tableArg(args, 0);
        if (l && *l && event) (*l)(transactionEventOf(event));
        return {};
    });
}

QVAmazonIAP& QVAmazonIAP::shared() {
    static QVAmazonIAP adapter(lookUpPlugin());
    return adapter;
}

// Nil when there is no plug-in or it lacks the operation, which is why restore can call without a
// test of its own.
Value QVAmazonIAP::call(const char* operation, const engine::Args& args) const {
    if (!plugin_.isTable()) return {};
    const Value f = plugin_.asTable()->get(operation);
    if (!f.isFunction()) return {};
    return f.call1(args);
}

// purchaseEvent must not be null; the purchase callback checks that first. For example, status
// SUCCESSFUL with purchaseToken t1 and prodId coins becomes state purchased, productIdentifier
// coins and identifier t1, while ALREADY_ENTITLED gives purchased without an identifier.
TablePtr QVAmazonIAP::transactionEventOf(const TablePtr& purchaseEvent) {
    const std::string status = purchaseEvent->get("status").stringOr("");
    auto transaction = Table::of({{"requestId", purchaseEvent->get("requestId")},
                                  {"userId", purchaseEvent->get("userId")},
                                  {"purchaseToken", purchaseEvent->get("purchaseToken")},
                                  {"productIdentifier", purchaseEvent->get("prodId")}});
    if (status == "SUCCESSFUL" || status == "ALREADY_ENTITLED") {
        transaction->set("state", "purchased");
        // A new purchase is told apart by its receipt; an entitlement reported again is the
        // store's restore and keeps the shop's rule for restores.
        if (status == "SUCCESSFUL" && purchaseEvent->get("purchaseToken").isString())
            transaction->set("identifier", purchaseEvent->get("purchaseToken"));
    } else {
        // Every other status ends here, a missing one included, since it was read as empty text.
        transaction->set("state", "cancelled");
    }
    return engine::makeEvent("storeTransaction", {{"transaction", Value(transaction)}});
}

// The listener is stored before the plug-in is called, so an event raised during the plug-in's own
// init already reaches it. Gives the plug-in's answer, or nil without a plug-in.
Value QVAmazonIAP::init(const std::string& currentStore, StoreTransactionCallback transactionCallback) {
    *listener_ = std::move(transactionCallback);
    if (!plugin_.isTable()) return {};
    (void)currentStore;
    return call("init", {purchaseCallback_});
}

// One slot holds the listener, so a later call replaces it for requests still under way. Without a
// plug-in the listener is neither stored nor called.
void QVAmazonIAP::loadProducts(const std::vector<std::string>& productIds, StoreProductsListener listener) {
    if (!plugin_.isTable()) return;
    *productsListener_ = std::move(listener);
    auto ids = Table::make();
    for (const auto& id : productIds)
        ids->push(Value(id));
    std::weak_ptr<StoreProductsListener> weak = productsListener_;
    call("loadItems", {Value(ids), Value([weak](const engine::Args& args) -> engine::Args {
                           // The plug-in passes each product as an argument of its own, not as one
                           // list. Arguments that are no tables are skipped, and the listener is
                           // called even if none remain, with an empty products list.
                           auto products = Table::make();
                           for (const auto& record : args)
                               if (record.isTable()) products->push(record);
                           auto l = weak.lock();
                           if (l && *l)
                               (*l)(engine::makeEvent("productList", {{"products", Value(products)}}));
                           return {};
                       })});
}

void QVAmazonIAP::purchase(const std::vector<std::string>& productIds) {
    if (!plugin_.isTable() || productIds.empty()) return;
    call("purchase", {Value(productIds.back())});
}

void QVAmazonIAP::restore() {
    call("restore", {});
}

// The table's functions keep a plain pointer to the store, so the store must outlive the plug-in
// value and whatever holds it.
Value QVAmazonIAP::makeStoreSubstitute(engine::Store& store) {
    engine::Store* s = &store;
    auto plugin = Table::make();
    plugin->set("init", Value([s](const engine::Args& args) -> engine::Args {
                    const Value callback = args.empty() ? Value() : args[0];
                    s->init("amazon", Value([callback](const engine::Args& a) -> engine::Args {
                                const TablePtr event = tableArg(a, 0);
                                const TablePtr t = event ? event->get("transaction").tableOr() : nullptr;
                                if (!t || !callback.isFunction()) return {};
                                const std::string state = t->get("state").stringOr("");
                                // Without this early return a consumed transaction would fall
                                // through to FAILED and reach the shop as cancelled.
                                if (state == "consumed") return {};
                                // A restored transaction becomes ALREADY_ENTITLED, which
                                // transactionEventOf turns into purchased with no identifier;
                                // states other than these two become FAILED.
                                const char* status = state == "purchased"  ? "SUCCESSFUL"
                                                     : state == "restored" ? "ALREADY_ENTITLED"
                                                                           : "FAILED";
                                callback.call({Value(Table::of({{"requestId", t->get("orderId")},
                                                                {"userId", "desktop-player"},
                                                                {"purchaseToken", t->get("purchaseToken")},
                                                                {"prodId", t->get("productIdentifier")},
                                                                {"status", status}}))});
                                return {};
                            }));
                    return {Value(true)};
                }));
    plugin->set("loadItems", Value([s](const engine::Args& args) -> engine::Args {
                    std::vector<std::string> ids;
                    if (TablePtr list = tableArg(args, 0))
                        for (const auto& id : list->listValues())
                            if (id.isString()) ids.push_back(id.asString());
                    const Value callback = args.size() > 1 ? args[1] : Value();
                    s->loadProducts(ids, Value([callback](const engine::Args& a) -> engine::Args {
                                        const TablePtr event = tableArg(a, 0);
                                        const TablePtr products =
                                            event ? event->get("products").tableOr() : nullptr;
                                        // The list is spread into separate arguments, the form
                                        // loadProducts collects again; a missing list gives a call
                                        // without arguments and so an empty product list.
                                        if (callback.isFunction())
                                            callback.call(products ? products->listValues() : engine::Args{});
                                        return {};
                                    }));
                    return {};
                }));
    plugin->set("purchase", Value([s](const engine::Args& args) -> engine::Args {
                    if (!args.empty() && args[0].isString()) s->purchase({args[0].asString()});
                    return {};
                }));
    plugin->set("restore", Value([s](const engine::Args&) -> engine::Args {
                    s->restore();
                    return {};
                }));
    return Value(plugin);
}

void QVAmazonIAP::registerStoreSubstitute(engine::Store& store) {
    engine::Store* s = &store;
    engine::plugins::registerPlugin(kAmazonPluginName, [s] { return makeStoreSubstitute(*s); });
}

namespace {

// The adapter registers under its store's name when the program starts; its unit is linked whole
// (the store adapters' family is an object library), so the registration is never dropped.
[[maybe_unused]] const bool registeredAsStoreAdapter = [] {
    // The adapter is passed as a function, not as an object, so registering it needs no plug-in
    // lookup during static initialisation.
    QVShopTransactionModule::registerStoreAdapter(
        "amazon", []() -> StoreModule& { return QVAmazonIAP::shared(); },
        [](engine::Runtime*, engine::Store& store) { QVAmazonIAP::registerStoreSubstitute(store); });
    return true;
}();

} // namespace

} // namespace qv
