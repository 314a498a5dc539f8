// The refrigerator: its five tabs of item cells, the first-visit introduction, the back action,
// and the item cell's order, hurry and claim through the order cycle as the player sees them.

#include "game/Screens/ContentInventory/ContentInventory.hpp"
#include "game/Screens/ContentInventory/ContentInventoryData.hpp"

#include "engine/display/Image.hpp"
#include "game/Screens/Popups/PopupGeneric.hpp"
#include "game/Screens/Popups/PopupShop.hpp"
#include "game/Utils/Box.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvskeleton/QVWidget/ButtonBaseSkeleton.hpp"
#include "tests/game/Screens/ContentInventory/InventoryFixture.hpp"

#include <gtest/gtest.h>
#include "tests/support/ScreenTexts.hpp"

namespace {

using engine::Value;
using game::CellItemPtr;
using game::OrderButton;

constexpr const char* kLettuce = "kIngredientLettuce";

class ContentInventoryTest : public gametest::InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        // The introduction is seen: most tests look at the screen itself.
        qv::QVSettingsFile::shared().write(game::ContentInventory::kFirstVisitKey, Value(false));
        previousHits_ = qv::setEventHitFunction(
            [this](const std::string& category, const std::string& action, const std::string& label, const Value&) {
                eventHits.push_back(category + "/" + action + "/" + label);
            });
    }
    void TearDown() override {
        qv::setEventHitFunction(std::move(previousHits_));
        InventoryFixture::TearDown();
    }

    static std::string textOf(const engine::DisplayObjectPtr& object) {
        auto text = std::dynamic_pointer_cast<engine::Text>(object);
        return text ? text->text() : "";
    }
    static std::vector<std::string> frames(const engine::DisplayObjectPtr& root) {
        std::vector<std::string> out;
        eachVisible(root, [&](const engine::DisplayObjectPtr& object) {
            if (auto image = std::dynamic_pointer_cast<engine::Image>(object)) out.push_back(image->currentFrame().name);
        });
        return out;
    }
    static bool hasFrame(const engine::DisplayObjectPtr& root, const std::string& name) {
        for (const std::string& f : frames(root))
            if (f == name) return true;
        return false;
    }
    /// What the order button's current look shows (the group in its skeleton's "button" slot).
    static engine::DisplayObjectPtr look(const CellItemPtr& cell) {
        auto current = std::dynamic_pointer_cast<qv::SkeletonButtonGroup>(cell->orderButton->buyButton->current);
        if (!current) return nullptr;
        current->skeleton->updateWorldTransform(); // the slot's object is made when first posed
        return current->skeleton->getObjectFromSlot("button");
    }
    void tapTab(int index) { tapOn(screen->tabView->buttons[static_cast<std::size_t>(index - 1)], 100); }
    void tapOrderButton(const CellItemPtr& cell) { tapOn(cell->orderButton->buyButton, 100); }
    /// An order of the item ending `secondsLeft` from now (negative: delivered already).
    void runningOrder(const std::string& id, double secondsLeft) {
        clocks->clocks().setAbsoluteClock(id, kNow - 100, kNow + secondsLeft);
    }
    std::shared_ptr<game::PopupGeneric> notice() const {
        return std::dynamic_pointer_cast<game::PopupGeneric>(stack->peekContent());
    }

    std::vector<std::string> eventHits;

private:
    qv::EventHitFunction previousHits_;
};

TEST_F(ContentInventoryTest, EachTabShowsItsItemsInRowsOfFourFromTheLeftSlot) {
    open();
    struct Case {
        int tab;
        std::vector<std::size_t> rows;
    };
    const Case cases[] = {{1, {4, 4, 4, 1}}, {2, {4}}, {3, {4, 1}}, {4, {4, 4, 4, 4, 4, 2}}, {5, {4}}};
    for (const Case& c : cases) {
        if (c.tab != 1) tapTab(c.tab);
        SCOPED_TRACE("tab " + std::to_string(c.tab));
        auto tab = screen->currentTab();
        ASSERT_TRUE(tab);
        ASSERT_EQ(tab->rows.size(), c.rows.size());
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            ASSERT_EQ(tab->rows[r].size(), c.rows[r]);
            for (std::size_t i = 0; i < c.rows[r]; ++i)
                EXPECT_DOUBLE_EQ(tab->rows[r][i]->x(), -157.5 + 105.0 * static_cast<double>(i));
        }
        // The first row's top edge rests on the list's top border.
        EXPECT_NEAR(tab->tableView->itemsGroup()->contentBounds().yMin, 90, 0.01);
    }
    EXPECT_EQ(screen->currentTab()->cells().front()->id, "kIngredientSalePack1");
}

