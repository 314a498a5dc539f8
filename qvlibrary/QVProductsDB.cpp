/*
 * Keeps the product catalogue in two layers: a map of in-memory products that is searched first,
 * and a database table of records that is searched second. Lookups hand out either a plain table
 * or a record object, and the static operations reduce both to one table form through view()
 * before they compute, so the same rules serve both. Balances are read and changed through
 * QVCredits(), while the purchase count stays with the product itself. A purchase charges, grants
 * and then raises that count, in this order.
 */
#include "qvlibrary/QVProductsDB.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVDB.hpp"
#include "qvlibrary/QVProducts.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// view() and addProductFunctions copy just these names, so an attribute missing here reads as nil
// in every operation. A new attribute must be added here, in the constructor's declare calls and
// in the table's columns.
const char* const kAttributes[] = {"purchaseCredits", "extraCredits", "chargeCredits", "consumable",
                                   "productId",       "name",         "purchaseCount", "disableAnalytics"};

std::unique_ptr<QVProductsDB>& sharedSlot() {
    static std::unique_ptr<QVProductsDB> slot;
    return slot;
}

/// The product's attribute values as a plain record the catalogue's operations read.
TablePtr view(const Value& product) {
    // A plain table is handed back itself, not copied, so callers must not write to the result.
    if (const TablePtr table = product.tableOr()) return table;
    // For a record the values are copied at this moment. A view taken before a change to the
    // record does not show that change, which is why the operations build a fresh one on each
    // call.
    if (auto record = product.asObjectOf<recordstore::Record>()) {
        TablePtr values = Table::make();
        for (const char* attribute : kAttributes)
            values->set(attribute, record->get(attribute));
        return values;
    }
    // Anything that is neither a table nor a record gives null. Most callers below turn that into
    // false, 0 or no action.
    return nullptr;
}

// Null products, absent lists and entries that are not tables all yield nothing, so the loops over
// the result can use each amount without a null check.
std::vector<TablePtr> credits(const TablePtr& product, const char* list) {
    std::vector<TablePtr> out;
    const TablePtr entries = product ? product->get(list).tableOr() : nullptr;
    if (!entries) return out;
    for (const Value& entry : entries->listValues())
        if (const TablePtr amount = entry.tableOr()) out.push_back(amount);
    return out;
}

} // namespace

QVProductsDB& QVProductsDB::shared() {
    // The reference matters: the new object has to be stored in the static slot itself.
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<QVProductsDB>();
    return *slot;
}

// Destroys the instance together with its temporary products, while stored rows stay in the
// database. References obtained from shared() earlier dangle afterwards, and the next shared()
// builds a new instance.
void QVProductsDB::resetShared() {
    sharedSlot().reset();
}

QVProductsDB::QVProductsDB() {
    QVDB::load();
    class_ = recordstore::persistent(kQVProductsDBClassName);
    auto declare = [this](const char* name, const char* type) {
        recordstore::AttributeOptions options;
        options.isa = type;
        // Values and columns differ in type, hence the coercion: the credit lists sit in CHAR
        // columns as JSON text, and the two flags are CHAR as well.
        options.coerce = true;
        class_->has_p(name, options);
    };
    declare("purchaseCredits", "serializable");
    declare("extraCredits", "serializable");
    declare("chargeCredits", "serializable");
    declare("consumable", "bool");
    declare("productId", "string");
    declare("name", "string");
    declare("purchaseCount", "number");
    declare("disableAnalytics", "bool");
    class_->establish_connection("sqlite3", QVDB::path());
    // Runs after the connection is made because it goes through it. IF NOT EXISTS makes it
    // harmless on later starts, but also means that a table already on disk keeps its old columns
    // when this text changes.
    class_->execute(std::string_view(
        "CREATE TABLE IF NOT EXISTS product (id INTEGER PRIMARY KEY, purchaseCredits CHAR, extraCredits "
        "CHAR, "
        "chargeCredits CHAR, productId CHAR, consumable CHAR, disableAnalytics CHAR, name CHAR, "
        "purchaseCount INTEGER)"));

    // The listener captures a raw this, so it must not run once the object is gone; the destructor
    // stops it.
    systemEvents_.setListener(Value([this](const Args& args) {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        if (event && event->get("type") == Value("applicationExit")) class_->close_connection();
        return Args{};
    }));
    systemEvents_.followCurrentRuntime();
}

QVProductsDB::~QVProductsDB() {
    systemEvents_.stop();
}

