/*
 * Checks the adapter that sits between the shop code and the engine's store, using the fixture's
 * simulated store. Calls go through the adapter and are recorded as store requests, and a runtime
 * step then delivers the resulting events to the callback given to init. The adapter is busy from
 * a purchase until its transaction is reported, so tests step the runtime before they expect a new
 * purchase to get through.
 */
#include "qvlibrary/QVPluginWrappers/QVGoogleIAPv3.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "tests/qvlibrary/ShopFixture.hpp"

#include <gtest/gtest.h>

using engine::TablePtr;
using engine::Value;

namespace {

class QVGoogleIAPv3Test : public qvtest::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        adapter = std::make_unique<qv::QVGoogleIAPv3>(*store);
        adapter->init("google", [this](const TablePtr& event) { reported.push_back(event); });
    }
    std::unique_ptr<qv::QVGoogleIAPv3> adapter;
    std::vector<TablePtr> reported;
};

// Purchases and subscriptions share one busy state. The first call reaches the store, while the
// next two are dropped, not queued: the count stays at 1 after them and rises to 2 only with the
// later explicit call.
TEST_F(QVGoogleIAPv3Test, OnePurchaseAtATimeUntilATransactionIsReported) {
    adapter->purchase({qvtest::kRemoveAdsId});
    adapter->purchase({qvtest::kCoinPackId});
    adapter->purchaseSubscription({qvtest::kCoinPackId});
    EXPECT_TRUE(adapter->busy());
    EXPECT_EQ(countStoreCalls("purchase"), 1);
    EXPECT_EQ(countStoreCalls("purchaseSubscription"), 0);
    runtime->step();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_FALSE(adapter->busy());
    adapter->purchase({qvtest::kCoinPackId});
    EXPECT_EQ(countStoreCalls("purchase"), 2);

    // A cancelled purchase ends the busy time too.
    store->setAnswer(engine::StoreAnswer::Cancel);
    // Settles the coin pack purchase made above. Without this step the adapter would still be busy
    // and would ignore the subscription.
    runtime->step();
    adapter->purchaseSubscription({qvtest::kRemoveAdsId});
    runtime->step();
    EXPECT_EQ(reported.back()->get("transaction").tableOr()->get("state"), Value("cancelled"));
    EXPECT_FALSE(adapter->busy());
}

TEST_F(QVGoogleIAPv3Test, APurchaseOfOtherThanOneIdIsAProgrammingError) {
    EXPECT_THROW(adapter->purchase({}), qv::AssertionError);
    EXPECT_THROW(adapter->purchase({qvtest::kRemoveAdsId, qvtest::kCoinPackId}), qv::AssertionError);
    // A rejected call must not leave the adapter busy, or later valid purchases would be ignored.
    EXPECT_FALSE(adapter->busy());
}

TEST_F(QVGoogleIAPv3Test, ForwardsTheOtherCallsAndConsumesAListOfOneId) {
    bool answered = false;
    adapter->loadProducts({qvtest::kRemoveAdsId}, [&](const TablePtr& event) {
        // Stays false if the event has no products table or a different number of products, so one
        // flag covers both checks.
        answered = event->get("products").tableOr() && event->get("products").tableOr()->length() == 1;
    });
    adapter->consumePurchase(qvtest::kCoinPackId);
    adapter->restore();
    runtime->step();
    EXPECT_TRUE(answered);
    ASSERT_EQ(store->requests().back().call, "restore");
    // Restore was called last, so the consume request is the last but one.
    const auto& consume = store->requests()[store->requests().size() - 2];
    EXPECT_EQ(consume.call, "consumePurchase");
    // The adapter takes a single id here and passes it to the store as a list of one.
    EXPECT_EQ(consume.ids, std::vector<std::string>{qvtest::kCoinPackId});
}

// The new callback replaces the old one. If the listeners piled up, the first list would fill or
// the second would hold two events for one purchase.
TEST_F(QVGoogleIAPv3Test, InitAgainKeepsOneListener) {
    std::vector<TablePtr> second;
    adapter->init("google", [&](const TablePtr& event) { second.push_back(event); });
    adapter->purchase({qvtest::kRemoveAdsId});
    runtime->step();
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(second.size(), 1u);
    // Purchases carry the store's unique identifier.
    EXPECT_TRUE(second[0]->get("transaction").tableOr()->get("identifier").isString());
}

} // namespace
