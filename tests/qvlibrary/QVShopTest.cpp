/*
 * Drives the shared shop against a simulated store and checks what a purchase leaves behind:
 * credit balances, purchase counts, signals, alerts, tracking hits and the calls made to the
 * store. Purchases paid with credits are settled inside buy(), while store purchases go out
 * through QVShopTransaction and come back only when a test moves the runtime on. The shop has to
 * be opened first, since a store purchase normally waits for the product list requested at that
 * moment. Store settings that affect the list must therefore be written before opening. Expected
 * balances build on the 100 coins a fresh program starts with.
 */
#include "qvlibrary/QVShop.hpp"

#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "qvlibrary/QVShopLink.hpp"
#include "tests/qvlibrary/ShopFixture.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVCredits;
using qv::QVProducts;
using qv::QVShop;
using qv::QVShopTransaction;

namespace {

// Adds only two shortcuts to the fixture, which supplies the store, the clock and the recorded
// signals, hits and events.
class QVShopTest : public qvtest::ShopFixture {
protected:
    /// Makes the shop (which asks for the product list) and lets the store answer.
    void openShop() {
        // The returned shop is not kept: the first call creates the shared one and later calls
        // reach the same object.
        QVShop();
        // Enough time for the default store delay. Tests that configure a delay in the thousands
        // leave here with the list still outstanding.
        advance(20);
    }
    // Gives the catalogue's own record, so signal arguments can be compared with it directly.
    TablePtr product(const char* name) { return QVProducts().getProduct(name); }
};

// The unlock costs 400 coins and the balance is 100. The signal is sent while the alert is still
// open, without waiting for a click, and neither balance moves.
TEST_F(QVShopTest, BookUnlockWithTooFewCoinsShowsTheNoCreditsAlertThenDidNotBuy) {
    openShop();
    const TablePtr unlock = product("kProductPack2Unlock");
    QVShop().buy(unlock);

    auto alert = frontAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "QVShop Alert Title");
    EXPECT_EQ(alert->message, "QVShop No Credits Description");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"QVShop Confirm"});
    const auto* didNotBuy = lastSignal(qv::kNotificationDidNotBuy);
    ASSERT_TRUE(didNotBuy);
    EXPECT_EQ(didNotBuy->argument, Value(unlock));
    EXPECT_EQ(countSignal(qv::kNotificationDidBuy), 0);
    EXPECT_EQ(balance("kCreditCoins"), 100);
    EXPECT_EQ(balance("kCreditPack2Unlock"), 0);
    EXPECT_FALSE(indicatorShown());
}

// The product is handed to the link alone, never to the shop. Exactly one "did buy" signal of the
// link must come back, so the shop has to be connected to it once, not twice.
TEST_F(QVShopTest, TheSharedShopServesPurchasesMadeThroughTheShopLink) {
    openShop();
    QVCredits().setCredits("kCreditCoins", 500);
    const TablePtr unlock = product("kProductPack2Unlock");
    qv::ShopBuyRequest request;
    request.product = unlock;
    qv::QVShopLink::buy(request);
    EXPECT_EQ(balance("kCreditPack2Unlock"), 100);
    EXPECT_EQ(countSignal(qv::kShopLinkDidBuySignal), 1);
}

