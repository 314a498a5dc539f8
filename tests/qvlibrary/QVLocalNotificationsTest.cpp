/*
 * Checks how local notifications are moved into their time window, scheduled, cancelled and
 * switched off. Many tests run a module over a recording scheduler and compare the returned
 * records with what it received; others use the engine's scheduler, a plug-in or the Windows Phone
 * bridge to see which back end gets the call. Time zone, platform, debug flag, log hook and back
 * end are process-wide, so the fixture starts from known values. A test that changes the platform
 * does so before it builds a module or reloads the back end, since both depend on it.
 */
#include "qvlibrary/QVLocalNotifications.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/services/Device.hpp"
#include "engine/services/LocalNotifications.hpp"
#include "engine/services/Plugins.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNativeLocalNotifications.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVLocalNotificationsModule;

namespace {

/// 2026-12-27 00:00 UTC.
constexpr double kMidnight = 1798329600.0;
constexpr double kHour = 3600, kDay = 86400;

// What a scheduling callback received. `first` is the delay in seconds; `options` shares the
// caller's table, so a later change to the entry shows up here too.
struct Scheduled {
    Value first;
    TablePtr options;
};

class QVLocalNotificationsTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        const char* tz = std::getenv("TZ");
        // Copied into a string because the pointer from getenv may stop being valid after setenv.
        // An empty optional records that TZ was not set at all.
        savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        // Fixes local time to UTC, so that kMidnight plus 7 hours reads as 07:00 whatever the
        // machine's zone; tzset makes the C library take up the change.
        setenv("TZ", "UTC", 1);
        tzset();
        savedDebug_ = qv::configQV().debug;
        // With debug on, registering something that is not a table raises an assertion instead of
        // just returning nothing.
        qv::configQV().debug = false;
        // The earlier hook is kept because the new one captures this fixture and must be taken out
        // again in TearDown.
        previousLog_ = qv::setLogEventFunction(
            [this](const std::string& name, const TablePtr& parameters) { events.emplace_back(name, parameters); });
        // The window includes 07:00 and excludes 20:00: 19:59 stays, 20:00 moves to the next
        // morning. NightNotification has no window, so the tests that use it need not set the
        // clock.
        setConfig("QVLocalNotificationsConfig", [] {
            return Table::of(
                {{"BasicLocalNotification",
                  Value(Table::of({{"alert", "Hello!"},
                                   {"badge", 0},
                                   {"sound", "default"},
                                   {"timeWindow", Value(Table::of({{"from", 7}, {"to", 20}, {"dontReschedule", false}}))}}))},
                 {"NightNotification", Value(Table::of({{"alert", "Hey!"}, {"badge", 0}, {"sound", "default"}}))}});
        });
        engine::LocalNotifications::shared().reload();
        engine::LocalNotifications::shared().cancelAll();
        // The native back end is chosen once and kept: choose it again for this test's device.
        qv::QVNativeLocalNotifications::reload();
        QVLocalNotificationsModule::resetShared();
    }
    void TearDown() override {
        QVLocalNotificationsModule::resetShared();
        // Plug-ins first: reloading while a test's plug-in is registered would keep it (and the
        // fixture it points into) as the back end of the next test.
        engine::plugins::clear();
        qv::QVNativeLocalNotifications::reload();
        engine::LocalNotifications::shared().cancelAll();
        qv::setLogEventFunction(previousLog_);
        qv::configQV().debug = savedDebug_;
        // An empty optional means TZ was absent, so it is removed again rather than left as UTC.
        if (savedTz_)
            setenv("TZ", savedTz_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        EconomyFixture::TearDown();
    }

    /// A module over a scheduler that records what it is handed and answers ids "1", "2", ...
    QVLocalNotificationsModule& recorded() {
        qv::LocalNotificationScheduler scheduler;
        scheduler.schedule = [this](const Value& first, const TablePtr& options) {
            scheduled.push_back({first, options});
            // The id is the list's length after the push: the first notification gets "1", and
            // clearing the list starts the count again.
            return Value(std::to_string(scheduled.size()));
        };
        scheduler.cancel = [this](const Value& id) { cancels.push_back(id); };
        // Replaces the module of an earlier call, so a reference to that one must not be used any
        // more. On iOS the constructor itself schedules and cancels a probe, which lands in the
        // lists too.
        module_ = std::make_unique<QVLocalNotificationsModule>(scheduler);
        return *module_;
    }
    static void at(double secondsAfterMidnight) { engine::wallclock::setOverride(kMidnight + secondsAfterMidnight); }
    // Starts from the current settings to keep the other device fields. The native back end is not
    // chosen again here; a test that depends on it calls QVNativeLocalNotifications::reload()
    // afterwards.
    void setPlatform(const std::string& name, const std::string& version = {}) {
        engine::device::DeviceSettings s = engine::device::settings();
        s.platform = name;
        s.platformVersion = version;
        engine::device::configure(s);
        qv::QVDevices::reload();
    }
    // Records count from 1, one per occurrence. `r` is dereferenced unchecked, so assert first
    // that it holds a value.
    static TablePtr record(const std::optional<qv::LocalNotificationRegistration>& r, int i) {
        return r->records->get(i).tableOr();
    }

    std::vector<Scheduled> scheduled;
    std::vector<Value> cancels;
    std::vector<std::pair<std::string, TablePtr>> events;

private:
    // Declared after the lists, so it is destroyed before them, while the vectors its callbacks
    // push into still exist.
    std::unique_ptr<QVLocalNotificationsModule> module_;
    std::optional<std::string> savedTz_;
    bool savedDebug_ = false;
    qv::LogEventFunction previousLog_;
};

