/*
 * Follows deliveries from order to claim: what is charged, which orders are refused, and what a
 * restart finds in the saved clocks. A test makes a clocks manager over the delivery file, runs an
 * order cycle on it, moves the wall clock and often restarts to read everything back from disk.
 * Balances are checked beside the outcomes, because clock and payment must be saved together. The
 * last two tests cover damaged saved clocks and the notifications of a ticking manager.
 */
#include "engine/core/Json.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/time/WallClock.hpp"
#include "game/Managers/OrderCycle.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/game/GameFixture.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using game::OrderCycle;
using game::OrderOutcome;
using game::RealWorldClocksManager;

namespace {

class DeliveryClocksTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        qv::QVTimer::installTimerFunctions();
    }
    void TearDown() override {
        // Timers are cancelled while the runtime and the shared units still exist, so that none
        // fires into the next test.
        qv::QVTimer::cancelAll();
        GameFixture::TearDown();
    }
    // Makes a new manager over the same file. After a restart it knows only what was saved.
    std::shared_ptr<RealWorldClocksManager> deliveries() {
        return RealWorldClocksManager::new_(game::kDeliveryClocksFileName, game::kDeliveryClocksPrefix);
    }
    engine::Runtime runtime;
};

TEST_F(DeliveryClocksTest, AnOrderIsChargedAndSurvivesARestartUntilItIsClaimed) {
    for (const bool simulator : {false, true}) {
        SCOPED_TRACE(simulator ? "simulator" : "device");
        // The mode is set before the restart, so the units made afterwards start in it.
        setSimulator(simulator);
        restart();
        qv::QVCredits().setCredits("kCreditCoins", 100);
        {
            // The block releases this manager before the restart, so the checks after it cannot
            // read its memory.
            auto clocks = deliveries();
            EXPECT_TRUE(clocks->getActiveClocks()->empty());
            EXPECT_TRUE(clocks->getIncompletedCraftsNames().empty());
            auto result = OrderCycle(*clocks).order("kIngredientApple"); // 8 x 14 coins
            EXPECT_EQ(result.outcome, OrderOutcome::NoCurrency);
            // A refused order still reports its price, here 112 against a balance of 100, and it
            // leaves no clock behind.
            EXPECT_EQ(result.price, 112);
            EXPECT_TRUE(clocks->getActiveClocks()->empty());
            qv::QVCredits().setCredits("kCreditCoins", 500);
            EXPECT_EQ(OrderCycle(*clocks).order("kIngredientApple").outcome, OrderOutcome::Done);
        }
        restart();
        EXPECT_EQ(balance("kCreditCoins"), 500 - 112); // saved with the clock
        auto clocks = deliveries();
        auto crafts = clocks->getIncompletedCraftsNames();
        ASSERT_EQ(crafts.size(), 1u);
        EXPECT_EQ(crafts[0].name, "Apple");
        EXPECT_DOUBLE_EQ(crafts[0].timeToEnd, 8100);
        EXPECT_EQ(OrderCycle(*clocks).claim("kIngredientApple").outcome, OrderOutcome::NotReady);
        // Exactly the remaining time: a clock counts as completed at its end, not only after it.
        engine::wallclock::advanceOverride(8100);
        EXPECT_TRUE(clocks->getIncompletedCraftsNames().empty()); // past its end
        EXPECT_TRUE(clocks->haveCompletedCrafts());
        const double apples = balance("kCreditIngredientApple");
        EXPECT_EQ(OrderCycle(*clocks).claim("kIngredientApple").outcome, OrderOutcome::Done);
        // The first claim removed the clock, so a second one finds nothing and the apples are
        // delivered once.
        EXPECT_EQ(OrderCycle(*clocks).claim("kIngredientApple").outcome, OrderOutcome::NoClock);
        restart();
        EXPECT_EQ(balance("kCreditIngredientApple"), apples + 8);
        EXPECT_TRUE(deliveries()->getActiveClocks()->empty());
        // Puts the time back, so the second pass of the loop starts at the same moment as the
        // first.
        engine::wallclock::setOverride(kNow);
    }
}

