/*
 * Serves the older product catalogue from two sources: an in-memory table of entries first, then
 * rows of the product table. ProductRepository reads and writes the rows and turns database errors
 * into error hits; QVProductsDBv1 chooses the source and attaches the product operations to
 * in-memory entries. Those operations are static and read their product through view, so an entry
 * and a stored record are treated alike. Balances live in QVCredits and are asked for at each
 * check; buying moves amounts there and does not write to the product table.
 */
#include "qvlibrary/old/QVProductsDB-v1.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVDB.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVString.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// These three lists decide the declared attributes, the fields fromEntry takes and the fields view
// reads back. A name added here also needs its column in the CREATE TABLE statement and its place
// in store.
const char* const kSerializable[] = {"purchaseCredits", "chargeCredits", "extraCredits"};
const char* const kFlags[] = {"consumable", "disableAnalytics", "limitRestore"};
const char* const kTexts[] = {"productId", "name"};

std::vector<const char*> attributeNames() {
    std::vector<const char*> names;
    for (const char* n : kSerializable)
        names.push_back(n);
    for (const char* n : kFlags)
        names.push_back(n);
    for (const char* n : kTexts)
        names.push_back(n);
    return names;
}

// Holding the instance through a pointer, not as a plain static object, lets resetShared destroy
// it and shared make a new one.
std::unique_ptr<QVProductsDBv1>& sharedSlot() {
    static std::unique_ptr<QVProductsDBv1> slot;
    return slot;
}

/// The product's fields as a record: an entry itself, or a stored record's attribute values.
TablePtr view(const Value& product) {
    if (const TablePtr table = product.tableOr()) return table;
    if (auto record = product.asObjectOf<recordstore::Record>()) {
        // A record is copied field by field into a fresh table, so changes to that table do not
        // reach the record. A value that is neither a table nor a record gives null, which the
        // operations take as "no product".
        TablePtr values = Table::make();
        for (const char* attribute : attributeNames())
            values->set(attribute, record->get(attribute));
        return values;
    }
    return nullptr;
}

/// The amounts of one of the product's credit lists; null when the product has no such list.
TablePtr creditList(const TablePtr& product, const char* list) {
    // Null (no list) and an empty list are different answers: hasEnoughChargedCredits refuses the
    // first and accepts the second.
    return product ? product->get(list).tableOr() : nullptr;
}

// Elements that are not tables are skipped, and a missing product or list gives an empty vector,
// so callers can loop without a check.
std::vector<TablePtr> amounts(const TablePtr& product, const char* list) {
    std::vector<TablePtr> out;
    if (const TablePtr entries = creditList(product, list))
        for (const Value& entry : entries->listValues())
            if (const TablePtr amount = entry.tableOr()) out.push_back(amount);
    return out;
}

std::string creditName(const TablePtr& amount) {
    return amount->get("name").stringOr("");
}

// A balance that is not a number counts as 0.
double balance(const TablePtr& amount) {
    return QVCredits().getCredits(creditName(amount)).numberOr(0);
}

/// The quantity of the first amount of the list named `type`, if any.
std::optional<double> quantityOf(const TablePtr& product, const char* list, const std::string& type) {
    // An amount that is found but has no numeric quantity answers 0, which is not the same as
    // nullopt: purchasedCreditsOfType then stops here and does not go on to the extra credits.
    for (const TablePtr& amount : amounts(product, list))
        if (amount->get("name") == Value(type)) return amount->get("quantity").numberOr(0);
    return std::nullopt;
}

void report(const std::string& what, const std::exception& e) {
    sendErrorHit(std::string("QVProductsDB-v1: ") + what + ": " + e.what());
}

// An explicit null keeps the column among the values written, so an update also clears a field
// that the new entry no longer has.
Value nullIfAbsent(const Value& v) {
    return v.isNil() ? recordstore::nullValue() : v;
}

} // namespace

// ---- the repository --------------------------------------------------------------------------------

ProductRepository::ProductRepository() {
    // The library database is loaded before its path is asked for below.
    QVDB::load();
    class_ = recordstore::persistent(kLegacyProductClassName);
    // Coercion is on for each attribute, so the record layer may convert a value to the declared
    // type before refusing it.
    auto declare = [this](const char* name, const char* type) {
        recordstore::AttributeOptions options;
        options.isa = type;
        options.coerce = true;
        class_->has_p(name, options);
    };
    for (const char* n : kSerializable) declare(n, "serializable");
    for (const char* n : kFlags) declare(n, "bool");
    for (const char* n : kTexts) declare(n, "string");
    try {
        // A failure here is reported and construction still completes; the module stays usable for
        // in-memory entries.
        class_->establish_connection("sqlite3", QVDB::path());
        class_->execute(std::string_view(
            "CREATE TABLE IF NOT EXISTS product (id INTEGER PRIMARY KEY, purchaseCredits CHAR, chargeCredits "
            "CHAR, productId CHAR, consumable CHAR, disableAnalytics CHAR, name CHAR, extraCredits CHAR, "
            "limitRestore CHAR)"));
    } catch (const recordstore::RecordStoreError& e) {
        report("cannot open the product table", e);
    }
}

