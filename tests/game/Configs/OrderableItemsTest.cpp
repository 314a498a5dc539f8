// The orderable items: ingredients, the special gift, utensils and sale packs, and the kind of
// an item by its id.

#include "game/Configs/IngredientPackSaleData.hpp"
#include "game/Configs/IngredientsData.hpp"
#include "game/Configs/ItemKind.hpp"
#include "game/Configs/UtensilsData.hpp"
#include "game/QVConfig/QVCreditsConfig.hpp"
#include "tests/game/GameConfigFixture.hpp"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using engine::Value;

// Checks the tables of things that can be ordered, first as records found by id and then as the
// maps that other modules get by name. The ids carry meaning: an ingredient's icon and credit
// names are built from its id, and the kind of an item is told from it. The record tests need no
// set-up, while the module tests run on the configuration fixture, because they use the shared
// registry and the credits.
std::string lower(std::string s) {
    // tolower is defined only for unsigned char values and EOF, so a char that may be negative is
    // converted first.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(OrderableItemsTest, IngredientPricesAndDeliveries) {
    const game::IngredientRecord* apple = game::findIngredient("kIngredientApple");
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->packAmount, 8);
    // The price is for the whole pack: 8 apples at 14 coins each make 112.
    EXPECT_EQ(apple->orderPrice(), 112);
    // Delivery times are in milliseconds: 8100000 is 2 hours and 15 minutes.
    EXPECT_EQ(apple->deliveryTime, 8100000);
    EXPECT_EQ(game::findIngredient("kIngredientBakingPowder")->name, "Baking Powder");
    EXPECT_EQ(game::findIngredient("kIngredientBakingPowder")->iconName, "icon_bakingpowder");
    EXPECT_EQ(game::findIngredient("kIngredientGingerRoot")->orderPrice(), 57);
    // An unknown id gives null, not an empty record, so a caller has to check before reading a
    // field.
    EXPECT_EQ(game::findIngredient("kIngredientNoSuch"), nullptr);
    // 44 real ingredients and the special gift.
    EXPECT_EQ(game::ingredientsData().size(), 45u);
}

TEST(OrderableItemsTest, EveryIngredientButTheGiftNamesItsIconAndCreditByItsId) {
    std::set<std::string> credits;
    for (const game::IngredientRecord& r : game::ingredientsData()) {
        // The gift borrows a coin pack icon and pays into the coins, so the naming rule does not
        // apply to it.
        if (r.id == game::kIngredientSpecialGift) continue;
        // rfind at position 0 is a prefix test. It stops the test on failure because the cuts
        // below count on this prefix.
        ASSERT_EQ(r.id.rfind("kIngredient", 0), 0u) << r.id;
        // "kIngredient" is 11 characters long, so kIngredientBakingPowder leaves "BakingPowder"
        // and gives icon_bakingpowder.
        EXPECT_EQ(r.iconName, "icon_" + lower(r.id.substr(11))) << r.id;
        // Only the leading k is dropped: kIngredientApple gives kCreditIngredientApple.
        EXPECT_EQ(r.ingredientCredit, "kCredit" + r.id.substr(1)) << r.id;
        credits.insert(r.ingredientCredit);
    }
    // Each of the 44 ingredient credits of the credit table is named by exactly one record.
    std::set<std::string> configured;
    for (const auto& [name, start] : game::creditTable())
        if (name.rfind("kCreditIngredient", 0) == 0) configured.insert(name);
    // A set merges equal names, so two records sharing a credit would bring this below 44.
    EXPECT_EQ(credits.size(), 44u);
    EXPECT_EQ(credits, configured);
}

TEST(OrderableItemsTest, TheGiftIsAHundredCoinsInFiveMinutes) {
    const game::IngredientRecord* gift = game::findIngredient(game::kIngredientSpecialGift);
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->name, "Grandma's Gift");
    EXPECT_EQ(gift->iconName, "icon_coinpack_1");
    EXPECT_EQ(gift->ingredientCredit, "kCreditCoins");
    EXPECT_EQ(gift->packAmount * gift->unitCoinPrice, 100);
    // 5 * 60 * 1000 milliseconds.
    EXPECT_EQ(gift->deliveryTime, 300000);
}