TEST_F(DeliveryClocksTest, OrdersAreRefusedWithoutRoomTwiceForOneItemOrWithoutTheMoney) {
    qv::QVCredits().setCredits("kCreditCoins", 100000);
    auto clocks = deliveries();
    OrderCycle cycle(*clocks);
    const char* items[] = {"kIngredientEgg", "kIngredientMilk", "kIngredientBread", "kIngredientOnion",
                           "kIngredientTomato", "kUtensilOven", "kIngredientSpecialGift"};
    // Seven orders fill the line. The second argument makes an order free, which only the gift is
    // here.
    for (const char* id : items)
        EXPECT_EQ(cycle.order(id, std::string(id) == "kIngredientSpecialGift").outcome, OrderOutcome::Done) << id;
    EXPECT_EQ(cycle.order("kIngredientCheese").outcome, OrderOutcome::NoRoom);
    // Frees one place. Otherwise the repeated egg could be refused for lack of room, and the check
    // for duplicates would not be reached.
    clocks->clocks().clearClock("kIngredientMilk");
    EXPECT_EQ(cycle.order("kIngredientEgg").outcome, OrderOutcome::AlreadyOrdered);
    // The prices add up to 406, the milk's included: clearing its clock gives no money back.
    EXPECT_EQ(balance("kCreditCoins"), 100000 - 54 - 36 - 36 - 50 - 30 - 200); // the gift was free
    // There is still a free place, so the money is the only reason for this refusal, and the
    // diamonds stay untouched.
    EXPECT_EQ(cycle.order("kIngredientSalePackAll").outcome, OrderOutcome::NoCurrency); // 3 diamonds of 380
    EXPECT_EQ(balance("kCreditDiamonds"), 3);
    EXPECT_EQ(clocks->getActiveClocks()->size(), 6u);
}

TEST_F(DeliveryClocksTest, AHurryPaysDiamondsAndDeliversAtOnce) {
    auto clocks = deliveries();
    OrderCycle cycle(*clocks);
    ASSERT_EQ(cycle.order("kIngredientSalePack1").outcome, OrderOutcome::NoCurrency); // 18 diamonds
    // 20 - 18 leaves 2 diamonds after the order: too few for a hurry at 5, enough for one at 1,
    // which leaves the single diamond checked below.
    qv::QVCredits().setCredits("kCreditDiamonds", 20);
    ASSERT_EQ(cycle.order("kIngredientSalePack1").outcome, OrderOutcome::Done);
    EXPECT_EQ(cycle.hurry("kIngredientSalePack1", 5).outcome, OrderOutcome::NoCurrency);
    EXPECT_EQ(cycle.hurry("kIngredientSalePack1", 1).outcome, OrderOutcome::Done);
    restart();
    EXPECT_EQ(balance("kCreditDiamonds"), 1);
    // The 10 eggs in stock at the start plus the 9 of the pack, without the wall clock having
    // moved.
    EXPECT_EQ(balance("kCreditIngredientEgg"), 19);
    EXPECT_TRUE(deliveries()->getActiveClocks()->empty());
}