// The sums are 500 - 400 = 100 coins, and 0 + 100 for the unlock credit. Everything happens inside
// buy(), so the clock is not moved.
TEST_F(QVShopTest, BookUnlockWithEnoughCoinsChargesGrantsAndSendsTheProductHit) {
    openShop();
    QVCredits().setCredits("kCreditCoins", 500);
    const TablePtr unlock = product("kProductPack2Unlock");
    QVShop().buy(unlock);

    EXPECT_FALSE(frontAlert());
    EXPECT_EQ(balance("kCreditCoins"), 100);
    EXPECT_EQ(balance("kCreditPack2Unlock"), 100);
    EXPECT_EQ(QVProducts().getPurchaseCount(unlock), 1);
    const auto* didBuy = lastSignal(qv::kNotificationDidBuy);
    ASSERT_TRUE(didBuy);
    EXPECT_EQ(didBuy->argument, Value(unlock)); // the very record handed in

    ASSERT_EQ(eventHits.size(), 1u);
    EXPECT_EQ(eventHits[0].category, "QV-Product");
    EXPECT_EQ(eventHits[0].action, "kCreditCoins");
    EXPECT_EQ(eventHits[0].label, "kProductPack2Unlock");
    EXPECT_EQ(eventHits[0].value, Value(400));

    const auto* event = lastEvent("qv_virtual_purchase");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->parameters->get("product_name"), Value("kProductPack2Unlock"));
    // The event describes the state before the purchase: 500 coins with a change of -400, and a
    // purchaseCount of 0 although the count is 1 by now. Its values must be gathered before the
    // credits are charged and the purchase is counted.
    EXPECT_EQ(event->parameters->get("current_kCreditCoins"), Value(500));
    EXPECT_EQ(event->parameters->get("delta_kCreditCoins"), Value(-400));
    EXPECT_EQ(event->parameters->get("current_kCreditPack2Unlock"), Value(0));
    EXPECT_EQ(event->parameters->get("delta_kCreditPack2Unlock"), Value(100));
    EXPECT_EQ(event->parameters->get("purchaseCount"), Value(0));
}

// Of 900 coins 500 are left after the first purchase, still more than the price of 400. The second
// refusal can thus come only from the earlier purchase, not from a lack of coins.
TEST_F(QVShopTest, AOneTimeProductBoughtAlreadyShowsItsAlertAndDidNotBuyAtOnce) {
    openShop();
    QVCredits().setCredits("kCreditCoins", 900);
    const TablePtr unlock = product("kProductPack2Unlock");
    QVShop().buy(unlock);
    // Drops the signals of the successful purchase, so the list compared below holds those of the
    // second attempt alone.
    signals.clear();
    QVShop().buy(unlock);
    auto alert = frontAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "QVShop Already Bougth Title");
    EXPECT_EQ(alert->message, "QVShop Already Bougth Description");
    EXPECT_EQ(signalNames(), std::vector<std::string>{qv::kNotificationDidNotBuy});
    EXPECT_EQ(balance("kCreditCoins"), 500);
}

