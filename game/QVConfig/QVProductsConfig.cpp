/*
 * Holds the product catalogue as typed records and turns it into the table that the module gives.
 * Two helpers make the records, one for products sold by a store and one for products paid with
 * credits. makeProductsConfig then walks the records, completes the store ids with the bundle id
 * and leaves out fields that do not apply.
 */
#include "game/QVConfig/QVProductsConfig.hpp"

#include "game/BuildSettings.hpp"
#include "game/DataModules.hpp"

namespace game {

namespace {

// A store product has a store id suffix and an empty charge list, since its price is not in this
// table. The values are positional and must follow the field order of ProductRecord.
ProductRecord storeProduct(const char* name, const char* suffix, bool consumable, CreditAmount adds,
                           std::optional<std::string> unitName) {
    return {name, {std::move(adds)}, {}, std::string(suffix), consumable, std::move(unitName)};
}

// A credit product is the reverse: it has a charge but no store id suffix. For instance
// kProductPack2Unlock charges 400 kCreditCoins and adds 100 kCreditPack2Unlock.
ProductRecord creditProduct(const char* name, CreditAmount adds, CreditAmount charges, bool consumable,
                            std::optional<std::string> unitName) {
    return {name, {std::move(adds)}, {std::move(charges)}, std::nullopt, consumable, std::move(unitName)};
}

// Keeps the order of the amounts; each becomes a {name, quantity} entry in a list.
engine::TablePtr amounts(const std::vector<CreditAmount>& list) {
    engine::TablePtr out = engine::Table::make();
    for (const CreditAmount& a : list)
        out->push(engine::Value(engine::Table::of({{"name", a.name}, {"quantity", a.quantity}})));
    return out;
}

} // namespace

const std::vector<ProductRecord>& productTable() {
    // Made once, on first use, and kept until the program ends, so the returned reference stays
    // valid. It holds only the suffixes, so the table itself does not depend on the build
    // settings.
    static const std::vector<ProductRecord> table{
        storeProduct("kProductRemoveAds", ".iap.removeads", false, {"kCreditNoAds", 100}, std::nullopt),
        storeProduct("kProductCoinPack1", ".iap.softcurrency.pack1", true, {"kCreditCoins", 1200}, "coins"),
        storeProduct("kProductCoinPack2", ".iap.softcurrency.pack2", true, {"kCreditCoins", 3500}, "coins"),
        storeProduct("kProductCoinPack3", ".iap.softcurrency.pack3", true, {"kCreditCoins", 8000}, "coins"),
        storeProduct("kProductCoinPack4", ".iap.softcurrency.pack4", true, {"kCreditCoins", 20000}, "coins"),
        storeProduct("kProductDiamondPack1", ".iap.hardcurrency.pack1", true, {"kCreditDiamonds", 20},
                     "diamonds"),
        storeProduct("kProductDiamondPack2", ".iap.hardcurrency.pack2", true, {"kCreditDiamonds", 60},
                     "diamonds"),
        storeProduct("kProductDiamondPack3", ".iap.hardcurrency.pack3", true, {"kCreditDiamonds", 150},
                     "diamonds"),
        storeProduct("kProductDiamondPack4", ".iap.hardcurrency.pack4", true, {"kCreditDiamonds", 400},
                     "diamonds"),
        creditProduct("kProductIncentivizedOfferCoinPack", {"kCreditCoins", 70},
                      {"kVideoOfferManagerCredit", 1}, true, "coins"),
        creditProduct("kProductFacebookShareCoinPack", {"kCreditCoins", 100},
                      {"kFacebookShareManagerCredit", 1}, true, std::nullopt),
        creditProduct("kProductIncentivizedOfferDiamondPack", {"kCreditDiamonds", 1},
                      {"kVideoOfferManagerCredit", 1}, true, "diamond"),
        creditProduct("kProductFacebookShareDiamondPack", {"kCreditDiamonds", 1},
                      {"kFacebookShareManagerCredit", 1}, true, std::nullopt),
        creditProduct("kProductPack2Unlock", {"kCreditPack2Unlock", 100}, {"kCreditCoins", 400}, false,
                      std::nullopt),
        creditProduct("kProductPack3Unlock", {"kCreditPack3Unlock", 100}, {"kCreditCoins", 900}, false,
                      std::nullopt),
        creditProduct("kProductPack4Unlock", {"kCreditPack4Unlock", 100}, {"kCreditCoins", 2200}, false,
                      std::nullopt),
    };
    return table;
}

// Suffixes begin with their own dot: bundle id "a.b" and ".iap.removeads" give
// "a.b.iap.removeads".
std::string storeProductId(const std::string& suffix) {
    return buildSettings().bundleId + suffix;
}

engine::TablePtr makeProductsConfig() {
    engine::TablePtr catalogue = engine::Table::make();
    for (const ProductRecord& p : productTable()) {
        engine::TablePtr record =
            engine::Table::of({{"purchaseCredits", engine::Value(amounts(p.purchaseCredits))}});
        // Keys that do not apply are absent rather than empty, so a reader can tell a store
        // product by its productId and a credit product by its chargeCredits.
        if (!p.chargeCredits.empty()) record->set("chargeCredits", engine::Value(amounts(p.chargeCredits)));
        if (p.productIdSuffix) record->set("productId", storeProductId(*p.productIdSuffix));
        // Written for each product, even when false, unlike the optional keys around it.
        record->set("consumable", p.consumable);
        if (p.unitName) record->set("unitName", *p.unitName);
        // The name is the key, so it must be unique: a second record with the same name would
        // replace the first.
        catalogue->set(p.name, engine::Value(record));
    }
    return catalogue;
}

void registerQVProductsConfigModule(qv::ModuleRegistry& registry) {
    registerDataModule(registry, kQVProductsConfigModule, makeProductsConfig);
}

} // namespace game
