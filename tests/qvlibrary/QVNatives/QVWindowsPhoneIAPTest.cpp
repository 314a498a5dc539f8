/*
 * Checks the store bridge through the runtime events it dispatches, then the shop running over a
 * substitute store. The bridge tests drive an `IAPWrapper` directly and either record its outgoing
 * events or send it an answering event. The shop test installs the substitute first, advances time
 * after each request so that the answers can arrive, and then reads the credits, the log and the
 * signal count.
 */
#include "qvlibrary/QVNatives/QVWindowsPhoneIAP.hpp"

#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "tests/qvlibrary/ShopFixture.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

class QVWindowsPhoneIAPTest : public qvtest::ShopFixture {
protected:
    // Has to run before the bridge's `init`, which dispatches its first event at once. An entry is
    // the event name, a space and the product id, which prints as `nil` when the event carries
    // none.
    void listenToBridgeCalls() {
        for (const char* name :
             {"WP8IAP-callInitStore", "WP8IAP-callLoadOnlineProducts", "WP8IAP-callPurchaseProduct",
              "WP8IAP-callRestorePurchases", "WP8IAP-callFinishTransaction"}) {
            std::string n = name;
            // The name is captured by value because the listener outlives the loop iteration that
            // owns `n`.
            runtime->addEventListener(n, Value([this, n](const engine::Args& args) -> engine::Args {
                                          bridgeCalls.push_back(
                                              n + " " + args[0].tableOr()->get("productId").toString());
                                          return {};
                                      }));
        }
    }
    std::vector<std::string> bridgeCalls;
};

TEST_F(QVWindowsPhoneIAPTest, TheBridgeDispatchesItsCallsPurchasesAndRestoresOnAZeroTimer) {
    listenToBridgeCalls();
    qv::IAPWrapper bridge;
    bridge.init("microsoft", [](const TablePtr&) {});
    bridge.purchase({qvtest::kRemoveAdsId, qvtest::kCoinPackId});
    bridge.restore();
    // The purchases and the restore are still queued here; they go out in call order on the next
    // runtime step.
    EXPECT_EQ(bridgeCalls, std::vector<std::string>{"WP8IAP-callInitStore nil"});
    runtime->step();
    EXPECT_EQ(bridgeCalls,
              (std::vector<std::string>{"WP8IAP-callInitStore nil",
                                        std::string("WP8IAP-callPurchaseProduct ") + qvtest::kRemoveAdsId,
                                        std::string("WP8IAP-callPurchaseProduct ") + qvtest::kCoinPackId,
                                        "WP8IAP-callRestorePurchases nil"}));
    bridge.finishTransaction(Table::of({{"productIdentifier", qvtest::kCoinPackId}}));
    // Consuming dispatches nothing: four earlier events plus the finish give the five counted
    // below.
    bridge.consumePurchase(qvtest::kCoinPackId);
    EXPECT_EQ(bridgeCalls.back(), std::string("WP8IAP-callFinishTransaction ") + qvtest::kCoinPackId);
    EXPECT_EQ(bridgeCalls.size(), 5u);
}

TEST_F(QVWindowsPhoneIAPTest, InitAgainReplacesTheAnswerListeners) {
    qv::IAPWrapper bridge;
    int first = 0, second = 0;
    bridge.init("microsoft", [&](const TablePtr&) { ++first; });
    bridge.init("microsoft", [&](const TablePtr&) { ++second; });
    // Had the first listener stayed registered, this single event would raise both counters.
    runtime->dispatchEvent(
        engine::makeEvent("WP8IAP-transactionEvent", {{"transaction", Value(Table::make())}}));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(runtime->events().eventListeners("WP8IAP-transactionEvent").size(), 1u);
}

TEST_F(QVWindowsPhoneIAPTest, TheShopNeverGrantsARestoredOneTimeProductAgain) {
    useStore("microsoft");
    qv::QVWindowsPhoneIAP::installStoreSubstitute(*runtime, *store);
    qv::QVShop();
    advance(20);
    ASSERT_TRUE(qv::QVShopTransaction().getOnlineProductsList());
    qv::QVShop().buy(qv::QVProducts().getProduct("kProductRemoveAds"));
    advance(20);
    ASSERT_EQ(qv::QVCredits().getCredits("kCreditNoAds"), Value(100));
    // The restore reports the product bought above again, so a second grant would show as a credit
    // other than 100 or a second purchase signal.
    qv::QVShop().restore();
    advance(20);
    EXPECT_EQ(qv::QVCredits().getCredits("kCreditNoAds"), Value(100));
    EXPECT_TRUE(log.contains("QVShop :: WARNING :: Purchasing non consumable item more than once"));
    EXPECT_EQ(countSignal(qv::kNotificationDidBuy), 1);
}

} // namespace