TEST_F(QVLocalNotificationsTest, EachOccurrenceIsMovedIntoTheTimeWindow) {
    struct Case {
        // `expected` counts from now: a moved notification gets its delay plus the wait until the
        // window opens.
        double now, delay, expected;
        bool rescheduled;
    };
    // In the first row 21:30 plus 6 days is again 21:30, outside the window; 2.5 hours to midnight
    // and 7 more add 9.5 hours to the 6 days. In the second, 05:40 to 07:00 is 80 minutes.
    const Case cases[] = {
        {21.5 * kHour, 6 * kDay, 6 * kDay + 9.5 * kHour, true},  // 21:30 six days on: 07:00 the day after
        {5 * kHour + 40 * 60, 0, 80 * 60, true},                 // 05:40: 07:00 the same day
        {7 * kHour, 0, 0, false},                                // 07:00 stays
        {19 * kHour + 59 * 60, 0, 0, false},                     // 19:59 stays
        {20 * kHour, 0, 11 * kHour, true},                       // 20:00: 07:00 the next day
        {12 * kHour, 25 * kDay, 25 * kDay, false},               // into the next month, inside
        {23 * kHour, 4 * kDay, 4 * kDay + 8 * kHour, true},      // 31 Dec 23:00: 07:00 on 1 Jan
    };
    for (const auto& c : cases) {
        auto& module = recorded();
        scheduled.clear();
        at(c.now);
        const auto r = module.registerNotification(Value(module.entry("BasicLocalNotification")), c.delay);
        ASSERT_TRUE(r) << c.now;
        EXPECT_TRUE(r->allScheduled) << c.now;
        EXPECT_EQ(record(r, 1)->get("secondsFromNow"), Value(c.expected)) << c.now;
        EXPECT_EQ(record(r, 1)->get("rescheduled").truthy(), c.rescheduled) << c.now;
        ASSERT_EQ(scheduled.size(), 1u);
        EXPECT_EQ(scheduled[0].first, Value(c.expected));
    }
}

TEST_F(QVLocalNotificationsTest, RepeatedOccurrencesAreScheduledAllOrNone) {
    auto& module = recorded();
    // One occurrence and 2 repeats an hour apart fall at 19:30, 20:30 and 21:30. The first is
    // inside the window; the others wait 10.5 and 9.5 hours, so both land on 07:00, 11.5 hours
    // from now, and neither is dropped as a duplicate.
    at(19.5 * kHour);
    const TablePtr entry = module.entry("BasicLocalNotification");
    auto r = module.registerNotification(Value(entry), 0, 2, kHour);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->allScheduled);
    ASSERT_EQ(scheduled.size(), 3u);
    EXPECT_EQ(scheduled[0].first, Value(0));
    EXPECT_EQ(scheduled[1].first, Value(11.5 * kHour));
    EXPECT_EQ(scheduled[2].first, Value(11.5 * kHour));
    EXPECT_EQ(scheduled[0].options, entry); // the entry itself is the scheduler's options

    scheduled.clear();
    entry->get("timeWindow").tableOr()->set("dontReschedule", true);
    r = module.registerNotification(Value(entry), 0, 2, kHour);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->allScheduled);
    EXPECT_TRUE(scheduled.empty());
    // One refused occurrence holds back the whole set, yet each still gets a record: the first is
    // marked `scheduled` although nothing reached the scheduler, and the third is still worked out
    // after the second was refused.
    ASSERT_EQ(r->records->length(), 3u);
    EXPECT_TRUE(record(r, 1)->get("scheduled").truthy());
    EXPECT_FALSE(record(r, 2)->get("scheduled").truthy());
    EXPECT_FALSE(record(r, 3)->get("scheduled").truthy());
    EXPECT_TRUE(record(r, 3)->get("rescheduled").truthy());
}

