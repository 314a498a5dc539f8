// The recipe page's ingredient cell: the stock against the recipe's amount, and the order button
// that orders, hurries and claims through the order cycle on the ingredient's delivery clock.
#include "game/Screens/ContentRecipePage/CellIngredient.hpp"

#include "engine/data/Database.hpp"
#include "engine/files/Files.hpp"
#include "engine/time/WallClock.hpp"
#include "tests/game/Screens/ContentRecipePage/RecipePageFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::Value;
using game::CellIngredient;
using game::OrderButton;

// Bread: 3 a pack at 12 coins each (36 a pack), delivered in 90 s.
constexpr const char* kBread = "kIngredientBread";

// Tests of one cell at a time, or of a cell beside the order table. A test sets stock, balances
// and delivery clocks, taps the cell's button, then compares balances, the notifications in posted
// and the button's look. Cells come from showCell, which records them for TearDown.
class CellIngredientTest : public gametest::RecipePageFixture {
protected:
    void SetUp() override {
        RecipePageFixture::SetUp();
        setStock(kBread, 0); // a new game starts with some
    }
    void TearDown() override {
        // Cells are stopped and taken off the stage before the base TearDown, while what the
        // fixture set up still stands.
        for (auto& shown : shownCells) {
            shown->gameObject_stop();
            shown->removeSelf();
        }
        RecipePageFixture::TearDown();
    }
    // Puts a cell on the stage and starts it. The default amount of 2 is less than one pack of 3,
    // so a single delivery covers the recipe. The state at the start matters: a test that wants
    // the cell to open with an order running or delivered calls deliver first.
    std::shared_ptr<CellIngredient> showCell(const std::string& id = kBread, double recipeAmount = 2) {
        auto cell = CellIngredient::new_({id, recipeAmount, std::nullopt});
        cell->setPosition(240, 160);
        runtime.stage().insert(cell);
        cell->gameObject_start();
        shownCells.push_back(cell);
        return cell;
    }
    std::string clockText(const std::shared_ptr<CellIngredient>& cell) const {
        return cell->orderButton->clockString->text();
    }
    // Gives an empty string when the button has no price text, as in the claim look.
    std::string priceText(const std::shared_ptr<CellIngredient>& cell) const {
        return cell->orderButton->priceText ? cell->orderButton->priceText->text() : "";
    }

    std::vector<std::shared_ptr<CellIngredient>> shownCells;
};

TEST_F(CellIngredientTest, AnOrderIsTakenWhileFewerThanSevenOrdersAreSaved) {
    struct Case {
        int savedOrders;
        bool ordered;
    };
    // Both cases run in one fixture, so clocks, coins and posted are set anew for each. The
    // delivered but unclaimed order still counts towards the seven.
    for (Case c : {Case{6, true}, Case{7, false}}) {
        SCOPED_TRACE(c.savedOrders);
        clocks->clocks().clearAllClocks();
        fillOrders(c.savedOrders); // one of them delivered and not claimed
        qv::QVCredits().setCredits(game::kCreditCoins, Value(36)); // exactly one pack
        // Cleared after the setup, so that the comparisons below see what the tap posted. They
        // compare whole lists, so the order of notifications and the absence of others are checked
        // too.
        posted.clear();
        auto cell = showCell();
        EXPECT_EQ(priceText(cell), "36");
        tapButton(cell->orderButton->buyButton, 0);
        if (c.ordered) {
            EXPECT_EQ(balance(game::kCreditCoins), 0);
            EXPECT_EQ(posted, (std::vector<std::string>{"kBoxBought kIngredientBread", "kUpdateCoinsAmount"}));
            EXPECT_EQ(cell->orderButton->look(), OrderButton::hurryLook());
            EXPECT_EQ(playing("kSFXCellBuyWithCoins"), 1);
        } else {
            // A refusal costs nothing and starts no clock for the bread.
            EXPECT_EQ(balance(game::kCreditCoins), 36);
            EXPECT_EQ(posted, (std::vector<std::string>{"showNoMoreRoomPopupNotification"}));
            EXPECT_EQ(cell->orderButton->look(), OrderButton::orderLook());
            EXPECT_FALSE(clocks->clocks().getClock(kBread));
        }
    }
}

