#pragma once
// The library's older product catalogue ("qvlibrary.old.QVProductsDB-v1", loaded by its versioned
// name; loading it publishes it as the global `QVProducts`, replacing what that global held).
//
// Products are rows of the table "product" of the library database "data.db", reached through the
// repository ProductRepository over the record class "Product"; an in-memory catalogue (the
// application's global `configQVProducts` when it defines one, else a record the first
// addNewProduct makes) is looked at first. The catalogue keeps no purchase count: a product counts
// as bought while every balance it grants differs from 0, and a consumable product never does.
//
// A table that cannot be opened or read, and a row that does not decode, are reported as error
// hits; lookups then find no product, and createDB writes such a row anew.
//
// Columns: id INTEGER PRIMARY KEY, purchaseCredits, chargeCredits, extraCredits (JSON text of lists
// of {name, quantity}), productId, name (text), consumable, disableAnalytics, limitRestore ("true"
// or "false"). Every value a lookup or a store takes is bound as a statement parameter.
//
// A product is a value: a stored record (a new object on every lookup) or an entry of the
// in-memory catalogue, handed out itself with the nine product operations attached as function
// fields ("alreadyBoughtProduct" ... "getPurchaseCount"), which answer from the entry's fields as
// they were at that lookup.

#include "engine/core/Value.hpp"
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace qv {

class ModuleRegistry;

inline constexpr const char* kQVProductsDBv1ModuleName = "qvlibrary.old.QVProductsDB-v1";
inline constexpr const char* kLegacyProductClassName = "Product";
/// The application's in-memory catalogue (product name -> entry), when it defines one.
inline constexpr const char* kConfigQVProductsGlobal = "configQVProducts";

/// The stored products: the record class "Product" over the table "product" of "data.db".
class ProductRepository {
public:
    /// Declares the class, connects it to the library database and creates the table when it
    /// does not exist.
    ProductRepository();

    /// A new, unsaved record of the entry's attribute fields; the record layer checks each one
    /// against its type (RecordStoreError).
    recordstore::RecordPtr fromEntry(const engine::TablePtr& entry);
    /// The first row whose column equals the value (bound), or null; null too, with an error hit,
    /// when the row cannot be read or does not decode.
    recordstore::RecordPtr first(const std::string& column, const engine::Value& value);
    /// The productId of every row whose productId is not empty, in table order (empty, with an
    /// error hit, when the table cannot be read).
    std::vector<std::string> storeIds();
    /// The first row of that name takes the entry's fields; a name without a row gets a new one.
    /// An entry whose fields do not fit their types is refused (RecordStoreError); a database
    /// failure is reported as an error hit.
    void store(const std::string& name, const engine::TablePtr& entry);
    void close();

    const recordstore::ClassPtr& recordClass() const { return class_; }

private:
    recordstore::ClassPtr class_;
};

class QVProductsDBv1 {
public:
    /// Makes the repository and listens to the current runtime's "applicationExit", which closes
    /// the connection.
    QVProductsDBv1();
    ~QVProductsDBv1();
    QVProductsDBv1(const QVProductsDBv1&) = delete;
    QVProductsDBv1& operator=(const QVProductsDBv1&) = delete;

    /// The module, made on first use (loading it by name does the same and publishes it).
    static QVProductsDBv1& shared();
    static void resetShared();
    /// Registers the loader of "qvlibrary.old.QVProductsDB-v1".
    static void registerModule(ModuleRegistry& registry);

    /// The in-memory entry of that name (decorated) before the first row of that name; nil
    /// without a name or a product.
    engine::Value getProduct(const engine::Value& productName);
    /// The first in-memory entry with that productId (decorated), else the first such row.
    engine::Value getProductForId(const engine::Value& productId);
    /// The productId of every row whose productId is not empty, in table order; in-memory entries
    /// are not included.
    std::vector<std::string> getIAPProductsList();
    /// Keeps the entry itself (not a copy) in the in-memory catalogue under its name.
    void addNewProduct(const engine::TablePtr& product);
    /// Stores the catalogue (product name -> entry): the first row of each name is updated, a
    /// name without a row is inserted. disableAnalytics and limitRestore default to false.
    void createDB(const engine::TablePtr& productsTable);

    /// Charges (unless fromIAP), then grants. Checks no balance: callers ask
    /// canBuyProductWithCredits first.
    static void buyProduct(const engine::Value& product, bool fromIAP = false);
    static void purchaseCreditsForProduct(const engine::Value& product);
    static void chargeCreditsForProduct(const engine::Value& product);

    // ---- the product operations ----
    static bool alreadyBoughtProduct(const engine::Value& product);
    static double purchasedCreditsOfType(const engine::Value& product, const std::string& type);
    static double chargedCreditsOfType(const engine::Value& product, const std::string& type);
    static bool hasEnoughChargedCredits(const engine::Value& product);
    static bool canBuyProductWithCredits(const engine::Value& product);
    static bool productIsCreditPurchaseable(const engine::Value& product);
    static bool productIsIAP(const engine::Value& product);
    /// The quantity of the first charge entry of that name, else false (also without charge
    /// entries). A charge entry with a name but no quantity reached on the way stops with "ERROR :
    /// QVProduct : quantityChargeCredits - no quantity found for a chargeCredit already defined".
    static engine::Value quantityChargeCredit(const engine::Value& product, const std::string& creditName);
    /// 1 while alreadyBoughtProduct, else 0.
    static double getPurchaseCount(const engine::Value& product);
    /// Attaches the nine operations to the entry, answering through a record built from its fields
    /// now (the record layer checks them).
    void addProductFunctions(const engine::TablePtr& product);

    ProductRepository& repository() { return repository_; }
    void listenTo(engine::Runtime& runtime);

private:
    engine::TablePtr catalogue() const;
    engine::Value decorated(const engine::TablePtr& entry);

    ProductRepository repository_;
    engine::TablePtr own_;
    RuntimeListener systemEvents_{"system"};
};

} // namespace qv
