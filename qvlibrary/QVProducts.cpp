/*
 * Looks up products in the configuration's catalogue, answers questions about their prices and
 * grants, and moves credits when one is bought, sold or refunded. One shared module holds the
 * catalogue, loaded on first need, and the counts document, read at construction. buyProduct,
 * sellProduct and refundProduct only choose which credit lists apply and with which sign;
 * moveCreditsAndCount does the work, changing memory first, then saving both documents through the
 * replaceable writer, and then either undoing or announcing the changes. Products handed out by
 * getProduct carry function fields that lead back to the same operations.
 */
#include "qvlibrary/QVProducts.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Holding the module through a pointer in a static lets resetShared drop it and shared make a new
// one later.
std::unique_ptr<QVProductsModule>& sharedSlot() {
    static std::unique_ptr<QVProductsModule> slot;
    return slot;
}

bool writeTogether(const std::vector<DocumentToWrite>& documents) {
    return QVTableToDisk::shared().writeTogether(documents, engine::files::Folder::Documents);
}

PurchaseDocumentsWriter& writerSlot() {
    static PurchaseDocumentsWriter writer = writeTogether;
    return writer;
}

/// The entries of a credit list; a missing list counts as empty.
std::vector<TablePtr> creditEntries(const TablePtr& product, const char* field) {
    std::vector<TablePtr> entries;
    if (!product) return entries;
    // Elements that are not tables are left out, so callers can read an entry's fields without a
    // null check.
    if (TablePtr list = product->get(field).tableOr())
        for (const Value& entry : list->listValues())
            if (TablePtr record = entry.tableOr()) entries.push_back(record);
    return entries;
}

std::string entryName(const TablePtr& entry) {
    return entry->get("name").stringOr("");
}

/// An entry's quantity; an absent one counts as 1, as addCredits counts it.
double entryQuantity(const TablePtr& entry) {
    return entry->get("quantity").numberOr(1.0);
}

/// Whether every entry's balance is at least its quantity.
bool balancesCover(const std::vector<TablePtr>& entries) {
    for (const auto& entry : entries) {
        const Value balance = QVCredits().getCredits(entryName(entry));
        // A balance equal to the quantity is enough. A credit whose balance is not a number counts
        // as not covered.
        if (!balance.isNumber() || balance.asNumber() < entryQuantity(entry)) return false;
    }
    // An empty list also ends here, so a product without extra credits passes hasExtraCredits.
    return true;
}

// Gives null when the first argument is absent or not a table; the operations called with it each
// handle a null product themselves.
TablePtr productArg(const Args& args) {
    return args.empty() ? nullptr : args[0].tableOr();
}

std::string stringArg(const Args& args, std::size_t i) {
    return args.size() > i ? args[i].stringOr("") : std::string();
}

/// The product operations as function fields, made once so that attaching them again sets the
/// very same values.
const std::vector<std::pair<const char*, Value>>& productOperations() {
    // The operations that need the counts call QVProducts() when they run instead of capturing a
    // module, so a record decorated before resetShared works with the module made after it.
    static const std::vector<std::pair<const char*, Value>> operations = {
        {"hasEnoughChargedCredits",
         Value([](const Args& a) { return Args{QVProductsModule::hasEnoughChargedCredits(productArg(a))}; })},
        {"hasPurchasedCredits",
         Value([](const Args& a) { return Args{QVProductsModule::hasPurchasedCredits(productArg(a))}; })},
        {"hasExtraCredits",
         Value([](const Args& a) { return Args{QVProductsModule::hasExtraCredits(productArg(a))}; })},
        {"chargedCreditsOfType", Value([](const Args& a) {
             return Args{QVProductsModule::chargedCreditsOfType(productArg(a), stringArg(a, 1))};
         })},
        {"alreadyBoughtProduct",
         Value([](const Args& a) { return Args{QVProducts().alreadyBoughtProduct(productArg(a))}; })},
        {"canBuyProductWithCredits",
         Value([](const Args& a) { return Args{QVProducts().canBuyProductWithCredits(productArg(a))}; })},
        {"productIsIAP",
         Value([](const Args& a) { return Args{QVProductsModule::productIsIAP(productArg(a))}; })},
        {"productIsCreditPurchaseable", Value([](const Args& a) {
             return Args{QVProductsModule::productIsCreditPurchaseable(productArg(a))};
         })},
        {"quantityChargeCredit", Value([](const Args& a) {
             return Args{QVProductsModule::quantityChargeCredit(productArg(a), stringArg(a, 1))};
         })},
        {"purchasedCreditsOfType", Value([](const Args& a) {
             return Args{QVProductsModule::purchasedCreditsOfType(productArg(a), stringArg(a, 1))};
         })},
        {"getPurchaseCount",
         Value([](const Args& a) { return Args{QVProducts().getPurchaseCount(productArg(a))}; })},
        {"resetPurchaseCount", Value([](const Args& a) {
             QVProducts().resetPurchaseCount(productArg(a));
             return Args{};
         })},
    };
    return operations;
}

} // namespace

