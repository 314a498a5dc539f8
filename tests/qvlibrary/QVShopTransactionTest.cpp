/*
 * Drives the object that QVShopTransaction() returns through product loading, purchases, failures
 * and store selection, and checks what leaves it: store calls, signals, hits, revenue, analytics
 * events, alerts and saved documents. The store's answers arrive when the runtime steps, so the
 * usual order is call, step, assert. Repeated QVShopTransaction() calls reach the same object, so
 * a test that needs another store or other flags drops the shop first and lets the next call set
 * it up afresh. Failed and consumed states are fed straight into onTransaction, without a purchase
 * in the store.
 */
#include "qvlibrary/QVShopTransaction.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "tests/qvlibrary/ShopFixture.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVShop;
using qv::QVShopTransaction;

namespace {

class QVShopTransactionTest : public qvtest::ShopFixture {
protected:
    // Wraps the given fields in the event shape onTransaction takes, so a test can deliver a
    // transaction state with no purchase and no runtime step.
    TablePtr transactionEvent(std::initializer_list<std::pair<Value, Value>> fields) {
        return Table::of({{"name", "storeTransaction"}, {"transaction", Value(Table::of(fields))}});
    }
};

TEST_F(QVShopTransactionTest, TwoLoadsInARowAskTheStoreOnceAndAnAnswerAllowsTheNext) {
    auto& transactions = QVShopTransaction();
    transactions.loadOnlineProducts({qvtest::kCoinPackId});
    // Dropped, because the first request has not been answered yet; the count below therefore
    // stays at 1.
    transactions.loadOnlineProducts({qvtest::kCoinPackId});
    EXPECT_EQ(countStoreCalls("loadProducts"), 1);
    // Delivers the answer. This fills the product list, posts the loaded signal and ends the wait,
    // so the later load goes to the store as call number 2.
    runtime->step();
    ASSERT_TRUE(transactions.getOnlineProductsList());
    EXPECT_EQ(countSignal(qv::kNotificationLoadedOnlineProducts), 1);
    const TablePtr entry = transactions.getOnlineProductsList()->get(qvtest::kCoinPackId).tableOr();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->get("localizedPrice"), Value("$0.99"));
    transactions.loadOnlineProducts({qvtest::kCoinPackId});
    EXPECT_EQ(countStoreCalls("loadProducts"), 2);
    runtime->step();

    // An empty list is met with a warning in the log.
    transactions.loadOnlineProducts({});
    EXPECT_TRUE(log.contains("Warning :: QVProducts :: Trying to load online IAP with empty list"));
}

TEST_F(QVShopTransactionTest, AnAnswerWithoutProductsKeepsTheEarlierList) {
    auto& transactions = QVShopTransaction();
    transactions.loadOnlineProducts({qvtest::kCoinPackId});
    runtime->step();
    const TablePtr first = transactions.getOnlineProductsList();
    ASSERT_TRUE(first);
    // Makes the store's next answer hold no valid product, since the one requested id is now
    // invalid.
    store->setInvalidProduct(qvtest::kRemoveAdsId, true);
    transactions.loadOnlineProducts({qvtest::kRemoveAdsId});
    runtime->step();
    // Compares the table handles: the list must be the very table from the first answer, not an
    // emptied or rebuilt one. The signal count stays at 1 because an answer without products posts
    // nothing.
    EXPECT_EQ(transactions.getOnlineProductsList(), first);
    EXPECT_EQ(countSignal(qv::kNotificationLoadedOnlineProducts), 1);
}