// Follows a store purchase through both of its answers. The first step brings "purchased", which
// grants 1200 coins on top of 100; the second brings "consumed", which ends the wait.
TEST_F(QVShopTest, ACoinPackPurchasedThroughTheStoreIsGrantedConsumedThenFinished) {
    openShop();
    // Makes sure the list has arrived. Without it buy() would hold the product back and one step
    // would not be enough.
    ASSERT_TRUE(QVShopTransaction().getOnlineProductsList());
    const TablePtr pack = product("kProductCoinPack1");
    QVShop().buy(pack);
    EXPECT_TRUE(indicatorShown());
    EXPECT_EQ(lastSignal(qv::kNotificationWillBuyIAP)->argument, Value(pack));
    ASSERT_TRUE(QVShop().getLastIAPRequestId());
    runtime->step(); // the store's answer

    const auto* complete = lastSignal(qv::kNotificationTransactionComplete);
    ASSERT_TRUE(complete);
    EXPECT_EQ(complete->argument, Value(qvtest::kCoinPackId));
    EXPECT_EQ(lastSignal(qv::kNotificationDidBuy)->argument, Value(pack));
    EXPECT_EQ(balance("kCreditCoins"), 1300);
    EXPECT_EQ(QVProducts().getPurchaseCount(pack), 1);

    // The grant asks the store to consume, then the purchase is finished; the "consumed"
    // answer hides the indicator and is finished too.
    const auto calls = storeCalls();
    // Gives the position of a call, or the number of calls when it was not made. That is why the
    // consumption is first checked to lie within the list, before the two positions are compared.
    auto at = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    ASSERT_LT(at(std::string("consumePurchase ") + qvtest::kCoinPackId), static_cast<long>(calls.size()));
    EXPECT_LT(at(std::string("consumePurchase ") + qvtest::kCoinPackId),
              at(std::string("finishTransaction ") + qvtest::kCoinPackId));
    // The coins are granted, but the player stays blocked until the store has confirmed the
    // consumption.
    EXPECT_TRUE(indicatorShown());
    runtime->step(); // the "consumed" answer
    EXPECT_FALSE(indicatorShown());
    // One for the purchase and one for the consumption: each answer of the store is a transaction
    // that has to be finished.
    EXPECT_EQ(countStoreCalls("finishTransaction"), 2);

    // The purchase hits and the request event.
    const auto* request = lastEvent("qv_iap_request");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->parameters->get("product_id"), Value(qvtest::kCoinPackId));
    EXPECT_EQ(request->parameters->get("qv_iap_id"), Value(*QVShop().getLastIAPRequestId()));
    EXPECT_EQ(request->parameters->get("delta_kCreditCoins"), Value(1200));
    EXPECT_EQ(request->parameters->get("qv_currency_code"), Value("USD"));
    // Other hits may be sent along with this one, so it is searched for at any position.
    bool purchaseHit = false;
    for (const auto& hit : eventHits)
        purchaseHit |= hit.category == "QV-In App Purchase" && hit.action == "Purchase" &&
                       hit.label == qvtest::kCoinPackId;
    EXPECT_TRUE(purchaseHit);
}

// Stores may deliver a transaction again until it is finished, so a grant has to be tied to the
// transaction's identifier and that identifier has to survive a restart. The balance must stay at
// 1300 and never reach 2500.
TEST_F(QVShopTest, TheSameTransactionDeliveredTwiceGrantsOnceAlsoAfterARestart) {
    openShop();
    QVShop().buy(product("kProductCoinPack1"));
    advance(20);
    ASSERT_EQ(balance("kCreditCoins"), 1300);
    ASSERT_FALSE(store->transactions().empty());
    const TablePtr purchased = store->transactions().front();
    ASSERT_EQ(purchased->get("state"), Value("purchased"));
    // Hands in a deep copy, so the repeat can be recognised only by its contents and not by being
    // the same table. The transaction object is asked for anew on each call, which makes this
    // usable after the restart as well.
    const auto redeliver = [&] {
        QVShopTransaction().onTransaction(
            Table::of({{"name", "storeTransaction"}, {"transaction", Value(purchased->deepCopy())}}));
    };

    // Counts taken before the repeat, as the first delivery has already consumed and finished.
    const int finishes = countStoreCalls("finishTransaction");
    const int consumes = countStoreCalls("consumePurchase");
    signals.clear();
    redeliver();
    EXPECT_EQ(balance("kCreditCoins"), 1300);
    EXPECT_EQ(countStoreCalls("consumePurchase"), consumes + 1); // so it can be bought again
    EXPECT_EQ(countSignal(qv::kNotificationTransactionComplete), 0);
    EXPECT_EQ(countSignal(qv::kNotificationDidBuy), 0);
    EXPECT_EQ(countStoreCalls("finishTransaction"), finishes + 1); // finished again all the same

    // The handled identifier was saved with the grant.
    const TablePtr saved = storedDocument(qv::kQVShopTransactionsFileName).tableOr();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->get("handled").tableOr()->get(1), purchased->get("identifier"));

    // Only what was written to disk carries over, so the unchanged balance below rests on the
    // saved list of handled identifiers.
    restartProgram();
    openShop();
    ASSERT_EQ(balance("kCreditCoins"), 1300);
    redeliver();
    EXPECT_EQ(balance("kCreditCoins"), 1300);
    EXPECT_EQ(countSignal(qv::kNotificationDidBuy), 0);
}

