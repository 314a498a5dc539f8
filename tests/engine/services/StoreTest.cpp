#include "engine/services/Store.hpp"

#include "engine/core/Log.hpp"
#include "tests/support/QuietConsoleTest.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>
#include <set>

namespace engine {
namespace {

class StoreTest : public testsupport::QuietConsoleTest {
protected:
    /// A store on the test folder whose transactions are collected in `received`.
    std::unique_ptr<Store> makeStore(const std::string& storeName = "google") {
        auto store = std::make_unique<Store>(dir.path().string());
        store->init(storeName, Value([this](const Args& args) -> Args {
                        received.push_back(args.at(0).asTable()->get("transaction").asTable());
                        return {};
                    }));
        return store;
    }

    std::string state(std::size_t i) const { return received.at(i)->get("state").asString(); }

    testsupport::TempDir dir;
    std::vector<TablePtr> received;
};

TEST_F(StoreTest, ApprovesByDefaultOnTheNextUpdate) {
    auto store = makeStore();
    EXPECT_TRUE(store->canMakePurchases());
    store->purchase({"coins.pack1"});
    EXPECT_TRUE(received.empty()) << "an answer never comes inside the call";
    store->update(16);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(state(0), "purchased");
    EXPECT_EQ(received[0]->get("productIdentifier"), Value("coins.pack1"));
    EXPECT_FALSE(received[0]->get("identifier").stringOr("").empty());
    EXPECT_FALSE(received[0]->get("receipt").stringOr("").empty());
    EXPECT_FALSE(received[0]->get("date").stringOr("").empty());
    EXPECT_EQ(received[0]->get("isError"), Value(false));
    ASSERT_EQ(store->requests().size(), 2u);
    EXPECT_EQ(store->requests()[1].call, "purchase");
    EXPECT_EQ(store->requests()[1].ids, std::vector<std::string>{"coins.pack1"});
}

TEST_F(StoreTest, CancelsAndFailsWhenToldTo) {
    struct Case {
        StoreAnswer answer;
        const char* state;
        bool isError;
    };
    for (const Case& c :
         {Case{StoreAnswer::Cancel, "cancelled", false}, Case{StoreAnswer::Fail, "failed", true}}) {
        received.clear();
        auto store = makeStore();
        store->setAnswer(c.answer);
        store->purchase({"noads"});
        store->update(16);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(state(0), c.state);
        EXPECT_EQ(received[0]->get("isError"), Value(c.isError));
        EXPECT_TRUE(received[0]->get("errorString").isString());
        EXPECT_FALSE(received[0]->has("identifier")) << "no purchase, no order id";
        EXPECT_TRUE(store->ownedProducts().empty());
    }
}

TEST_F(StoreTest, SettingsFileChoosesTheAnswerAndTheError) {
    testsupport::writeFile(dir.path() / "store-substitute.json",
                           R"({"answer": "fail", "errorType": 7, "errorString": "owned",
                              "answers": {"gift": "approve"}})");
    auto store = makeStore();
    store->purchase({"noads", "gift"});
    store->update(0);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(state(0), "failed");
    EXPECT_EQ(received[0]->get("errorType"), Value(7));
    EXPECT_EQ(received[0]->get("errorString"), Value("owned"));
    EXPECT_EQ(state(1), "purchased");
}

TEST_F(StoreTest, MalformedSettingsWarnAndApprove) {
    testsupport::writeFile(dir.path() / "store-substitute.json", "{\"answer\": ");
    std::vector<std::string> warnings;
    log::setSink([&](log::Level level, std::string_view line) {
        if (level == log::Level::Warning) warnings.emplace_back(line);
    });
    auto store = makeStore();
    log::setSink(nullptr);
    EXPECT_FALSE(warnings.empty());
    store->purchase({"noads"});
    store->update(0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(state(0), "purchased");
}

TEST_F(StoreTest, SlowAnswersWaitForTheEngineTime) {
    testsupport::writeFile(dir.path() / "store-substitute.json", R"({"delayMs": 2000})");
    auto store = makeStore();
    store->update(1000);
    store->purchase({"noads"}); // asked at 1000 ms: due at 3000 ms
    store->update(2999);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(store->pendingCount(), 1u);
    store->update(3000);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(state(0), "purchased");
}

TEST_F(StoreTest, LoadsProductRecordsAndInvalidIds) {
    testsupport::writeFile(dir.path() / "store-substitute.json",
                           R"({"products": {"coins": {"title": "Coins", "price": 1.99}},
                              "invalidProducts": ["gone"]})");
    auto store = makeStore();
    TablePtr answer;
    store->loadProducts({"coins", "noads", "gone"}, Value([&](const Args& args) -> Args {
                            answer = args.at(0).asTable();
                            return {};
                        }));
    EXPECT_FALSE(answer);
    store->update(0);
    ASSERT_TRUE(answer);
    TablePtr products = answer->get("products").asTable();
    ASSERT_EQ(products->length(), 2u);
    TablePtr coins = products->get(1).asTable();
    EXPECT_EQ(coins->get("productIdentifier"), Value("coins"));
    EXPECT_EQ(coins->get("title"), Value("Coins"));
    EXPECT_EQ(coins->get("price"), Value(1.99));
    EXPECT_EQ(coins->get("localizedPrice"), Value("$1.99"));
    EXPECT_EQ(coins->get("priceAmountMicros"), Value(1990000));
    EXPECT_EQ(coins->get("priceCurrencyCode"), Value("USD"));
    for (const char* field : {"title", "description", "price", "localizedPrice", "priceLocale"})
        EXPECT_TRUE(products->get(2).asTable()->has(field)) << field;
    EXPECT_EQ(answer->get("invalidProducts").asTable()->get(1), Value("gone"));
}

TEST_F(StoreTest, RestoreReportsOwnedOneTimeProductsWithTheirIdentifiers) {
    auto store = makeStore();
    store->setConsumable("coins", true);
    store->purchase({"noads"});
    store->purchase({"coins"});
    store->update(0);
    ASSERT_EQ(received.size(), 2u);
    const Value noadsId = received[0]->get("identifier");

    // A later run of the program (a new store on the same folder) still knows the purchase.
    auto later = makeStore();
    later->setConsumable("coins", true);
    received.clear();
    later->restore();
    later->update(0);
    ASSERT_EQ(received.size(), 1u) << "consumables are not restored";
    EXPECT_EQ(state(0), "restored");
    EXPECT_EQ(received[0]->get("productIdentifier"), Value("noads"));
    EXPECT_EQ(received[0]->get("identifier"), noadsId) << "a restore must not look like a new purchase";
}

TEST_F(StoreTest, EveryPurchaseHasItsOwnIdentifier) {
    auto store = makeStore();
    store->setConsumable("coins", true);
    for (int i = 0; i < 20; ++i)
        store->purchase({"coins"});
    store->update(0);
    std::set<std::string> ids;
    for (const auto& t : received)
        ids.insert(t->get("identifier").asString());
    EXPECT_EQ(ids.size(), 20u);
    // Another store object (another run) does not repeat them either.
    auto other = makeStore();
    other->setConsumable("coins", true);
    received.clear();
    other->purchase({"coins"});
    other->update(0);
    EXPECT_EQ(ids.count(received.at(0)->get("identifier").asString()), 0u);
}

TEST_F(StoreTest, OwnedOneTimeProductIsRefusedByTheBillingStore) {
    auto store = makeStore("google");
    store->purchase({"noads"});
    store->update(0);
    store->purchase({"noads"});
    store->update(0);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(state(1), "failed");
    EXPECT_EQ(received[1]->get("errorType"), Value(7));
}

TEST_F(StoreTest, ConsumeReportsConsumedAndFinishIsLogged) {
    auto store = makeStore();
    store->setConsumable("coins", true);
    store->purchase({"coins"});
    store->update(0);
    store->finishTransaction(received.at(0));
    store->consumePurchase({"coins"});
    store->update(0);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(state(1), "consumed");
    EXPECT_EQ(received[1]->get("identifier"), received[0]->get("identifier"));
    ASSERT_EQ(store->finishedIdentifiers().size(), 1u);
    EXPECT_EQ(store->finishedIdentifiers()[0], received[0]->get("identifier").asString());
}

TEST_F(StoreTest, CannotPurchaseWhenPurchasesAreOff) {
    testsupport::writeFile(dir.path() / "store-substitute.json", R"({"canMakePurchases": false})");
    auto store = makeStore();
    EXPECT_FALSE(store->canMakePurchases());
    store->purchase({"noads"});
    store->update(0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(state(0), "failed");
    Store notInitialised(dir.path().string());
    EXPECT_FALSE(notInitialised.canMakePurchases());
}

TEST_F(StoreTest, AnswersQueuedByAListenerWaitForTheNextUpdate) {
    auto store = std::make_unique<Store>(dir.path().string());
    int calls = 0;
    store->init("google", Value([&](const Args&) -> Args {
                    ++calls;
                    store->setConsumable("coins", true);
                    store->purchase({"coins"}); // buys again from inside the callback
                    return {};
                }));
    store->setConsumable("coins", true);
    store->purchase({"coins"});
    store->update(0);
    EXPECT_EQ(calls, 1);
    store->update(16);
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace engine