TEST_F(QVShopTransactionTest, PriceInfoPerStore) {
    struct Case {
        const char* store;
        const char* locale;
        std::optional<double> price;
        std::optional<std::string> currency;
    };
    // Expected results by store. Apple uses price and reads the currency from the "currency=" part
    // of priceLocale, giving none when that part is absent. Google divides priceAmountMicros by a
    // million, so "2000000" becomes 2.0, and takes priceCurrencyCode. Amazon yields neither value
    // here.
    const Case cases[] = {
        {"apple", "en_US@currency=USD", 1.5, "USD"},
        {"apple", "en_US", 1.5, std::nullopt},
        {"google", "en_US", 2.0, "EUR"},
        {"amazon", "en_US@currency=USD", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.store) + " " + c.locale);
        // The store is chosen when the transaction object is set up, so each row needs a new one.
        dropShop();
        useStore(c.store);
        auto& transactions = QVShopTransaction();
        // The product carries the price fields of both styles with different values (1.5 and 2.0,
        // USD and EUR), so the result shows which fields were read.
        store->setProduct(qvtest::kRemoveAdsId, Table::of({{"price", 1.5},
                                                           {"priceLocale", c.locale},
                                                           {"priceAmountMicros", "2000000"},
                                                           {"priceCurrencyCode", "EUR"}}));
        transactions.loadOnlineProducts({qvtest::kRemoveAdsId});
        runtime->step();
        // Forget hits from setup and loading, so that the count below covers getPriceInfo alone.
        hits.clear();
        auto [price, currency] = transactions.getPriceInfo(qvtest::kRemoveAdsId);
        EXPECT_EQ(price, c.price);
        EXPECT_EQ(currency, c.currency);
        // Just the second row gets here: a missing currency is reported as one hit, while the
        // price is still returned.
        if (std::string(c.store) == "apple" && !c.currency) {
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_EQ(hits[0], std::string("Failed to find currencyCode in 'en_US' for product '") +
                                   qvtest::kRemoveAdsId + "'");
        }
        // An id that is not in the loaded list gives no price.
        EXPECT_FALSE(transactions.getPriceInfo("not.listed").first);
    }
}

TEST_F(QVShopTransactionTest, APurchaseIsLoggedWithRevenueBeforeItsCompletion) {
    // Creating the shop also requests the product list, which the next step delivers. Without that
    // list the purchase would have no price or currency to log.
    QVShop();
    runtime->step(); // the list
    QVShop().buy(qv::QVProducts().getProduct("kProductRemoveAds"));
    runtime->step();
    ASSERT_EQ(attributions, std::vector<std::string>{qvtest::kRemoveAdsId});
    EXPECT_EQ(purchaseHits, std::vector<std::string>{qvtest::kRemoveAdsId});
    // The recorded text joins product id, price and currency, so this checks all three at once.
    EXPECT_EQ(revenue, std::vector<std::string>{std::string(qvtest::kRemoveAdsId) + " 0.99 USD"});
    const auto* event = lastEvent("qv_iap_purchase");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->parameters->get("qv_purchase_restore"), Value(false));
    // The event carries the request id of the latest buy, which ties the logged purchase to the
    // call that started it.
    EXPECT_EQ(event->parameters->get("qv_iap_id"), Value(*QVShop().getLastIAPRequestId()));
    EXPECT_EQ(event->parameters->get("qv_currency_code"), Value("USD"));
}

TEST_F(QVShopTransactionTest, ReportingErrorsBecomeErrorHitsAndTheCompletionIsStillPosted) {
    // Both reporting functions throw. Each error must be caught on its own: the first must not
    // keep the second function from being called, and neither may stop the revenue entry or the
    // completion signal.
    qv::setAppTrackerPurchaseFunction([](const std::string&, double, const std::string&) -> bool {
        throw std::runtime_error("tracker down");
    });
    qv::setPurchaseHitFunction(
        [](const std::string&, double, const std::string&) { throw std::runtime_error("no GA"); });
    auto& transactions = QVShopTransaction();
    transactions.loadOnlineProducts({qvtest::kRemoveAdsId});
    runtime->step();
    store->purchase({qvtest::kRemoveAdsId});
    runtime->step();
    EXPECT_NE(std::find(hits.begin(), hits.end(), "Could't log purchase on AppsFlyer: tracker down"),
              hits.end());
    EXPECT_NE(std::find(hits.begin(), hits.end(), "Could't log purchase on GA: no GA"), hits.end());
    EXPECT_EQ(revenue.size(), 1u);
    EXPECT_EQ(countSignal(qv::kNotificationTransactionComplete), 1);
}