TEST_F(QVLocalNotificationsTest, InfiniteDelaysAndEntriesThatAreNoTablesScheduleNothing) {
    auto& module = recorded();
    EXPECT_FALSE(module.registerNotification(Value(module.entry("NightNotification")),
                                             std::numeric_limits<double>::infinity()));
    EXPECT_EQ(hits, std::vector<std::string>{"QVLocalNotifications tried to register notification for inf"});
    hits.clear();
    EXPECT_FALSE(module.registerNotification(Value("DoneNotification"), 60));
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(scheduled.empty());
    qv::configQV().debug = true;
    EXPECT_EQ(qvtest::assertionOf([&] { module.registerNotification(Value("DoneNotification"), 60); }),
              "Attempting to register a non-table notification.");
}

TEST_F(QVLocalNotificationsTest, ConfigurationEntriesAreNamedAndAndroidDropsTheDefaultSound) {
    auto& module = recorded();
    EXPECT_EQ(module.entry("NightNotification")->get("custom").tableOr()->get("pretty"), Value("NightNotification"));
    const TablePtr own = Table::of({{"alert", "Your oven has arrived!"}, {"sound", "default"}});
    // Registering edits the caller's table: on Android the "default" sound is erased from `own`
    // itself.
    module.registerNotification(Value(own), 600);
    EXPECT_FALSE(own->has("custom")); // only configuration entries are given one
    EXPECT_FALSE(own->has("sound"));  // the default platform is Android

    setPlatform("iphone os");
    auto& ios = recorded();
    const TablePtr night = ios.entry("NightNotification");
    ios.registerNotification(Value(night), 600);
    EXPECT_EQ(night->get("sound"), Value("default"));
}

TEST_F(QVLocalNotificationsTest, TheSwitchStopsOnlyRegisterIfEnabledAndClearBadge) {
    auto& module = recorded();
    EXPECT_TRUE(module.getEnableLocalNotifications());
    module.setEnableLocalNotifications(false);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "qv_change_local_notification");
    EXPECT_EQ(events[0].second->get("qv_local_notification"), Value(false));
    EXPECT_EQ(cancels, std::vector<Value>{Value()}); // turning off cancels everything
    // Setting the same value again logs nothing; true as the second argument logs the event even
    // without a change.
    module.setEnableLocalNotifications(false);
    EXPECT_EQ(events.size(), 1u);
    module.setEnableLocalNotifications(false, true);
    EXPECT_EQ(events.size(), 2u);

    engine::LocalNotifications::shared().setBadge(3);
    module.clearBadge();
    EXPECT_EQ(engine::LocalNotifications::shared().badge(), 3);
    // While off, registerIfEnabled still returns a result, whose records carry a `disabled` mark,
    // so a caller can tell the switch from a refused time window. registerNotification does not
    // consult the switch and schedules anyway.
    const auto off = module.registerIfEnabled(Value(module.entry("NightNotification")), 60);
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->allScheduled);
    EXPECT_TRUE(off->records->get("disabled").truthy());
    EXPECT_TRUE(scheduled.empty());
    EXPECT_TRUE(module.registerNotification(Value(module.entry("NightNotification")), 60)->allScheduled);
    EXPECT_EQ(scheduled.size(), 1u);

    // The switch is kept: the next run starts switched off.
    restart();
    EXPECT_FALSE(recorded().getEnableLocalNotifications());
    EXPECT_EQ(qv::QVSettingsFile::shared().read(qv::kQVLocalNotificationsEnabledKey), Value(false));
    recorded().setEnableLocalNotifications(true);
    EXPECT_EQ(events.back().second->get("qv_local_notification"), Value(true));
}