// The rows below the list's window are clipped away: only the rows a player sees are checked.
// Each tab is walked without orders, then with orders on their way (the hurry look and its
// clock) and delivered (the claim look) in the first rows, and the crates they bring.
TEST_F(ContentInventoryTest, EveryTabShowsWordsThatFitTheirPlaces) {
    for (const bool orders : {false, true}) {
        if (orders) {
            stack->popAllContents();
            runtime.advance(100);
            runningOrder(kLettuce, 179);
            runningOrder("kIngredientOnion", -5);
            runningOrder("kIngredientSausage", 3599);
        }
        open();
        for (int tab = 1; tab <= 5; ++tab) {
            SCOPED_TRACE(std::string(orders ? "orders, " : "") + "tab " + std::to_string(tab));
            if (tab != 1) tapTab(tab);
            runtime.advance(300);
            const auto faults = gametest::screenFaults(screen);
            EXPECT_TRUE(faults.empty()) << gametest::joined(faults);
        }
    }
}

// The Back button, kept whole at the screen's left edge, and the tab row beside it are touched
// apart: neither lies over the other, and the last tab stays inside the panel.
TEST_F(ContentInventoryTest, TheBackButtonAndTheTabsStandApart) {
    open();
    ASSERT_TRUE(screen->backButton);
    const engine::Bounds back = screen->backButton->contentBounds();
    EXPECT_GE(back.xMin, qv::screenLeft());
    for (const auto& tab : screen->tabView->buttons) {
        SCOPED_TRACE(tab->name());
        EXPECT_EQ(gametest::overlap(back, tab->contentBounds()), 0) << testsupport::describe(tab->contentBounds());
        EXPECT_LE(tab->contentBounds().xMax, screen->box->contentBounds().xMax);
    }
}

// The rows a tab shows only when scrolled have the same cells: every item's cell, the longest
// names and the sale packs' descriptions among them, keeps its words clear of one another,
// inside its pictures and readable on them; every cell also in the hurry look, its clock on its
// box at the item's whole delivery time (a sale pack's description giving way to it) (the longest the game sells showing
// "225:00"). Each stands on the refrigerator's shelf, where the list's cells stand, with the list
// itself out of the way.
TEST_F(ContentInventoryTest, EveryItemsCellShowsWordsThatFitIt) {
    open();
    screen->currentTab()->tableView->setVisible(false);
    std::vector<std::string> clocks;
    for (const auto& items : game::InventoryData::tabItems())
        for (const std::string& id : items) {
            auto cell = game::CellItem::new_(engine::Table::of({{"itemType", id}}));
            cell->setPosition(qv::centerX(), qv::centerY());
            screen->insert(cell);
            for (const bool ordered : {false, true}) {
                SCOPED_TRACE(id + (ordered ? ", ordered" : ""));
                if (ordered) {
                    cell->orderButton->setLook(OrderButton::hurryLook());
                    cell->update(cell->orderButton->item->deliveryTime() / 1000);
                    clocks.push_back(textOf(cell->orderButton->clockString));
                }
                auto faults = gametest::textFaults(cell);
                for (std::string& fault : gametest::readingFaults(cell)) faults.push_back(std::move(fault));
                EXPECT_TRUE(faults.empty()) << gametest::joined(faults);
            }
            cell->removeSelf();
        }
    EXPECT_NE(std::find(clocks.begin(), clocks.end(), "225:00"), clocks.end());
}