TEST_F(QVShopTransactionTest, APurchaseInRestoreLoggingOrWithoutAListLogsNoRevenue) {
    auto& transactions = QVShopTransaction();
    // With no list there is no price to look up. The purchase event is still sent, but without
    // price and currency keys, and no revenue is recorded.
    store->purchase({qvtest::kRemoveAdsId}); // no list loaded
    runtime->step();
    const auto* first = lastEvent("qv_iap_purchase");
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->parameters->has("qv_price"));
    EXPECT_FALSE(first->parameters->has("qv_currency_code"));
    EXPECT_TRUE(revenue.empty());

    // Load the list this time, so that a price is available and the restore flag is what holds
    // back the revenue, attribution and purchase hit. The event itself is still sent, marked as a
    // restore.
    transactions.loadOnlineProducts({qvtest::kCoinPackId});
    runtime->step();
    transactions.setLogAsRestore(true);
    store->setConsumable(qvtest::kCoinPackId, true);
    store->purchase({qvtest::kCoinPackId});
    runtime->step();
    EXPECT_EQ(lastEvent("qv_iap_purchase")->parameters->get("qv_purchase_restore"), Value(true));
    EXPECT_TRUE(revenue.empty());
    EXPECT_TRUE(attributions.empty());
    EXPECT_TRUE(purchaseHits.empty());
}

TEST_F(QVShopTransactionTest, FailedTransactionsPerStore) {
    struct Case {
        const char* store;
        Value errorType;
        const char* alertTitle; // nullptr: no alert
        // True when the cancelled signal is posted inside onTransaction itself, false when it
        // comes later as time advances.
        bool cancelledAtOnce;
    };
    // On google the error type picks the alert: 7 gets the already-owned title, -1005 none, and 6
    // the general failure alert with the store's own text. The amazon and apple rows show no alert
    // and cancel at once, although they carry the same type 6.
    const Case cases[] = {
        {"google", Value(7), "QVShopTransaction AlreadyOwned Title", false},
        {"google", Value(-1005), nullptr, false},
        {"google", Value(6), "QVShopTransaction Failed", false},
        {"amazon", Value(6), nullptr, true},
        {"apple", Value(6), nullptr, true}, // not an iOS device here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.store) + " " + c.errorType.toString());
        dropShop();
        useStore(c.store);
        // The dialogs are shared between rows, so an alert left from the row before would be taken
        // for this one's.
        engine::NativeDialogs::shared().reset();
        signals.clear();
        auto& transactions = QVShopTransaction();
        // Taken before the event, so the check at the end measures the one finish this row adds.
        const int finishes = countStoreCalls("finishTransaction");
        transactions.onTransaction(transactionEvent({{"state", "failed"},
                                                     {"productIdentifier", qvtest::kRemoveAdsId},
                                                     {"errorType", c.errorType},
                                                     {"errorString", "The store said no."},
                                                     {"isError", true}}));
        auto alert = frontAlert();
        if (c.alertTitle) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title, c.alertTitle);
            if (std::string(c.alertTitle) == "QVShopTransaction Failed") {
                EXPECT_EQ(alert->message, "The store said no.");
            }
        } else {
            EXPECT_FALSE(alert);
        }
        EXPECT_EQ(countSignal(qv::kNotificationTransactionCancelled), c.cancelledAtOnce ? 1 : 0);
        advance(110);
        // The total is one in every row: the delayed cancellations have arrived by now, and the
        // immediate ones have not been repeated.
        EXPECT_EQ(countSignal(qv::kNotificationTransactionCancelled), 1);
        if (std::string(c.store) != "amazon") {
            EXPECT_EQ(countStoreCalls("finishTransaction"), finishes + 1);
        }
    }
}

TEST_F(QVShopTransactionTest, AConsumedTransactionHidesTheIndicatorAndIsFinished) {
    auto& transactions = QVShopTransaction();
    // Switched on by hand, so that the event has an indicator to hide.
    engine::NativeDialogs::shared().setActivityIndicator(true);
    transactions.onTransaction(
        transactionEvent({{"state", "consumed"}, {"productIdentifier", qvtest::kCoinPackId}}));
    EXPECT_FALSE(indicatorShown());
    EXPECT_EQ(countStoreCalls("finishTransaction"), 1);
}

TEST_F(QVShopTransactionTest, AStoreThatCannotPurchaseShowsTheAlertCancelsAndInitialisesAgain) {
    auto& transactions = QVShopTransaction();
    store->setCanMakePurchases(false);
    transactions.purchaseProductById(qvtest::kRemoveAdsId);
    auto alert = frontAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "QVShopTransaction Alert Title");
    EXPECT_EQ(alert->message, "QVShopTransaction Unavailable Purchase Description");
    EXPECT_EQ(countSignal(qv::kNotificationTransactionCancelled), 1);
    // One init came from setting up the object, the second from the refused attempt. The refused
    // purchase itself never reached the store.
    EXPECT_EQ(countStoreCalls("init"), 2);
    EXPECT_EQ(countStoreCalls("purchase"), 0);
    // The new init read the store's settings again: the next attempt goes through.
    transactions.purchaseProductById(qvtest::kRemoveAdsId);
    EXPECT_EQ(countStoreCalls("purchase"), 1);
}