PurchaseDocumentsWriter setPurchaseDocumentsWriter(PurchaseDocumentsWriter writer) {
    PurchaseDocumentsWriter previous = std::move(writerSlot());
    // The move above took the old writer out of the slot, so it is filled again at once. Null
    // turns into the default here because moveCreditsAndCount calls the writer without testing it.
    writerSlot() = writer ? std::move(writer) : PurchaseDocumentsWriter(writeTogether);
    return previous;
}

const PurchaseDocumentsWriter& purchaseDocumentsWriter() {
    return writerSlot();
}

QVProductsModule& QVProductsModule::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<QVProductsModule>();
    // The module may load before the runtime exists: it hears the suspend and exit events of the
    // current runtime from the first use after that runtime was made.
    slot->systemEvents_.followCurrentRuntime();
    return *slot;
}

// The destructor does not write the counts document. References obtained from shared() end with
// the module, and the next shared() call constructs another, which reads the document again.
void QVProductsModule::resetShared() {
    sharedSlot().reset();
}

QVProductsModule::QVProductsModule() {
    const Value stored = QVTableToDisk::shared().read(kQVProductsFileName, engine::files::Folder::Documents);
    // Without a stored table, as before the first purchase, the counts start from an empty
    // document.
    document_ = stored.isTable() ? stored.asTable() : Table::make();
    // The listener captures this, which is why the destructor stops it before the members go away.
    systemEvents_.setListener(Value([this](const Args& args) {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        if (!event) return Args{};
        const Value type = event->get("type");
        if (type == Value("applicationSuspend") || type == Value("applicationExit")) saveDocument();
        return Args{};
    }));
    systemEvents_.followCurrentRuntime();
}

QVProductsModule::~QVProductsModule() {
    systemEvents_.stop();
}

void QVProductsModule::listenTo(engine::Runtime& runtime) {
    systemEvents_.listenTo(runtime);
}

// Writes the counts alone, not the credits. That is enough for a reset count or a suspend, but a
// purchase has to go through moveCreditsAndCount so that both documents are stored together.
bool QVProductsModule::saveDocument() {
    return QVTableToDisk::shared().write(Value(document_), kQVProductsFileName,
                                         engine::files::Folder::Documents);
}

TablePtr QVProductsModule::catalogue(const char* operation) {
    // Only a successful load is kept, so after a failure the next call tries again. The
    // operation's name serves the error message alone.
    if (!catalogue_) {
        const Value config = require(configQV().libConfigPath + kQVProductsConfigName);
        if (config.isTable()) catalogue_ = config.asTable();
    }
    if (!catalogue_) raiseError("QVProduct", operation, "QVProductsConfig not found!");
    return catalogue_;
}

// ---- the catalogue ----------------------------------------------------------------------------

TablePtr QVProductsModule::getProduct(const std::string& name) {
    TablePtr entry = catalogue("getProduct")->get(Value(name)).tableOr();
    if (!entry) return nullptr;
    // The record gets its own catalogue key as name, because the counts are filed under that field
    // and the configuration entry need not repeat it.
    entry->set("name", name);
    addProductFunctions(entry);
    return entry;
}

TablePtr QVProductsModule::getProductForId(const std::string& id) {
    for (const auto& [key, value] : *catalogue("getProductForId")) {
        const TablePtr entry = value.tableOr();
        // Keys that are not strings are skipped, since getProduct looks up by text name. If two
        // products share an id, the first one met in the iteration is returned.
        if (entry && key.isString() && entry->get("productId") == Value(id))
            return getProduct(key.asString());
    }
    return nullptr;
}

std::vector<std::string> QVProductsModule::getIAPProductsList() {
    std::vector<std::string> ids;
    for (const auto& [key, value] : *catalogue("getIAPProductsList")) {
        const TablePtr entry = value.tableOr();
        if (entry && entry->get("productId").isString()) ids.push_back(entry->get("productId").asString());
    }
    return ids;
}

bool QVProductsModule::hasNonConsumableIAP() {
    for (const auto& [key, value] : *catalogue("hasNonConsumableIAP")) {
        const TablePtr entry = value.tableOr();
        // A product that leaves out consumable counts as non-consumable, since an absent value is
        // not truthy.
        if (entry && !entry->get("productId").isNil() && !entry->get("consumable").truthy()) return true;
    }
    return false;
}