// Saved clocks are outside input: one of an unknown item, one that is no record and one with
// times that are no finite numbers, run backwards or pause at no time is dropped with a warning
// when the clocks load (the document as it was is kept aside). Before that it already counts for
// nothing: it is never running, never delivered, never in the order limit.
TEST_F(DeliveryClocksTest, SavedClocksOfUnknownItemsOrImpossibleTimesAreDroppedAndKeptAside) {
    setSimulator(true);
    restart();
    auto clock = [](const Value& start, const Value& end) {
        return Value(Table::of({{"startTime", start}, {"endTime", end}}));
    };
    const TablePtr stored = Table::of({
        {"kIngredientTruffle", clock(Value(kNow), Value(kNow + 600))},        // no such item
        {"kIngredientEgg", clock(Value("soon"), Value(kNow + 60))},            // a text
        {"kIngredientMilk", Value(5)},                                          // no record
        {"kIngredientBread", clock(Value(kNow), Value(kNow - 3600))},          // backwards
        {"kIngredientSausage", clock(Value(kNow - 60), Value("later"))},       // a text
        {"kIngredientOnion", Value(Table::of({{"startTime", kNow}, {"endTime", kNow + 60}, {"pauseTime", "x"}}))},
        {"kUtensilOven", clock(Value(kNow), Value(kNow + 3600))},               // the one real clock
    });
    // With the seven above the map holds 107 entries, far beyond the order limit. Counting them
    // would leave no room for any order.
    for (int i = 0; i < 100; ++i)
        stored->set("kUnknown" + std::to_string(i), clock(Value(kNow), Value(kNow + 600)));
    // Written straight to the stored document, then restarted, so the damaged map is read as a
    // saved one and does not pass through the manager's own setters.
    writeDocument(game::kDeliveryClocksFileName, stored);
    restart();
    qv::QVCredits().setCredits("kCreditCoins", 100000);
    auto clocks = deliveries();

    // Before the clocks load, reading the saved map already leaves the others out.
    EXPECT_EQ(clocks->getActiveClocks()->size(), 1u);
    ASSERT_EQ(clocks->getIncompletedCraftsNames().size(), 1u);
    EXPECT_EQ(clocks->getIncompletedCraftsNames()[0].name, "oven");
    EXPECT_FALSE(clocks->haveCompletedCrafts());
    // Reading the map neither repairs nor copies the file; that waits until the clocks load.
    EXPECT_TRUE(keptAsideFiles(game::kDeliveryClocksFileName).empty());

    // Loading drops them with a warning, saves the repaired map and keeps the old one aside.
    log.lines.clear();
    OrderCycle cycle(*clocks);
    const double sausages = balance("kCreditIngredientSausage");
    // This clock has no usable end time. It must not pass for a finished one, so the claim finds
    // no clock and the stock stays the same.
    EXPECT_EQ(cycle.claim("kIngredientSausage").outcome, OrderOutcome::NoClock) << "never delivered";
    EXPECT_EQ(balance("kCreditIngredientSausage"), sausages);
    for (const char* id : {"kIngredientTruffle", "kIngredientEgg", "kIngredientMilk", "kIngredientBread",
                           "kIngredientSausage", "kIngredientOnion", "kUnknown7"}) {
        // The expected text includes the closing quote after the id, so a warning about
        // `kUnknown70` does not count for `kUnknown7`.
        bool warned = false;
        for (const auto& line : log.lines)
            warned = warned || line.rfind("WARNING : QVRealWorldClocks : load - dropped the stored clock '" +
                                              std::string(id) + "': ",
                                          0) == 0;
        EXPECT_TRUE(warned) << id;
    }
    const TablePtr saved = storedDocument(game::kDeliveryClocksFileName).tableOr();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), 1u);
    EXPECT_TRUE(saved->has("kUtensilOven"));
    const auto aside = keptAsideFiles(game::kDeliveryClocksFileName);
    ASSERT_EQ(aside.size(), 1u);
    const auto copy = engine::json::decode(testsupport::readFile(aside[0]));
    ASSERT_TRUE(copy.ok() && copy.value.isTable());
    // The copy has all 107 entries, so nothing of the old document is lost by the repair.
    EXPECT_EQ(copy.value.asTable()->size(), stored->size());

    // The dropped items can be ordered, and the line holds six more besides the oven.
    for (const char* id : {"kIngredientEgg", "kIngredientMilk", "kIngredientBread", "kIngredientOnion",
                           "kIngredientSausage", "kIngredientTomato"})
        EXPECT_EQ(cycle.order(id).outcome, OrderOutcome::Done) << id;
    EXPECT_EQ(cycle.order("kIngredientCheese").outcome, OrderOutcome::NoRoom);
    // The new order replaced the damaged clock with a real one, which now runs its normal delivery
    // time.
    EXPECT_EQ(cycle.claim("kIngredientSausage").outcome, OrderOutcome::NotReady);
    restart();
    EXPECT_EQ(deliveries()->getActiveClocks()->size(), 7u);
    // Still one copy: the repaired map loads without a fault, so the second restart sets nothing
    // aside.
    EXPECT_EQ(keptAsideFiles(game::kDeliveryClocksFileName).size(), 1u);
}

TEST_F(DeliveryClocksTest, AnInstanceWithoutPrefixOrTickPostsUnderClocksEveryTenthOfASecond) {
    auto clocks = RealWorldClocksManager::new_("other.json");
    int heard = 0;
    auto listener = Value([&](const Args& args) {
        // The third argument is the id of the clock. The size is checked first, because a
        // notification may carry fewer arguments.
        if (args.size() > 2 && args[2] == Value("kIngredientEgg")) ++heard;
        return Args{};
    });
    qv::QVNotification::shared().register_(Value(game::kDefaultClocksPrefix), listener);
    clocks->clocks().setClock("kIngredientEgg", 60000);
    clocks->clocks().gameObject_start();
    // Leaves out whatever was posted while the clock was set and the manager started, so only the
    // ticks of the next second count: 1000 / 100 = 10.
    heard = 0;
    runtime.advance(1000);
    EXPECT_EQ(heard, 10);
    clocks->clocks().gameObject_stop();
    // The listener holds a reference to the local counter and must not outlive the test in the
    // shared notifications.
    qv::QVNotification::shared().deregister(Value(game::kDefaultClocksPrefix), listener);
}

} // namespace