TEST_F(CellIngredientTest, JustAfterOrderingTheClockIsCutDownToTheSecondAndTheHurryCostsOne) {
    qv::QVCredits().setCredits(game::kCreditCoins, Value(100));
    auto cell = showCell();
    // The text before there is an order; its holder is hidden, so the player does not see it.
    EXPECT_EQ(clockText(cell), "99:99");
    EXPECT_FALSE(cell->orderButton->timeHolder->isVisible());
    tapButton(cell->orderButton->buyButton, 0);
    // The override moves the wall time that the delivery is measured by; advancing the runtime
    // gives the cell a tick to show it. Of 90 s, 89.9 remain, shown as 89 whole seconds, 01:29;
    // rounding to the nearest would show 01:30.
    engine::wallclock::setOverride(kNow + 0.1);
    runtime.advance(100); // the next tick: 89.9 s left
    EXPECT_EQ(clockText(cell), "01:29");
    EXPECT_TRUE(cell->orderButton->timeHolder->isVisible());
    EXPECT_EQ(priceText(cell), "1");
    // Hurrying shares the buy state with ordering, so the state alone does not tell the two apart;
    // the look does.
    EXPECT_EQ(cell->clockState(), OrderButton::kClockStateBuy);

    // The running order cannot be placed again, even by a direct call.
    cell->orderButton->order();
    // One pack was paid, 100 - 36 = 64. A second order would have left 28.
    EXPECT_EQ(balance(game::kCreditCoins), 64);
    EXPECT_EQ(count("kBoxBought"), 1u);
}

TEST_F(CellIngredientTest, TheHurryPriceIsOneDiamondPerStartedFifteenMinutes) {
    struct Case {
        double secondsLeft, price;
        const char* clock;
    };
    // A quarter of an hour is 900 s: 900 s is exactly one, 901 s starts a second, and 10800 / 900
    // gives 12. The last case also shows that minutes run past 60 instead of turning into hours.
    for (Case c : {Case{900, 1, "15:00"}, Case{901, 2, "15:01"}, Case{10800, 12, "180:00"}}) {
        SCOPED_TRACE(c.secondsLeft);
        deliver(kBread, c.secondsLeft);
        auto cell = showCell(); // started with its order running: the true time at once
        EXPECT_EQ(cell->orderButton->look(), OrderButton::hurryLook());
        EXPECT_EQ(clockText(cell), c.clock);
        EXPECT_EQ(priceText(cell), std::to_string(int(c.price)));
        EXPECT_DOUBLE_EQ(cell->orderButton->hurryPrice, c.price);
        qv::QVNotification::shared().notify(Value(game::kUpdateCell)); // a redraw keeps them
        EXPECT_EQ(clockText(cell), c.clock);
        EXPECT_EQ(priceText(cell), std::to_string(int(c.price)));
        clocks->clocks().clearClock(kBread);
    }
}

TEST_F(CellIngredientTest, APaidHurryDeliversOnePackAndOpensOneOrderBox) {
    // The bread has 1000 s left, which is two started quarters, so the hurry costs 2 of the 5
    // diamonds and leaves 3. The milk order is there to show that another ingredient's box stays
    // shut.
    qv::QVCredits().setCredits(game::kCreditDiamonds, Value(5));
    deliver(kBread, 1000);
    deliver("kIngredientMilk", 600);
    showTable();
    ASSERT_EQ(table->boxes.size(), 2u);
    auto cell = showCell();
    posted.clear();
    tapButton(cell->orderButton->buyButton, 0);
    EXPECT_EQ(balance(game::kCreditDiamonds), 3);
    EXPECT_EQ(stock(kBread), 3);
    EXPECT_FALSE(clocks->clocks().getClock(kBread));
    // The charge is announced before the claim.
    EXPECT_EQ(posted, (std::vector<std::string>{"kUpdateDiamondsAmount", "kBoxClaimed kIngredientBread"}));
    EXPECT_EQ(eventHits, (std::vector<std::string>{"inGame/HurriedWithHardCurrency/kIngredientBread"}));
    EXPECT_EQ(cell->orderButton->look(), OrderButton::orderLook());
    EXPECT_FALSE(cell->orderButton->buyButton->isVisible()); // 3 in stock, 2 needed
    // Time for the claimed box to open and leave the table; the count is taken afterwards.
    runtime.advance(1300);
    ASSERT_EQ(table->boxes.size(), 1u);
    EXPECT_EQ(table->boxes[0]->id, "kIngredientMilk");
    EXPECT_EQ(stock(kBread), 3); // the crate's opening delivers nothing more
}