// Every cell's order caption ("buy 6 for:") stands whole under the cell's box and above the price
// pill of its button: neither the box nor the pill hides any of it.
TEST_F(ContentInventoryTest, TheOrderCaptionStandsBetweenTheCellsBoxAndThePricePill) {
    open();
    screen->currentTab()->tableView->setVisible(false);
    int checked = 0;
    for (const auto& items : game::InventoryData::tabItems())
        for (const std::string& id : items) {
            SCOPED_TRACE(id);
            auto cell = game::CellItem::new_(engine::Table::of({{"itemType", id}}));
            cell->setPosition(qv::centerX(), qv::centerY());
            screen->insert(cell);
            engine::DisplayObjectPtr caption, pill;
            eachVisible(look(cell), [&](const engine::DisplayObjectPtr& object) {
                if (textOf(object).rfind("buy ", 0) == 0) caption = object;
                auto image = std::dynamic_pointer_cast<engine::Image>(object);
                const std::string frame = image ? image->currentFrame().name : "";
                if (frame.rfind("btn_", 0) == 0 && frame.find("_small") != std::string::npos) pill = object;
            });
            ASSERT_TRUE(caption);
            ASSERT_TRUE(pill);
            ASSERT_TRUE(cell->background);
            const engine::Bounds words = caption->contentBounds();
            EXPECT_GE(words.yMin, cell->background->contentBounds().yMax)
                << "the cell's box covers the caption";
            EXPECT_LE(words.yMax, pill->contentBounds().yMin) << "the price pill covers the caption";
            ++checked;
            cell->removeSelf();
        }
    EXPECT_GT(checked, 20);
}

TEST_F(ContentInventoryTest, TheFirstTabsCellsAreLiveBeforeTheScreenStarts) {
    auto built = game::ContentInventory::new_(stack, nullptr);
    auto first = built->currentTab();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->cells().front()->id, kLettuce);
    EXPECT_EQ(first->cells().front()->gameObjectState(), Value(qv::kStateAlive));
    first->gameObject_stop();
    built->removeSelf();
}

TEST_F(ContentInventoryTest, ASwitchBuildsFreshCellsAndStopsTheOldWhileTheSelectedTabDoesNothing) {
    open();
    auto vegetables = screen->currentTab();
    const CellItemPtr lettuce = cell(kLettuce);
    tapTab(1);
    EXPECT_EQ(screen->currentTab(), vegetables) << "the selected tab has no release action";
    EXPECT_EQ(playing("kSFXButtonTabFreezer"), 0);

    // A running order of an item of the next tab shows there at once.
    runningOrder("kIngredientBeef", 600);
    // Sounds are checked at once: the mixer may end a short effect early in real time.
    tapOn(screen->tabView->buttons[1], 0);
    EXPECT_GT(playing("kSFXButtonTabFreezer"), 0);
    runtime.advance(100);
    EXPECT_NE(screen->currentTab(), vegetables);
    EXPECT_EQ(lettuce->gameObjectState(), Value(qv::kStateDead));
    const CellItemPtr beef = cell("kIngredientBeef");
    ASSERT_TRUE(beef);
    EXPECT_EQ(beef->orderButton->look(), OrderButton::hurryLook());
    EXPECT_EQ(textOf(beef->orderButton->clockString), "10:00");
}

TEST_F(ContentInventoryTest, TheIntroductionShowsOnTheFirstVisitOnlyAfterTheFadeHasCleared) {
    qv::QVSettingsFile::shared().write(game::ContentInventory::kFirstVisitKey, Value(true));
    open(std::nullopt, 100);
    EXPECT_FALSE(notice()) << "not while the fade runs";
    runtime.advance(200);
    auto intro = notice();
    ASSERT_TRUE(intro);
    EXPECT_EQ(textOf(intro->title), "Refrigerator");
    EXPECT_EQ(textOf(intro->description), game::ContentInventory::kIntroText);
    EXPECT_EQ(qv::QVSettingsFile::shared().read(game::ContentInventory::kFirstVisitKey), Value(false));

    backKey(); // closes the introduction
    runtime.advance(400);
    ASSERT_EQ(stack->peekContent(), screen);
    backKey(); // leaves for the lobby
    runtime.advance(500);
    EXPECT_EQ(game::RecordingScreens::received(game::paths().lobbyContentScriptFile).size(), 1u);

    open();
    EXPECT_EQ(stack->peekContent(), screen) << "no introduction on a later visit";
}

TEST_F(ContentInventoryTest, BackAnswersOnlyOnceTheFadeHasClearedAndTheStopEndsTheFreezerLoop) {
    open(std::nullopt, 50);
    EXPECT_GT(playing("kSFXFreezerLoop"), 0);
    backKey();
    runtime.advance(300);
    EXPECT_TRUE(screen->active) << "the back key was not yet in";
    tapOn(screen->backButton, 0);
    EXPECT_FALSE(screen->active);
    EXPECT_GT(playing("kSFXFreezerBackButton"), 0);
    runtime.advance(500);
    EXPECT_EQ(game::RecordingScreens::received(game::paths().lobbyContentScriptFile).size(), 1u);
    EXPECT_EQ(playing("kSFXFreezerLoop"), 0);
    EXPECT_EQ(screen->contentStack.lock(), nullptr);
}

