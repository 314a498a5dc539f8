/*
 * Tests the day count of the daily reward and the life of a diamond challenge against an
 * adjustable wall clock and the shared settings file. The reward tests move the clock, or send
 * system events through a runtime, and look at the stored midnight. The challenge test draws with
 * a seeded random source and follows the result from the saved data to the copy in memory. The
 * time zone belongs to the whole process, so the fixture saves it and puts it back.
 */
#include "engine/display/Runtime.hpp"
#include "engine/time/WallClock.hpp"
#include "game/Managers/DailyRewardManager.hpp"
#include "game/Managers/DiamondChallengeManager.hpp"
#include "game/Managers/PacksManager.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/game/GameFixture.hpp"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

using engine::Table;
using engine::Value;
using game::DailyRewardManager;
using game::DiamondChallengeManager;

namespace {

class DailyAndDiamondTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        const char* tz = std::getenv("TZ");
        // An empty optional records that TZ was not set at all, so that TearDown removes the
        // variable instead of setting it to an empty text.
        savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    }
    void TearDown() override {
        DailyRewardManager::reset();
        DiamondChallengeManager::clearTempDiamondChallengeData();
        if (savedTz_)
            setenv("TZ", savedTz_->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps its own copy of the zone; `tzset` makes it read the variable again.
        tzset();
        GameFixture::TearDown();
    }
    static void useTimeZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    std::optional<std::string> savedTz_;
};

TEST_F(DailyAndDiamondTest, DaysSinceTheLastRewardAreWholeDaysAlsoAcrossADaylightSavingChange) {
    // Central Europe: summer time begins on the last Sunday of March (2027-03-28).
    useTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
    engine::wallclock::setOverride(1806210000); // 2027-03-28 07:00 local, the day the clocks go on
    EXPECT_EQ(DailyRewardManager::checkDaysDiff(), 2); // never rewarded
    qv::QVSettingsFile::shared().write(game::kLastDailyRewardInSeconds, DailyRewardManager::todayMidnight());
    EXPECT_EQ(DailyRewardManager::checkDaysDiff(), 0);
    // The two midnights are 82800 seconds apart. Dividing by 86400 and cutting off the fraction
    // would give 0 days, and 1 instead of 2 after the next step, so the count must go by calendar
    // days.
    engine::wallclock::advanceOverride(86400); // the next midnight came 23 hours later
    EXPECT_EQ(DailyRewardManager::checkDaysDiff(), 1);
    engine::wallclock::advanceOverride(86400);
    EXPECT_EQ(DailyRewardManager::checkDaysDiff(), 2);
}

TEST_F(DailyAndDiamondTest, SuspendAndExitStoreTodaysMidnight) {
    engine::Runtime runtime;
    DailyRewardManager::init(runtime);
    for (const char* type : {"applicationSuspend", "applicationExit"}) {
        // Cleared before each event, so the value stored by the suspend cannot make the exit pass.
        qv::QVSettingsFile::shared().write(game::kLastTimeReward, Value());
        runtime.dispatchEvent(Table::of({{"name", "system"}, {"type", type}}));
        EXPECT_EQ(qv::QVSettingsFile::shared().read(game::kLastTimeReward), Value(DailyRewardManager::todayMidnight()))
            << type;
    }
    // A resume is the counterexample: it must leave the cleared value alone.
    qv::QVSettingsFile::shared().write(game::kLastTimeReward, Value());
    runtime.dispatchEvent(Table::of({{"name", "system"}, {"type", "applicationResume"}}));
    EXPECT_TRUE(qv::QVSettingsFile::shared().read(game::kLastTimeReward).isNil());
}

TEST_F(DailyAndDiamondTest, AChallengeIsDrawnOnlyAmongStarredRecipesAndAnswersFromMemoryDuringItsRun) {
    qv::seedSharedRandom(1);
    for (int i = 0; i < 200; ++i)
        EXPECT_FALSE(DiamondChallengeManager::drawNewDiamondChallenge()); // no recipe has a star
    EXPECT_TRUE(qv::QVSettingsFile::shared().read(game::kDiamondChallengeData).isNil());

    auto book = game::PacksManager().getLevelForIndex(1);
    game::RecipeBookManager::forEachRecipe(game::RecipeBookManager::new_(book), [](const engine::TablePtr& recipe) {
        // Only the recipe with index 3 gets a star, so a successful draw can have just one result,
        // whatever the random numbers are.
        if (recipe->get("index") == Value(3)) game::RecipeManager::addStar(recipe);
    });
    int draws = 0;
    // A draw may fail by chance even with a starred recipe. The limit keeps a draw that never
    // succeeds from hanging the test; the checks below then fail.
    while (!DiamondChallengeManager::drawNewDiamondChallenge() && draws < 1000)
        ++draws;
    auto challenge = DiamondChallengeManager::getDiamondChallengePackAndLevel();
    EXPECT_EQ(challenge.pack, 1);
    EXPECT_EQ(challenge.level, 3);
    EXPECT_EQ(challenge.diamondGoal, 0.86);
    EXPECT_FALSE(DiamondChallengeManager::drawNewDiamondChallenge()); // one is saved

    DiamondChallengeManager::clearDiamondChallengeData(); // Make
    EXPECT_TRUE(qv::QVSettingsFile::shared().read(game::kDiamondChallengeData).isNil());
    // The saved data is gone, but the copy in memory still answers, so the recipe being played
    // keeps its challenge.
    EXPECT_EQ(DiamondChallengeManager::getDiamondChallengePackAndLevel().level, 3);
    // This call drops the copy in memory too, after which the pack is empty.
    DiamondChallengeManager::clearAllDiamondChallengeData(); // the win screen
    EXPECT_FALSE(DiamondChallengeManager::getDiamondChallengePackAndLevel().pack);
    EXPECT_EQ(DiamondChallengeManager::getDiamondReward(), 3);
}

} // namespace