void QVProductsModule::addNewProduct(const TablePtr& product) {
    // A record without a text name is ignored without an error. The operations are not attached
    // here; getProduct does that when the product is looked up.
    if (!product || !product->get("name").isString()) return;
    catalogue("addNewProduct")->set(product->get("name"), Value(product));
}

void QVProductsModule::addProductFunctions(const TablePtr& product) {
    if (!product) return;
    for (const auto& [name, operation] : productOperations())
        product->set(name, operation);
}

// ---- moving credits ---------------------------------------------------------------------------

TablePtr QVProductsModule::countsOf(const std::string& productName) {
    TablePtr counts = document_->get(Value(productName)).tableOr();
    if (!counts) {
        counts = Table::make();
        // The new record is linked into the document at once, so counts set on it later are part
        // of what gets saved.
        document_->set(Value(productName), Value(counts));
    }
    return counts;
}

void QVProductsModule::addToCount(const TablePtr& product, const char* field) {
    TablePtr counts = countsOf(product->get("name").stringOr(""));
    // A missing count reads as 0, so the first purchase or sale stores 1.
    counts->set(field, counts->get(field).numberOr(0) + 1);
}

void QVProductsModule::moveCreditsAndCount(const TablePtr& product,
                                           const std::vector<std::pair<Value, int>>& lists,
                                           const char* countField) {
    QVCreditsModule& credits = QVCredits();
    // Charges and grants become one list of signed amounts. Buying a product that costs 100 coins
    // and grants 5 gems gives (coins, -100) and (gems, 5); refunding it gives the same pairs with
    // the signs turned.
    std::vector<std::pair<std::string, double>> moves;
    for (const auto& [field, sign] : lists)
        for (const auto& entry : creditEntries(product, field.asString().c_str()))
            moves.emplace_back(entryName(entry), sign * entryQuantity(entry));
    // Every balance is checked before any is changed, so a bad one leaves them all as they were.
    for (const auto& [name, amount] : moves)
        assertThat(credits.getCredits(name).isNumber(),
                   "ERROR : QVCredits : addCredits - credits currentValue not found");

    // Each staged change is kept because unstage needs it to undo the change and announce needs it
    // to report the change. The balances passed to the writer below already include them.
    std::vector<QVCreditsModule::PendingChange> changes;
    for (const auto& [name, amount] : moves)
        changes.push_back(credits.stageAdd(name, amount));
    const TablePtr counts = countsOf(product->get("name").stringOr(""));
    // Kept as a Value and not as a number, so that a count that was absent before is put back as
    // absent.
    const Value countBefore = counts->get(countField);
    addToCount(product, countField);
    const bool saved = purchaseDocumentsWriter()(
        {{kQVCreditsFileName, credits.balances()}, {kQVProductsFileName, document_}});
    if (!saved) {
        // Memory stays what is stored: a later save of either document alone then never grants
        // or counts the purchase without the other.
        credits.unstage(changes);
        counts->set(countField, countBefore);
        // Leaving here skips the announcements, so no listener hears of a purchase that was not
        // stored.
        return;
    }
    for (const auto& change : changes)
        credits.announce(change, saved);
}

// Makes no test of its own whether the balances cover the price; canBuyProductWithCredits answers
// that and belongs before this call.
void QVProductsModule::buyProduct(const TablePtr& product, bool fromIAP) {
    if (!product) return;
    std::vector<std::pair<Value, int>> lists;
    // A store purchase has been paid for outside the credits, so only the grants are applied.
    if (!fromIAP) lists.emplace_back("chargeCredits", -1);
    lists.emplace_back("purchaseCredits", 1);
    lists.emplace_back("extraCredits", 1);
    moveCreditsAndCount(product, lists, "purchaseCount");
}

// The extra credits stay with the player, unlike in refundProduct. With 5 gems purchased and 1
// extra, a sale takes back 5 and a refund 6. purchaseCount is not lowered by either.
void QVProductsModule::sellProduct(const TablePtr& product) {
    if (!product) return;
    moveCreditsAndCount(product, {{"chargeCredits", 1}, {"purchaseCredits", -1}}, "sellingCount");
}

void QVProductsModule::refundProduct(const TablePtr& product) {
    if (!product) return;
    moveCreditsAndCount(product, {{"chargeCredits", 1}, {"purchaseCredits", -1}, {"extraCredits", -1}},
                        "sellingCount");
}

// Neither counts a purchase nor groups the changes as buyProduct does: the entries go through
// addCredits one by one, so an error partway leaves the earlier ones applied.
void QVProductsModule::purchaseCreditsForProduct(const TablePtr& product) {
    for (const char* field : {"purchaseCredits", "extraCredits"})
        for (const auto& entry : creditEntries(product, field))
            QVCredits().addCredits(entryName(entry), Value(entryQuantity(entry)));
}

