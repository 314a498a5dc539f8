#include "qvlibrary/QVUpgradables.hpp"

#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVShopLink.hpp"
#include "qvlibrary/QVUpgradableItems.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVUpgradables;

namespace {

TablePtr price(const char* credit, double quantity) {
    return Table::of({{credit, quantity}});
}

/// Level entries: level 2 costs 100 coins or 2 diamonds, level 3 costs 300 coins (no diamonds).
TablePtr ovenLevels() {
    return Table::list({
        Value(Table::of({{"info", Value(Table::of({{"speed", 1}}))}})),
        Value(Table::of(
            {{"chargeCredits", Value(Table::of({{"coins", Value(price("kCreditCoins", 100))},
                                                {"diamonds", Value(price("kCreditDiamonds", 2))}}))},
             {"info", Value(Table::of({{"speed", 2}}))}})),
        Value(Table::of({{"chargeCredits", Value(Table::of({{"coins", Value(price("kCreditCoins", 300))}}))},
                         {"info", Value(Table::of({{"speed", 3}}))}})),
    });
}

class QVUpgradablesTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        setConfig("QVCreditsConfig", [] {
            return Table::of({{"kCreditCoins", 1000}, {"kCreditDiamonds", 1}});
        });
        setConfig("QVProductsConfig", [] {
            return Table::of({
                {"kProductKnife1",
                 Value(Table::of(
                     {{"purchaseCredits", Value(Table::list({Value(Table::of(
                                              {{"name", "kCreditKnife1"}, {"quantity", 1}}))}))}}))},
                {"kProductKnife2",
                 Value(Table::of(
                     {{"purchaseCredits", Value(Table::list({Value(Table::of(
                                              {{"name", "kCreditKnife2"}, {"quantity", 1}}))}))}}))},
                {"kProductKnife3",
                 Value(Table::of(
                     {{"purchaseCredits", Value(Table::list({Value(Table::of(
                                              {{"name", "kCreditKnife3"}, {"quantity", 1}}))}))}}))},
            });
        });
        // The shop's purchase with credits, as the shop makes it.
        previousShop_ = qv::QVShopLink::setBuyFunction([this](const qv::ShopBuyRequest& request) {
            requests.push_back(request);
            if (qv::QVProductsModule::productIsCreditPurchaseable(request.product) &&
                qv::QVProducts().canBuyProductWithCredits(request.product)) {
                qv::QVProducts().buyProduct(request.product);
                qv::QVNotification::shared().notify(Value(qv::kShopLinkDidBuySignal),
                                                    {Value(request.product)});
            }
        });
        upgradeListener_ = Value([this](const Args& a) {
            upgraded.push_back(a.size() > 1 ? a[1] : Value());
            return Args{};
        });
        qv::QVNotification::shared().register_(Value(qv::kQVUpgradableDidUpgradeNotification),
                                               upgradeListener_);
    }
    void TearDown() override {
        qv::QVNotification::shared().deregisterAll(Value(qv::kQVUpgradableDidUpgradeNotification));
        qv::QVNotification::shared().deregisterAll(Value(qv::kShopLinkDidBuySignal));
        qv::QVShopLink::setBuyFunction(previousShop_);
        EconomyFixture::TearDown();
    }

    std::vector<qv::ShopBuyRequest> requests;
    std::vector<Value> upgraded;

private:
    qv::ShopBuyFunction previousShop_;
    Value upgradeListener_;
};

TEST_F(QVUpgradablesTest, ThreeLevelsAreReachedWithTwoUpgradesAndAThirdDoesNotCallTheShop) {
    auto oven = QVUpgradables::new_("kUpgradeOven", ovenLevels());
    EXPECT_EQ(oven->getLevel(), 1);
    EXPECT_EQ(oven->getMaxLevel(), 3);
    EXPECT_EQ(oven->getNextLevelPrice(Value("coins"))->get("kCreditCoins"), Value(100));
    EXPECT_EQ(oven->getLevelInfo()["speed"], Value(1));

    EXPECT_TRUE(oven->upgrade(Value("coins")));
    EXPECT_EQ(oven->getLevel(), 2);
    EXPECT_TRUE(oven->upgrade(Value("coins")));
    EXPECT_EQ(oven->getLevel(), 3);
    EXPECT_EQ(qv::QVCredits().getCredits("kCreditCoins"), Value(600));
    ASSERT_EQ(upgraded.size(), 2u);
    EXPECT_EQ(upgraded[0], Value(oven));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].isIAP);

    EXPECT_FALSE(oven->upgrade(Value("coins")));
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(oven->getLevel(), 3);
    EXPECT_FALSE(oven->canUpgradeWithCurrency(Value("coins")));
    EXPECT_TRUE(oven->getNextLevelInfo().isNil());
    EXPECT_EQ(oven->getNextLevelPrice(Value("coins")), nullptr);
}

