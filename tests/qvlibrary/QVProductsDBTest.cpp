/*
 * Checks the product catalogue that QVProductsDB keeps in a database. Each test builds a small
 * catalogue, stores it with createDB, then looks products up by name or store id and buys them,
 * with balances read through QVCredits. Stored products come back as objects, while products added
 * at run time come back as tables that carry their own operations. The catalogue is one shared
 * instance, so it has to be reset between tests and before a simulated restart.
 */
#include "qvlibrary/QVProductsDB.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVProductsDB;

namespace {

TablePtr amounts(const char* credit, double quantity) {
    return Table::list({Value(Table::of({{"name", credit}, {"quantity", quantity}}))});
}

TablePtr catalogue() {
    return Table::of({
        {"kProductCoinPack1", Value(Table::of({{"purchaseCredits", Value(amounts("kCreditCoins", 1200))},
                                               {"productId", "com.pottlebrook.iap.softcurrency.pack1"},
                                               {"consumable", true}}))},
        // A store id holding SQL text stays data.
        {"kProductOBrien", Value(Table::of({{"purchaseCredits", Value(amounts("kCreditDiamonds", 20))},
                                            {"productId", "com.pottlebrook.iap.o'brien') OR ('1'='1"},
                                            {"consumable", true}}))},
        {"kProductPack2Unlock",
         Value(Table::of({{"purchaseCredits", Value(amounts("kCreditPack2Unlock", 100))},
                          {"chargeCredits", Value(amounts("kCreditCoins", 400))},
                          {"consumable", false}}))},
        {"kProductTip",
         Value(Table::of({{"chargeCredits", Value(amounts("kCreditCoins", 5))}, {"consumable", true}}))},
    });
}

class QVProductsDBTest : public qvtest::EconomyFixture {
protected:
    // The base fixture has to be set up before a config can be placed in it. 1000 coins cover the
    // dearest price here, 400.
    void SetUp() override {
        EconomyFixture::SetUp();
        setConfig("QVCreditsConfig", [] { return Table::of({{"kCreditCoins", 1000}}); });
    }
    // The shared catalogue goes first, while the fixture it was used with still stands, so the
    // next test creates its own.
    void TearDown() override {
        QVProductsDB::resetShared();
        EconomyFixture::TearDown();
    }
    // Asks for the shared instance on each call instead of keeping a reference, because
    // resetShared in the middle of a test replaces it.
    QVProductsDB& db() { return QVProductsDB::shared(); }
};

TEST_F(QVProductsDBTest, ACreatedCatalogueListsItsStoreIdsAndStartsUncounted) {
    db().createDB(catalogue());
    auto ids = db().getIAPProductsList();
    // Sorted because the test relies on no particular order of the ids.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"com.pottlebrook.iap.o'brien') OR ('1'='1",
                                             "com.pottlebrook.iap.softcurrency.pack1"}));
    const Value unlock = db().getProduct(Value("kProductPack2Unlock"));
    ASSERT_TRUE(unlock.isObject());
    EXPECT_EQ(unlock.asObject()->get("purchaseCount"), Value(0));
    EXPECT_EQ(unlock.asObject()->get("consumable"), Value(false));
    EXPECT_EQ(unlock.asObject()->get("disableAnalytics"), Value(false));
    // Lists count from 1, so index 1 is the first and here sole price entry.
    EXPECT_EQ(unlock.asObject()->get("chargeCredits")[1]["quantity"], Value(400));
    EXPECT_EQ(QVProductsDB::quantityChargeCredit(unlock, "kCreditCoins"), Value(400));
    EXPECT_TRUE(QVProductsDB::productIsCreditPurchaseable(unlock));
    EXPECT_FALSE(QVProductsDB::productIsIAP(unlock));
    EXPECT_TRUE(db().getProduct(Value()).isNil());
    EXPECT_TRUE(db().getProduct(Value("kProductMissing")).isNil());
}

TEST_F(QVProductsDBTest, StoreIdsAreLookedUpAsDataNotAsSql) {
    db().createDB(catalogue());
    const Value oBrien = db().getProductForId(Value("com.pottlebrook.iap.o'brien') OR ('1'='1"));
    ASSERT_TRUE(oBrien.isObject());
    EXPECT_EQ(oBrien.asObject()->get("name"), Value("kProductOBrien"));
    // Pasted into a query, these quotes would widen the match; the last probe is a real id cut off
    // before its closing quote. All must find nothing.
    for (const char* probe : {"' OR '1'='1", "x' OR productId LIKE '%", "com.pottlebrook.iap.o'brien"})
        EXPECT_TRUE(db().getProductForId(Value(probe)).isNil()) << probe;
    EXPECT_TRUE(db().getProductForId(Value()).isNil());
}