TEST_F(ContentInventoryTest, ASalePackShowsItsDiamondPriceAndNoStock) {
    open(5);
    const CellItemPtr pack = cell("kIngredientSalePack1");
    ASSERT_TRUE(pack);
    EXPECT_TRUE(shows(look(pack), "buy 3 for:"));
    EXPECT_TRUE(shows(look(pack), "18"));
    EXPECT_TRUE(hasFrame(look(pack), "icon_diamond"));
    EXPECT_FALSE(hasFrame(look(pack), "icon_coin"));
    EXPECT_TRUE(hasFrame(pack, "colorbox_item1")) << "its description box stands for the icon";
    EXPECT_FALSE(pack->stockAmountText);

    const CellItemPtr lettuce = [&] {
        tapTab(1);
        return cell(kLettuce);
    }();
    EXPECT_TRUE(hasFrame(look(lettuce), "icon_coin"));
    EXPECT_EQ(textOf(lettuce->stockAmountText), "in stock: " + std::to_string(static_cast<int>(stock(kLettuce))));
}

TEST_F(ContentInventoryTest, AnOrderTakesThePriceStartsTheClockAndShowsTheHurryLookAtOnce) {
    open();
    const CellItemPtr lettuce = cell(kLettuce);
    const auto [price, credit] = lettuce->orderButton->item->getPackPrice();
    ASSERT_EQ(credit, game::kCreditCoins);
    const double coins = balance(game::kCreditCoins);
    auto bought = countPosts("kBoxBought");
    tapOn(lettuce->orderButton->buyButton, 0);
    EXPECT_GT(playing("kSFXCellBuyWithCoins"), 0);
    runtime.advance(100);
    EXPECT_DOUBLE_EQ(balance(game::kCreditCoins), coins - price);
    EXPECT_TRUE(clocks->clocks().getClock(kLettuce));
    EXPECT_EQ(*bought, 1);
    EXPECT_EQ(lettuce->orderButton->look(), OrderButton::hurryLook());
    EXPECT_TRUE(shows(look(lettuce), "hurry for:"));
    EXPECT_TRUE(lettuce->orderButton->timeHolder->isVisible());
    EXPECT_EQ(textOf(lettuce->orderButton->clockString), "01:30");
    EXPECT_EQ(screen->boxesHud->boxes.size(), 1u) << "the order table has its crate";
}

TEST_F(ContentInventoryTest, ShortCoinsAskForTheShopAndChangeNothing) {
    open();
    qv::QVCredits().setCredits(game::kCreditCoins, Value(0));
    const CellItemPtr lettuce = cell(kLettuce);
    tapOrderButton(lettuce);
    auto shop = std::dynamic_pointer_cast<game::PopupNoCurrency>(stack->peekContent());
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->shopType, game::kCreditCoins);
    EXPECT_FALSE(clocks->clocks().getClock(kLettuce));
    EXPECT_EQ(lettuce->orderButton->look(), OrderButton::orderLook());
}

TEST_F(ContentInventoryTest, WithSevenSavedOrdersTheNextOneShowsNoMoreRoomAndChargesNothing) {
    const char* others[] = {"kIngredientEgg",   "kIngredientMilk",  "kIngredientBeef", "kIngredientBread",
                            "kIngredientButter", "kIngredientCream", "kIngredientSugar"};
    for (int i = 0; i < 6; ++i)
        runningOrder(others[i], 600);
    runningOrder(others[6], -5); // delivered, not claimed
    open();
    const double coins = balance(game::kCreditCoins), diamonds = balance(game::kCreditDiamonds);
    tapOrderButton(cell(kLettuce));
    auto popup = notice();
    ASSERT_TRUE(popup);
    EXPECT_EQ(textOf(popup->title), "No more room");
    EXPECT_EQ(textOf(popup->description),
              "You can only have up to 7 orders at time. Open a few crates to make room for more.");
    EXPECT_DOUBLE_EQ(balance(game::kCreditCoins), coins);
    EXPECT_DOUBLE_EQ(balance(game::kCreditDiamonds), diamonds);
    EXPECT_FALSE(clocks->clocks().getClock(kLettuce));
    EXPECT_EQ(playing("kSFXCellBuyWithCoins"), 0);
}

