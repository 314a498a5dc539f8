#include "engine/services/Store.hpp"

#include "engine/core/Events.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/SystemPaths.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

constexpr const char* kSettingsFile = "store-substitute.json";
constexpr const char* kOwnedFile = "store-substitute-owned.json";

std::string joinIds(const std::vector<std::string>& ids) {
    std::string out;
    for (const auto& id : ids) {
        if (!out.empty()) out += ", ";
        out += id;
    }
    return out;
}

std::optional<StoreAnswer> parseAnswer(const Value& v) {
    if (!v.isString()) return std::nullopt;
    const std::string& s = v.asString();
    if (s == "approve" || s == "purchased") return StoreAnswer::Approve;
    if (s == "cancel" || s == "cancelled") return StoreAnswer::Cancel;
    if (s == "fail" || s == "failed") return StoreAnswer::Fail;
    return std::nullopt;
}

std::string priceText(double price) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "$%.2f", price);
    return buffer;
}

} // namespace

Store::Store(std::string folder) : folder_(std::move(folder)), random_(std::random_device{}()) {}

Store& Store::shared() {
    static Store store;
    return store;
}

std::string Store::settingsPath() const {
    return services::pathInDataFolder(kSettingsFile, folder_);
}
std::string Store::ownedPath() const {
    return services::pathInDataFolder(kOwnedFile, folder_);
}

void Store::loadSettings() {
    answer_ = StoreAnswer::Approve;
    answers_.clear();
    delayMs_ = 0;
    canMakePurchases_ = true;
    errorType_ = Value();
    errorString_.clear();
    products_.clear();
    consumables_.clear();
    invalid_.clear();

    const std::string path = settingsPath();
    if (!files::exists(path)) return;
    auto text = files::readFile(path);
    auto decoded = text ? json::decode(*text) : json::DecodeResult{{}, 0, "unreadable file"};
    if (!decoded.ok() || !decoded.value.isTable()) {
        log::warning("Store: ignoring " + path + ": " + (decoded.ok() ? "not a JSON object" : decoded.error));
        return;
    }
    const TablePtr& s = decoded.value.asTable();
    if (auto a = parseAnswer(s->get("answer")))
        answer_ = *a;
    else if (s->has("answer"))
        log::warning("Store: unknown answer " + s->get("answer").toString());
    setDelay(s->get("delayMs").numberOr(0));
    canMakePurchases_ = s->get("canMakePurchases").booleanOr(true);
    errorType_ = s->get("errorType");
    errorString_ = s->get("errorString").stringOr("");
    if (auto answers = s->get("answers").tableOr()) {
        for (const auto& [id, a] : *answers) {
            if (auto parsed = parseAnswer(a); parsed && id.isString()) answers_[id.asString()] = *parsed;
        }
    }
    if (auto products = s->get("products").tableOr()) {
        for (const auto& [id, fields] : *products) {
            if (!id.isString() || !fields.isTable()) continue;
            setProduct(id.asString(), fields.asTable());
        }
    }
    if (auto list = s->get("invalidProducts").tableOr()) {
        for (const auto& id : list->listValues()) {
            if (id.isString()) invalid_.insert(id.asString());
        }
    }
}

void Store::setError(Value errorType, std::string errorString) {
    errorType_ = std::move(errorType);
    errorString_ = std::move(errorString);
}

void Store::setConsumable(const std::string& productId, bool consumable) {
    if (consumable)
        consumables_.insert(productId);
    else
        consumables_.erase(productId);
}

void Store::setProduct(const std::string& productId, const TablePtr& fields) {
    products_[productId] = fields ? fields->deepCopy() : Table::make();
    setConsumable(productId, fields && fields->get("consumable").truthy());
}

void Store::setInvalidProduct(const std::string& productId, bool invalid) {
    if (invalid)
        invalid_.insert(productId);
    else
        invalid_.erase(productId);
}

void Store::log(const std::string& call, const std::vector<std::string>& ids) {
    requests_.push_back({call, ids, now_});
    log::info("Store: " + call + (ids.empty() ? std::string() : " " + joinIds(ids)));
}

void Store::enqueue(Value listener, std::string method, TablePtr event, std::function<void()> onDeliver) {
    pending_.push_back({now_ + delayMs_, sequence_++, std::move(listener), std::move(method),
                        std::move(event), std::move(onDeliver)});
}

void Store::reportTransaction(const TablePtr& transaction, std::function<void()> onDeliver) {
    auto event = makeEvent("storeTransaction", {{"transaction", transaction}});
    enqueue(listener_, "storeTransaction", event, [this, transaction, deliver = std::move(onDeliver)] {
        if (deliver) deliver();
        reported_.push_back(transaction);
    });
}

