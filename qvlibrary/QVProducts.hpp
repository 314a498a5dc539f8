#pragma once
// The product catalogue and the purchase counts.
//
// A `Product` is an open record of the game's configuration module "QVProductsConfig" (a map from
// product name to product): `purchaseCredits`, `extraCredits` and `chargeCredits` (lists of
// {name, quantity}), `productId` (the store id), `consumable`, `unitName` and the shop's flags.
// The catalogue is that very map: `getProduct` decorates the entry in place (its `name` and the
// product operations as function fields that take the product first) and hands out the same
// shared record every time.
//
// The purchase and selling counts live in the document "QVProductsFile.json" of the table-to-disk
// store (documents folder): a member per product name, {purchaseCount, sellingCount}. It is read
// once when the module is made and written after every buy, sale, refund and count reset, and on
// the runtime's "applicationSuspend" and "applicationExit".
//
// A purchase, a sale and a refund change every credit in memory first, then save the credits
// document and the products document together (see PurchaseDocumentsWriter), and only then post
// the credits' change signals: a purchase is never saved charged but not granted.
//
// Published as the globals `QVProducts` and `QVProductManager` (one module).

#include "engine/core/Value.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/QVTableToDiskCommon.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Runtime;
}

namespace qv {

inline constexpr const char* kQVProductsFileName = "QVProductsFile.json";
inline constexpr const char* kQVProductsConfigName = "QVProductsConfig";

/// Stores several documents (documents folder) as one step, in the order given; true when all
/// were stored. The default is the table-to-disk store's `writeTogether`: on a device both
/// documents land in one database transaction, so a purchase is saved whole or not at all; in the
/// simulator the files are written one after the other, the credits first, then the counts, so
/// an interrupted purchase is at worst paid for and granted but not counted.
using PurchaseDocumentsWriter = std::function<bool(const std::vector<DocumentToWrite>& documents)>;
/// Replaces the writer (null restores the default); gives the previous one.
PurchaseDocumentsWriter setPurchaseDocumentsWriter(PurchaseDocumentsWriter writer);
/// The writer in use.
const PurchaseDocumentsWriter& purchaseDocumentsWriter();

class QVProductsModule {
public:
    /// Reads the products document and listens to the current runtime's suspend and exit.
    QVProductsModule();
    ~QVProductsModule();
    QVProductsModule(const QVProductsModule&) = delete;
    QVProductsModule& operator=(const QVProductsModule&) = delete;

    /// The program's module (`QVProducts`, `QVProductManager`), made on first use; it listens to the current
    /// runtime's system events from the first use after that runtime was made.
    static QVProductsModule& shared();
    static void resetShared();

    // ---- the catalogue ----
    /// The decorated shared product, or null for a name the catalogue lacks. Without the
    /// configuration module: "ERROR : QVProduct : getProduct - QVProductsConfig not found!".
    engine::TablePtr getProduct(const std::string& name);
    /// The decorated product whose `productId` is `id`, or null.
    engine::TablePtr getProductForId(const std::string& id);
    /// The `productId` of every product that has one.
    std::vector<std::string> getIAPProductsList();
    /// Whether some product has a `productId` and is not consumable.
    bool hasNonConsumableIAP();
    /// Puts the record into the catalogue under its `name`, replacing an entry of that name.
    void addNewProduct(const engine::TablePtr& product);
    /// Attaches the product operations to the record (again changes nothing).
    static void addProductFunctions(const engine::TablePtr& product);

    // ---- moving credits ----
    /// Charges (unless fromIAP), grants the purchase and extra credits, counts one purchase and
    /// saves the credits and the counts together.
    void buyProduct(const engine::TablePtr& product, bool fromIAP = false);
    /// Gives back the price, takes back the purchase credits, counts one sale, saves.
    void sellProduct(const engine::TablePtr& product);
    /// Gives back the price, takes back the purchase and extra credits, counts one sale, saves.
    void refundProduct(const engine::TablePtr& product);
    /// Adds the purchase credits, then the extra credits (each change saved and announced).
    void purchaseCreditsForProduct(const engine::TablePtr& product);
    /// Removes the charge credits (each change saved and announced).
    void chargeCreditsForProduct(const engine::TablePtr& product);

    // ---- the product operations ----
    static bool hasEnoughChargedCredits(const engine::TablePtr& product);
    static bool hasPurchasedCredits(const engine::TablePtr& product);
    static bool hasExtraCredits(const engine::TablePtr& product);
    static double chargedCreditsOfType(const engine::TablePtr& product, const std::string& creditName);
    bool alreadyBoughtProduct(const engine::TablePtr& product);
    bool canBuyProductWithCredits(const engine::TablePtr& product);
    static bool productIsIAP(const engine::TablePtr& product);
    static bool productIsCreditPurchaseable(const engine::TablePtr& product);
    /// The quantity of the first charge credit of that name, or false (not 0) when the credit is
    /// not charged or the product has no charge credits. A same-named entry without a quantity
    /// stops with "ERROR : QVProduct : quantityChargeCredits - no quantity found for a
    /// chargeCredit already defined".
    static engine::Value quantityChargeCredit(const engine::TablePtr& product, const std::string& creditName);
    static double purchasedCreditsOfType(const engine::TablePtr& product, const std::string& creditName);
    double getPurchaseCount(const engine::TablePtr& product);
    void resetPurchaseCount(const engine::TablePtr& product);

    /// The counts document in memory.
    const engine::TablePtr& document() const { return document_; }
    /// Writes the counts document now.
    bool saveDocument();

    void listenTo(engine::Runtime& runtime);

private:
    engine::TablePtr catalogue(const char* operation);
    engine::TablePtr countsOf(const std::string& productName);
    void addToCount(const engine::TablePtr& product, const char* field);
    /// Applies signed credit changes in memory, saves both documents, then announces them.
    void moveCreditsAndCount(const engine::TablePtr& product,
                             const std::vector<std::pair<engine::Value, int>>& lists, const char* countField);

    engine::TablePtr catalogue_;
    engine::TablePtr document_;
    RuntimeListener systemEvents_{"system"};
};

/// The global `QVProducts`.
inline QVProductsModule& QVProducts() {
    return QVProductsModule::shared();
}
/// The global `QVProductManager`: the same module as `QVProducts`.
inline QVProductsModule& QVProductManager() {
    return QVProductsModule::shared();
}

} // namespace qv