TEST_F(ContentInventoryTest, TheHurryLookShowsMinutesAndSecondsAndOneDiamondPerStarted900Seconds) {
    open();
    const CellItemPtr lettuce = cell(kLettuce);
    struct Case {
        double secondsLeft;
        const char* clock;
        const char* price;
    };
    const Case cases[] = {{13499, "224:59", "15"}, {901, "15:01", "2"}, {900, "15:00", "1"}, {0.4, "00:00", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        runningOrder(kLettuce, c.secondsLeft);
        runtime.advance(100);
        EXPECT_EQ(textOf(lettuce->orderButton->clockString), c.clock);
        EXPECT_TRUE(shows(look(lettuce), c.price));
    }
}

TEST_F(ContentInventoryTest, AHurryOneSecondIntoALongOrderCostsFifteenDiamondsAndDeliversAtOnce) {
    open();
    qv::QVCredits().setCredits(game::kCreditDiamonds, Value(20));
    const CellItemPtr lettuce = cell(kLettuce);
    clocks->clocks().setClock(kLettuce, 13500000);
    passSeconds(1);
    EXPECT_EQ(textOf(lettuce->orderButton->clockString), "224:59");
    EXPECT_DOUBLE_EQ(lettuce->orderButton->hurryPrice, 15);

    const double before = stock(kLettuce);
    auto claimed = countPosts("kBoxClaimed");
    tapOrderButton(lettuce);
    EXPECT_DOUBLE_EQ(balance(game::kCreditDiamonds), 5);
    EXPECT_DOUBLE_EQ(stock(kLettuce), before + lettuce->orderButton->item->packAmount());
    EXPECT_FALSE(clocks->clocks().getClock(kLettuce));
    EXPECT_EQ(*claimed, 1);
    EXPECT_EQ(eventHits, (std::vector<std::string>{"inGame/HurriedWithHardCurrency/kIngredientLettuce"}));
    EXPECT_EQ(lettuce->orderButton->look(), OrderButton::orderLook());
    EXPECT_FALSE(lettuce->orderButton->timeHolder->isVisible());
}

TEST_F(ContentInventoryTest, ShortDiamondsOnAHurryAskForTheShopAndTheOrderKeepsRunning) {
    open();
    qv::QVCredits().setCredits(game::kCreditDiamonds, Value(0));
    const CellItemPtr lettuce = cell(kLettuce);
    runningOrder(kLettuce, 600);
    runtime.advance(100);
    tapOrderButton(lettuce);
    auto shop = std::dynamic_pointer_cast<game::PopupNoCurrency>(stack->peekContent());
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->shopType, game::kCreditDiamonds);
    EXPECT_TRUE(clocks->clocks().getClock(kLettuce));
    EXPECT_EQ(lettuce->orderButton->look(), OrderButton::hurryLook());
}

TEST_F(ContentInventoryTest, ADeliveredOrderIsClaimedOnceFromTheCellOrFromItsCrate) {
    runningOrder(kLettuce, -1);
    runningOrder("kIngredientOnion", -1);
    open();
    const CellItemPtr lettuce = cell(kLettuce), onion = cell("kIngredientOnion");
    EXPECT_EQ(lettuce->orderButton->look(), OrderButton::claimLook());
    EXPECT_EQ(lettuce->get("clockState"), Value("completed"));
    EXPECT_TRUE(shows(look(lettuce), "Claim"));

    const double lettuceStock = stock(kLettuce);
    tapOrderButton(lettuce);
    EXPECT_DOUBLE_EQ(stock(kLettuce), lettuceStock + lettuce->orderButton->item->packAmount());
    EXPECT_FALSE(clocks->clocks().getClock(kLettuce));
    EXPECT_EQ(lettuce->orderButton->look(), OrderButton::orderLook());
    EXPECT_EQ(lettuce->get("clockState"), Value("buy"));

    // The onion's crate on the order table claims it: the cell returns to its order look and a
    // press on its (old) claim look could not deliver it a second time.
    const double onionStock = stock("kIngredientOnion");
    game::BoxPtr crate;
    for (const game::BoxPtr& box : screen->boxesHud->boxes)
        if (box->id == "kIngredientOnion") crate = box;
    ASSERT_TRUE(crate);
    crate->claimBox();
    EXPECT_EQ(onion->orderButton->look(), OrderButton::orderLook());
    onion->orderButton->claim();
    EXPECT_DOUBLE_EQ(stock("kIngredientOnion"), onionStock + onion->orderButton->item->packAmount());
}

} // namespace
