/*
 * Checks the old trials manager, which refills a credit balance over time, against a wall clock
 * that the tests set and advance by hand. init() stores the time from which periods are counted,
 * and check() turns the elapsed time into trials and moves that time on. The balance lives in
 * QVCredits and the time in a QVSettings record, so the helpers read both there and not from the
 * manager.
 */
#include "qvlibrary/old/QVTrialsManager-v1.hpp"

#include "engine/time/WallClock.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVMain.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVTrialsManagerv1;

namespace {

// The manager is one shared instance, so it is reset after each test, before the economy fixture
// clears up what lies beneath it.
class QVTrialsManagerv1Test : public qvtest::EconomyFixture {
protected:
    void TearDown() override {
        QVTrialsManagerv1::resetShared();
        EconomyFixture::TearDown();
    }
    static QVTrialsManagerv1& trials() { return QVTrialsManagerv1::shared(); }
    // The fallback of -1 tells a missing balance from a real balance of 0.
    static double balance() { return qv::QVCredits().getCredits("kCreditTrial").numberOr(-1); }
    static void setBalance(double value) { qv::QVCredits().setCredits("kCreditTrial", Value(value)); }
    static Value lastUpdateTime() {
        // A record that is missing or is no table gives nil.
        const TablePtr record = qv::QVSettings().read(qv::kTrialsManagerKey).tableOr();
        return record ? record->get("lastUpdateTime") : Value();
    }
};

TEST_F(QVTrialsManagerv1Test, ACheckRefillsWholePeriodsUpToTheMaximum) {
    struct Case {
        const char* what;
        double balance;
        double elapsed;
        double after;
        double timeToUpdate;
        double lastUpdate; // seconds after the first init
    };
    // By default a trial is added per 10 seconds, up to 50. From 45, 35 seconds give three whole
    // periods and so 48. The stored time moves to 35, not 30, so the 5 seconds left over are lost
    // and the next trial is a full 10 seconds away. After 9 seconds nothing is added, the stored
    // time stays and 1 second remains.
    const Case cases[] = {
        {"three periods", 45, 35, 48, 10, 35},
        {"held at the maximum", 49, 100, 50, 10, 100},
        {"the part of a period left over is dropped", 0, 25, 2, 10, 25},
        {"not a whole period yet", 0, 9, 0, 1, 0},
        {"above the maximum stays", 60, 60, 60, 10, 60},
    };
    for (const auto& c : cases) {
        // Without the old record init() stores a fresh start time; otherwise it would keep the
        // time left by the case before.
        qv::QVSettings().write(qv::kTrialsManagerKey);
        engine::wallclock::setOverride(kNow);
        trials().init();
        setBalance(c.balance);
        engine::wallclock::advanceOverride(c.elapsed);
        trials().check();
        EXPECT_EQ(balance(), c.after) << c.what;
        EXPECT_EQ(trials().timeToUpdate(), c.timeToUpdate) << c.what;
        EXPECT_EQ(lastUpdateTime(), Value(kNow + c.lastUpdate)) << c.what;
    }
}

TEST_F(QVTrialsManagerv1Test, TheTimeToFullTrialsCountsOnePeriodPerMissingTrial) {
    trials().init();
    setBalance(48);
    // Two trials are missing from 50, at 10 seconds each.
    EXPECT_EQ(trials().timeToFullTrials(), 20);
    EXPECT_FALSE(trials().isMaxed());
    setBalance(60);
    EXPECT_TRUE(trials().isMaxed());
    EXPECT_EQ(trials().timeToFullTrials(), 0);
    trials().init(Table::of({{"trialsForUpdate", 5}}));
    setBalance(40);
    // Ten missing trials count as ten periods, 100 seconds, even with trialsForUpdate at 5.
    EXPECT_EQ(trials().timeToFullTrials(), 100);
}

TEST_F(QVTrialsManagerv1Test, ASecondInitKeepsTheStoredTime) {
    TablePtr params = Table::make();
    trials().init(params);
    // init() fills the defaults into the caller's own table.
    EXPECT_EQ(params->get("maxTrials"), Value(50));
    engine::wallclock::advanceOverride(500);
    trials().init(Table::of({{"maxTrials", 10}, {"trialsCredit", "kCreditLives"}}));
    // The later init replaces the parameters, but the count still runs from the first one.
    EXPECT_EQ(lastUpdateTime(), Value(kNow));
    EXPECT_EQ(trials().params()->get("maxTrials"), Value(10));
    restart();
    EXPECT_EQ(lastUpdateTime(), Value(kNow));
    trials().check();
    // 500 seconds hold far more than ten periods, so the new maximum of 10 caps the refill, which
    // goes to the credit named in the second init.
    EXPECT_EQ(qv::QVCredits().getCredits("kCreditLives"), Value(10));
}

TEST_F(QVTrialsManagerv1Test, ALostRecordStartsTheCountAgainAndAZeroPeriodStops) {
    trials().init();
    qv::QVSettings().write(qv::kTrialsManagerKey, Value("garbage"));
    engine::wallclock::advanceOverride(40);
    trials().check();
    // With no usable start time the 40 seconds earn nothing; counting begins again at the moment
    // of the check.
    EXPECT_EQ(balance(), 0);
    EXPECT_EQ(lastUpdateTime(), Value(kNow + 40));
    EXPECT_NE(qvtest::assertionOf([] { trials().init(Table::of({{"updateTime", 0}})); }), "(no assertion)");
}

TEST_F(QVTrialsManagerv1Test, LoadsByItsVersionedName) {
    qv::QVMain::registerModules();
    const Value module = qv::require("qvlibrary.QVTrialsManager-v1");
    auto unit = module.asObjectOf<qv::ModuleValue<QVTrialsManagerv1>>();
    ASSERT_TRUE(unit);
    // The loaded module must wrap the same shared instance that the other tests use.
    EXPECT_EQ(unit->unit(), &trials());
    qv::unrequire(qv::kQVTrialsManagerv1ModuleName);
}

} // namespace