void QVProductsModule::chargeCreditsForProduct(const TablePtr& product) {
    for (const auto& entry : creditEntries(product, "chargeCredits"))
        QVCredits().removeCredits(entryName(entry), Value(entryQuantity(entry)));
}

// ---- the product operations -------------------------------------------------------------------

bool QVProductsModule::hasEnoughChargedCredits(const TablePtr& product) {
    // Needed because balancesCover accepts an empty list: without this test, a product with no
    // price in credits would look affordable.
    if (!productIsCreditPurchaseable(product)) return false;
    return balancesCover(creditEntries(product, "chargeCredits"));
}

bool QVProductsModule::hasPurchasedCredits(const TablePtr& product) {
    return balancesCover(creditEntries(product, "purchaseCredits"));
}

bool QVProductsModule::hasExtraCredits(const TablePtr& product) {
    return balancesCover(creditEntries(product, "extraCredits"));
}

// Gives the first entry of that name, with 1 for an entry that has no quantity, and 0 when the
// credit is not charged. quantityChargeCredit treats both cases differently.
double QVProductsModule::chargedCreditsOfType(const TablePtr& product, const std::string& creditName) {
    for (const auto& entry : creditEntries(product, "chargeCredits"))
        if (entryName(entry) == creditName) return entryQuantity(entry);
    return 0;
}

bool QVProductsModule::alreadyBoughtProduct(const TablePtr& product) {
    if (!product) return false;
    const auto granted = creditEntries(product, "purchaseCredits");
    if (!granted.empty()) {
        // Owning means holding every granted credit; any non-zero balance counts.
        for (const auto& entry : granted)
            if (QVCredits().getCredits(entryName(entry)) == Value(0)) return false;
        return true;
    }
    // A product that grants no purchase credits leaves no balance to look at, so its count
    // decides, and resetPurchaseCount makes it count as not bought again.
    return getPurchaseCount(product) > 0;
}

bool QVProductsModule::canBuyProductWithCredits(const TablePtr& product) {
    if (!product) return false;
    // A consumable can be bought again and again, so ownership does not matter and only the price
    // is tested.
    if (product->get("consumable").truthy()) return hasEnoughChargedCredits(product);
    return !alreadyBoughtProduct(product) && hasEnoughChargedCredits(product);
}

bool QVProductsModule::productIsIAP(const TablePtr& product) {
    return product && !product->get("productId").isNil();
}

// The field's presence is enough: an empty chargeCredits list makes a product purchasable with
// credits at no cost.
bool QVProductsModule::productIsCreditPurchaseable(const TablePtr& product) {
    return product && !product->get("chargeCredits").isNil();
}

Value QVProductsModule::quantityChargeCredit(const TablePtr& product, const std::string& creditName) {
    if (!productIsCreditPurchaseable(product)) return Value(false);
    for (const auto& entry : creditEntries(product, "chargeCredits")) {
        const Value name = entry->get("name");
        if (name.isNil()) continue;
        const Value quantity = entry->get("quantity");
        // The quantity is tested before the name is compared, so a named entry without one raises
        // the error even when another credit was asked for, unless an earlier entry already
        // matched.
        if (quantity.isNil())
            raiseError("QVProduct", "quantityChargeCredits",
                       "no quantity found for a chargeCredit already defined");
        if (name == Value(creditName)) return quantity;
    }
    return Value(false);
}

// The purchase list is searched first and the search ends at the first match, so quantities are
// not added up: 5 gems purchased and 2 extra give 5.
double QVProductsModule::purchasedCreditsOfType(const TablePtr& product, const std::string& creditName) {
    for (const char* field : {"purchaseCredits", "extraCredits"})
        for (const auto& entry : creditEntries(product, field))
            if (entryName(entry) == creditName) return entryQuantity(entry);
    return 0;
}

double QVProductsModule::getPurchaseCount(const TablePtr& product) {
    if (!product) return 0;
    // Reads the document directly and not through countsOf, so that merely asking for a count does
    // not add an empty record for the product.
    const TablePtr counts = document_->get(Value(product->get("name").stringOr(""))).tableOr();
    return counts ? counts->get("purchaseCount").numberOr(0) : 0;
}

void QVProductsModule::resetPurchaseCount(const TablePtr& product) {
    if (!product) return;
    // Only purchaseCount returns to 0; sellingCount and the player's credits stay as they are.
    countsOf(product->get("name").stringOr(""))->set("purchaseCount", 0);
    saveDocument();
}

} // namespace qv