// The list takes 20 seconds, longer than the shop is willing to wait. The purchase is then given
// up for good: the product is forgotten when the alert appears, and the signal for it follows when
// the alert is closed.
TEST_F(QVShopTest, NoProductListWithinTheLimitShowsNotAvailableAndSignalsWhenItCloses) {
    writeStoreSettings(R"({"delayMs": 20000})");
    openShop();
    ASSERT_FALSE(QVShopTransaction().getOnlineProductsList());
    const TablePtr pack = product("kProductCoinPack1");
    QVShop().buy(pack);
    EXPECT_EQ(QVShop().waitingProduct(), pack);
    EXPECT_TRUE(indicatorShown());

    // Checks on both sides of the limit: 100 ms before it nothing is shown, 100 ms after it the
    // alert is up.
    advance(qv::kLoadOnlineTimeoutTime - 100);
    EXPECT_FALSE(frontAlert());
    advance(200);
    auto alert = frontAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "QVShop Error");
    EXPECT_EQ(alert->message, "QVShop Not Available");
    EXPECT_FALSE(indicatorShown());
    EXPECT_FALSE(QVShop().waitingProduct());
    EXPECT_EQ(countSignal(qv::kNotificationProductNotAvailable), 0); // only once it closes

    // Buttons are counted from 1, so this presses the first one.
    ASSERT_TRUE(engine::NativeDialogs::shared().answer(1));
    const auto* notAvailable = lastSignal(qv::kNotificationProductNotAvailable);
    ASSERT_TRUE(notAvailable);
    EXPECT_EQ(notAvailable->argument, Value(pack));

    // The list that comes afterwards does not resume the purchase.
    advance(6000);
    EXPECT_TRUE(QVShopTransaction().getOnlineProductsList());
    EXPECT_EQ(countStoreCalls("purchase"), 0);
}

// The list comes after 5 seconds, within the limit, and the waiting product is bought without
// another call to buy().
TEST_F(QVShopTest, AProductListWithinTheLimitResumesThePurchase) {
    writeStoreSettings(R"({"delayMs": 5000})");
    openShop();
    const TablePtr pack = product("kProductCoinPack1");
    QVShop().buy(pack);
    advance(5000);
    // Sent once when buy() is called and again when the purchase resumes, so listeners must cope
    // with two of these for a single store purchase.
    EXPECT_EQ(countSignal(qv::kNotificationWillBuyIAP), 2);
    EXPECT_EQ(countStoreCalls("purchase"), 1);
    advance(qv::kLoadOnlineTimeoutTime);
    EXPECT_FALSE(frontAlert()); // the list stopped the limit
    EXPECT_EQ(balance("kCreditCoins"), 1300);
}

// Running out of time ends only the waiting, not the transaction. Listeners can therefore see "did
// not buy" and later "did buy" for one purchase, and the coins must still arrive, as the store may
// have charged the player.
TEST_F(QVShopTest, NoStoreAnswerWithinTheLimitIsDidNotBuyAndALateAnswerStillGrants) {
    openShop();
    // Set after opening, so the product list arrives as usual and only the purchase is slow.
    store->setDelay(100000);
    const TablePtr pack = product("kProductCoinPack1");
    QVShop().buy(pack);
    advance(qv::kPurchaseTimeoutTime - 100);
    EXPECT_EQ(countSignal(qv::kNotificationDidNotBuy), 0);
    advance(200);
    const auto* didNotBuy = lastSignal(qv::kNotificationDidNotBuy);
    ASSERT_TRUE(didNotBuy);
    EXPECT_EQ(didNotBuy->argument, Value(pack));
    EXPECT_FALSE(indicatorShown());

    advance(10000);
    EXPECT_EQ(lastSignal(qv::kNotificationDidBuy)->argument, Value(pack));
    EXPECT_EQ(balance("kCreditCoins"), 1300);
}

