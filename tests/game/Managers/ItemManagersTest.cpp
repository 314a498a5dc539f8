/*
 * Tests what a delivered item does to the player's stock, from the kind its id gives it to the
 * utensil that drops into the lobby. Ingredients, sale packs and utensils all go through the same
 * order cycle, and the tests then read the credits in which stock is kept. Managers decorate the
 * tables of the data modules in place, so the tests also depend on table identity. The drop test
 * adds a screen, a small icon sheet and a replacement stylesheet, and steps the animation by hand.
 */
#include "engine/display/Runtime.hpp"
#include "engine/display/Texture.hpp"
#include "engine/time/WallClock.hpp"
#include "game/Managers/IngredientManager.hpp"
#include "game/Managers/IngredientSalePackManager.hpp"
#include "game/Managers/OrderCycle.hpp"
#include "game/Managers/OrderItem.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "game/Managers/UtensilManager.hpp"
#include "game/Configs/RecipeBooks.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVGameLevelsManager.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/game/GameFixture.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using game::OrderCycle;
using game::OrderOutcome;

namespace {

class ItemManagersTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        clocks = game::RealWorldClocksManager::new_(game::kDeliveryClocksFileName, game::kDeliveryClocksPrefix);
    }
    /// Orders and, once the delivery time has passed, claims the item.
    void orderAndClaim(const std::string& id) {
        OrderCycle cycle(*clocks);
        // Ordered free of charge, so the coins and diamonds a test compares change only through
        // the delivery. A failed assertion here leaves this helper, not the test that called it.
        ASSERT_EQ(cycle.order(id, true).outcome, OrderOutcome::Done);
        // The delivery time is in milliseconds and the wall clock in seconds; the extra second
        // carries the clock past the end.
        engine::wallclock::advanceOverride(game::OrderItem::forId(id)->deliveryTime() / 1000 + 1);
        ASSERT_EQ(cycle.claim(id).outcome, OrderOutcome::Done);
    }
    std::shared_ptr<game::RealWorldClocksManager> clocks;
};

TEST_F(ItemManagersTest, TheKindOfAnItemFollowsFromItsId) {
    using game::OrderItemKind;
    EXPECT_EQ(game::orderItemKind("kUtensilOven"), OrderItemKind::Utensil);
    // A sale pack's id also begins like an ingredient's, so the longer prefix has to win.
    EXPECT_EQ(game::orderItemKind("kIngredientSalePack2"), OrderItemKind::IngredientSalePack);
    EXPECT_EQ(game::orderItemKind("kIngredientSpecialGift"), OrderItemKind::Ingredient);
    EXPECT_EQ(game::orderItemKind("kCreditCoins"), OrderItemKind::Unknown);
    // The prefix alone is not enough: an id that has no data gives no item.
    EXPECT_FALSE(game::OrderItem::forId("kIngredientUnknown"));
    EXPECT_EQ(game::OrderItem::forId("kUtensilFryer")->packAmount(), 1);
    EXPECT_EQ(game::OrderItem::forId("kIngredientSalePackAll")->getPackPrice(),
              (std::pair<double, std::string>{380, "kCreditDiamonds"}));
    // A pack of 8 apples at 14 coins comes to 112, the amount a delivery order charges.
    EXPECT_EQ(game::OrderItem::forId("kIngredientApple")->getPackPrice(),
              (std::pair<double, std::string>{112, "kCreditCoins"}));
}

TEST_F(ItemManagersTest, DecorationIsInPlaceAndStockHasNoFloor) {
    const TablePtr egg = game::IngredientManager::new_("kIngredientEgg");
    // The same table as in the data module, so the functions added to it are there for everyone
    // who reads the module.
    EXPECT_EQ(egg, qv::require("Configs.IngredientsData")["kIngredientEgg"].asTable());
    // The function stored in the table takes the item as its first argument, so the egg is passed
    // to its own function.
    EXPECT_EQ(egg->get("getStockAmount").call1({Value(egg)}), Value(10));
    EXPECT_EQ(egg->get("addItemToStock").call1({Value(egg)}), Value(10)); // no amount adds 0
    EXPECT_TRUE(game::IngredientManager::haveEnoughtIngredients(egg, 0));
    // 10 - 12 = -2: removing does not stop at zero, so a caller has to ask
    // `haveEnoughtIngredients` first.
    EXPECT_EQ(game::IngredientManager::removeIngredientFromStock(egg, 12), -2);
    // The gift's stock is the coin balance.
    game::IngredientManager::addItemToStock(game::IngredientManager::new_("kIngredientSpecialGift"), 100);
    EXPECT_EQ(balance("kCreditCoins"), 200);
}

TEST_F(ItemManagersTest, SalePacksDeliverTheirBookThreeTimesOverOrFortyOfEverything) {
    orderAndClaim("kIngredientSalePack1");
    // Three times the book's needs: 3 x 3 = 9 eggs on top of 10, and 3 x 6 = 18 potatoes on top of
    // 8.
    EXPECT_EQ(balance("kCreditIngredientEgg"), 10 + 9);
    EXPECT_EQ(balance("kCreditIngredientPotato"), 8 + 18);

    // Read after the first pack, which may have changed them, so the differences below belong to
    // the second pack alone.
    const double coins = balance("kCreditCoins");
    const double apples = balance("kCreditIngredientApple");
    orderAndClaim("kIngredientSalePackAll");
    EXPECT_EQ(balance("kCreditIngredientApple"), apples + 40);
    EXPECT_EQ(balance("kCreditIngredientGingerRoot"), 40);
    // The special gift is among the ingredients and its stock is the coin balance, so a pack of
    // everything pays 40 coins as well.
    EXPECT_EQ(balance("kCreditCoins"), coins + 40);
}

