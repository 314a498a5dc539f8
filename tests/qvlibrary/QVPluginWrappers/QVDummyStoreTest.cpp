/*
 * Exercises a store that sells nothing real: product loads, purchases and restores are driven by
 * stepping simulated time and by pressing buttons in a native alert. SetUp turns on the two flags
 * that allow purchases, then initialises the store with a callback that collects transactions.
 * That callback and a listener for system events write to the same order list, so a test can check
 * how the two kinds of event interleave. Tests that need products known to the store must load
 * them first.
 */
#include "qvlibrary/QVPluginWrappers/QVDummyStore.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "tests/qvlibrary/ShopFixture.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

class QVDummyStoreTest : public qvtest::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        // Both flags are needed before canMakePurchases answers true, and they live in shared
        // configuration, so they are set again for each test.
        qv::configQV().debug = true;
        qv::QVStore().dummystore = true;
        dummy = std::make_unique<qv::QVDummyStore>();
        dummy->init("apple", [this](const TablePtr& event) {
            reported.push_back(event);
            // The state is logged as text, for example "transaction purchased", next to the system
            // event types.
            order.push_back("transaction " + event->get("transaction").tableOr()->get("state").toString());
        });
        runtime->addEventListener("system", Value([this](const engine::Args& args) -> engine::Args {
                                      order.push_back(args[0].tableOr()->get("type").toString());
                                      return {};
                                  }));
        qv::QVProducts();
    }
    // Checks the delay from both sides: at 2000 + 240 = 2240 ms there must be no answer, and the
    // further 520 ms bring the total to 2760 ms, by which time it is expected. A load that stays
    // unanswered returns null, so callers assert on the result.
    TablePtr load(std::vector<std::string> ids) {
        TablePtr answer;
        dummy->loadProducts(ids, [&answer](const TablePtr& event) { answer = event; });
        advance(2000 + 240);
        EXPECT_FALSE(answer); // never before 2250 ms
        advance(520);
        return answer;
    }
    TablePtr transaction(std::size_t i) { return reported.at(i)->get("transaction").tableOr(); }

    std::unique_ptr<qv::QVDummyStore> dummy;
    std::vector<TablePtr> reported;
    std::vector<std::string> order;
};

TEST_F(QVDummyStoreTest, LoadsAnswerEveryKnownProductAtTheMadeUpPrice) {
    TablePtr answer = load({qvtest::kCoinPackId, qvtest::kRemoveAdsId, "not.in.catalogue"});
    ASSERT_TRUE(answer);
    TablePtr products = answer->get("products").tableOr();
    // Three ids were asked for and two come back, since the one outside the catalogue is dropped
    // without failing the load.
    ASSERT_EQ(products->length(), 2);
    for (const auto& record : products->listValues()) {
        const TablePtr p = record.tableOr();
        EXPECT_EQ(p->get("price"), Value(12.34));
        EXPECT_EQ(p->get("localizedPrice"), Value("R$ 12,34"));
        // Micros are millionths of the currency unit: 12.34 * 1000000 = 12340000.
        EXPECT_EQ(p->get("priceAmountMicros"), Value(12340000));
        EXPECT_EQ(p->get("title"), Value("Product '" + p->get("productIdentifier").asString() + "'"));
    }
    answer = load({"com.example.pottlebrook.iap.starterbook"});
    // Known products accumulate over loads, and the answer lists them all: two from the first load
    // plus this one make three, though a single id was requested.
    EXPECT_EQ(answer->get("products").tableOr()->length(), 3);
    // A second init empties the known products, and an empty callback is accepted.
    dummy->init("apple", {});
    EXPECT_TRUE(dummy->knownProducts().empty());
    EXPECT_TRUE(log.contains("WARNING: using QVDummyStore"));
}

TEST_F(QVDummyStoreTest, BuyAndCancelComeBetweenSuspendAndResume) {
    for (const char* button : {"Buy", "Cancel"}) {
        SCOPED_TRACE(button);
        // Both lists are cleared so that the second button is judged only by its own events and
        // transaction(0) is its own transaction.
        order.clear();
        reported.clear();
        dummy->purchase({qvtest::kRemoveAdsId});
        // The alert appears after a delay, so time has to pass before it can be answered.
        advance(760);
        auto alert = frontAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "QVDummyStore");
        EXPECT_EQ(alert->message, std::string("Confirm purchase for '") + qvtest::kRemoveAdsId + "'");
        ASSERT_TRUE(engine::NativeDialogs::shared().answerByLabel(button));
        const std::string state = std::string(button) == "Buy" ? "purchased" : "cancelled";
        // The transaction comes last: the app has already been resumed when the callback runs.
        EXPECT_EQ(order, (std::vector<std::string>{"applicationSuspend", "applicationResume",
                                                   "transaction " + state}));
        EXPECT_EQ(transaction(0)->get("productIdentifier"), Value(qvtest::kRemoveAdsId));
        EXPECT_EQ(transaction(0)->get("originalJson"), Value("{}"));
        EXPECT_EQ(reported[0]->get("name"), Value("storeTransaction"));
    }
    // A purchase takes exactly one id, so two ids raise an assertion.
    EXPECT_THROW(dummy->purchase({qvtest::kRemoveAdsId, qvtest::kCoinPackId}), qv::AssertionError);
}

TEST_F(QVDummyStoreTest, PurchasesCarryUniqueIdentifiers) {
    for (int i = 0; i < 2; ++i) {
        dummy->purchase({qvtest::kCoinPackId});
        advance(760);
        ASSERT_TRUE(engine::NativeDialogs::shared().answerByLabel("Buy"));
    }
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_TRUE(transaction(0)->get("identifier").isString());
    EXPECT_NE(transaction(0)->get("identifier"), transaction(1)->get("identifier"));
}

// Both products are loaded, but the coin pack can be bought repeatedly and is therefore left out,
// which gives one transaction instead of two.
TEST_F(QVDummyStoreTest, RestoreReportsOnlyTheKnownOneTimeProducts) {
    load({qvtest::kCoinPackId, qvtest::kRemoveAdsId});
    dummy->restore();
    advance(760);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(transaction(0)->get("state"), Value("restored"));
    EXPECT_EQ(transaction(0)->get("productIdentifier"), Value(qvtest::kRemoveAdsId));
}

TEST_F(QVDummyStoreTest, CanPurchaseOnlyInDebugBuildsThatAskForIt) {
    EXPECT_TRUE(dummy->canMakePurchases());
    // One flag is switched off at a time, with the other left on, to show that either alone is
    // enough to forbid purchases.
    qv::configQV().debug = false;
    EXPECT_FALSE(dummy->canMakePurchases());
    qv::configQV().debug = true;
    qv::QVStore().dummystore = false;
    EXPECT_FALSE(dummy->canMakePurchases());
}

} // namespace