TEST_F(CellIngredientTest, AHurryOrOrderShortOfMoneyAsksForTheNoCurrencyPopupAndChangesNothing) {
    answerPopups = false;
    // One coin short of the pack's 36.
    qv::QVCredits().setCredits(game::kCreditCoins, Value(35));
    auto cell = showCell();
    tapButton(cell->orderButton->buyButton, 0);
    EXPECT_EQ(playing("kSFXButtonMenuIn"), 1);
    ASSERT_EQ(popupRequests.size(), 1u);
    EXPECT_EQ(popupRequests[0]->get("popupPath"), Value("Screens.Popups.PopupNoCurrency"));
    EXPECT_EQ(popupRequests[0]->get("shopType"), Value("kCreditCoins"));
    EXPECT_EQ(balance(game::kCreditCoins), 35);
    EXPECT_EQ(cell->orderButton->look(), OrderButton::orderLook());

    deliver(kBread, 2000); // 3 diamonds
    // One diamond short: 2000 s is two full quarters and a started third.
    qv::QVCredits().setCredits(game::kCreditDiamonds, Value(2));
    // The cell was started before this order existed, so it needs a tick to change to the hurry
    // look.
    runtime.advance(100);
    tapButton(cell->orderButton->buyButton, 0);
    ASSERT_EQ(popupRequests.size(), 2u);
    EXPECT_EQ(popupRequests[1]->get("shopType"), Value("kCreditDiamonds"));
    EXPECT_EQ(balance(game::kCreditDiamonds), 2);
    EXPECT_TRUE(clocks->clocks().getClock(kBread));
    EXPECT_EQ(cell->orderButton->look(), OrderButton::hurryLook());
}

TEST_F(CellIngredientTest, ADeliveredOrderShowsClaimAtStartAndIsClaimedOnceHereOrInTheTable) {
    for (const bool fromTable : {false, true}) {
        SCOPED_TRACE(fromTable ? "claimed in the order table" : "claimed on the cell");
        // The first pass leaves 3 in stock, so the second has to start from none again.
        setStock(kBread, 0);
        // A negative time means the delivery was due five seconds ago, so the cell opens in the
        // claim look.
        deliver(kBread, -5);
        showTable();
        // The recipe asks for 3, so the one claimed pack is just enough to hide the button.
        auto cell = showCell(kBread, 3);
        EXPECT_EQ(cell->orderButton->look(), OrderButton::claimLook());
        EXPECT_EQ(cell->clockState(), OrderButton::kClockStateCompleted);
        EXPECT_EQ(priceText(cell), "");
        posted.clear();
        // Claiming in the table must bring the cell back to the order look just as its own button
        // does, so both paths share the checks below.
        if (fromTable)
            table->boxes.at(0)->claimBox();
        else
            tapButton(cell->orderButton->buyButton, 0);
        EXPECT_EQ(stock(kBread), 3);
        EXPECT_EQ(count("kBoxClaimed"), 1u);
        EXPECT_FALSE(clocks->clocks().getClock(kBread));
        // Back to the order look, hidden now that the stock suffices.
        EXPECT_EQ(cell->orderButton->look(), OrderButton::orderLook());
        EXPECT_FALSE(cell->orderButton->buyButton->isVisible());
        EXPECT_EQ(cell->clockState(), "");
        // A direct call, as the button is now hidden. A second delivery would raise the stock to
        // 6.
        cell->orderButton->claim();
        EXPECT_EQ(stock(kBread), 3);
        EXPECT_EQ(count("kBoxClaimed"), 1u);
        // Lets the box finish opening before the table is taken down for the next pass.
        runtime.advance(1300);
        table->gameObject_stop();
        table->removeSelf();
        table = nullptr;
    }
}

TEST_F(CellIngredientTest, TheStockLineAndTheButtonFollowTheRecipesAmount) {
    struct Case {
        double stock;
        bool buttonShown;
        std::vector<double> colour;
    };
    // Against an amount of 2: one short, exactly enough, and more than enough. The text is bright
    // red while short and dark red once the stock suffices.
    for (Case c : {Case{1, true, {1, 16.0 / 255, 16.0 / 255}}, Case{2, false, {75.0 / 255, 0, 0}},
                   Case{5, false, {75.0 / 255, 0, 0}}}) {
        SCOPED_TRACE(c.stock);
        setStock(kBread, c.stock);
        qv::QVNotification::shared().notify(Value(game::kUpdateCell));
        // The first pass makes the cell and later ones reuse it, so the changed stock has to reach
        // a cell already on show through the redraw notification.
        auto cell = shownCells.empty() ? showCell() : shownCells[0];
        qv::QVNotification::shared().notify(Value(game::kUpdateCell));
        EXPECT_EQ(cell->stockAmountText->text(), "in stock: " + std::to_string(int(c.stock)));
        EXPECT_EQ(cell->orderButton->buyButton->isVisible(), c.buttonShown);
        EXPECT_EQ(cell->haveEnoughtIngredients(), !c.buttonShown);
        const engine::Color colour = cell->stockAmountText->fillColor();
        EXPECT_NEAR(colour.r, c.colour[0], 1e-6);
        EXPECT_NEAR(colour.g, c.colour[1], 1e-6);
        EXPECT_NEAR(colour.b, c.colour[2], 1e-6);
        EXPECT_EQ(cell->clockState(), c.buttonShown ? "buy" : "");
    }
    // Enough in stock, an order running: the clock box still shows.
    deliver(kBread, 60);
    runtime.advance(100);
    // The stock is still 5 from the last case, so the button and both targets stay hidden while
    // the clock runs.
    EXPECT_FALSE(shownCells[0]->orderButton->buyButton->isVisible());
    EXPECT_TRUE(shownCells[0]->orderButton->timeHolder->isVisible());
    EXPECT_FALSE(shownCells[0]->buyTarget->isVisible());
    EXPECT_FALSE(shownCells[0]->hurryTarget->isVisible());
}