TEST_F(QVUpgradablesTest, TheLevelSurvivesARestartAndResetsToOne) {
    {
        auto oven = QVUpgradables::new_("kUpgradeOven", ovenLevels());
        oven->upgrade(Value("coins"));
    }
    restart();
    auto oven = QVUpgradables::new_("kUpgradeOven", ovenLevels());
    EXPECT_EQ(oven->getLevel(), 2);
    oven->resetLevel();
    EXPECT_EQ(oven->getLevel(), 1);
}

TEST_F(QVUpgradablesTest, ACurrencyWithoutAPriceOrTooFewCreditsCannotUpgrade) {
    auto oven = QVUpgradables::new_("kUpgradeOven", ovenLevels());
    EXPECT_FALSE(oven->canUpgradeWithCurrency(Value("stars")));
    EXPECT_FALSE(oven->canUpgradeWithCurrency(Value("diamonds"))); // 2 needed, 1 held
    EXPECT_TRUE(oven->canUpgradeWithCurrency(Value("coins")));
    // Without a price the shop is asked and cannot charge: nothing is bought.
    EXPECT_TRUE(oven->upgrade(Value("stars")));
    EXPECT_EQ(oven->getLevel(), 1);
    EXPECT_TRUE(upgraded.empty());
}

TEST_F(QVUpgradablesTest, SharedPriceAndInfoFunctionsReceiveTheLevelBeingBought) {
    std::vector<Value> asked;
    TablePtr config = Table::of({
        {"maxLevel", 5},
        {"chargeCredits", Value([&](const Args& a) {
             asked.push_back(a.size() > 2 ? a[2] : Value());
             return Args{Value(price("kCreditCoins", 10 * a[2].asNumber()))};
         })},
        {"info", Value([](const Args& a) {
             return Args{Value(Table::of({{"level", a[1]}}))};
         })},
        {"disableAnalytics", false},
    });
    auto pan = QVUpgradables::new_("kUpgradePan", config);
    EXPECT_TRUE(pan->canUpgradeWithCurrency(Value("coins")));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), Value(2));
    pan->upgrade(Value("coins"));
    EXPECT_EQ(asked.back(), Value(2));
    EXPECT_EQ(qv::QVCredits().getCredits("kCreditCoins"), Value(980));
    EXPECT_EQ(pan->getNextLevelInfo()["level"], Value(3));
    EXPECT_EQ(pan->product()->get("disableAnalytics"), Value(false));
}

TEST_F(QVUpgradablesTest, TheUpgradeProductGrantsNothingAndIsNotInTheCatalogue) {
    auto oven = QVUpgradables::new_("kUpgradeOven", ovenLevels());
    oven->upgrade(Value("coins"));
    EXPECT_EQ(qv::QVProducts().getProduct("kUpgradeOven"), nullptr);
    EXPECT_TRUE(oven->product()->get("purchaseCredits").isNil());
    EXPECT_EQ(oven->product()->get("consumable"), Value(true));
    EXPECT_EQ(oven->product()->get("disableAnalytics"), Value(true));
}

TEST_F(QVUpgradablesTest, AnUpgradableThatIsGoneHearsNoMorePurchases) {
    auto oven = QVUpgradables::new_("kUpgradeOven", ovenLevels());
    const TablePtr product = oven->product();
    oven.reset();
    qv::QVNotification::shared().notify(Value(qv::kShopLinkDidBuySignal), {Value(product)});
    EXPECT_TRUE(upgraded.empty());
}

using QVUpgradableItemsTest = QVUpgradablesTest;

TEST_F(QVUpgradableItemsTest, AnItemStandsAtTheHighestBoughtLevel) {
    TablePtr knife = Table::of(
        {{"levels", Value(Table::list({Value(Table::of({{"product", "kProductKnife1"}})),
                                       Value(Table::of({{"product", "kProductKnife2"}})),
                                       Value(Table::of({{"product", "kProductKnife3"}, {"sharp", 9}}))}))}});
    auto current = qv::QVUpgradableItems::getCurrentLevelForItem(knife);
    ASSERT_TRUE(current);
    EXPECT_EQ(*current, std::make_pair(1, 3));
    qv::QVCredits().setCredits("kCreditKnife1", 1);
    qv::QVCredits().setCredits("kCreditKnife3", 1);
    EXPECT_EQ(qv::QVUpgradableItems::getCurrentLevelForItem(knife)->first, 3);
    const TablePtr item = qv::QVUpgradableItems::getItem(knife);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->get("currentLevel"), Value(3));
    EXPECT_EQ(item->get("maxLevel"), Value(3));
    EXPECT_EQ(item->get("sharp"), Value(9));
    EXPECT_EQ(item->get("name"), Value("kProductKnife3"));
    EXPECT_FALSE(qv::QVUpgradableItems::getCurrentLevelForItem(nullptr));
    EXPECT_EQ(qv::QVUpgradableItems::getItemLevel(knife, 4), nullptr);
}

} // namespace