// Unlike the timeout, which names the product, a cancellation signals nil, so listeners cannot
// count on a product in this signal.
TEST_F(QVShopTest, ACancelledPurchaseIsDidNotBuyWithNothing) {
    openShop();
    store->setAnswer(engine::StoreAnswer::Cancel);
    QVShop().buy(product("kProductRemoveAds"));
    advance(20);
    const auto* didNotBuy = lastSignal(qv::kNotificationDidNotBuy);
    ASSERT_TRUE(didNotBuy);
    EXPECT_TRUE(didNotBuy->argument.isNil());
    EXPECT_FALSE(indicatorShown());
    EXPECT_EQ(balance("kCreditNoAds"), 0);
    // Passes the purchase limit to show that the cancellation has stopped the timer; otherwise a
    // second signal would come.
    advance(qv::kPurchaseTimeoutTime);
    EXPECT_EQ(countSignal(qv::kNotificationDidNotBuy), 1);
}

// The store is asked directly, past the shop, to get a transaction that no catalogue entry
// matches. It is still finished, since an unfinished one could be delivered again and again.
TEST_F(QVShopTest, ATransactionForAnIdOutsideTheCatalogueGrantsNothingAndIsFinished) {
    openShop();
    const double coins = balance("kCreditCoins");
    store->purchase({"com.elsewhere.unknown"});
    advance(20);
    EXPECT_EQ(balance("kCreditCoins"), coins);
    EXPECT_EQ(countSignal(qv::kNotificationDidBuy), 0);
    // The failure is reported as a tracking hit with this exact text, identifier included.
    EXPECT_NE(
        std::find(hits.begin(), hits.end(),
                  "ERROR : QVShop : transactionComplete - product for id com.elsewhere.unknown not found!"),
        hits.end());
    const auto calls = storeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "finishTransaction com.elsewhere.unknown"), calls.end());
}

// The third argument names the product to offer instead. The first test, with the same 100 coins
// but no such argument, ends in the alert about missing credits.
TEST_F(QVShopTest, TheStoreOfferOfAnotherProductRefusedOrAccepted) {
    openShop();
    const TablePtr unlock = product("kProductPack2Unlock");
    const TablePtr pack = product("kProductCoinPack1");
    // Refusing comes first because it leaves the balance alone; the second pass can then expect
    // 100 + 1200 = 1300.
    for (int button : {1, 2}) {
        SCOPED_TRACE(button);
        signals.clear();
        QVShop().buy(unlock, false, Value("kProductCoinPack1"));
        auto alert = frontAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, "QVShop Offer iAP Description");
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"QVShop Offer Later", "QVShop Offer Confirm"}));
        ASSERT_TRUE(engine::NativeDialogs::shared().answer(button));
        if (button == 1) {
            EXPECT_EQ(signalNames(), std::vector<std::string>{qv::kNotificationDidNotBuy});
            // The signal names the coin pack that was offered, not the unlock the player first
            // asked for.
            EXPECT_EQ(signals.front().argument, Value(pack));
        } else {
            EXPECT_EQ(lastSignal(qv::kNotificationWillBuyIAP)->argument, Value(pack));
            advance(20);
            EXPECT_EQ(balance("kCreditCoins"), 1300);
        }
    }
}

