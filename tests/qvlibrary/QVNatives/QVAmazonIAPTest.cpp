/*
 * Checks the adapter between the shop and the Amazon purchase plug-in, in both directions. Calls
 * on the adapter reach a recording plug-in, and the callbacks that plug-in was given are then
 * fired by hand to see what the adapter reports back. The later tests replace the recorder with
 * the desktop substitute and follow a purchase through the shop to the signal and the credits.
 */
#include "qvlibrary/QVNatives/QVAmazonIAP.hpp"

#include "engine/services/Plugins.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "tests/qvlibrary/ShopFixture.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

class QVAmazonIAPTest : public qvtest::ShopFixture {
protected:
    /// A plug-in that records its calls and keeps the callbacks it was given.
    Value recordingPlugin() {
        auto plugin = Table::make();
        // The returned function holds the fixture pointer, so the plug-in must not be called after
        // the fixture is gone. Arguments are stored whole, callbacks included, which lets a test
        // call them later.
        auto record = [this](const char* name) {
            return Value([this, name](const engine::Args& args) -> engine::Args {
                calls.push_back({name, args});
                return {Value(true)};
            });
        };
        for (const char* name : {"init", "loadItems", "purchase", "restore"})
            plugin->set(name, record(name));
        return Value(plugin);
    }
    // Searches from the newest call backwards and gives null when the name was not called. The
    // pointer leads into the calls vector, so a further recorded call may make it invalid; copy
    // what is needed before causing one.
    const engine::Args* lastCall(const std::string& name) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->first == name) return &it->second;
        return nullptr;
    }
    std::vector<std::pair<std::string, engine::Args>> calls;
};

TEST_F(QVAmazonIAPTest, PurchaseStatusesBecomeTransactionStates) {
    struct Case {
        const char* status;
        const char* state;
        bool identified;
    };
    // Both successful and already entitled purchases count as purchased, but only the first
    // carries an identifier. A failure and an unknown product both become cancelled.
    const Case cases[] = {{"SUCCESSFUL", "purchased", true},
                          {"ALREADY_ENTITLED", "purchased", false},
                          {"FAILED", "cancelled", false},
                          {"INVALID_SKU", "cancelled", false}};
    qv::QVAmazonIAP adapter(recordingPlugin());
    std::vector<TablePtr> reported;
    adapter.init("amazon", [&](const TablePtr& event) { reported.push_back(event); });
    // The adapter passes the plug-in a callback of its own as the first argument; it turns the raw
    // status table into the transaction event given to the listener.
    const Value callback = (*lastCall("init"))[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        callback.call({Value(Table::of({{"requestId", "r1"},
                                        {"userId", "u1"},
                                        {"purchaseToken", "receipt-1"},
                                        {"prodId", qvtest::kRemoveAdsId},
                                        {"status", c.status}}))});
        const TablePtr t = reported.back()->get("transaction").tableOr();
        EXPECT_EQ(t->get("state"), Value(c.state));
        EXPECT_EQ(t->get("productIdentifier"), Value(qvtest::kRemoveAdsId));
        EXPECT_EQ(t->get("requestId"), Value("r1"));
        EXPECT_EQ(t->get("userId"), Value("u1"));
        EXPECT_EQ(t->get("purchaseToken"), Value("receipt-1"));
        EXPECT_EQ(t->get("identifier").isString(), c.identified);
    }
}

TEST_F(QVAmazonIAPTest, PurchaseBuysTheLastIdAndLoadsRepackTheProducts) {
    qv::QVAmazonIAP adapter(recordingPlugin());
    EXPECT_TRUE(adapter.canMakePurchases());
    // Of several ids only the last is bought: two are passed, and the plug-in receives the coin
    // pack.
    adapter.purchase({qvtest::kRemoveAdsId, qvtest::kCoinPackId});
    EXPECT_EQ((*lastCall("purchase"))[0], Value(qvtest::kCoinPackId));

    TablePtr answer;
    adapter.loadProducts({qvtest::kCoinPackId, qvtest::kRemoveAdsId}, [&](const TablePtr& e) { answer = e; });
    const engine::Args& load = *lastCall("loadItems");
    EXPECT_EQ(load[0].tableOr()->length(), 2);
    const TablePtr a = Table::of({{"productIdentifier", qvtest::kCoinPackId}});
    const TablePtr b = Table::of({{"productIdentifier", qvtest::kRemoveAdsId}});
    // The plug-in hands over products as separate arguments, and the adapter packs them into one
    // list in the same order. Args count from 0 and tables from 1, so load[1] is the second
    // argument while products->get(1) is the first product.
    load[1].call({Value(a), Value(b)});
    ASSERT_TRUE(answer);
    const TablePtr products = answer->get("products").tableOr();
    ASSERT_EQ(products->length(), 2);
    EXPECT_EQ(products->get(1), Value(a));
    EXPECT_EQ(products->get(2), Value(b));
}

TEST_F(QVAmazonIAPTest, WithoutThePluginItWarnsAndDoesNothing) {
    engine::plugins::clear();
    // The braces matter: with round brackets this line would declare a function instead of an
    // object.
    qv::QVAmazonIAP adapter{Value()};
    EXPECT_FALSE(adapter.canMakePurchases());
    adapter.init("amazon", [](const TablePtr&) {});
    adapter.purchase({qvtest::kRemoveAdsId});
    adapter.restore();
    EXPECT_TRUE(store->requests().empty());
}

// A second init() must not add a second listener, or one purchase would be announced twice. The
// signal count of 1 after the purchase shows this, and the credit of 100 shows that the product
// was granted. The calls of advance() give the product list and then the purchase time to arrive.
TEST_F(QVAmazonIAPTest, TheShopBuysThroughTheDesktopSubstituteAndGrantsOnce) {
    useStore("amazon");
    qv::QVShop();
    advance(20);
    ASSERT_TRUE(qv::QVShopTransaction().getOnlineProductsList());
    qv::QVShopTransaction().init(); // again: still one listener at the store
    qv::QVShop().buy(qv::QVProducts().getProduct("kProductRemoveAds"));
    advance(20);
    EXPECT_EQ(countSignal(qv::kNotificationDidBuy), 1);
    EXPECT_EQ(qv::QVCredits().getCredits("kCreditNoAds"), Value(100));
}

TEST_F(QVAmazonIAPTest, TheProgramAdapterFindsARegisteredPlugin) {
    qv::QVAmazonIAP::registerStoreSubstitute(*store);
    EXPECT_TRUE(engine::plugins::isRegistered(qv::kAmazonPluginName));
    // The program's adapter looks the plug-in up once, on first use; a fresh one finds it.
    auto plugin = engine::plugins::load(qv::kAmazonPluginName);
    ASSERT_TRUE(plugin);
    qv::QVAmazonIAP adapter(*plugin);
    EXPECT_TRUE(adapter.canMakePurchases());
}

} // namespace
