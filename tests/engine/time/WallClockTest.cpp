/*
 * Checks the wall clock's readings and calendar conversions against fixed epoch values. The clock
 * override and the TZ variable outlive a single call, so the fixture clears the override after
 * each test and a ZoneGuard puts the old zone back at the end of its scope. Local results depend
 * on the zone in force at the call, which is why a guard comes before the conversions it governs.
 */
#include "engine/time/WallClock.hpp"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

namespace wallclock = engine::wallclock;

/// Sets the process time zone for one test and restores it after.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        // getenv points into the environment, which setenv may change, so the old value is copied
        // into a string before the zone is replaced. A null result leaves previous_ empty.
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        // The C library keeps its own zone data; tzset makes it read the changed TZ.
        tzset();
    }
    ~ZoneGuard() {
        // An empty previous_ means TZ was not set at all, so it is removed; setting it to an empty
        // text would leave a different state behind.
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

class WallClockTest : public ::testing::Test {
protected:
    void TearDown() override { wallclock::clearOverride(); }
};

TEST_F(WallClockTest, AFixedOverrideIsWhatEveryReaderSees) {
    ZoneGuard zone("UTC");
    wallclock::setOverride(1700000000.75);
    EXPECT_EQ(wallclock::socketTime(), 1700000000.75);
    // The whole-second reading drops the .75 and does not round up to 1700000001.
    EXPECT_EQ(wallclock::osTime(), 1700000000);
    auto now = wallclock::localNow();
    EXPECT_EQ(now.year, 2023);
    EXPECT_EQ(now.month, 11);
    EXPECT_EQ(now.day, 14);
    EXPECT_EQ(now.hour, 22);
    EXPECT_EQ(now.min, 13);
    EXPECT_EQ(now.sec, 20);
    EXPECT_EQ(now.wday, 3); // Tuesday
    // The day of the year counts from 1: 304 days come before November in 2023, and 304 + 14 =
    // 318.
    EXPECT_EQ(now.yday, 318);
    EXPECT_FALSE(now.isdst);

    wallclock::advanceOverride(86400);
    EXPECT_EQ(wallclock::osTime(), 1700086400);
    EXPECT_EQ(wallclock::localNow().wday, 4);
}

TEST_F(WallClockTest, AnOffsetShiftsTheRealTime) {
    using namespace std::chrono;
    const double day = 86400;
    wallclock::setOffset(3 * day);
    double real = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() / 1e6;
    // Generous bounds: this only checks the shift, not how fast anything runs.
    EXPECT_NEAR(wallclock::socketTime() - real, 3 * day, 60);
    wallclock::clearOverride();
    EXPECT_NEAR(wallclock::socketTime() - real, 0, 60);
}

TEST_F(WallClockTest, SocketTimeHasSubSecondResolution) {
    wallclock::setOverride(12.345678);
    EXPECT_DOUBLE_EQ(wallclock::socketTime(), 12.345678);
    EXPECT_EQ(wallclock::osTime(), 12);
    wallclock::clearOverride();
    double t = wallclock::socketTime();
    EXPECT_GT(t, 1.6e9);
    EXPECT_EQ(wallclock::osTime() - static_cast<long long>(t) <= 1, true);
}

TEST_F(WallClockTest, CalendarRoundTripsAndNormalises) {
    struct Case {
        const char* zone;
        long long epoch;
        int year, month, day, hour;
        bool isdst;
    };
    const Case cases[] = {
        {"UTC", 1704067200, 2024, 1, 1, 0, false},
        {"UTC", 0, 1970, 1, 1, 0, false},
        {"Europe/Paris", 1719828000, 2024, 7, 1, 12, true},
        {"Europe/Paris", 1704067200, 2024, 1, 1, 1, false},
        {"America/New_York", 1719828000, 2024, 7, 1, 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.epoch));
        ZoneGuard zone(c.zone);
        // Each case goes both ways: 1719828000 is 10:00 UTC, so Paris gives hour 12 and New York
        // hour 6, and the resulting calendar must lead back to the same epoch.
        auto cal = wallclock::toLocal(c.epoch);
        EXPECT_EQ(cal.year, c.year);
        EXPECT_EQ(cal.month, c.month);
        EXPECT_EQ(cal.day, c.day);
        EXPECT_EQ(cal.hour, c.hour);
        EXPECT_EQ(cal.isdst, c.isdst);
        EXPECT_EQ(wallclock::fromLocal(cal), c.epoch);
    }

    ZoneGuard zone("UTC");
    wallclock::Calendar overflow;
    overflow.year = 2023;
    overflow.month = 13; // January of 2024
    overflow.day = 1;
    EXPECT_EQ(wallclock::fromLocal(overflow), 1704067200);
    // The C library's mktime also returns -1 for failure, so this case shows that a real time of
    // -1 is not taken for an error.
    wallclock::Calendar beforeEpoch;
    beforeEpoch.year = 1969;
    beforeEpoch.month = 12;
    beforeEpoch.day = 31;
    beforeEpoch.hour = 23;
    beforeEpoch.min = 59;
    beforeEpoch.sec = 59;
    EXPECT_EQ(wallclock::fromLocal(beforeEpoch), -1) << "one second before the epoch is a valid time";
}

TEST_F(WallClockTest, UtcCalendarAndFormattingIgnoreTheLocalZone) {
    ZoneGuard zone("America/New_York");
    auto utc = wallclock::toUtc(1719828000);
    EXPECT_EQ(utc.year, 2024);
    EXPECT_EQ(utc.month, 7);
    EXPECT_EQ(utc.day, 1);
    EXPECT_EQ(utc.hour, 10);
    EXPECT_EQ(utc.wday, 2); // Monday
    EXPECT_FALSE(utc.isdst);
    EXPECT_EQ(wallclock::fromUtc(utc), 1719828000);

    EXPECT_EQ(wallclock::format("%Y-%m-%d %H:%M:%S %Z", 1719828000), "2024-07-01 06:00:00 EDT");
    EXPECT_EQ(wallclock::format("%Y-%m-%d %H:%M:%S", 1719828000, true), "2024-07-01 10:00:00");
    EXPECT_EQ(wallclock::format("", 1719828000), "");
    EXPECT_EQ(wallclock::format(std::string(5000, 'x'), 0), "") << "overlong results are refused";
}

} // namespace
