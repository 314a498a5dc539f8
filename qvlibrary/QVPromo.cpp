/*
 * Downloads a JSON document of offers, checks it entry by entry and shows the offer under the init
 * tag as a native alert whose acceptance starts a shop purchase. fetch() sends the request,
 * onResponse() decodes the body, takeDocument() files what buildPromotion() accepts, and
 * displayPromo() counts and shows one offer. Promotions live in memory and are overwritten tag by
 * tag, while show counts are kept on disk and so outlast a run. One request is tracked at a time,
 * through request_.
 */
#include "qvlibrary/QVPromo.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/Network.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVShopLink.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

#include <cmath>
#include <optional>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr double kMaxQuantity = 1e9;
constexpr double kMaxLimit = 1e9;

// One switch for the whole process, read on each fetch. The constructor already fetches, so it has
// to be set before an instance is made.
bool& plainHttpAllowed() {
    static bool allowed = false;
    return allowed;
}

std::unique_ptr<QVPromo>& sharedSlot() {
    static std::unique_ptr<QVPromo> slot;
    return slot;
}

bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool nonEmptyString(const Value& v) {
    return v.isString() && !v.asString().empty();
}

/// A checked copy of a list of {name, quantity}; null (with the reason) when it is malformed.
TablePtr creditList(const Value& given, const char* field, std::string& error) {
    const TablePtr list = given.tableOr();
    if (!engine::isList(list)) {
        error = std::string(field) + " is not a list";
        return nullptr;
    }
    // Building new entries from the two checked fields leaves anything else in the document
    // behind.
    TablePtr copy = Table::make();
    for (const Value& item : list->listValues()) {
        const TablePtr amount = item.tableOr();
        const Value name = amount ? amount->get("name") : Value();
        const Value quantity = amount ? amount->get("quantity") : Value();
        // The order matters, as asNumber() is reached after isNumber() has passed. The finite test
        // is what stops NaN, for which both range comparisons are false. Quantities 0 and 1e9
        // pass, -1 does not, and one bad entry rejects the whole list.
        if (!nonEmptyString(name) || !quantity.isNumber() || !std::isfinite(quantity.asNumber()) ||
            quantity.asNumber() < 0 || quantity.asNumber() > kMaxQuantity) {
            error = std::string(field) + " holds an entry that is not {name, quantity 0..1e9}";
            return nullptr;
        }
        copy->push(Value(Table::of({{"name", name}, {"quantity", quantity}})));
    }
    return copy;
}

/// The inline product, holding only its checked fields; null (with the reason) when malformed.
TablePtr inlineProduct(const TablePtr& given, std::string& error) {
    const Value name = given->get("name");
    if (!nonEmptyString(name)) {
        error = "product name is not a non-empty string";
        return nullptr;
    }
    TablePtr product = Table::of({{"name", name}});
    // Other lists are not taken over; an inline product that names extraCredits loses them here.
    for (const char* field : {"purchaseCredits", "chargeCredits"}) {
        const Value list = given->get(field);
        // An absent field is simply left off, whereas a present one of the wrong type rejects the
        // product. The same holds for the two fields after the loop.
        if (list.isNil()) continue;
        TablePtr checked = creditList(list, field, error);
        if (!checked) return nullptr;
        product->set(field, Value(checked));
    }
    const Value productId = given->get("productId");
    if (!productId.isNil()) {
        if (!nonEmptyString(productId)) {
            error = "productId is not a non-empty string";
            return nullptr;
        }
        product->set("productId", productId);
    }
    const Value consumable = given->get("consumable");
    if (!consumable.isNil()) {
        if (!consumable.isBoolean()) {
            error = "consumable is not a boolean";
            return nullptr;
        }
        product->set("consumable", consumable);
    }
    return product;
}

/// The id as the key of its show count.
std::string countKey(const Value& id) {
    // Number ids become text because the counts are saved as a JSON object, whose keys are
    // strings.
    return id.isString() ? id.asString() : id.toString();
}

} // namespace

void QVPromo::setPlainHttpAllowedForTesting(bool allowed) {
    plainHttpAllowed() = allowed;
}

QVPromo& QVPromo::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<QVPromo>();
    return *slot;
}

void QVPromo::resetShared() {
    sharedSlot().reset();
}