TEST_F(QVShopTransactionTest, InitAgainAddsNoSecondTransactionListener) {
    auto& transactions = QVShopTransaction();
    // Setup has already run init once, so these make three. An extra listener would handle the
    // purchase again and raise both counts below.
    transactions.init();
    transactions.init();
    store->purchase({qvtest::kRemoveAdsId});
    runtime->step();
    EXPECT_EQ(countSignal(qv::kNotificationTransactionComplete), 1);
    EXPECT_EQ(countStoreCalls("finishTransaction"), 1);
}

TEST_F(QVShopTransactionTest, TheHandledIdentifierIsSavedInTheSameWriteAsTheGrant) {
    setSimulator(false);
    std::vector<std::vector<std::string>> writes;
    // Keep the current writer so the replacement can pass the documents on to it. The replacement
    // just notes the file names, and saving and its result work as before.
    auto previous = qv::purchaseDocumentsWriter();
    qv::setPurchaseDocumentsWriter([&writes, previous](const std::vector<qv::DocumentToWrite>& documents) {
        std::vector<std::string> names;
        for (const auto& d : documents)
            names.push_back(d.fileName);
        writes.push_back(names);
        return previous(documents);
    });
    QVShop();
    store->purchase({qvtest::kRemoveAdsId});
    advance(20);
    // One write holds credits, products and handled transactions together. With separate writes, a
    // failure between them could save a grant without its handled mark, or the mark without the
    // grant.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], (std::vector<std::string>{qv::kQVCreditsFileName, qv::kQVProductsFileName,
                                                   qv::kQVShopTransactionsFileName}));
}

TEST_F(QVShopTransactionTest, APurchaseNothingGrantsIsStillRecordedAsHandled) {
    auto& transactions = QVShopTransaction(); // no shop listening
    store->purchase({qvtest::kRemoveAdsId});
    runtime->step();
    ASSERT_EQ(store->transactions().size(), 1u);
    // The identifier is made by the store, so it is read back from there to compare with the
    // handled record.
    const std::string identifier = store->transactions()[0]->get("identifier").asString();
    EXPECT_TRUE(transactions.wasHandled(identifier));
    const TablePtr saved = storedDocument(qv::kQVShopTransactionsFileName).tableOr();
    ASSERT_TRUE(saved);
    // The saved list counts from 1, so this is its first entry.
    EXPECT_EQ(saved->get("handled").tableOr()->get(1), Value(identifier));
}

TEST_F(QVShopTransactionTest, StoreFlagsThatChooseNoOneStoreStopInit) {
    dropShop();
    // Default flags enable no store, which must stop setup with an assertion.
    qv::QVStore() = qv::StoreFlags{};
    qv::QVConfigSelectorByStore::reload();
    EXPECT_THROW(
        {
            try {
                QVShopTransaction();
            } catch (const qv::AssertionError& e) {
                EXPECT_STREQ(e.what(), "ERROR : QVShopTransaction - No stores enabled!");
                // Rethrown so that the outer EXPECT_THROW still sees the exception after its
                // message has been checked.
                throw;
            }
        },
        qv::AssertionError);
    // Two stores at once are refused just like none: exactly one has to be chosen.
    qv::QVStore().apple = qv::QVStore().google = true;
    qv::QVConfigSelectorByStore::reload();
    EXPECT_THROW(QVShopTransaction(), qv::AssertionError);
}

TEST_F(QVShopTransactionTest, TheDebugStoreIsChosenOnlyInDebugBuildsThatAskForIt) {
    qv::QVStore().dummystore = true;
    dropShop();
    // The dummystore flag is not enough by itself; the ordinary adapter is still used until debug
    // is also on.
    EXPECT_EQ(QVShopTransaction().adapter()->name(), "store");
    qv::configQV().debug = true;
    // The adapter is picked during setup, so the changed debug flag takes effect after a drop.
    dropShop();
    EXPECT_EQ(QVShopTransaction().adapter()->name(), "QVDummyStore");
    EXPECT_TRUE(QVShopTransaction().adapter()->canMakePurchases());
}

} // namespace
