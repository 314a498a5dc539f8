// The credit table and the product catalogue as the library's credits and products use them.

#include "game/BuildSettings.hpp"
#include "game/QVConfig/QVCreditsConfig.hpp"
#include "game/QVConfig/QVProductsConfig.hpp"
#include "game/QVConfig/QVRemoteIAPConfig.hpp"
#include "tests/game/GameConfigFixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::Value;

// Short ways to read a balance and to look up a product, on top of the base fixture's fresh game
// configuration.
class CreditsAndProductsTest : public gametest::GameConfigFixture {
protected:
    static double credits(const std::string& name) { return qv::QVCredits().getCredits(name).asNumber(); }
    // A missing product is recorded as a failure but null is still returned, since a fatal
    // assertion cannot be used in a function that returns a value. Tests that need the product to
    // go on assert it themselves.
    static engine::TablePtr product(const std::string& name) {
        engine::TablePtr p = qv::QVProducts().getProduct(name);
        EXPECT_NE(p, nullptr) << name;
        return p;
    }
};

TEST_F(CreditsAndProductsTest, AFirstStartGivesTheStartingBalances) {
    // Pins the size of the table, so adding or removing a credit has to be matched here.
    EXPECT_EQ(game::creditTable().size(), 56u);
    const std::pair<const char*, double> starts[] = {
        {"kCreditCoins", 100},           {"kCreditDiamonds", 3},
        {"kCreditIngredientEgg", 10},    {"kCreditIngredientApple", 0},
        {"kCreditIngredientPotato", 8},  {"kFacebookShareManagerCredit", 1},
        {"kVideoOfferManagerCredit", 3}, {"kCreditNoAds", 0},
        {"kCreditPack2Unlock", 0},
    };
    for (const auto& [name, start] : starts)
        EXPECT_EQ(credits(name), start) << name;
    // Counts the ingredients a new player owns. The name must begin with the prefix and the start
    // be above zero: the egg with 10 counts, the apple with 0 does not.
    int stocked = 0;
    for (const auto& [name, start] : game::creditTable())
        if (name.rfind("kCreditIngredient", 0) == 0 && start > 0) ++stocked;
    EXPECT_EQ(stocked, 18);
}

TEST_F(CreditsAndProductsTest, ARestartKeepsSavedBalancesAndAddsNewCredits) {
    // Each value differs from its starting balance of 100, 3 or 10, so a reset would show. The
    // zero matters most: a saved balance of nothing must not be taken for a missing one and
    // refilled.
    qv::QVCredits().setCredits("kCreditCoins", Value(0));
    qv::QVCredits().setCredits("kCreditDiamonds", Value(1));
    qv::QVCredits().setCredits("kCreditIngredientEgg", Value(4));
    restart();
    EXPECT_EQ(credits("kCreditCoins"), 0);
    EXPECT_EQ(credits("kCreditDiamonds"), 1);
    EXPECT_EQ(credits("kCreditIngredientEgg"), 4);

    // An old save that lacks a credit of the table gets its starting value at the next start.
    engine::TablePtr old = Table::of({{"kCreditCoins", 7}});
    // The old save is written after the restart and before a credit is read, so the first read
    // below takes it up.
    restart();
    writeDocument("QVCreditsFile.json", old);
    EXPECT_EQ(credits("kCreditCoins"), 7);
    // The old save holds coins alone, so these two come from the credit table while the 7 coins
    // are kept.
    EXPECT_EQ(credits("kCreditIngredientBread"), 3);
    EXPECT_EQ(credits("kVideoOfferManagerCredit"), 3);
}

TEST_F(CreditsAndProductsTest, ABookUnlockNeedsItsWholePriceAndIsBoughtOnce) {
    engine::TablePtr unlock = product("kProductPack3Unlock");
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(qv::QVProductsModule::chargedCreditsOfType(unlock, "kCreditCoins"), 900);
    // One coin short is refused and exactly 900 is enough, so the price is an inclusive limit.
    qv::QVCredits().setCredits("kCreditCoins", Value(899));
    EXPECT_FALSE(qv::QVProducts().canBuyProductWithCredits(unlock));
    qv::QVCredits().setCredits("kCreditCoins", Value(900));
    ASSERT_TRUE(qv::QVProducts().canBuyProductWithCredits(unlock));
    qv::QVProducts().buyProduct(unlock);
    // The purchase takes the whole 900 and sets the unlock credit to 100; that credit is what
    // marks the book as bought.
    EXPECT_EQ(credits("kCreditCoins"), 0);
    EXPECT_EQ(credits("kCreditPack3Unlock"), 100);
    EXPECT_TRUE(qv::QVProducts().alreadyBoughtProduct(unlock));
    // With 5000 coins the price is no obstacle, so the refusal can come from the earlier purchase
    // alone.
    qv::QVCredits().setCredits("kCreditCoins", Value(5000));
    EXPECT_FALSE(qv::QVProducts().canBuyProductWithCredits(unlock));
    EXPECT_EQ(qv::QVProductsModule::chargedCreditsOfType(product("kProductPack2Unlock"), "kCreditCoins"),
              400);
    EXPECT_EQ(qv::QVProductsModule::chargedCreditsOfType(product("kProductPack4Unlock"), "kCreditCoins"),
              2200);
}

