#pragma once
// The product catalogue over a table of the library database: most operations of QVProducts,
// under the same names, over the record class `Product` (table `product` of "data.db" in the
// documents folder). Each stored product carries its own purchase count. A game fills the table
// once with createDB and may add temporary products that live in memory only (found before the
// stored ones). Every value that reaches the database, store product ids and names included, is
// bound as a statement parameter by the record layer.
//
// Columns: id INTEGER PRIMARY KEY, purchaseCredits, extraCredits, chargeCredits (JSON text of
// lists of {name, quantity}), productId, consumable ("true"/"false"), disableAnalytics, name,
// purchaseCount INTEGER.
//
// A product here is a value: a stored record (an object of the class `Product`, a new object on
// every lookup, so compare products by `name`) or a temporary product (a plain record).

#include "engine/core/Value.hpp"
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace qv {

inline constexpr const char* kQVProductsDBClassName = "Product";

class QVProductsDB {
public:
    /// Declares the class, connects to the library database and creates the table when missing;
    /// listens to the current runtime's "applicationExit" to close the connection.
    QVProductsDB();
    ~QVProductsDB();
    QVProductsDB(const QVProductsDB&) = delete;
    QVProductsDB& operator=(const QVProductsDB&) = delete;

    static QVProductsDB& shared();
    static void resetShared();

    /// The temporary product of that name, else the first stored record of that name, else nil.
    engine::Value getProduct(const engine::Value& name);
    /// The temporary product with that store product id, else the first stored one, else nil.
    engine::Value getProductForId(const engine::Value& id);
    /// The store ids of the temporary products, then those of the stored records (non-empty ones).
    std::vector<std::string> getIAPProductsList();

    // ---- the product operations ----
    static bool productIsIAP(const engine::Value& product);
    static bool productIsCreditPurchaseable(const engine::Value& product);
    static bool canBuyProductWithCredits(const engine::Value& product);
    /// True when every purchase credit's balance differs from 0; true without purchase credits.
    static bool alreadyBoughtProduct(const engine::Value& product);
    static bool hasEnoughChargedCredits(const engine::Value& product);
    static engine::Value quantityChargeCredit(const engine::Value& product, const std::string& creditName);
    static double purchasedCreditsOfType(const engine::Value& product, const std::string& creditName);
    static double chargedCreditsOfType(const engine::Value& product, const std::string& creditName);
    /// The product's purchaseCount, 0 when absent.
    static double getPurchaseCount(const engine::Value& product);

    static void purchaseCreditsForProduct(const engine::Value& product);
    static void chargeCreditsForProduct(const engine::Value& product);
    /// Charges (unless fromIAP), grants, counts one purchase and saves a stored record's row.
    /// A temporary product keeps its raised count in its own record, for the run.
    void buyProduct(const engine::Value& product, bool fromIAP = false);

    /// Attaches the eight product operations to a plain record; they answer from the values of
    /// the table's attributes that the record had when it was decorated.
    static void addProductFunctions(const engine::TablePtr& record);
    /// Keeps a decorated deep copy as a temporary product under its `name`.
    void addNewProduct(const engine::TablePtr& product);
    /// Stores one record per entry (name = the entry's key), purchaseCount 0. Adds to what is
    /// stored: a second call stores every product again.
    void createDB(const engine::TablePtr& products);

    const recordstore::ClassPtr& productClass() const { return class_; }
    void listenTo(engine::Runtime& runtime);

private:
    recordstore::ClassPtr class_;
    std::map<std::string, engine::TablePtr> temporary_;
    RuntimeListener systemEvents_{"system"};
};

} // namespace qv