void Store::update(double nowMs) {
    now_ = nowMs;
    // Answers queued while delivering wait for the next update, so a listener that asks again
    // cannot keep this loop going.
    const long last = sequence_;
    for (;;) {
        auto due = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->sequence >= last || it->due > nowMs) continue;
            if (due == pending_.end() || it->due < due->due ||
                (it->due == due->due && it->sequence < due->sequence))
                due = it;
        }
        if (due == pending_.end()) break;
        Pending p = std::move(*due);
        pending_.erase(due);
        if (p.onDeliver) p.onDeliver();
        if (!p.listener.isNil()) callListener(p.listener, p.listenerMethod, p.event);
    }
}

void Store::init(const std::string& storeName, Value listener) {
    loadSettings();
    loadOwned();
    storeName_ = storeName;
    listener_ = std::move(listener);
    initialised_ = true;
    log("init", {storeName});
}

bool Store::canMakePurchases() const {
    return initialised_ && canMakePurchases_;
}

bool Store::isConsumable(const std::string& productId) const {
    return consumables_.count(productId) > 0;
}

TablePtr Store::productRecord(const std::string& productId) const {
    auto record = Table::of({{"productIdentifier", productId},
                             {"title", productId},
                             {"description", ""},
                             {"price", 0.99},
                             {"localizedPrice", priceText(0.99)},
                             {"priceLocale", "en_US@currency=USD"},
                             {"priceCurrencyCode", "USD"},
                             {"priceAmountMicros", 990000}});
    if (auto it = products_.find(productId); it != products_.end()) {
        const TablePtr& fields = it->second;
        for (const auto& [key, value] : *fields) {
            if (key == Value("consumable")) continue;
            record->set(key, value);
        }
        if (fields->get("price").isNumber()) {
            double price = fields->get("price").asNumber();
            if (!fields->has("localizedPrice")) record->set("localizedPrice", priceText(price));
            if (!fields->has("priceAmountMicros")) record->set("priceAmountMicros", std::round(price * 1e6));
        }
        record->set("productIdentifier", productId);
    }
    return record;
}

void Store::loadProducts(const std::vector<std::string>& productIds, Value listener) {
    log("loadProducts", productIds);
    auto products = Table::make();
    auto invalid = Table::make();
    for (const auto& id : productIds) {
        if (invalid_.count(id))
            invalid->push(id);
        else
            products->push(productRecord(id));
    }
    enqueue(
        std::move(listener), "productList",
        makeEvent("productList", {{"products", products}, {"invalidProducts", invalid}, {"isError", false}}));
}

std::string Store::newIdentifier() {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "order.%016llx.%llu", static_cast<unsigned long long>(random_()),
                  ++counter_);
    return buffer;
}

std::string Store::newToken() {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%016llx%016llx", static_cast<unsigned long long>(random_()),
                  static_cast<unsigned long long>(random_()));
    return buffer;
}

void Store::purchase(const std::vector<std::string>& productIds) {
    log("purchase", productIds);
    for (const auto& id : productIds)
        purchaseOne(id, false);
}

void Store::purchaseSubscription(const std::vector<std::string>& productIds) {
    log("purchaseSubscription", productIds);
    for (const auto& id : productIds)
        purchaseOne(id, true);
}

void Store::purchaseOne(const std::string& productId, bool subscription) {
    if (!initialised_) {
        log::warning("Store: purchase of " + productId + " before init; ignored");
        return;
    }
    auto transaction = Table::of({{"productIdentifier", productId},
                                  {"date", services::isoUtc(services::systemEpochSeconds())},
                                  {"isError", false}});
    if (subscription) transaction->set("isSubscription", true);

    auto failWith = [&](Value type, const std::string& text) {
        transaction->set("state", "failed");
        transaction->set("isError", true);
        transaction->set("errorType", std::move(type));
        transaction->set("errorString", text);
        reportTransaction(transaction);
    };

    if (!canMakePurchases_) return failWith(3, "Purchases are not allowed on this device.");
    if (invalid_.count(productId)) return failWith(4, "The product is not available.");

    StoreAnswer answer = answer_;
    if (auto it = answers_.find(productId); it != answers_.end()) answer = it->second;
    if (answer == StoreAnswer::Cancel) {
        transaction->set("state", "cancelled");
        transaction->set("errorType", -1005);
        transaction->set("errorString", "The purchase was cancelled by the player.");
        return reportTransaction(transaction);
    }
    if (answer == StoreAnswer::Fail) {
        return failWith(errorType_.isNil() ? Value(6) : errorType_,
                        errorString_.empty() ? "The purchase could not be completed." : errorString_);
    }

    loadOwned();
    const bool consumable = isConsumable(productId);
    if (!consumable && owned_.count(productId) && storeName_ == "google") {
        // The billing service refuses to sell a one-time product twice.
        return failWith(7, "The item is already owned.");
    }
    Owned purchase{newIdentifier(), newToken(), transaction->get("date").asString()};
    transaction->set("state", "purchased");
    transaction->set("identifier", purchase.identifier);
    transaction->set("orderId", purchase.identifier);
    transaction->set("purchaseToken", purchase.purchaseToken);
    auto details = Table::of({{"orderId", purchase.identifier},
                              {"productId", productId},
                              {"purchaseToken", purchase.purchaseToken},
                              {"purchaseState", 0}});
    std::string originalJson = json::encode(details, {-1, true}).value_or("{}");
    transaction->set("originalJson", originalJson);
    transaction->set("receipt", services::base64Encode(originalJson));
    reportTransaction(transaction, [this, productId, consumable, purchase] {
        if (consumable) {
            unconsumed_[productId] = purchase;
        } else {
            owned_[productId] = purchase;
            saveOwned();
        }
    });
}

