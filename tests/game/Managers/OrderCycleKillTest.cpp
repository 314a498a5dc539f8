// The order cycle killed after every file and database step of its joint write, in both modes:
// the credits and the clocks read back old or new together, never one without the other. And the
// same with the disk full from each step on, then each document saved again alone once there is
// room: what the game holds after a failed write never stores part of it.

#include "engine/time/WallClock.hpp"
#include "game/Managers/OrderCycle.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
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

class OrderCycleFaultTest : public gametest::GameFixture,
                            public ::testing::WithParamInterface<testsupport::StorageMode> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        qv::QVTimer::installTimerFunctions();
        setSimulator(GetParam().simulator);
    }
    void TearDown() override {
        qv::QVTimer::cancelAll();
        engine::wallclock::setOverride(kNow);
        GameFixture::TearDown();
    }
    static std::shared_ptr<RealWorldClocksManager> deliveries() {
        return RealWorldClocksManager::new_(game::kDeliveryClocksFileName, game::kDeliveryClocksPrefix);
    }
    /// {apple's clock runs, coins, apples, diamonds} as a restart reads them.
    std::string readBack() {
        restart();
        const std::string s = std::to_string(deliveries()->clocks().getClock("kIngredientApple") != nullptr) + " " +
                              std::to_string(balance("kCreditCoins")) + " " +
                              std::to_string(balance("kCreditIngredientApple")) + " " +
                              std::to_string(balance("kCreditDiamonds"));
        restart();
        return s;
    }
    /// Sweeps the full disk over `step` (given the clocks it works on) from the state `setUp`
    /// leaves; once there is room again the game saves the credits alone, or the clocks alone:
    /// memory must hold what is stored (or queued), or that save keeps one part of the step.
    void sweep(const std::function<void()>& setUp,
               const std::function<void(const std::shared_ptr<RealWorldClocksManager>&)>& step,
               const std::string& before, const std::string& after) {
        std::shared_ptr<RealWorldClocksManager> clocks;
        const bool writer = GetParam().writer;
        for (bool creditsAlone : {true, false}) {
            SCOPED_TRACE(creditsAlone ? "then the credits alone" : "then the clocks alone");
            testsupport::expectOldOrNewAfterEveryFault(
                [&] {
                    engine::wallclock::setOverride(kNow);
                    wipeDocuments();
                    setUp();
                    restart();
                },
                [&] {
                    qv::QVTableToDisk::setWritingInBackground(writer);
                    clocks = deliveries();
                    step(clocks);
                },
                [&] {
                    if (creditsAlone)
                        qv::QVCredits().saveCredits();
                    else
                        clocks->clocks().saveClock();
                    qv::QVTableToDisk::shared().flush();
                },
                [&] {
                    const std::string s = readBack();
                    return testsupport::ReadBack{s == before, s == after, s};
                });
        }
    }
};

TEST_P(OrderCycleFaultTest, AFullDiskNeverSplitsAnOrderAClaimOrAHurry) {
    const auto coins = [] { qv::QVCredits().setCredits("kCreditCoins", 500); };
    const auto ordered = [coins] {
        coins();
        ASSERT_EQ(OrderCycle(*deliveries()).order("kIngredientApple").outcome, OrderOutcome::Done);
    };
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<void(const std::shared_ptr<RealWorldClocksManager>&)> step;
        const char* before;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"order", coins, [](const auto& clocks) { OrderCycle(*clocks).order("kIngredientApple"); },
         "0 500.000000 0.000000 3.000000", "1 388.000000 0.000000 3.000000"},
        {"claim",
         [ordered] {
             ordered();
             engine::wallclock::advanceOverride(8100);
         },
         [](const auto& clocks) { OrderCycle(*clocks).claim("kIngredientApple"); },
         "1 388.000000 0.000000 3.000000", "0 388.000000 8.000000 3.000000"},
        {"hurry", ordered, [](const auto& clocks) { OrderCycle(*clocks).hurry("kIngredientApple", 2); },
         "1 388.000000 0.000000 3.000000", "0 388.000000 8.000000 1.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sweep(c.setUp, c.step, c.before, c.after);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, OrderCycleFaultTest, ::testing::ValuesIn(testsupport::storageModes()),
                         [](const auto& info) { return testsupport::storageModeName(info.param); });

} // namespace
