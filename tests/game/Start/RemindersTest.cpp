/*
 * Checks which local notifications Reminders::reschedule leaves at a given time of day: a night
 * reminder, a basic reminder about six days ahead and, when delivery clocks are passed in, one for
 * a delivery. suspendAt fixes the wall clock, reschedules and turns the list into pairs of alert
 * and delay, from which delayOf picks by the alert's first words. The notification list and the TZ
 * variable are shared by the whole process, so set-up and tear-down both put them in order.
 */
#include "game/Start/Reminders.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/services/LocalNotifications.hpp"
#include "engine/time/WallClock.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "game/QVConfig/QVLocalNotificationsConfig.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVLocalNotifications.hpp"
#include "tests/game/GameFixture.hpp"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

using engine::Table;
using engine::Value;
using game::Reminders;

namespace {

/// 2026-12-27 00:00 UTC.
constexpr double kMidnight = 1798329600.0;

class RemindersTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        const char* tz = std::getenv("TZ");
        // Copied into a string, since the setenv below may invalidate the pointer from getenv.
        // nullopt records that TZ was not set at all, so that tear-down unsets it instead of
        // leaving it empty.
        savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        // The tests count their times from midnight UTC, so local time must be UTC as well; tzset
        // makes the C library take up the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
        game::registerLocalNotificationsConfigModule(qv::ModuleRegistry::shared());
        engine::LocalNotifications::shared().reload();
        engine::LocalNotifications::shared().cancelAll();
        qv::QVLocalNotificationsModule::resetShared();
    }
    void TearDown() override {
        engine::LocalNotifications::shared().cancelAll();
        qv::QVLocalNotificationsModule::resetShared();
        qv::unrequire(qv::configQV().libConfigPath + "QVLocalNotificationsConfig");
        if (savedTz_)
            setenv("TZ", savedTz_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        GameFixture::TearDown();
    }
    /// Suspends at that time of day: the delays of what was scheduled, soonest first, by alert.
    std::vector<std::pair<std::string, double>> suspendAt(double secondsAfterMidnight, game::RealWorldClocksManager* clocks = nullptr) {
        // Set before rescheduling, because the fire times depend on it; the delays below are
        // measured from the same instant.
        engine::wallclock::setOverride(kMidnight + secondsAfterMidnight);
        Reminders::reschedule(clocks);
        std::vector<std::pair<std::string, double>> scheduled;
        for (const auto& n : engine::LocalNotifications::shared().list())
            scheduled.emplace_back(n.alert, n.fireTime - (kMidnight + secondsAfterMidnight));
        return scheduled;
    }
    // Gives the first entry whose alert starts with the prefix (rfind from position 0 can match
    // only there). -1 means that there is none, which no expected delay here can be mistaken for.
    static double delayOf(const std::vector<std::pair<std::string, double>>& list, const std::string& prefix) {
        for (const auto& [alert, delay] : list)
            if (alert.rfind(prefix, 0) == 0) return delay;
        return -1;
    }

private:
    std::optional<std::string> savedTz_;
};

constexpr double kHour = 3600, kDay = 86400;

TEST_F(RemindersTest, TheNightReminderIsTheNextTenAtNightKeepingTheSecond) {
    // From 21:59:30 the reminder goes to 22:00:30, not 22:00:00, hence 60 seconds and not 30. At
    // 22:00:10 today's turn has come already, so it is a full day away.
    EXPECT_EQ(delayOf(suspendAt(21 * kHour + 59 * 60 + 30), "Hey!"), 60);
    EXPECT_EQ(delayOf(suspendAt(22 * kHour + 10), "Hey!"), kDay);
}

TEST_F(RemindersTest, TheBasicReminderIsSixDaysAheadInsideItsWindow) {
    // Six days ahead is the same time of day; where that falls outside the window it moves forward
    // to the next 07:00, so no delay here is below six days.
    const std::pair<double, double> cases[] = {
        {3 * kHour, 6 * kDay + 4 * kHour},        // 03:00: 07:00 of the sixth day
        {21 * kHour, 6 * kDay + 10 * kHour},      // 21:00: 07:00 of the seventh day
        {23.5 * kHour, 6 * kDay + 7.5 * kHour},   // 23:30: likewise
        {15 * kHour, 6 * kDay},                   // 15:00: kept
    };
    for (const auto& [at, delay] : cases)
        EXPECT_EQ(delayOf(suspendAt(at), "Hello!"), delay) << at / kHour;
    EXPECT_EQ(engine::LocalNotifications::shared().list().size(), 2u); // each suspend cancels all first
}

TEST_F(RemindersTest, OnlyTheLastDeliveryMoreThanFiveMinutesAwayIsAnnounced) {
    auto clocks = game::RealWorldClocksManager::new_(game::kDeliveryClocksFileName, game::kDeliveryClocksPrefix);
    engine::wallclock::setOverride(kMidnight + 12 * kHour);
    // The clocks take milliseconds while the delays are in seconds: 3600 * 1000 here is the 3600
    // expected below.
    clocks->clocks().setClock("kUtensilOven", 3600 * 1000);
    clocks->clocks().setClock("kIngredientEgg", 600 * 1000);
    auto scheduled = suspendAt(12 * kHour, clocks.get());
    EXPECT_EQ(delayOf(scheduled, "Your oven has arrived!"), 3600);
    // The night reminder, the basic one and the oven's. The egg, 600 seconds away, is also past
    // the five minutes but ends before the oven and gets none.
    EXPECT_EQ(scheduled.size(), 3u);

    clocks->clocks().clearAllClocks();
    // 200 and 100 seconds both lie under the limit of 300, so even the later delivery is not
    // announced.
    clocks->clocks().setClock("kUtensilOven", 200 * 1000);
    clocks->clocks().setClock("kIngredientEgg", 100 * 1000);
    EXPECT_EQ(delayOf(suspendAt(12 * kHour, clocks.get()), "Your "), -1);
}

TEST_F(RemindersTest, SwitchedOffNothingIsScheduledAndTheBadgeStays) {
    engine::LocalNotifications::shared().setBadge(4);
    suspendAt(12 * kHour);
    EXPECT_EQ(engine::LocalNotifications::shared().list().size(), 2u);
    qv::QVLocalNotifications().setEnableLocalNotifications(false);
    qv::QVLocalNotifications().clearBadge();
    // The list is read whole, so the two reminders scheduled before the switch must be gone too,
    // not merely left unrenewed.
    EXPECT_TRUE(suspendAt(12 * kHour).empty());
    EXPECT_EQ(engine::LocalNotifications::shared().badge(), 4);
    qv::QVLocalNotifications().setEnableLocalNotifications(true);
    qv::QVLocalNotifications().clearBadge();
    EXPECT_EQ(engine::LocalNotifications::shared().badge(), 0);
}

} // namespace