TEST_F(CreditsAndProductsTest, ShopRowsReadTheirAmountAndUnit) {
    // The amounts are what a purchase adds to the coins, read from the product itself so that a
    // shop row can show them without buying.
    const std::pair<const char*, double> coinRows[] = {{"kProductCoinPack1", 1200},
                                                       {"kProductCoinPack2", 3500},
                                                       {"kProductCoinPack3", 8000},
                                                       {"kProductCoinPack4", 20000},
                                                       {"kProductIncentivizedOfferCoinPack", 70}};
    for (const auto& [name, amount] : coinRows) {
        engine::TablePtr p = product(name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(qv::QVProductsModule::purchasedCreditsOfType(p, "kCreditCoins"), amount) << name;
        EXPECT_EQ(p->get("unitName"), Value("coins")) << name;
    }
    engine::TablePtr video = product("kProductIncentivizedOfferDiamondPack");
    EXPECT_EQ(qv::QVProductsModule::purchasedCreditsOfType(video, "kCreditDiamonds"), 1);
    // One diamond takes the singular unit and the larger pack the plural. The unit is stored with
    // each product, so a changed amount may need a changed unit.
    EXPECT_EQ(video->get("unitName"), Value("diamond"));
    EXPECT_EQ(product("kProductDiamondPack3")->get("unitName"), Value("diamonds"));
    for (const char* share : {"kProductFacebookShareCoinPack", "kProductFacebookShareDiamondPack"})
        EXPECT_TRUE(product(share)->get("unitName").isNil()) << share;
}

TEST_F(CreditsAndProductsTest, TheNineStoreProductsCarryTheBundleId) {
    // The expected ids are built from the build's bundle id, so another bundle id does not break
    // the test.
    const std::string bundle = game::buildSettings().bundleId;
    EXPECT_EQ(product("kProductCoinPack1")->get("productId"), Value(bundle + ".iap.softcurrency.pack1"));
    std::vector<std::string> ids = qv::QVProducts().getIAPProductsList();
    // The catalogue promises no order, so both lists are sorted before they are compared.
    std::sort(ids.begin(), ids.end());
    std::vector<std::string> expected = {
        ".iap.hardcurrency.pack1", ".iap.hardcurrency.pack2", ".iap.hardcurrency.pack3",
        ".iap.hardcurrency.pack4", ".iap.removeads",          ".iap.softcurrency.pack1",
        ".iap.softcurrency.pack2", ".iap.softcurrency.pack3", ".iap.softcurrency.pack4"};
    // The loop variable is a reference, so each ending in the list is replaced by the full id.
    for (auto& suffix : expected)
        suffix = bundle + suffix;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    // Looking a product up by its store id has to lead to the same product as looking it up by
    // name.
    EXPECT_EQ(qv::QVProducts().getProductForId(bundle + ".iap.removeads"), product("kProductRemoveAds"));
    // Nine of the sixteen are sold by the store. The other seven are paid with credits: three book
    // unlocks, two video offers and two share rewards.
    EXPECT_EQ(game::productTable().size(), 16u);
}

TEST_F(CreditsAndProductsTest, AdRemovalCountsAsBoughtOnceItsCreditIsAboveZero) {
    engine::TablePtr removeAds = product("kProductRemoveAds");
    EXPECT_FALSE(qv::QVProducts().alreadyBoughtProduct(removeAds));
    EXPECT_FALSE(removeAds->get("consumable").truthy());
    // The credit is set directly, with no purchase made. Any balance above zero is enough, even 1
    // where buying gives 100.
    qv::QVCredits().setCredits("kCreditNoAds", Value(1));
    EXPECT_TRUE(qv::QVProducts().alreadyBoughtProduct(removeAds));
}

TEST_F(CreditsAndProductsTest, AnOfferChargesOneOfItsAllowance) {
    qv::QVProducts().buyProduct(product("kProductIncentivizedOfferCoinPack"));
    // The video allowance drops from 3 to 2, and the 70 coins are added to the starting 100.
    EXPECT_EQ(credits("kVideoOfferManagerCredit"), 2);
    EXPECT_EQ(credits("kCreditCoins"), 170);
    qv::QVProducts().buyProduct(product("kProductFacebookShareDiamondPack"));
    // The single share allowance is used up, and the diamond is added to the starting 3.
    EXPECT_EQ(credits("kFacebookShareManagerCredit"), 0);
    EXPECT_EQ(credits("kCreditDiamonds"), 4);
    // Both share rewards draw on the same allowance, so taking the diamond also closes the coin
    // reward for now.
    EXPECT_FALSE(qv::QVProducts().canBuyProductWithCredits(product("kProductFacebookShareCoinPack")));
}

TEST_F(CreditsAndProductsTest, TheRemoteProductDocumentLiesOnTheFileServer) {
    // The default build has no file server, so no document; a deployment's has one.
    EXPECT_EQ(game::buildSettings().fileServer, "");
    // Without a server the module still loads, but as an empty table, so readers find no url
    // instead of a broken one.
    EXPECT_TRUE(qv::require("QVConfig.QVRemoteIAPConfig").asTable()->empty());
    game::BuildSettings deployed = game::buildSettings();
    deployed.fileServer = "https://files.deployed.test";
    const engine::TablePtr config = game::makeRemoteIAPConfigFor(deployed);
    EXPECT_EQ(config->get("url"), Value("https://files.deployed.test/remote-iaps/remote-iap-pottlebrook.json"));
    // The address is the sole entry, so nothing else changes between the two builds.
    EXPECT_EQ(config->size(), 1u);
}

} // namespace
