#pragma once
// The store's in-app purchases on a desktop: a substitute with the interface of a device's store
// service. It approves every purchase by default; the settings file "store-substitute.json" in the
// data folder, or the setters below, make it cancel, fail or answer slowly. Every call is logged
// and kept in requests(), and every answer arrives on the event thread from update(now), which the
// runtime calls each frame with the engine clock; an answer is never given inside the call that
// asked for it.
//
// Listing for tests and the scenario runner: Store::requests() and Store::transactions() here.
//
// Settings file (every key optional):
//   { "answer": "approve" | "cancel" | "fail",  "delayMs": 0,  "canMakePurchases": true,
//     "errorType": 6, "errorString": "...",      (the error of a failed purchase)
//     "answers": { "<product id>": "cancel" },   (per-product answer, wins over "answer")
//     "products": { "<product id>": { "title": "...", "price": 1.99, "localizedPrice": "$1.99",
//                                     "consumable": true, ... } },
//     "invalidProducts": [ "<product id>" ] }   (ids the store does not know)
//
// Transactions are the event {name = "storeTransaction", transaction = {...}} with the fields
// state ("purchased", "restored", "cancelled", "failed", "consumed"), productIdentifier,
// identifier (unique per purchase: the order id; a restore reports the purchase's own identifier,
// so a grant can be made at most once per identifier), orderId, purchaseToken, receipt, date,
// originalJson, isError, errorType and errorString (failures and cancellations).

#include "engine/core/Value.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

enum class StoreAnswer { Approve, Cancel, Fail };

/// One call made to the store, as logged.
struct StoreRequest {
    std::string call;             // "init", "loadProducts", "purchase", "restore", ...
    std::vector<std::string> ids; // the product ids of the call
    double time = 0;              // engine time (ms) of the call
};

class Store {
public:
    /// `folder` holds the settings and the owned-products file; empty means the data folder.
    explicit Store(std::string folder = {});

    /// The store of the program (the substitute the game's store adapters talk to).
    static Store& shared();

    /// Reads "store-substitute.json" again (missing: defaults; malformed: a warning and defaults).
    void loadSettings();

    // The store service's interface.
    /// Keeps `listener` (a function, or a table with a "storeTransaction" method) for every
    /// transaction; `storeName` is "apple", "google", "amazon" or "microsoft".
    void init(const std::string& storeName, Value listener);
    bool isActive() const { return initialised_; }
    bool canMakePurchases() const;
    /// Answers `listener` once with {name = "productList", products = {...}, invalidProducts = {...}}.
    void loadProducts(const std::vector<std::string>& productIds, Value listener);
    /// One transaction per product id.
    void purchase(const std::vector<std::string>& productIds);
    void purchaseSubscription(const std::vector<std::string>& productIds);
    /// Reports every owned one-time product as "restored".
    void restore();
    void finishTransaction(const TablePtr& transaction);
    /// Reports a "consumed" transaction for every id, so a consumable can be bought again.
    void consumePurchase(const std::vector<std::string>& productIds);

    /// Delivers the answers that are due at engine time `nowMs`, in the order they were asked.
    void update(double nowMs);

    // Configuration (the settings file sets the same).
    void setAnswer(StoreAnswer answer) { answer_ = answer; }
    void setAnswerFor(const std::string& productId, StoreAnswer answer) { answers_[productId] = answer; }
    void setDelay(double ms) { delayMs_ = ms < 0 ? 0 : ms; }
    void setCanMakePurchases(bool can) { canMakePurchases_ = can; }
    void setError(Value errorType, std::string errorString);
    void setConsumable(const std::string& productId, bool consumable);
    void setProduct(const std::string& productId, const TablePtr& fields);
    void setInvalidProduct(const std::string& productId, bool invalid);

    // What the store was asked and what it answered.
    const std::vector<StoreRequest>& requests() const { return requests_; }
    /// Every transaction reported so far, oldest first.
    const std::vector<TablePtr>& transactions() const { return reported_; }
    /// The identifiers of the finished transactions.
    const std::vector<std::string>& finishedIdentifiers() const { return finished_; }
    /// The one-time products the player owns (kept in "store-substitute-owned.json").
    std::vector<std::string> ownedProducts() const;
    /// Answers not yet delivered.
    std::size_t pendingCount() const { return pending_.size(); }

private:
    struct Pending {
        double due;
        long sequence;
        Value listener;
        std::string listenerMethod;
        TablePtr event;
        std::function<void()> onDeliver;
    };
    struct Owned {
        std::string identifier;
        std::string purchaseToken;
        std::string date;
    };

    void log(const std::string& call, const std::vector<std::string>& ids);
    void enqueue(Value listener, std::string method, TablePtr event, std::function<void()> onDeliver = {});
    void reportTransaction(const TablePtr& transaction, std::function<void()> onDeliver = {});
    void purchaseOne(const std::string& productId, bool subscription);
    TablePtr productRecord(const std::string& productId) const;
    bool isConsumable(const std::string& productId) const;
    std::string newIdentifier();
    std::string newToken();
    void loadOwned();
    void saveOwned() const;
    std::string settingsPath() const;
    std::string ownedPath() const;

    std::string folder_;
    std::string storeName_;
    bool initialised_ = false;
    Value listener_;
    StoreAnswer answer_ = StoreAnswer::Approve;
    std::unordered_map<std::string, StoreAnswer> answers_;
    double delayMs_ = 0;
    bool canMakePurchases_ = true;
    Value errorType_;
    std::string errorString_;
    std::unordered_map<std::string, TablePtr> products_;
    std::set<std::string> consumables_;
    std::set<std::string> invalid_;
    std::map<std::string, Owned> owned_;
    bool ownedLoaded_ = false;

    double now_ = 0;
    long sequence_ = 0;
    unsigned long long counter_ = 0;
    std::mt19937_64 random_;
    std::unordered_map<std::string, Owned> unconsumed_;
    std::vector<Pending> pending_;
    std::vector<StoreRequest> requests_;
    std::vector<TablePtr> reported_;
    std::vector<std::string> finished_;
};

} // namespace engine