// Buys two one-time products and restores both. Removing ads is granted a second time, from 100 to
// 200 with a count of 2, while the starter book limits restores and stays at 1. The repeated grant
// is logged as a warning but not held back.
TEST_F(QVShopTest, RestoreGrantsOneTimeProductsAgainUnlessTheyLimitRestoresAndRunsTenSeconds) {
    openShop();
    QVShop().buy(product("kProductRemoveAds"));
    QVShop().buy(product("kProductStarterBook"));
    advance(20);
    ASSERT_EQ(balance("kCreditNoAds"), 100);
    ASSERT_EQ(balance("kCreditStarterBook"), 1);

    QVShop().restore();
    QVShop().restore(); // within restore mode: nothing
    EXPECT_EQ(countStoreCalls("restore"), 1);
    EXPECT_TRUE(QVShop().inRestoreMode());
    EXPECT_TRUE(QVShopTransaction().logAsRestore());
    ASSERT_TRUE(lastEvent("qv_restore_purchases"));
    advance(20);
    EXPECT_EQ(balance("kCreditNoAds"), 200);
    EXPECT_EQ(QVProducts().getPurchaseCount(product("kProductRemoveAds")), 2);
    EXPECT_EQ(balance("kCreditStarterBook"), 1);
    EXPECT_TRUE(log.contains("QVShop :: WARNING :: Purchasing non consumable item more than once"));

    // Restore mode has no closing answer here; it ends by time, and the log flag and the indicator
    // go with it.
    advance(qv::kRestoreTimeout);
    EXPECT_FALSE(QVShop().inRestoreMode());
    EXPECT_FALSE(QVShopTransaction().logAsRestore());
    EXPECT_FALSE(indicatorShown());
}

// The signal carries nil because a restore concerns no single product. Entering restore mode does
// not depend on the store being able to sell.
TEST_F(QVShopTest, RestoreOnAStoreThatCannotPurchaseShowsTheAlertAndStillEntersRestoreMode) {
    openShop();
    store->setCanMakePurchases(false);
    QVShop().restore();
    auto alert = frontAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "QVShopTransaction Unavailable Restore Description");
    const auto* didNotBuy = lastSignal(qv::kNotificationDidNotBuy);
    ASSERT_TRUE(didNotBuy);
    EXPECT_TRUE(didNotBuy->argument.isNil());
    EXPECT_TRUE(QVShop().inRestoreMode());
    EXPECT_TRUE(indicatorShown());
}

// With these arguments the store is still asked, but the player is not blocked. With the defaults
// the same coin pack shows the indicator at once, as the purchase test above checks.
TEST_F(QVShopTest, AStorePurchaseWithoutBlockingKeepsTheIndicatorHidden) {
    openShop();
    QVShop().buy(product("kProductCoinPack1"), true, Value(false), Value(true));
    EXPECT_EQ(countStoreCalls("purchase"), 1);
    EXPECT_FALSE(indicatorShown());
}

// The list would take 20 seconds, yet the store is asked inside buy() and no product is left
// waiting. The flag is set before the shop is made.
TEST_F(QVShopTest, BypassingTheProductListAsksTheStoreAtOnce) {
    writeStoreSettings(R"({"delayMs": 20000})");
    qv::QVStore().bypassOnlineProducts = true;
    openShop();
    QVShop().buy(product("kProductCoinPack1"));
    EXPECT_EQ(countStoreCalls("purchase"), 1);
    EXPECT_FALSE(QVShop().waitingProduct());
}

// Before the list arrives there is no price, and callers get nil. Afterwards a store identifier or
// a product record may be passed; anything else, such as the number 42, gives nil. One method
// returns the text "$2.49", the other the bare number 2.49.
TEST_F(QVShopTest, LocalizedPricesComeFromTheProductList) {
    writeStoreSettings(
        R"({"delayMs": 1000, "products": {"com.example.pottlebrook.iap.removeads": {"price": 2.49}}})");
    openShop();
    EXPECT_TRUE(QVShop().getLocalizedIAPPrice(Value(qvtest::kRemoveAdsId)).isNil());
    advance(1000);
    EXPECT_EQ(QVShop().getLocalizedIAPPrice(Value(product("kProductRemoveAds"))), Value("$2.49"));
    EXPECT_EQ(QVShop().getLocalizedIAPPriceValue(product("kProductRemoveAds")), Value(2.49));
    EXPECT_TRUE(QVShop().getLocalizedIAPPrice(Value(42)).isNil());
}