recordstore::RecordPtr ProductRepository::fromEntry(const TablePtr& entry) {
    TablePtr values = Table::make();
    // Only the attribute fields are taken, so function fields attached to an entry by
    // addProductFunctions do not enter the record.
    for (const char* attribute : attributeNames())
        values->set(attribute, entry->get(attribute));
    return class_->newRecord(values);
}

// The column name becomes part of the SQL text and only the value is bound, so the column must be
// a fixed name from the code, as "name" and "productId" are at the two callers.
recordstore::RecordPtr ProductRepository::first(const std::string& column, const Value& value) {
    try {
        const auto rows = class_->find(recordstore::Condition{column + " = ?", {value}});
        return rows.empty() ? nullptr : rows.front();
    } catch (const recordstore::RecordStoreError& e) {
        report("cannot read the product with " + column + " " + injectiveToString(value), e);
        return nullptr;
    }
}

std::vector<std::string> ProductRepository::storeIds() {
    // Only the one column is read, so a row whose other columns do not decode still counts.
    std::vector<std::string> ids;
    // If reading fails, the error hit is sent and the ids gathered up to then, if any, are
    // returned.
    try {
        for (const TablePtr& row : class_->nrows(recordstore::sql::select(
                 "productId", class_->tableName(), recordstore::Condition{"productId <> ''", {}})))
            ids.push_back(row->get("productId").toString());
    } catch (const recordstore::RecordStoreError& e) {
        report("cannot read the store ids", e);
    }
    return ids;
}

void ProductRepository::store(const std::string& name, const TablePtr& entry) {
    // The two flags are stored as false when absent, whereas the other absent fields are stored as
    // null.
    const Value disable = entry->get("disableAnalytics"), limit = entry->get("limitRestore");
    TablePtr values = Table::of({{"name", name},
                                 {"purchaseCredits", nullIfAbsent(entry->get("purchaseCredits"))},
                                 {"extraCredits", nullIfAbsent(entry->get("extraCredits"))},
                                 {"chargeCredits", nullIfAbsent(entry->get("chargeCredits"))},
                                 {"productId", nullIfAbsent(entry->get("productId"))},
                                 {"consumable", nullIfAbsent(entry->get("consumable"))},
                                 {"disableAnalytics", disable.isNil() ? Value(false) : disable},
                                 {"limitRestore", limit.isNil() ? Value(false) : limit}});
    // The record layer refuses an entry whose fields do not fit their types (a programming error).
    class_->newRecord(values);
    // Only database work is inside the try. The type check above stays outside it, so its
    // RecordStoreError reaches the caller of createDB instead of becoming an error hit.
    try {
        // The first row of the name (the one lookups find) takes the entry whole, even when what it
        // held no longer decodes; a new name gets a row of its own.
        const auto rows = class_->nrows(recordstore::sql::select(
            "id", class_->tableName(), recordstore::Condition{"name = ?", {Value(name)}}, "ORDER BY id LIMIT 1"));
        // Example: if "coins" has rows with ids 4 and 9, row 4 is updated and row 9 keeps its old
        // content. Selecting only the id avoids decoding the other columns.
        if (rows.empty())
            class_->create(values);
        else
            class_->execute(recordstore::sql::update(class_->tableName(), values,
                                                     recordstore::Condition{"id = ?", {rows.front()->get("id")}}));
    } catch (const recordstore::RecordStoreError& e) {
        report("cannot store the product " + name, e);
    }
}

void ProductRepository::close() {
    class_->close_connection();
}

// ---- the module ----------------------------------------------------------------------------------

QVProductsDBv1& QVProductsDBv1::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<QVProductsDBv1>();
    return *slot;
}

void QVProductsDBv1::resetShared() {
    // References obtained from shared() before this call are dangling afterwards; the next
    // shared() opens a new repository.
    sharedSlot().reset();
}

void QVProductsDBv1::registerModule(ModuleRegistry& registry) {
    registry.registerModule(kQVProductsDBv1ModuleName, [](const std::string& name) {
        // Touching the instance first opens the database at load time. The module value gets a
        // function that calls shared(), not a fixed pointer, so it can reach an instance made
        // after resetShared.
        shared();
        Value module(std::make_shared<ModuleValue<QVProductsDBv1>>(name, [] { return &shared(); }));
        setGlobal("QVProducts", module);
        return module;
    });
}