void QVProductsDB::listenTo(engine::Runtime& runtime) {
    systemEvents_.listenTo(runtime);
}

Value QVProductsDB::getProduct(const Value& name) {
    if (!name.isString()) return {};
    // A temporary product hides a stored one of the same name, without a database query.
    auto it = temporary_.find(name.asString());
    if (it != temporary_.end()) return Value(it->second);
    // Names are not unique in the table, so several rows can match; the first one found is used.
    const auto found = class_->find_by("name", name);
    return found.empty() ? Value() : Value(found.front());
}

Value QVProductsDB::getProductForId(const Value& id) {
    if (!id.isString()) return {};
    // The map is ordered by name, so when two temporary products share a store id, the one whose
    // name sorts first wins. Products without an id cannot match, since id is known to be a string
    // here.
    for (const auto& [name, product] : temporary_)
        if (product->get("productId") == id) return Value(product);
    const auto found = class_->find_by("productId", id);
    return found.empty() ? Value() : Value(found.front());
}

// Ids are not deduplicated: one that belongs to a temporary product and to a stored row appears
// twice in the result.
std::vector<std::string> QVProductsDB::getIAPProductsList() {
    std::vector<std::string> ids;
    for (const auto& [name, product] : temporary_)
        if (product->get("productId").isString()) ids.push_back(product->get("productId").asString());
    for (const auto& record : class_->find()) {
        const Value id = record->get("productId");
        if (id.isString() && !id.asString().empty()) ids.push_back(id.asString());
    }
    return ids;
}

bool QVProductsDB::productIsIAP(const Value& product) {
    return QVProductsModule::productIsIAP(view(product));
}

bool QVProductsDB::productIsCreditPurchaseable(const Value& product) {
    return QVProductsModule::productIsCreditPurchaseable(view(product));
}

bool QVProductsDB::hasEnoughChargedCredits(const Value& product) {
    const TablePtr v = view(product);
    return v && QVProductsModule::hasEnoughChargedCredits(v);
}

// Judges by current balances, not by purchaseCount. With purchase credits "a" and "b" at balances
// 3 and 0 the answer is false; at 3 and 1 it is true. A credit gained through another product
// counts just the same.
bool QVProductsDB::alreadyBoughtProduct(const Value& product) {
    for (const auto& amount : credits(view(product), "purchaseCredits"))
        if (QVCredits().getCredits(amount->get("name").stringOr("")) == Value(0)) return false;
    return true;
}

bool QVProductsDB::canBuyProductWithCredits(const Value& product) {
    const TablePtr v = view(product);
    if (!v) return false;
    // A consumable product may be bought repeatedly, so just the price matters.
    if (v->get("consumable").truthy()) return hasEnoughChargedCredits(product);
    // A product that is not consumable and lists no purchase credits counts as already bought, so
    // it cannot be bought with credits.
    return !alreadyBoughtProduct(product) && hasEnoughChargedCredits(product);
}

Value QVProductsDB::quantityChargeCredit(const Value& product, const std::string& creditName) {
    return QVProductsModule::quantityChargeCredit(view(product), creditName);
}

double QVProductsDB::purchasedCreditsOfType(const Value& product, const std::string& creditName) {
    const TablePtr v = view(product);
    return v ? QVProductsModule::purchasedCreditsOfType(v, creditName) : 0;
}

double QVProductsDB::chargedCreditsOfType(const Value& product, const std::string& creditName) {
    const TablePtr v = view(product);
    return v ? QVProductsModule::chargedCreditsOfType(v, creditName) : 0;
}

double QVProductsDB::getPurchaseCount(const Value& product) {
    const TablePtr v = view(product);
    return v ? v->get("purchaseCount").numberOr(0) : 0;
}

// Each entry is granted separately. If "gold" stands in purchaseCredits with 100 and in
// extraCredits with 20, addCredits is called twice, with 100 and then with 20.
void QVProductsDB::purchaseCreditsForProduct(const Value& product) {
    const TablePtr v = view(product);
    for (const char* list : {"purchaseCredits", "extraCredits"})
        for (const auto& amount : credits(v, list))
            QVCredits().addCredits(amount->get("name").stringOr(""), amount->get("quantity"));
}

void QVProductsDB::chargeCreditsForProduct(const Value& product) {
    for (const auto& amount : credits(view(product), "chargeCredits"))
        QVCredits().removeCredits(amount->get("name").stringOr(""), amount->get("quantity"));
}