QVPromo::QVPromo(engine::data::Network* network)
    : network_(network ? network : &engine::data::network()), promotions_(Table::make()) {
    systemEvents_.setListener(Value([this](const Args& args) {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        if (event && event->get("type") == Value("applicationResume")) fetch();
        return Args{};
    }));
    // The callback is handed to the network and may outlive this object, so it holds a weak
    // pointer. alive_ is the one owner, and its destruction makes the test below succeed; a shared
    // copy in the callback would keep the flag alive and defeat it.
    std::weak_ptr<bool> alive = alive_;
    responseListener_ = Value([this, alive](const Args& args) {
        // A response that arrives after the module is gone is dropped.
        if (alive.expired()) return Args{};
        onResponse(args.empty() ? nullptr : args[0].tableOr());
        return Args{};
    });
    systemEvents_.followCurrentRuntime();
    // Comes last because it uses the network pointer and the response listener set up above.
    fetch();
}

QVPromo::~QVPromo() {
    systemEvents_.stop();
    // Zero means that no request is pending.
    if (request_) network_->cancel(request_);
}

void QVPromo::listenTo(engine::Runtime& runtime) {
    systemEvents_.listenTo(runtime);
}

void QVPromo::fetch() {
    const TablePtr config = requireConfig(kQVPromoConfigName);
    const Value url = config->get("url");
    if (!url.isString()) return; // no promotion configuration
    const std::string& address = url.asString();
    const bool https = startsWithNoCase(address, "https://");
    const bool plainForTests = plainHttpAllowed() && startsWithNoCase(address, "http://");
    if (!https && !plainForTests) {
        engine::log::warning("WARNING : QVPromo : fetch - refusing the address '" + address +
                             "': the promotions document is fetched over https only");
        return;
    }
    // Two resumes in quick succession would otherwise leave two transfers running, and the number
    // of the first would be lost when request_ is overwritten.
    if (request_) network_->cancel(request_);
    request_ = network_->request(address, "GET", responseListener_);
}

void QVPromo::onResponse(const TablePtr& event) {
    // Events of other phases leave request_ set, so the running transfer can still be cancelled.
    if (!event || event->get("phase") != Value("ended")) return;
    // Cleared before the early returns below, so that a failed transfer is not cancelled later as
    // if it were still running.
    request_ = 0;
    if (event->get("isError").truthy()) return;
    // A missing status becomes -1 and fails the range test.
    const double status = event->get("status").numberOr(-1);
    if (status < 200 || status >= 300) return;
    const Value body = event->get("response");
    if (!body.isString() || body.asString().empty()) return;

    const engine::json::DecodeResult decoded = engine::json::decode(body.asString());
    const TablePtr document = decoded.ok() ? decoded.value.tableOr() : nullptr;
    // A JSON array also decodes to a table, so a non-empty list is turned away here. An empty
    // table passes, holds no entries and changes nothing.
    if (document && !(document->length() > 0 && engine::isList(document)))
        takeDocument(document);
    else
        sendErrorHit("ERROR : QVPromo : fetch - the promotions document is not a JSON object");
    // Reached after a rejected document too, so a promotion kept from an earlier one can still be
    // offered.
    displayPromo(kQVPromoInitTag);
}