QVProductsDBv1::QVProductsDBv1() {
    // The listener captures this directly, so it must be stopped before the object goes away; the
    // destructor does that.
    systemEvents_.setListener(Value([this](const Args& args) {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        if (event && event->get("type") == Value("applicationExit")) repository_.close();
        return Args{};
    }));
    systemEvents_.followCurrentRuntime();
}

QVProductsDBv1::~QVProductsDBv1() {
    systemEvents_.stop();
}

void QVProductsDBv1::listenTo(engine::Runtime& runtime) {
    systemEvents_.listenTo(runtime);
}

TablePtr QVProductsDBv1::catalogue() const {
    // The global is read on each call. If the application defines it later, it takes over at once
    // and entries already kept in own_ are no longer found.
    if (const TablePtr configured = getGlobal(kConfigQVProductsGlobal).tableOr()) return configured;
    return own_;
}

// The entry itself is changed and returned, so the caller sees the attached functions on its own
// table, and each further lookup replaces them.
Value QVProductsDBv1::decorated(const TablePtr& entry) {
    addProductFunctions(entry);
    return Value(entry);
}

Value QVProductsDBv1::getProduct(const Value& productName) {
    if (productName.isNil()) return {};
    if (const TablePtr entries = catalogue())
        if (const TablePtr entry = entries->get(productName).tableOr()) return decorated(entry);
    // Reached when the catalogue has no table under that name; the row is returned as a record,
    // without attached function fields.
    const recordstore::RecordPtr row = repository_.first("name", productName);
    return row ? Value(row) : Value();
}

Value QVProductsDBv1::getProductForId(const Value& productId) {
    if (productId.isNil()) return {};
    // The catalogue is keyed by product name, so an id needs a scan; values that are not tables
    // are passed over.
    if (const TablePtr entries = catalogue())
        for (const auto& [name, value] : *entries)
            if (const TablePtr entry = value.tableOr(); entry && entry->get("productId") == productId)
                return decorated(entry);
    const recordstore::RecordPtr row = repository_.first("productId", productId);
    return row ? Value(row) : Value();
}

std::vector<std::string> QVProductsDBv1::getIAPProductsList() {
    return repository_.storeIds();
}

void QVProductsDBv1::addNewProduct(const TablePtr& product) {
    if (!product || product->get("name").isNil()) return;
    TablePtr entries = catalogue();
    // With neither a configured catalogue nor an own one, the first product creates own_.
    // Otherwise the entry goes into whichever table catalogue() returned, which may be the
    // application's own.
    if (!entries) entries = own_ = Table::make();
    entries->set(product->get("name"), Value(product));
}

void QVProductsDBv1::createDB(const TablePtr& productsTable) {
    if (!productsTable) return;
    // Keys that are not strings and values that are not tables are skipped. The key, not the
    // entry's own "name" field, becomes the stored name. An entry refused for its types ends the
    // loop, so those after it are not stored.
    for (const auto& [name, value] : *productsTable)
        if (const TablePtr entry = value.tableOr(); entry && name.isString())
            repository_.store(name.asString(), entry);
}

void QVProductsDBv1::addProductFunctions(const TablePtr& product) {
    if (!product) return;
    // The record is built before any function is attached, so a refused entry is left without
    // changes. The functions capture this record and not the entry, so they do not see later edits
    // and the entry does not refer to itself.
    const Value record(repository_.fromEntry(product));
    auto op = [&](const char* name, auto answer) {
        product->set(name, Value([record, answer](const Args& args) {
                         // The product comes first in the arguments, as in a method call, and is
                         // ignored; the second is the credit name, or an empty text when absent.
                         const std::string argument = args.size() > 1 ? args[1].toString() : std::string();
                         return Args{answer(record, argument)};
                     }));
    };
    op("hasEnoughChargedCredits",
       [](const Value& p, const std::string&) { return Value(hasEnoughChargedCredits(p)); });
    op("chargedCreditsOfType",
       [](const Value& p, const std::string& t) { return Value(chargedCreditsOfType(p, t)); });
    op("alreadyBoughtProduct",
       [](const Value& p, const std::string&) { return Value(alreadyBoughtProduct(p)); });
    op("canBuyProductWithCredits",
       [](const Value& p, const std::string&) { return Value(canBuyProductWithCredits(p)); });
    op("productIsIAP", [](const Value& p, const std::string&) { return Value(productIsIAP(p)); });
    op("productIsCreditPurchaseable",
       [](const Value& p, const std::string&) { return Value(productIsCreditPurchaseable(p)); });
    op("quantityChargeCredit",
       [](const Value& p, const std::string& c) { return quantityChargeCredit(p, c); });
    op("purchasedCreditsOfType",
       [](const Value& p, const std::string& t) { return Value(purchasedCreditsOfType(p, t)); });
    op("getPurchaseCount", [](const Value& p, const std::string&) { return Value(getPurchaseCount(p)); });
}