TEST_F(ItemManagersTest, AUtensilIsOwnedOnceDeliveredAndARecipeNeedingItWaitsForIt) {
    auto manager = qv::QVGameLevelsManager::new_(qv::require(game::packLevelsManagerConfigPath(1)).tableOr());
    const TablePtr macNCheese = game::RecipeManager::new_(manager->getLevelForIndex(8));
    // Stocks the ingredients first, so the missing oven is the only thing that holds the recipe
    // back.
    game::RecipeManager::addRecipeIngredientsToStock(macNCheese, 5);
    EXPECT_TRUE(game::RecipeManager::hasRecipeIngredients(macNCheese));
    EXPECT_FALSE(game::RecipeManager::hasUtensil(macNCheese));

    std::vector<Value> heard;
    auto listener = Value([&](const Args& args) {
        // The second argument is the utensil. A notification without one is recorded as nil, so it
        // still counts in the size.
        heard.push_back(args.size() > 1 ? args[1] : Value());
        return Args{};
    });
    qv::QVNotification::shared().register_(game::kUpdateUtensils, listener);
    orderAndClaim("kUtensilOven");
    EXPECT_TRUE(game::RecipeManager::hasUtensil(macNCheese));
    orderAndClaim("kUtensilOven");
    qv::QVNotification::shared().deregister(game::kUpdateUtensils, listener);
    // Two deliveries leave 200. Owning the oven already neither blocks another delivery nor
    // silences its notification.
    EXPECT_EQ(balance("kCreditUtensilOven"), 200);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], Value(game::UtensilManager::new_("kUtensilOven")));
}

/// A lobby with its appliance group, and the sheet of the utensil icons.
class UtensilDropTest : public ItemManagersTest {
protected:
    void SetUp() override {
        ItemManagersTest::SetUp();
        qv::QVScreenDimensions::load(runtime);
        qv::QVStyle::load();
        qvdisplaytest::writePng(engine::files::pathFor("icons.png", engine::files::Folder::Resource), 64, 64,
                                [](int, int) -> Uint32 { return 0xFF0000FF; });
        auto frames = Table::list({Value(Table::of(
            {{"name", "icon_fryer"}, {"x", 0}, {"y", 0}, {"width", 40}, {"height", 30}}))});
        auto descriptor = qvdisplaytest::makeDescriptor(frames, 64, 64);
        qv::ModuleRegistry::shared().registerModule("test.utensilIcons",
                                                    [descriptor](const std::string&) { return Value(descriptor); });
        // Stands in for the game's stylesheet with just the sheet pair of the utensil icons, the
        // two keys given here.
        setModule("GeneralStylesheet", [] {
            return Table::of({{"utensilIconsImageSheet", "icons.png"}, {"utensilIconsSheetInfo", "test.utensilIcons"}});
        });
    }
    void TearDown() override {
        // `unrequire` forgets the loaded table and `unregisterModule` its maker; with either left,
        // a later test could still get this one.
        qv::unrequire("test.utensilIcons");
        qv::ModuleRegistry::shared().unregisterModule("test.utensilIcons");
        qv::unrequire("GeneralStylesheet");
        qv::ModuleRegistry::shared().unregisterModule("GeneralStylesheet");
        qv::QVScreenDimensions::unload();
        // Otherwise the cache could hand the texture of this `icons.png` to a later test that has
        // its own file of that name.
        engine::TextureCache::instance().clear();
        ItemManagersTest::TearDown();
    }
    void setModule(const std::string& name, std::function<TablePtr()> make) {
        // The maker is copied into the registered function, because it is called when the module
        // is loaded, after this call has returned.
        qv::ModuleRegistry::shared().registerModule(name, [make](const std::string&) { return Value(make()); });
    }
    engine::Runtime runtime;
};

// The least an owner of the animation needs: a display runtime object that can be started and
// stopped as a game object.
struct Lobby : engine::Object, qv::GameObject {
    std::string_view typeName() const override { return "Lobby"; }
};

TEST_F(UtensilDropTest, ADeliveredUtensilDropsFromAboveTheScreenAndLandsWithItsSound) {
    auto lobby = std::make_shared<Lobby>();
    qv::QVGameObject::addFeaturesTo(*lobby);
    lobby->gameObject_start();
    auto group = engine::newGroup();
    // Away from the origin, so that screen and group coordinates differ and a mix-up of the two
    // shows.
    group->setPosition(240, 200);
    const TablePtr fryer = game::UtensilManager::new_("kUtensilFryer");
    // The table gives the x position for each utensil id; the picture takes the 55 listed for the
    // fryer.
    auto picture = game::UtensilManager::playAnimation(
        fryer, {group, Table::of({{"kUtensilFryer", 55}}), lobby.get()});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->parent(), group);
    EXPECT_DOUBLE_EQ(picture->x(), 55);
    // The start lies 30 above the screen's top edge, in the group's coordinates. With that edge at
    // 0 and the group at 200 it would be -200 - 30 = -230.
    const double startY = group->contentToLocal(0, qv::screenTop()).y - 30;
    EXPECT_DOUBLE_EQ(picture->y(), startY);
    runtime.advance(1000); // the delay
    EXPECT_DOUBLE_EQ(picture->y(), startY);
    // Within the second after the delay the picture reaches y 0, the group's own origin and so its
    // place in the lobby.
    runtime.advance(1000);
    EXPECT_DOUBLE_EQ(picture->y(), 0);
    bool played = false; // loaded on demand, with the sound manager's warning naming the file
    for (const auto& line : log.lines)
        played = played || line.find("snd_menu_item_into_lobby.ogg") != std::string::npos;
    EXPECT_TRUE(played);
    lobby->gameObject_stop();
}

} // namespace