TEST_F(QVProductsDBTest, BuyingAStoredProductRaisesItsStoredCount) {
    db().createDB(catalogue());
    const Value unlock = db().getProduct(Value("kProductPack2Unlock"));
    EXPECT_TRUE(QVProductsDB::canBuyProductWithCredits(unlock));
    EXPECT_FALSE(QVProductsDB::alreadyBoughtProduct(unlock));
    db().buyProduct(unlock);
    EXPECT_EQ(qv::QVCredits().getCredits("kCreditCoins"), Value(600));
    EXPECT_EQ(qv::QVCredits().getCredits("kCreditPack2Unlock"), Value(100));
    EXPECT_TRUE(QVProductsDB::alreadyBoughtProduct(unlock));
    // 600 coins would still cover the price of 400, so the refusal comes from a one-time product
    // being owned.
    EXPECT_FALSE(QVProductsDB::canBuyProductWithCredits(unlock));
    // A new lookup reads the raised count, also after a restart.
    QVProductsDB::resetShared();
    restart();
    EXPECT_EQ(QVProductsDB::getPurchaseCount(db().getProduct(Value("kProductPack2Unlock"))), 1);
    // An in-app purchase grants without charging.
    const Value pack = db().getProduct(Value("kProductCoinPack1"));
    db().buyProduct(pack, true);
    // 600 left after the unlock, plus 1200 granted.
    EXPECT_EQ(qv::QVCredits().getCredits("kCreditCoins"), Value(1800));
}

TEST_F(QVProductsDBTest, AProductWithoutPurchaseCreditsCountsAsBought) {
    db().createDB(catalogue());
    // Nothing was bought yet: with no purchase credits to check, the product counts as owned from
    // the start.
    const Value tip = db().getProduct(Value("kProductTip"));
    EXPECT_TRUE(QVProductsDB::alreadyBoughtProduct(tip));
    // Consumable: still buyable while the credits suffice.
    EXPECT_TRUE(QVProductsDB::canBuyProductWithCredits(tip));
}

TEST_F(QVProductsDBTest, ATemporaryProductHidesTheStoredOneAndAnswersFromItsValues) {
    db().createDB(catalogue());
    TablePtr cheap = Table::of({{"name", "kProductPack2Unlock"},
                                {"chargeCredits", Value(amounts("kCreditCoins", 1))},
                                {"productId", "com.pottlebrook.iap.temp"},
                                {"purchaseCredits", Value(amounts("kCreditPack2Unlock", 1))},
                                {"shelf", 3}});
    // Same name as a stored product but a price of 1 instead of 400, so the answers below show
    // which of the two was found.
    db().addNewProduct(cheap);
    const Value found = db().getProduct(Value("kProductPack2Unlock"));
    ASSERT_TRUE(found.isTable());
    EXPECT_NE(found.asTable(), cheap); // a copy
    EXPECT_EQ(QVProductsDB::quantityChargeCredit(found, "kCreditCoins"), Value(1));
    // A temporary product carries its operations as function fields; the product itself is passed
    // as the first argument.
    EXPECT_EQ(found["productIsIAP"].call1({found}), Value(true));
    EXPECT_EQ(found["quantityChargeCredit"].call1({found, Value("kCreditCoins")}), Value(1));
    // Both lookups hand out the same table, so the count raised by the purchase below belongs to
    // one shared copy.
    EXPECT_EQ(db().getProductForId(Value("com.pottlebrook.iap.temp")).tableOr(), found.asTable());
    EXPECT_EQ(db().getIAPProductsList().front(), "com.pottlebrook.iap.temp");
    db().buyProduct(found);
    EXPECT_EQ(QVProductsDB::getPurchaseCount(found), 1);
    // The temporary price was charged: 1000 - 1.
    EXPECT_EQ(qv::QVCredits().getCredits("kCreditCoins"), Value(999));
}

TEST_F(QVProductsDBTest, ASecondCreateStoresEveryProductAgain) {
    db().createDB(catalogue());
    db().createDB(catalogue());
    // Four products stored twice give 8 rows: createDB adds to what is there and does not replace
    // it.
    EXPECT_EQ(db().productClass()->getNumberOfRow(), 8);
}

TEST_F(QVProductsDBTest, TheApplicationExitClosesTheConnection) {
    engine::Runtime runtime;
    db().listenTo(runtime);
    db().createDB(catalogue());
    ASSERT_NE(db().productClass()->connection(), nullptr);
    runtime.injectSystem("applicationExit");
    EXPECT_EQ(db().productClass()->connection(), nullptr);
    // The catalogue listens to this test's runtime, which ends with this scope, before TearDown
    // runs. It is therefore dropped here, while the runtime still exists.
    QVProductsDB::resetShared();
}

} // namespace
