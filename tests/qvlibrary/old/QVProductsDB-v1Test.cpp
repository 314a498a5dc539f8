#include "qvlibrary/old/QVProductsDB-v1.hpp"

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVMain.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVProductsDBv1;

namespace {

TablePtr amounts(const char* credit, double quantity) {
    return Table::list({Value(Table::of({{"name", credit}, {"quantity", quantity}}))});
}

TablePtr pack3Unlock() {
    return Table::of({{"purchaseCredits", Value(amounts("kCreditPack3Unlock", 100))},
                      {"chargeCredits", Value(amounts("kCreditCoins", 900))},
                      {"consumable", false}});
}

TablePtr catalogue() {
    return Table::of({
        {"kProductPack3Unlock", Value(pack3Unlock())},
        {"kProductCoinPack1", Value(Table::of({{"purchaseCredits", Value(amounts("kCreditCoins", 1200))},
                                               {"productId", "com.pottlebrook.iap.softcurrency.pack1"},
                                               {"consumable", true}}))},
        {"kProductBonus", Value(Table::of({{"extraCredits", Value(amounts("kCreditDiamonds", 5))}}))},
    });
}

class QVProductsDBv1Test : public qvtest::EconomyFixture {
protected:
    void TearDown() override {
        QVProductsDBv1::resetShared();
        qv::setGlobal(qv::kConfigQVProductsGlobal, Value());
        qv::setGlobal("QVProducts", Value());
        EconomyFixture::TearDown();
    }
    QVProductsDBv1& db() { return QVProductsDBv1::shared(); }
    static double credits(const char* name) { return qv::QVCredits().getCredits(name).numberOr(-1); }
    static void setCredits(const char* name, double value) { qv::QVCredits().setCredits(name, Value(value)); }
};

TEST_F(QVProductsDBv1Test, BuyingWithCreditsChargesGrantsAndCountsAsBought) {
    db().createDB(catalogue());
    setCredits("kCreditCoins", 900);
    const Value product = db().getProduct(Value("kProductPack3Unlock"));
    ASSERT_TRUE(product.isObject());
    EXPECT_FALSE(QVProductsDBv1::alreadyBoughtProduct(product));
    EXPECT_EQ(QVProductsDBv1::getPurchaseCount(product), 0);
    EXPECT_TRUE(QVProductsDBv1::hasEnoughChargedCredits(product));
    EXPECT_TRUE(QVProductsDBv1::canBuyProductWithCredits(product));
    EXPECT_EQ(QVProductsDBv1::quantityChargeCredit(product, "kCreditCoins"), Value(900));
    EXPECT_EQ(QVProductsDBv1::chargedCreditsOfType(product, "kCreditCoins"), 900);
    EXPECT_EQ(QVProductsDBv1::purchasedCreditsOfType(product, "kCreditPack3Unlock"), 100);

    QVProductsDBv1::buyProduct(product);
    EXPECT_EQ(credits("kCreditCoins"), 0);
    EXPECT_EQ(credits("kCreditPack3Unlock"), 100);
    EXPECT_TRUE(QVProductsDBv1::alreadyBoughtProduct(product));
    EXPECT_EQ(QVProductsDBv1::getPurchaseCount(product), 1);
    setCredits("kCreditCoins", 900);
    EXPECT_FALSE(QVProductsDBv1::canBuyProductWithCredits(product));
}

TEST_F(QVProductsDBv1Test, AStorePurchaseGrantsWithoutCharging) {
    db().createDB(catalogue());
    setCredits("kCreditCoins", 899);
    const Value product = db().getProduct(Value("kProductPack3Unlock"));
    EXPECT_FALSE(QVProductsDBv1::hasEnoughChargedCredits(product));
    QVProductsDBv1::buyProduct(product, true);
    EXPECT_EQ(credits("kCreditCoins"), 899);
    EXPECT_EQ(credits("kCreditPack3Unlock"), 100);
}

TEST_F(QVProductsDBv1Test, ConsumablesAndExtraCreditsAreNeverBoughtButGranted) {
    db().createDB(catalogue());
    const Value coins = db().getProduct(Value("kProductCoinPack1"));
    for (int i = 0; i < 2; ++i)
        QVProductsDBv1::buyProduct(coins, true);
    EXPECT_EQ(credits("kCreditCoins"), 2400);
    EXPECT_FALSE(QVProductsDBv1::alreadyBoughtProduct(coins));
    EXPECT_EQ(QVProductsDBv1::getPurchaseCount(coins), 0);
    EXPECT_TRUE(QVProductsDBv1::productIsIAP(coins));
    EXPECT_FALSE(QVProductsDBv1::productIsCreditPurchaseable(coins));
    EXPECT_EQ(QVProductsDBv1::quantityChargeCredit(coins, "kCreditCoins"), Value(false));

    const Value bonus = db().getProduct(Value("kProductBonus"));
    EXPECT_EQ(QVProductsDBv1::purchasedCreditsOfType(bonus, "kCreditDiamonds"), 0);
    QVProductsDBv1::buyProduct(bonus);
    EXPECT_EQ(credits("kCreditDiamonds"), 5);
    const Value pack = db().getProduct(Value("kProductPack3Unlock"));
    EXPECT_EQ(QVProductsDBv1::quantityChargeCredit(pack, "kCreditDiamonds"), Value(false));
}

TEST_F(QVProductsDBv1Test, AChargeWithoutQuantityStopsTheLookup) {
    TablePtr broken =
        Table::of({{"chargeCredits",
                    Value(Table::list({Value(Table::of({{"name", "kCreditCoins"}})),
                                       Value(Table::of({{"name", "kCreditDiamonds"}, {"quantity", 3}}))}))}});
    EXPECT_EQ(
        qvtest::assertionOf([&] { QVProductsDBv1::quantityChargeCredit(Value(broken), "kCreditDiamonds"); }),
        "ERROR : QVProduct : quantityChargeCredits - no quantity found for a chargeCredit already defined");
}

TEST_F(QVProductsDBv1Test, InMemoryEntriesComeFirstAndAreHandedOutDecorated) {
    db().createDB(catalogue());
    TablePtr entry = pack3Unlock();
    entry->set("name", "kProductPack3Unlock");
    entry->set("productId", "com.pottlebrook.iap.pack3");
    db().addNewProduct(entry);
    const Value found = db().getProduct(Value("kProductPack3Unlock"));
    ASSERT_TRUE(found.isTable());
    EXPECT_EQ(found.asTable(), entry);
    setCredits("kCreditCoins", 900);
    for (const char* op : {"hasEnoughChargedCredits", "chargedCreditsOfType", "alreadyBoughtProduct",
                           "canBuyProductWithCredits", "productIsIAP", "productIsCreditPurchaseable",
                           "quantityChargeCredit", "purchasedCreditsOfType", "getPurchaseCount"})
        EXPECT_TRUE(entry->get(op).isFunction()) << op;
    EXPECT_EQ(entry->get("canBuyProductWithCredits").call({found})[0], Value(true));
    EXPECT_EQ(entry->get("chargedCreditsOfType").call({found, Value("kCreditCoins")})[0], Value(900));
    EXPECT_EQ(db().getProductForId(Value("com.pottlebrook.iap.pack3")).asTable(), entry);

    // The store ids come from the rows only.
    EXPECT_EQ(db().getIAPProductsList(),
              (std::vector<std::string>{"com.pottlebrook.iap.softcurrency.pack1"}));

    // The application's catalogue takes the place of the module's own.
    TablePtr configured =
        Table::of({{"kProductTip", Value(Table::of({{"name", "kProductTip"}, {"consumable", true}}))}});
    qv::setGlobal(qv::kConfigQVProductsGlobal, Value(configured));
    EXPECT_TRUE(db().getProduct(Value("kProductTip")).isTable());
    EXPECT_TRUE(db().getProduct(Value("kProductPack3Unlock")).isObject());
}

TEST_F(QVProductsDBv1Test, StoringTheCatalogueAgainKeepsOneRowPerNameAndLookupsBindTheirValues) {
    db().createDB(catalogue());
    TablePtr changed = catalogue();
    changed->get("kProductCoinPack1").asTable()->set("purchaseCredits", Value(amounts("kCreditCoins", 1500)));
    db().createDB(changed);
    auto& records = db().repository().recordClass();
    EXPECT_EQ(records->getNumberOfRow(), 3);
    const Value coins = db().getProduct(Value("kProductCoinPack1"));
    EXPECT_EQ(QVProductsDBv1::purchasedCreditsOfType(coins, "kCreditCoins"), 1500);

    EXPECT_TRUE(db().getProduct(Value("x' OR '1'='1")).isNil());
    EXPECT_TRUE(db().getProductForId(Value("x' OR '1'='1")).isNil());
    EXPECT_TRUE(db().getProduct(Value()).isNil());
}

TEST_F(QVProductsDBv1Test, ARowThatNoLongerDecodesIsReportedAndStoredAnewByTheNextCatalogue) {
    db().createDB(catalogue());
    db().repository().recordClass()->execute(
        std::string_view("UPDATE product SET purchaseCredits = '[{\"name\": ' WHERE name = 'kProductCoinPack1'"));
    EXPECT_TRUE(db().getProduct(Value("kProductCoinPack1")).isNil());
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].rfind("QVProductsDB-v1: cannot read the product with name \"kProductCoinPack1\"", 0), 0u)
        << hits[0];
    EXPECT_EQ(db().getIAPProductsList(), (std::vector<std::string>{"com.pottlebrook.iap.softcurrency.pack1"}));
    EXPECT_TRUE(db().getProduct(Value("kProductPack3Unlock")).isObject());

    db().createDB(catalogue());
    EXPECT_EQ(db().repository().recordClass()->getNumberOfRow(), 3);
    const Value coins = db().getProduct(Value("kProductCoinPack1"));
    ASSERT_TRUE(coins.isObject());
    EXPECT_EQ(QVProductsDBv1::purchasedCreditsOfType(coins, "kCreditCoins"), 1200);
}

TEST_F(QVProductsDBv1Test, LoadingByTheVersionedNameReplacesTheGlobalCatalogue) {
    qv::setGlobal("QVProducts", Value("the current catalogue"));
    qv::QVMain::registerModules();
    const Value module = qv::require("qvlibrary.QVProductsDB-v1");
    ASSERT_TRUE(module.isObject());
    EXPECT_EQ(qv::getGlobal("QVProducts"), module);
    auto unit = module.asObjectOf<qv::ModuleValue<QVProductsDBv1>>();
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->unit(), &db());
    qv::unrequire(qv::kQVProductsDBv1ModuleName);
    qv::unrequire("qvlibrary.QVProductsDB-v1");
}

} // namespace
