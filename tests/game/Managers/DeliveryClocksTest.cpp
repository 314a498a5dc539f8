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
        qv::QVTimer::cancelAll();
        GameFixture::TearDown();
    }
    std::shared_ptr<RealWorldClocksManager> deliveries() {
        return RealWorldClocksManager::new_(game::kDeliveryClocksFileName, game::kDeliveryClocksPrefix);
    }
    engine::Runtime runtime;
};

TEST_F(DeliveryClocksTest, AnOrderIsChargedAndSurvivesARestartUntilItIsClaimed) {
    for (const bool simulator : {false, true}) {
        SCOPED_TRACE(simulator ? "simulator" : "device");
        setSimulator(simulator);
        restart();
        qv::QVCredits().setCredits("kCreditCoins", 100);
        {
            auto clocks = deliveries();
            EXPECT_TRUE(clocks->getActiveClocks()->empty());
            EXPECT_TRUE(clocks->getIncompletedCraftsNames().empty());
            auto result = OrderCycle(*clocks).order("kIngredientApple"); // 8 x 14 coins
            EXPECT_EQ(result.outcome, OrderOutcome::NoCurrency);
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
        engine::wallclock::advanceOverride(8100);
        EXPECT_TRUE(clocks->getIncompletedCraftsNames().empty()); // past its end
        EXPECT_TRUE(clocks->haveCompletedCrafts());
        const double apples = balance("kCreditIngredientApple");
        EXPECT_EQ(OrderCycle(*clocks).claim("kIngredientApple").outcome, OrderOutcome::Done);
        EXPECT_EQ(OrderCycle(*clocks).claim("kIngredientApple").outcome, OrderOutcome::NoClock);
        restart();
        EXPECT_EQ(balance("kCreditIngredientApple"), apples + 8);
        EXPECT_TRUE(deliveries()->getActiveClocks()->empty());
        engine::wallclock::setOverride(kNow);
    }
}

TEST_F(DeliveryClocksTest, OrdersAreRefusedWithoutRoomTwiceForOneItemOrWithoutTheMoney) {
    qv::QVCredits().setCredits("kCreditCoins", 100000);
    auto clocks = deliveries();
    OrderCycle cycle(*clocks);
    const char* items[] = {"kIngredientEgg", "kIngredientMilk", "kIngredientBread", "kIngredientOnion",
                           "kIngredientTomato", "kUtensilOven", "kIngredientSpecialGift"};
    for (const char* id : items)
        EXPECT_EQ(cycle.order(id, std::string(id) == "kIngredientSpecialGift").outcome, OrderOutcome::Done) << id;
    EXPECT_EQ(cycle.order("kIngredientCheese").outcome, OrderOutcome::NoRoom);
    clocks->clocks().clearClock("kIngredientMilk");
    EXPECT_EQ(cycle.order("kIngredientEgg").outcome, OrderOutcome::AlreadyOrdered);
    EXPECT_EQ(balance("kCreditCoins"), 100000 - 54 - 36 - 36 - 50 - 30 - 200); // the gift was free
    EXPECT_EQ(cycle.order("kIngredientSalePackAll").outcome, OrderOutcome::NoCurrency); // 3 diamonds of 380
    EXPECT_EQ(balance("kCreditDiamonds"), 3);
    EXPECT_EQ(clocks->getActiveClocks()->size(), 6u);
}

TEST_F(DeliveryClocksTest, AHurryPaysDiamondsAndDeliversAtOnce) {
    auto clocks = deliveries();
    OrderCycle cycle(*clocks);
    ASSERT_EQ(cycle.order("kIngredientSalePack1").outcome, OrderOutcome::NoCurrency); // 18 diamonds
    qv::QVCredits().setCredits("kCreditDiamonds", 20);
    ASSERT_EQ(cycle.order("kIngredientSalePack1").outcome, OrderOutcome::Done);
    EXPECT_EQ(cycle.hurry("kIngredientSalePack1", 5).outcome, OrderOutcome::NoCurrency);
    EXPECT_EQ(cycle.hurry("kIngredientSalePack1", 1).outcome, OrderOutcome::Done);
    restart();
    EXPECT_EQ(balance("kCreditDiamonds"), 1);
    EXPECT_EQ(balance("kCreditIngredientEgg"), 19);
    EXPECT_TRUE(deliveries()->getActiveClocks()->empty());
}

TEST_F(DeliveryClocksTest, ASavedClockOfAnUnknownItemOrWithoutTimesIsSkippedAndKept) {
    writeDocument(game::kDeliveryClocksFileName,
                  Table::of({{"kIngredientTruffle", Value(Table::of({{"startTime", kNow}, {"endTime", kNow + 600}}))},
                             {"kIngredientEgg", Value(Table::of({{"startTime", "soon"}, {"endTime", kNow + 60}}))},
                             {"kUtensilOven", Value(Table::of({{"startTime", kNow}, {"endTime", kNow + 3600}}))}}));
    restart();
    auto clocks = deliveries();
    auto crafts = clocks->getIncompletedCraftsNames();
    ASSERT_EQ(crafts.size(), 1u);
    EXPECT_EQ(crafts[0].name, "oven");
    EXPECT_FALSE(clocks->haveCompletedCrafts());
    bool warned = false;
    for (const auto& line : log.lines)
        warned = warned || line.find("kIngredientTruffle") != std::string::npos;
    EXPECT_TRUE(warned);
    EXPECT_EQ(clocks->getActiveClocks()->size(), 3u);
    clocks->clocks().setClock("kIngredientMilk", 1000);
    EXPECT_TRUE(clocks->getActiveClocks()->has("kIngredientTruffle"));
}

TEST_F(DeliveryClocksTest, AnInstanceWithoutPrefixOrTickPostsUnderClocksEveryTenthOfASecond) {
    auto clocks = RealWorldClocksManager::new_("other.json");
    int heard = 0;
    auto listener = Value([&](const Args& args) {
        if (args.size() > 2 && args[2] == Value("kIngredientEgg")) ++heard;
        return Args{};
    });
    qv::QVNotification::shared().register_(Value(game::kDefaultClocksPrefix), listener);
    clocks->clocks().setClock("kIngredientEgg", 60000);
    clocks->clocks().gameObject_start();
    heard = 0;
    runtime.advance(1000);
    EXPECT_EQ(heard, 10);
    clocks->clocks().gameObject_stop();
    qv::QVNotification::shared().deregister(Value(game::kDefaultClocksPrefix), listener);
}

} // namespace