TEST(OrderableItemsTest, UtensilsAndSalePacks) {
    const game::UtensilRecord* mixer = game::findUtensil("kUtensilMixer");
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->unlockPrice, 1000);
    EXPECT_EQ(mixer->deliveryTime, 7200000);
    EXPECT_EQ(mixer->utensilCredit, "kCreditUtensilMixer");
    EXPECT_EQ(game::findUtensil("kUtensilOven")->message, "You will need a stove for this recipe");
    EXPECT_EQ(game::utensilsData().size(), 4u);

    const game::IngredientSalePackRecord* master = game::findIngredientSalePack("kIngredientSalePackAll");
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->name, "Master Pack");
    EXPECT_EQ(master->packPrice, 380);
    EXPECT_EQ(master->packChargeCredit, "kCreditDiamonds");
    EXPECT_EQ(master->deliveryTime, 10000);
    // The master pack belongs to no single book, so its index is unset rather than 0.
    EXPECT_FALSE(master->bookPackIndex.has_value());
    const game::IngredientSalePackRecord* book2 = game::findIngredientSalePack("kIngredientSalePack2");
    ASSERT_NE(book2, nullptr);
    // An optional equals a plain number only when it is set, so this also checks that the index is
    // there.
    EXPECT_EQ(book2->bookPackIndex, 2);
    EXPECT_EQ(book2->packPrice, 42);
    EXPECT_EQ(book2->description, "Get ingredients to make 3 times all recipes in Book 2");
    EXPECT_EQ(game::findIngredientSalePack("kIngredientSalePack4"), nullptr);
    // The master pack arrives sooner than any ingredient; the egg is the quickest ingredient.
    double quickest = 1e300;
    // The gift is skipped since it delivers coins, and its five minutes would not be an
    // ingredient's time.
    for (const game::IngredientRecord& r : game::ingredientsData())
        if (r.id != game::kIngredientSpecialGift) quickest = std::min(quickest, r.deliveryTime);
    EXPECT_EQ(quickest, game::findIngredient("kIngredientEgg")->deliveryTime);
    EXPECT_LT(master->deliveryTime, quickest);
}

TEST(OrderableItemsTest, TheKindOfAnItemComesFromItsId) {
    // Sale pack ids also begin with kIngredient, so a test for that shorter prefix alone would
    // take kIngredientSalePack1 for an ingredient. An id of no orderable item gives Unknown, not
    // an error.
    const std::pair<const char*, game::ItemKind> cases[] = {
        {"kIngredientSalePack1", game::ItemKind::IngredientSalePack},
        {"kIngredientSalePackAll", game::ItemKind::IngredientSalePack},
        {"kUtensilOven", game::ItemKind::Utensil},
        {"kIngredientSpecialGift", game::ItemKind::Ingredient},
        {"kIngredientApple", game::ItemKind::Ingredient},
        {"kCreditCoins", game::ItemKind::Unknown},
    };
    for (const auto& [id, kind] : cases)
        EXPECT_EQ(game::itemKindOf(id), kind) << id;
}

// A suite of its own, since GoogleTest does not allow one suite name to be used with two different
// fixture classes.
class OrderableItemsModuleTest : public gametest::GameConfigFixture {};

TEST_F(OrderableItemsModuleTest, TheModulesAreSharedMapsOfTheRecords) {
    Value ingredients = qv::require("Configs.IngredientsData");
    ASSERT_TRUE(ingredients.isTable());
    EXPECT_EQ(ingredients.asTable()->size(), 45u);
    EXPECT_EQ(ingredients["kIngredientApple"]["unitCoinPrice"], Value(14));
    EXPECT_EQ(ingredients["kIngredientSpecialGift"]["ingredientCredit"], Value("kCreditCoins"));
    // Every user of the module gets the same map, so a decoration made by one reaches the others.
    EXPECT_EQ(qv::require("Configs.IngredientsData"), ingredients);

    Value utensils = qv::require("Configs.UtensilsData");
    EXPECT_EQ(utensils["kUtensilMixer"]["unlockPrice"], Value(1000));
    // A field that this kind of record does not have reads as nil, not as zero.
    EXPECT_TRUE(utensils["kUtensilMixer"]["packAmount"].isNil());
    Value packs = qv::require("Configs.IngredientPackSaleData");
    EXPECT_EQ(packs["kIngredientSalePackAll"]["packPrice"], Value(380));
    // The unset index of the record is nil in the map as well, so users can tell the master pack
    // from the book packs.
    EXPECT_TRUE(packs["kIngredientSalePackAll"]["bookPackIndex"].isNil());
    EXPECT_EQ(packs["kIngredientSalePack3"]["bookPackIndex"], Value(3));
}

TEST_F(OrderableItemsModuleTest, ClaimingTheGiftRaisesTheCoinsByAHundred) {
    const game::IngredientRecord* gift = game::findIngredient(game::kIngredientSpecialGift);
    // The balance is read first and only the difference is checked, so the starting amount of
    // coins may change.
    const double before = qv::QVCredits().getCredits("kCreditCoins").asNumber();
    // Only packAmount is added, without the unit price, so the gift comes to 100 coins because
    // each unit counts as one coin.
    qv::QVCredits().addCredits(gift->ingredientCredit, Value(gift->packAmount));
    EXPECT_EQ(qv::QVCredits().getCredits("kCreditCoins"), Value(before + 100));
}

} // namespace
