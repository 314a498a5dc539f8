// The order cycle killed after every file and database step of its joint write, in both modes:
// the credits and the clocks read back old or new together, never one without the other.

#include "engine/time/WallClock.hpp"
#include "game/Managers/OrderCycle.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/game/GameFixture.hpp"
#include "tests/support/KillSweep.hpp"

#include <gtest/gtest.h>

namespace {

using game::OrderCycle;
using game::OrderOutcome;
using game::RealWorldClocksManager;

class OrderCycleKillTest : public gametest::GameFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        qv::QVTimer::installTimerFunctions();
        setSimulator(GetParam());
    }
    void TearDown() override {
        qv::QVTimer::cancelAll();
        engine::wallclock::setOverride(kNow);
        GameFixture::TearDown();
    }
    static std::shared_ptr<RealWorldClocksManager> deliveries() {
        return RealWorldClocksManager::new_(game::kDeliveryClocksFileName, game::kDeliveryClocksPrefix);
    }
    /// A new installation at the test's time.
    void wipe() {
        wipeDocuments();
        engine::wallclock::setOverride(kNow);
    }
    /// What a restart reads back: {whether the apple's clock runs, coins, apples, diamonds}.
    struct Stored {
        bool clock;
        double coins, apples, diamonds;
    };
    Stored readBack() {
        restart();
        Stored s{deliveries()->clocks().getClock("kIngredientApple") != nullptr, balance("kCreditCoins"),
                 balance("kCreditIngredientApple"), balance("kCreditDiamonds")};
        restart();
        return s;
    }
    /// Sweeps kills over `operation` from the state `setUp` leaves; `before` and `after` are what
    /// the old and the new state read back as.
    void sweep(const std::function<void()>& setUp, const std::function<void()>& operation, Stored before,
               Stored after) {
        const auto same = [](const Stored& a, const Stored& b) {
            return a.clock == b.clock && a.coins == b.coins && a.apples == b.apples && a.diamonds == b.diamonds;
        };
        testsupport::expectOldOrNewAfterEveryKill(
            [&] {
                wipe();
                setUp();
                restart();
            },
            operation,
            [&] {
                const Stored s = readBack();
                return testsupport::ReadBack{same(s, before), same(s, after),
                                             "clock " + std::to_string(s.clock) + ", coins " + std::to_string(s.coins) +
                                                 ", apples " + std::to_string(s.apples) + ", diamonds " +
                                                 std::to_string(s.diamonds)};
            });
    }
};

TEST_P(OrderCycleKillTest, AnOrderKeepsItsChargeAndItsClockTogether) {
    sweep([] { qv::QVCredits().setCredits("kCreditCoins", 500); },
          [] { EXPECT_EQ(OrderCycle(*deliveries()).order("kIngredientApple").outcome, OrderOutcome::Done); },
          {false, 500, 0, 3}, {true, 500 - 112, 0, 3});
}

TEST_P(OrderCycleKillTest, AClaimClearsTheClockOnlyWithTheStockDelivered) {
    sweep(
        [] {
            qv::QVCredits().setCredits("kCreditCoins", 500);
            ASSERT_EQ(OrderCycle(*deliveries()).order("kIngredientApple").outcome, OrderOutcome::Done);
            engine::wallclock::advanceOverride(8100);
        },
        [] { EXPECT_EQ(OrderCycle(*deliveries()).claim("kIngredientApple").outcome, OrderOutcome::Done); },
        {true, 388, 0, 3}, {false, 388, 8, 3});
}

TEST_P(OrderCycleKillTest, AHurryPaysItsDiamondsOnlyWithTheStockDelivered) {
    sweep(
        [] {
            qv::QVCredits().setCredits("kCreditCoins", 500);
            ASSERT_EQ(OrderCycle(*deliveries()).order("kIngredientApple").outcome, OrderOutcome::Done);
        },
        [] { EXPECT_EQ(OrderCycle(*deliveries()).hurry("kIngredientApple", 2).outcome, OrderOutcome::Done); },
        {true, 388, 0, 3}, {false, 388, 8, 1});
}

INSTANTIATE_TEST_SUITE_P(BothModes, OrderCycleKillTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Simulator" : "Device"; });

} // namespace