// ---- the product operations ------------------------------------------------------------------------

bool QVProductsDBv1::alreadyBoughtProduct(const Value& product) {
    // Example: a product granting 100 "coins" is not bought while the coins balance is 0 and
    // counts as bought once it is 30, wherever those coins came from. A product with no purchase
    // credits passes the loop and counts as bought unless it is consumable.
    const TablePtr p = view(product);
    if (!p || p->get("consumable").truthy()) return false;
    for (const TablePtr& amount : amounts(p, "purchaseCredits"))
        if (QVCredits().getCredits(creditName(amount)) == Value(0)) return false;
    return true;
}

double QVProductsDBv1::purchasedCreditsOfType(const Value& product, const std::string& type) {
    const TablePtr p = view(product);
    // Without a purchaseCredits list the answer is 0 even if extraCredits names the type. With
    // coins 100 in the first list, and coins 20 and gems 5 in the second, "coins" gives 100, not
    // 120, and "gems" gives 5.
    if (!creditList(p, "purchaseCredits")) return 0;
    if (auto q = quantityOf(p, "purchaseCredits", type)) return *q;
    return quantityOf(p, "extraCredits", type).value_or(0);
}

double QVProductsDBv1::chargedCreditsOfType(const Value& product, const std::string& type) {
    return quantityOf(view(product), "chargeCredits", type).value_or(0);
}

// Each charge is compared with its balance on its own: charges of 50 coins and 2 gems pass with
// balances 50 and 3, and fail with 49 and 3. Two charges of the same credit are not added up. The
// negated >= also refuses a NaN.
bool QVProductsDBv1::hasEnoughChargedCredits(const Value& product) {
    const TablePtr p = view(product);
    if (!creditList(p, "chargeCredits")) return false;
    for (const TablePtr& amount : amounts(p, "chargeCredits"))
        if (!(balance(amount) >= amount->get("quantity").numberOr(0))) return false;
    return true;
}

bool QVProductsDBv1::canBuyProductWithCredits(const Value& product) {
    return !alreadyBoughtProduct(product) && hasEnoughChargedCredits(product);
}

bool QVProductsDBv1::productIsCreditPurchaseable(const Value& product) {
    return creditList(view(product), "chargeCredits") != nullptr;
}

bool QVProductsDBv1::productIsIAP(const Value& product) {
    const TablePtr p = view(product);
    return p && !p->get("productId").isNil();
}

Value QVProductsDBv1::quantityChargeCredit(const Value& product, const std::string& name) {
    // The scan stops at the first match, so for gold 5 followed by a gem without quantity, "gold"
    // returns 5, while "gem" or an unknown name reaches the gem and raises the error.
    for (const TablePtr& amount : amounts(view(product), "chargeCredits")) {
        const Value quantity = amount->get("quantity");
        if (amount->get("name") == Value(name) && !quantity.isNil()) return quantity;
        if (!amount->get("name").isNil() && quantity.isNil())
            raiseError("QVProduct", "quantityChargeCredits",
                       "no quantity found for a chargeCredit already defined");
    }
    return Value(false);
}

double QVProductsDBv1::getPurchaseCount(const Value& product) {
    return alreadyBoughtProduct(product) ? 1 : 0;
}

// Both lists are granted in full, so a credit named in each is added twice: coins 100 and extra
// coins 20 add 120. A value that is no product grants nothing.
void QVProductsDBv1::purchaseCreditsForProduct(const Value& product) {
    const TablePtr p = view(product);
    for (const char* list : {"purchaseCredits", "extraCredits"})
        for (const TablePtr& amount : amounts(p, list))
            QVCredits().addCredits(creditName(amount), amount->get("quantity"));
}

void QVProductsDBv1::chargeCreditsForProduct(const Value& product) {
    for (const TablePtr& amount : amounts(view(product), "chargeCredits"))
        QVCredits().removeCredits(creditName(amount), amount->get("quantity"));
}

// Charging comes first, so nothing is granted if a removal throws. A store purchase was paid for
// elsewhere and skips the charge.
void QVProductsDBv1::buyProduct(const Value& product, bool fromIAP) {
    if (!fromIAP) chargeCreditsForProduct(product);
    purchaseCreditsForProduct(product);
}

} // namespace qv