TEST_F(QVLocalNotificationsTest, ThePermissionProbeOnIosIsCancelledByItsIdentifier) {
    setPlatform("iphone os");
    // Pending before the module exists: were the probe cancelled with a nil id, which stands for
    // everything, this one would go too.
    engine::LocalNotifications::shared().scheduleAfter(600, Table::of({{"alert", "kept"}}));
    QVLocalNotificationsModule module; // the engine's scheduler; switched on, so it asks
    const auto pending = engine::LocalNotifications::shared().list();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].alert, "kept");

    auto& recording = recorded();
    (void)recording;
    // The probe is an empty alert 60 seconds ahead, withdrawn by the id "1" that the recorder
    // returned for it.
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].first, Value(60));
    EXPECT_EQ(scheduled[0].options->get("alert"), Value(""));
    EXPECT_EQ(cancels, std::vector<Value>{Value("1")});
}

TEST_F(QVLocalNotificationsTest, TheNativePluginServesFromAndroidApiLevel21) {
    // Fills the same list as recorded(), so in the loop below a size of 1 means that the plug-in
    // served the call, and 0 that it did not.
    auto plugin = Table::of({{"scheduleNotification", Value([this](const engine::Args& args) {
                                  scheduled.push_back({args.at(0), args.size() > 1 ? args[1].tableOr() : nullptr});
                                  return engine::Args{Value("native")};
                              })},
                             {"cancelNotification", Value([](const engine::Args&) { return engine::Args{}; })}});
    engine::plugins::registerPlugin("QVNNativeLocalNotifications", [plugin] { return Value(plugin); });
    // Android 4.4 is API level 19 and 5.0 is level 21, one on either side of the limit.
    const std::pair<std::string, bool> cases[] = {{"4.4", false}, {"5.0", true}};
    for (const auto& [version, native] : cases) {
        setPlatform("android", version);
        // The chosen back end is kept, so it must be chosen again after the platform changes and
        // before a module schedules.
        qv::QVNativeLocalNotifications::reload();
        EXPECT_EQ(qv::QVNativeLocalNotifications::isAvailable(), native) << version;
        scheduled.clear();
        engine::LocalNotifications::shared().cancelAll();
        QVLocalNotificationsModule module;
        module.registerNotification(Value(module.entry("NightNotification")), 60);
        EXPECT_EQ(scheduled.size(), native ? 1u : 0u) << version;
        EXPECT_EQ(engine::LocalNotifications::shared().list().size(), native ? 0u : 1u) << version;
    }
}


TEST_F(QVLocalNotificationsTest, OnWindowsPhoneWithoutThePluginTheBridgeSchedulesAndCancels) {
    engine::Runtime runtime; // the simulated native side listens on it
    std::vector<std::pair<std::string, TablePtr>> bridged;
    for (const char* name : {"WP8-scheduleNotification", "WP8-cancelNotification"})
        runtime.addEventListener(name, Value([&bridged, name](const engine::Args& a) {
                                     bridged.emplace_back(name, a.at(0).asTable());
                                     return engine::Args{Value("wp-1")};
                                 }));
    setPlatform("winphone");
    qv::QVNativeLocalNotifications::reload();
    EXPECT_TRUE(qv::QVNativeLocalNotifications::isAvailable());

    QVLocalNotificationsModule module;
    module.registerNotification(Value(module.entry("NightNotification")), 60);
    module.unregisterAll();
    ASSERT_EQ(bridged.size(), 2u);
    EXPECT_EQ(bridged[0].first, "WP8-scheduleNotification");
    EXPECT_EQ(bridged[0].second->get("secondsFromNow"), Value(60));
    EXPECT_EQ(bridged[0].second->get("alert"), Value("Hey!"));
    EXPECT_EQ(bridged[1].first, "WP8-cancelNotification");
    EXPECT_FALSE(bridged[1].second->has("notificationId")) << "a cancel of every notification";
    EXPECT_TRUE(engine::LocalNotifications::shared().list().empty()) << "the engine's scheduler is not used";

    // Elsewhere a missing plug-in leaves no back end.
    setPlatform("android", "5.0");
    qv::QVNativeLocalNotifications::reload();
    EXPECT_FALSE(qv::QVNativeLocalNotifications::isAvailable());
    // With no back end the call returns nil, so the caller gets no id.
    EXPECT_TRUE(qv::QVNativeLocalNotifications::scheduleNotification(Value(60), Table::make()).isNil());
}

} // namespace