// Returns null with the reason in error, which the caller reports. Fields are checked in sequence,
// so the reason names the first one that fails.
TablePtr QVPromo::buildPromotion(const std::string& tag, const Value& given, std::string& error) {
    (void)tag;
    const TablePtr entry = given.tableOr();
    if (!entry) {
        error = "the entry is not an object";
        return nullptr;
    }
    const Value id = entry->get("id");
    if (!nonEmptyString(id) && !(id.isNumber() && std::isfinite(id.asNumber()))) {
        error = "id is not a non-empty string or a number";
        return nullptr;
    }
    const Value text = entry->get("alertText");
    if (!text.isString()) {
        error = "alertText is not a string";
        return nullptr;
    }
    Value limit = entry->get("limit");
    if (limit.isNil()) limit = Value(1);
    // 3 and -1 pass, while 2.5 does not. A negative limit is allowed on purpose, since
    // displayPromo reads it as no limit.
    if (!limit.isNumber() || !limit.asInteger() || std::fabs(limit.asNumber()) > kMaxLimit) {
        error = "limit is not a whole number";
        return nullptr;
    }
    Value accept = entry->get("acceptButton"), refuse = entry->get("refuseButton");
    if (accept.isNil()) accept = Value("Yes!");
    if (refuse.isNil()) refuse = Value("No, thanks.");
    if (!accept.isString() || !refuse.isString()) {
        error = "a button text is not a string";
        return nullptr;
    }

    // The product is handled after the other fields because an inline one is added to the
    // catalogue. An entry rejected for its id, text, limit or buttons thus leaves the catalogue
    // untouched, and nothing after this block can reject it.
    const Value product = entry->get("product");
    TablePtr bound;
    if (product.isTable()) {
        bound = inlineProduct(product.asTable(), error);
        if (!bound) return nullptr;
        QVProductsModule::addProductFunctions(bound);
        QVProducts().addNewProduct(bound);
    } else if (nonEmptyString(product)) {
        try {
            // The name is looked up when the document arrives, not when the alert is shown, so the
            // promotion keeps the product found now.
            bound = QVProducts().getProduct(product.asString());
        } catch (const AssertionError&) {
            bound = nullptr; // no catalogue: the shop reports the product as not available
        }
    } else {
        error = "product is neither a product name nor a product";
        return nullptr;
    }

    TablePtr promotion = Table::of(
        {{"text", text}, {"id", id}, {"limit", limit}, {"acceptButton", accept}, {"refuseButton", refuse}});
    // A promotion without a product is still kept and can be shown.
    if (bound) promotion->set("product", Value(bound));
    return promotion;
}

// Entries stand alone: a malformed one is dropped while the rest are taken. Tags that are absent
// from this document, or whose new entry is dropped, keep the promotion they had.
void QVPromo::takeDocument(const TablePtr& document) {
    for (const auto& [tag, entry] : *document) {
        std::string error;
        // In the second branch the comma expression sets the reason and yields null, so both
        // failures meet in the check below.
        TablePtr promotion = tag.isString() ? buildPromotion(tag.asString(), entry, error)
                                            : (error = "tag is not a string", nullptr);
        if (!promotion) {
            const std::string message =
                "ERROR : QVPromo : fetch - dropping the promotion '" + tag.toString() + "': " + error;
            engine::log::error(message);
            sendErrorHit(message);
            continue;
        }
        promotions_->set(tag, Value(promotion));
    }
}

void QVPromo::displayPromo(const std::string& tag) {
    const TablePtr promotion = promotions_->get(Value(tag)).tableOr();
    if (!promotion) return;
    const std::string key = countKey(promotion->get("id"));
    TablePtr counts = QVTableToDisk::shared().read(kQVPromoFileName).tableOr();
    // With no readable counts, every id starts from 0.
    if (!counts) counts = Table::make();
    const TablePtr stored = counts->get(Value(key)).tableOr();
    const double count = stored ? stored->get("showCount").numberOr(0) : 0;
    const double limit = promotion->get("limit").asNumber();
    // With limit 2 the alert shows at counts 0 and 1 and stops at 2; with limit 0 it does not
    // show, and with -1 the count is ignored. The count belongs to the id, so promotions with the
    // same id share it, and a new id starts afresh.
    if (!(limit < 0 || count < limit)) return;
    counts->set(Value(key), Value(Table::of({{"showCount", count + 1}})));
    // Saved before the alert opens, so a showing counts even if the player refuses or the program
    // ends while the alert is up.
    QVTableToDisk::shared().write(Value(counts), kQVPromoFileName);

    // The callback captures the product and not this, because the answer can come after a new
    // document has replaced the promotion or the module has been reset.
    const TablePtr product = promotion->get("product").tableOr();
    engine::NativeDialogs::shared().showAlert(
        kQVPromoAlertTitle, promotion->get("text").asString(),
        {promotion->get("refuseButton").asString(), promotion->get("acceptButton").asString()},
        Value([product](const Args& args) {
            const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
            // Button indexes start at 1 and the refuse button is listed first, so 2 is acceptance.
            // Refusing or closing the alert does nothing.
            if (!event || event->get("action") != Value("clicked") || event->get("index") != Value(2))
                return Args{};
            ShopBuyRequest request;
            request.product = product;
            request.isIAP = QVProductsModule::productIsIAP(product);
            // An explicit false, so that a player short of credits is not offered a store purchase
            // instead.
            request.offerIAP = Value(false);
            request.dontBlockInterface = true;
            QVShopLink::buy(request);
            return Args{};
        }));
}

} // namespace qv