// The balance is not tested here; canBuyProductWithCredits is the separate question for a caller
// to ask beforehand.
void QVProductsDB::buyProduct(const Value& product, bool fromIAP) {
    // Past this check the value is a table or a record, which the asTable() call in the last
    // branch relies on.
    if (!view(product)) return;
    // A store purchase was paid for in the store, so the credit price is not taken as well.
    if (!fromIAP) chargeCreditsForProduct(product);
    purchaseCreditsForProduct(product);
    // An absent count reads as 0, so the first purchase writes 1. The number comes from the object
    // passed in, and another object looked up earlier for the same row keeps its older count.
    const double count = getPurchaseCount(product) + 1;
    if (auto record = product.asObjectOf<recordstore::Record>()) {
        record->set("purchaseCount", Value(count));
        record->save();
    } else {
        product.asTable()->set("purchaseCount", count);
    }
}

// The attached functions capture a snapshot and not the record. Capturing the record would make it
// hold functions that hold it, a reference cycle that is never freed, and later edits to its price
// or grants would change the answers.
void QVProductsDB::addProductFunctions(const TablePtr& record) {
    if (!record) return;
    // Only the table's attributes are taken, as they stand now.
    TablePtr snapshot = Table::make();
    for (const char* attribute : kAttributes) {
        const Value v = record->get(attribute);
        // Lists are copied deeply, as a shared list would let later edits reach the snapshot.
        snapshot->set(attribute, v.isTable() ? Value(v.asTable()->deepCopy()) : v);
    }
    const Value p(snapshot);
    // The credit name is read at index 1, which leaves index 0 for the product in a method-style
    // call. A missing name becomes an empty string.
    auto nameArg = [](const Args& a) { return a.size() > 1 ? a[1].stringOr("") : std::string(); };
    // The snapshot is fixed but the balances are not: this answer can change between calls as
    // credits are gained or spent.
    record->set("alreadyBoughtProduct", Value([p](const Args&) { return Args{alreadyBoughtProduct(p)}; }));
    record->set("purchasedCreditsOfType",
                Value([p, nameArg](const Args& a) { return Args{purchasedCreditsOfType(p, nameArg(a))}; }));
    record->set("chargedCreditsOfType",
                Value([p, nameArg](const Args& a) { return Args{chargedCreditsOfType(p, nameArg(a))}; }));
    record->set("hasEnoughChargedCredits",
                Value([p](const Args&) { return Args{hasEnoughChargedCredits(p)}; }));
    record->set("canBuyProductWithCredits",
                Value([p](const Args&) { return Args{canBuyProductWithCredits(p)}; }));
    record->set("productIsCreditPurchaseable",
                Value([p](const Args&) { return Args{productIsCreditPurchaseable(p)}; }));
    record->set("productIsIAP", Value([p](const Args&) { return Args{productIsIAP(p)}; }));
    record->set("quantityChargeCredit",
                Value([p, nameArg](const Args& a) { return Args{quantityChargeCredit(p, nameArg(a))}; }));
}

void QVProductsDB::addNewProduct(const TablePtr& product) {
    if (!product || !product->get("name").isString()) return;
    // Working on a copy leaves the caller's table undecorated and keeps its later changes out of
    // the catalogue.
    TablePtr copy = product->deepCopy();
    addProductFunctions(copy);
    // A product already held under this name is replaced, along with the purchase count it had
    // gathered.
    temporary_[copy->get("name").asString()] = copy;
}

void QVProductsDB::createDB(const TablePtr& products) {
    if (!products) return;
    for (const auto& [name, entry] : *products) {
        const TablePtr given = entry.tableOr();
        // The entry's key is the name, and a name field inside the entry is not read. Entries with
        // a number as key, as in a plain list, are skipped.
        if (!name.isString() || !given) continue;
        // An absent flag is stored as false and not as nil. The purchase count starts at 0 even
        // when the entry carries one of its own.
        const Value disable = given->get("disableAnalytics");
        class_->create(Table::of({{"name", name},
                                  {"purchaseCredits", given->get("purchaseCredits")},
                                  {"extraCredits", given->get("extraCredits")},
                                  {"chargeCredits", given->get("chargeCredits")},
                                  {"productId", given->get("productId")},
                                  {"consumable", given->get("consumable")},
                                  {"disableAnalytics", disable.isNil() ? Value(false) : disable},
                                  {"purchaseCount", 0}}));
    }
}

} // namespace qv