TEST_F(CellIngredientTest, OnADeviceAWriteThatFailsBetweenTheTwoDocumentsChangesNeither) {
    qv::QVCredits().setCredits(game::kCreditCoins, Value(100));
    setStock(kBread, 0);
    deliver("kIngredientMilk", -1);
    // Stores the milk order now, so that the later checks can tell a kept order from one that was
    // never written.
    clocks->clocks().saveClock();
    const std::string database = engine::files::folderPath(engine::files::Folder::Documents) + "/tables.db";
    // Makes the database abort writes to one document's row while the other document's writes
    // still pass, which places the failure between the two. Triggers live in the database file, so
    // they also bind the game's own connection. Both INSERT and UPDATE are covered, whether the
    // row is new or already there.
    auto refuse = [&](const char* document) {
        engine::data::Database db;
        ASSERT_EQ(db.open(database), 0);
        for (const char* when : {"INSERT", "UPDATE"})
            ASSERT_EQ(db.exec(std::string("CREATE TRIGGER refuse_") + when + " BEFORE " + when +
                              " ON tabletodb WHEN NEW.file = '" + document +
                              "' BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
                      0);
    };
    // Gives an empty value when no credits are stored, which cannot be mistaken for 100.
    auto storedCoins = [&] {
        const engine::TablePtr credits = storedDocument(qv::kQVCreditsFileName).tableOr();
        return credits ? credits->get(game::kCreditCoins) : Value();
    };
    auto storedClock = [&](const char* id) {
        const engine::TablePtr saved = storedDocument(game::kDeliveryClocksFileName).tableOr();
        return saved && saved->get(id).isTable();
    };
    // Proves that the 100 coins were stored beforehand, so finding 100 later means the charge was
    // undone. A charge kept without its clock would leave 64.
    ASSERT_EQ(storedCoins(), Value(100));

    // An order writes the charge, then the clock: the clock's row is refused.
    refuse(game::kDeliveryClocksFileName);
    auto cell = showCell();
    tapButton(cell->orderButton->buyButton, 0);
    EXPECT_EQ(cell->orderButton->look(), OrderButton::orderLook());
    EXPECT_EQ(count("kBoxBought"), 0u);
    // Closed before reading, so that the checks rest on what the file holds and not on a write
    // still pending in an open connection.
    qv::recordstore::closeAllConnections();
    EXPECT_EQ(storedCoins(), Value(100));
    EXPECT_FALSE(storedClock(kBread));
    EXPECT_TRUE(storedClock("kIngredientMilk"));

    // A claim writes the clock's removal, then the delivery: the credits' row is refused.
    {
        engine::data::Database db;
        ASSERT_EQ(db.open(database), 0);
        // The old triggers must go first: the claim has to get past the clocks document, and
        // refuse creates its triggers under the same names again.
        ASSERT_EQ(db.exec("DROP TRIGGER refuse_INSERT; DROP TRIGGER refuse_UPDATE;"), 0);
    }
    refuse(qv::kQVCreditsFileName);
    auto milk = showCell("kIngredientMilk", 3);
    ASSERT_EQ(milk->orderButton->look(), OrderButton::claimLook());
    // Read instead of assumed, since this test never sets the milk's stock.
    const double milkBefore = stock("kIngredientMilk");
    tapButton(milk->orderButton->buyButton, 0);
    EXPECT_EQ(count("kBoxClaimed"), 0u);
    // Memory holds what is stored: the order still waits for its claim.
    EXPECT_TRUE(clocks->clocks().getClock("kIngredientMilk"));
    EXPECT_EQ(stock("kIngredientMilk"), milkBefore);
    EXPECT_EQ(milk->orderButton->look(), OrderButton::claimLook());
    qv::recordstore::closeAllConnections();
    // After a restart the state comes from storage, so these checks show that the failed claim
    // left neither a removed clock nor a delivery behind.
    restart();
    EXPECT_TRUE(storedClock("kIngredientMilk"));
    EXPECT_EQ(balance("kCreditIngredientMilk"), milkBefore);
    EXPECT_EQ(storedCoins(), Value(100));
}

} // namespace
