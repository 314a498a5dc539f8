/*
 * Runs levelled upgrades on top of the shop's purchase count. Each upgradable owns a private
 * product whose charges are rewritten for the wanted level and currency just before the shop is
 * asked about it. The level itself is not stored: it is derived from the purchase count on each
 * call. A purchase comes back as the shop's signal, which onDidBuy filters by name and turns into
 * the upgrade notification.
 */
#include "qvlibrary/QVUpgradables.hpp"

#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "qvlibrary/QVShopLink.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

std::shared_ptr<QVUpgradable> QVUpgradables::new_(const std::string& name, const TablePtr& configuration) {
    auto upgradable = std::make_shared<QVUpgradable>();
    upgradable->name_ = name;
    upgradable->configuration_ = configuration ? configuration : Table::make();
    const Value maxLevel = upgradable->configuration_->get("maxLevel");
    upgradable->maxLevel_ = maxLevel.isNumber() ? static_cast<int>(maxLevel.asNumber())
                                                : static_cast<int>(upgradable->configuration_->length());
    const Value disable = upgradable->configuration_->get("disableAnalytics");
    // Analytics stay disabled unless the configuration holds a real boolean false; a value of
    // another type counts as absent.
    upgradable->product_ =
        Table::of({{"name", name},
                   {"consumable", true},
                   {"disableAnalytics", disable.isBoolean() ? disable.asBoolean() : true}});
    QVProductsModule::addProductFunctions(upgradable->product_);

    // The callback captures nothing and takes its object from the arguments. Capturing the shared
    // pointer would make the upgradable own itself through listener_, and it would never be freed.
    upgradable->listener_ = Value([](const Args& a) {
        // Called as method(observer, centre, product).
        if (auto self = a.empty() ? nullptr : a[0].asObjectOf<QVUpgradable>())
            self->onDidBuy(a.size() > 2 ? a[2].tableOr() : nullptr);
        return Args{};
    });
    QVNotification::shared().register_(Value(kShopLinkDidBuySignal), Value(upgradable),
                                       upgradable->listener_);
    return upgradable;
}

Value QVUpgradable::get(std::string_view key) const {
    if (key == "name") return Value(name_);
    if (key == "configuration") return Value(configuration_);
    if (key == "maxLevel") return Value(maxLevel_);
    if (key == "product") return Value(product_);
    return {};
}

void QVUpgradable::resetLevel() {
    QVProducts().resetPurchaseCount(product_);
}

int QVUpgradable::getLevel() {
    // A count of 0 is level 1, a count of 2 is level 3.
    return static_cast<int>(QVProducts().getPurchaseCount(product_)) + 1;
}

// A field at the top of the configuration wins over the one in the level's own entry, which is
// read only when the shared field is nil.
Value QVUpgradable::levelField(int level, const char* field) const {
    const Value shared = configuration_->get(field);
    if (!shared.isNil()) return shared;
    const TablePtr entry = configuration_->get(static_cast<double>(level)).tableOr();
    return entry ? entry->get(field) : Value();
}

Value QVUpgradable::getInfoForLevel(int level) {
    if (level > maxLevel_) return {};
    Value info = levelField(level, "info");
    if (info.isFunction()) {
        // shared_from_this needs an object already owned by a shared_ptr, which new_ provides; an
        // upgradable on the stack would throw here.
        auto self = std::static_pointer_cast<QVUpgradable>(shared_from_this());
        return info.call1({Value(self), Value(level)});
    }
    // A level in range without info gives an empty table, so nil is left to mean "above maxLevel",
    // unless an info function itself returns nil.
    return info.isNil() ? Value(Table::make()) : info;
}

Value QVUpgradable::getLevelInfo() {
    return getInfoForLevel(getLevel());
}

Value QVUpgradable::getNextLevelInfo() {
    return getInfoForLevel(getLevel() + 1);
}

TablePtr QVUpgradable::getPriceForLevel(int level, const Value& currency) {
    if (level > maxLevel_) return nullptr;
    const Value charges = levelField(level, "chargeCredits");
    if (charges.isFunction()) {
        auto self = std::static_pointer_cast<QVUpgradable>(shared_from_this());
        return charges.call1({Value(self), currency, Value(level)}).tableOr();
    }
    const TablePtr byCurrency = charges.tableOr();
    return byCurrency ? byCurrency->get(currency).tableOr() : nullptr;
}

TablePtr QVUpgradable::getNextLevelPrice(const Value& currency) {
    return getPriceForLevel(getLevel() + 1, currency);
}

// Turns the price map into the list form kept on the product: {gold = 5, gems = 2} becomes two
// records, {name = gold, quantity = 5} and {name = gems, quantity = 2}. The old charges are
// replaced, or removed when there is no price, so those of another level or currency cannot
// linger.
void QVUpgradable::setCharges(int level, const Value& currency) {
    const TablePtr price = getPriceForLevel(level, currency);
    if (!price) {
        product_->remove("chargeCredits");
        return;
    }
    TablePtr list = Table::make();
    for (const auto& [credit, quantity] : *price)
        list->push(Value(Table::of({{"name", credit}, {"quantity", quantity}})));
    product_->set("chargeCredits", Value(list));
}

bool QVUpgradable::canUpgradeWithCurrency(const Value& currency) {
    const int next = getLevel() + 1;
    if (next > maxLevel_) return false;
    // The charges must be in place before the shop is asked, since the product carries whatever
    // the last call left there.
    setCharges(next, currency);
    // Without a price the upgrade cannot be paid (an empty charge list would be free).
    if (!product_->get("chargeCredits").isTable()) return false;
    return QVProducts().canBuyProductWithCredits(product_);
}

bool QVUpgradable::upgrade(const Value& currency, const Value& offerIAP, const Value& offerMSG) {
    const int next = getLevel() + 1;
    if (next > maxLevel_) return false;
    // Set again here, because a canUpgradeWithCurrency call for another currency may have come in
    // between.
    setCharges(next, currency);
    ShopBuyRequest request;
    request.product = product_;
    request.isIAP = false;
    request.offerIAP = offerIAP;
    request.offerMSG = offerMSG;
    QVShopLink::buy(request);
    return true;
}

void QVUpgradable::onDidBuy(const TablePtr& product) {
    // The signal is raised for other products too, so the name picks out this upgradable's own
    // purchases.
    if (!product || product->get("name") != Value(name_)) return;
    auto self = std::static_pointer_cast<QVUpgradable>(shared_from_this());
    QVNotification::shared().notify(Value(kQVUpgradableDidUpgradeNotification), {Value(self)});
}

} // namespace qv