// Selling needs the credits the product grants. Without them the first call does nothing and sends
// no signal.
TEST_F(QVShopTest, SellAndRefundNeedThePurchasedCredits) {
    openShop();
    signals.clear();
    const TablePtr unlock = product("kProductPack2Unlock");
    QVShop().sellWithCredits(unlock);
    EXPECT_EQ(countSignal(qv::kNotificationDidSell), 0);
    // Grants the 100 credits without charging, counting a purchase or signalling, so the sale
    // below rests on the credits alone and not on the purchase count.
    QVShop().unlockProduct(unlock);
    EXPECT_EQ(balance("kCreditPack2Unlock"), 100);
    EXPECT_EQ(QVProducts().getPurchaseCount(unlock), 0);
    EXPECT_TRUE(signals.empty());
    QVShop().sellWithCredits(unlock);
    EXPECT_EQ(lastSignal(qv::kNotificationDidSell)->argument, Value(unlock));
    // The sale pays back the full price: 100 + 400 = 500.
    EXPECT_EQ(balance("kCreditCoins"), 500);
}

} // namespace

namespace {

TEST_F(QVShopTest, ARestoredOneTimeProductIsGrantedAgainOnEveryStoreButWindowsPhone) {
    for (const char* name : {"google", "amazon"}) {
        SCOPED_TRACE(name);
        restartProgram();
        // Each pass needs a first-time player. The saved files are wiped between the restart and
        // the opening of the shop; otherwise the second store would start with the 200 credits of
        // the first and fail the check for 100.
        std::filesystem::remove_all(engine::files::folderPath(engine::files::Folder::Documents));
        engine::files::makeDirectories(engine::files::folderPath(engine::files::Folder::Documents));
        useStore(name);
        openShop();
        QVShop().buy(product("kProductRemoveAds"));
        advance(20);
        ASSERT_EQ(balance("kCreditNoAds"), 100);
        QVShop().restore();
        advance(20);
        EXPECT_EQ(balance("kCreditNoAds"), 200);
        EXPECT_EQ(QVProducts().getPurchaseCount(product("kProductRemoveAds")), 2);
    }
}

} // namespace

namespace {

// Runs the three ways an offer can end on one shop. Accepting is last because it spends 400 of the
// 500 coins and uses up the one-time product; the final balance of 100 also shows that the two
// earlier passes charged nothing.
TEST_F(QVShopTest, TheCreditsOfferRefusedAcceptedOrDismissed) {
    openShop();
    QVCredits().setCredits("kCreditCoins", 500);
    const TablePtr unlock = product("kProductPack2Unlock");
    struct Case {
        int button; // 0: closed without a click
        const char* hit;
        const char* signal;
    };
    const Case cases[] = {{0, nullptr, nullptr},
                          {1, "Refuse", qv::kNotificationDidNotBuy},
                          {2, "Accept", qv::kNotificationDidBuy}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        signals.clear();
        eventHits.clear();
        QVShop().displayCreditsOffer(unlock);
        auto alert = frontAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "QVShop Offer Credits Title");
        EXPECT_EQ(alert->message, "QVShop Offer Credits Description");
        if (c.button == 0) {
            engine::NativeDialogs::shared().cancelAlert(alert);
            EXPECT_TRUE(signals.empty());
            EXPECT_TRUE(eventHits.empty());
            // Also keeps the null texts of this row away from the checks below, which read them.
            continue;
        }
        ASSERT_TRUE(engine::NativeDialogs::shared().answer(c.button));
        ASSERT_FALSE(eventHits.empty());
        // The answer to the offer is reported before anything else, so it is the first hit even
        // when accepting leads on to a purchase with a hit of its own.
        EXPECT_EQ(eventHits[0].category, "QV-Credits Offer");
        EXPECT_EQ(eventHits[0].action, c.hit);
        EXPECT_EQ(eventHits[0].label, "kProductPack2Unlock");
        ASSERT_TRUE(lastSignal(c.signal));
        EXPECT_EQ(lastSignal(c.signal)->argument, Value(unlock));
    }
    EXPECT_EQ(balance("kCreditCoins"), 100);
}

} // namespace