void Store::restore() {
    log("restore", {});
    if (!initialised_) {
        log::warning("Store: restore before init; ignored");
        return;
    }
    if (!canMakePurchases_) {
        reportTransaction(Table::of({{"state", "failed"},
                                     {"isError", true},
                                     {"errorType", 3},
                                     {"errorString", "Purchases are not allowed on this device."}}));
        return;
    }
    loadOwned();
    for (const auto& [id, purchase] : owned_) {
        auto details = Table::of({{"orderId", purchase.identifier},
                                  {"productId", id},
                                  {"purchaseToken", purchase.purchaseToken},
                                  {"purchaseState", 0}});
        std::string originalJson = json::encode(details, {-1, true}).value_or("{}");
        reportTransaction(Table::of({{"state", "restored"},
                                     {"productIdentifier", id},
                                     {"identifier", purchase.identifier},
                                     {"originalIdentifier", purchase.identifier},
                                     {"orderId", purchase.identifier},
                                     {"purchaseToken", purchase.purchaseToken},
                                     {"date", services::isoUtc(services::systemEpochSeconds())},
                                     {"originalDate", purchase.date},
                                     {"originalJson", originalJson},
                                     {"receipt", services::base64Encode(originalJson)},
                                     {"isError", false}}));
    }
}

void Store::finishTransaction(const TablePtr& transaction) {
    std::string id = transaction ? transaction->get("identifier").stringOr("") : "";
    std::string product = transaction ? transaction->get("productIdentifier").stringOr("") : "";
    log("finishTransaction", {product});
    finished_.push_back(id);
}

void Store::consumePurchase(const std::vector<std::string>& productIds) {
    log("consumePurchase", productIds);
    for (const auto& id : productIds) {
        auto transaction = Table::of({{"state", "consumed"}, {"productIdentifier", id}, {"isError", false}});
        if (auto it = unconsumed_.find(id); it != unconsumed_.end()) {
            transaction->set("identifier", it->second.identifier);
            transaction->set("purchaseToken", it->second.purchaseToken);
        }
        reportTransaction(transaction, [this, id] { unconsumed_.erase(id); });
    }
}

std::vector<std::string> Store::ownedProducts() const {
    std::vector<std::string> out;
    for (const auto& [id, p] : owned_)
        out.push_back(id);
    return out;
}

void Store::loadOwned() {
    if (ownedLoaded_) return;
    ownedLoaded_ = true;
    owned_.clear();
    const std::string path = ownedPath();
    if (!files::exists(path)) return;
    auto text = files::readFile(path);
    auto decoded = text ? json::decode(*text) : json::DecodeResult{{}, 0, "unreadable file"};
    TablePtr owned =
        decoded.ok() && decoded.value.isTable() ? decoded.value.asTable()->get("owned").tableOr() : nullptr;
    if (!owned) {
        log::warning("Store: ignoring the owned products in " + path);
        return;
    }
    for (const auto& [id, entry] : *owned) {
        if (!id.isString() || !entry.isTable()) continue;
        const TablePtr& e = entry.asTable();
        owned_[id.asString()] = {e->get("identifier").stringOr(""), e->get("purchaseToken").stringOr(""),
                                 e->get("date").stringOr("")};
    }
}

void Store::saveOwned() const {
    auto owned = Table::make();
    for (const auto& [id, p] : owned_) {
        owned->set(
            id,
            Table::of({{"identifier", p.identifier}, {"purchaseToken", p.purchaseToken}, {"date", p.date}}));
    }
    auto text = json::encode(Table::of({{"owned", owned}}), {2, true});
    if (!text || !files::writeFile(ownedPath(), *text)) {
        log::warning("Store: could not save the owned products to " + ownedPath());
    }
}

} // namespace engine
