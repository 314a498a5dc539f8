/*
 * Follows analytics hits from the facade to the tracker plug-in, the event modules and the crash
 * reporter, whose calls are recorded for inspection. A test prepares the configuration, stored
 * settings and server answer, calls load(), and lets the download finish with settle(). The
 * downloaded sample rates decide whether this install collects hits; until then hits wait in a
 * queue, which initCollectingHits() can also resolve from the stored decision. The facade is a
 * shared instance, so a test that wants a second start calls resetShared() before loading again.
 */
#include "qvlibrary/QVAnalytics.hpp"

#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVNatives/QVGoogleAnalytics.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVWPWrappers/QVGAWrapper.hpp"
#include "tests/qvlibrary/AnalyticsFixture.hpp"

#include <cctype>
#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVAnalytics;
using Strings = std::vector<std::string>;

namespace {

/// An event back-end that keeps what it is given.
class RecordingModule : public qv::AnalyticsModule {
public:
    explicit RecordingModule(std::string name) : name_(std::move(name)) {}
    std::string name() const override { return name_; }
    void track(const std::string& eventName, const TablePtr& parameters) override {
        events.push_back(eventName);
        // Kept in step with events, so the same index in both lists belongs to one call.
        parameterRecords.push_back(parameters);
    }
    void logPurchase(const std::string& productId, double, const std::string&, const TablePtr&) override {
        purchases.push_back(productId);
    }
    Strings events, purchases;
    std::vector<TablePtr> parameterRecords;

private:
    std::string name_;
};

class QVAnalyticsTest : public qvtest::AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        // Runs before load(), which uses the configuration. Tests that need another address
        // configure again before they load.
        configure(configUrl());
    }
    Value setting(const std::string& key) { return qv::QVSettings().read(key); }
    // Writes the decision an earlier run would have left behind, so it has to be called before
    // load() or initCollectingHits() makes use of it.
    void storeScriptDecision(double rate, bool collecting) {
        qv::QVSettings().write(qv::kScriptSampleRateKey, Value(Table::of({{"rate", rate}, {"collecting", collecting}})));
    }
};

TEST_F(QVAnalyticsTest, HitsBeforeTheDecisionWaitAndReachTheTrackerInOrder) {
    // A rate of 100 takes chance out of the draw: a fraction is compared with rate / 100, here 1,
    // so the install collects.
    serve(R"({"sampleRate":100,"scriptSampleRate":100})");
    QVAnalytics& analytics = load();
    analytics.sendEventHit("Game Start", "Tap", "Play", 1);
    analytics.sendSocialHit("Facebook", "Share", "Pottlebrook");
    analytics.sendEventHit("End Game", "Win");
    EXPECT_TRUE(trackerEventHits().empty());
    EXPECT_EQ(analytics.pendingHitCount(), 3u);

    settle();
    EXPECT_EQ(analytics.collecting(), std::optional<bool>(true));
    // The social hit arrives as an event in the category "QV-Social", in its place between the
    // other two and without its third argument. Arguments left out show as nil.
    EXPECT_EQ(trackerEventHits(), (Strings{"sendEventHit(Game Start|Tap|Play|1)", "sendEventHit(QV-Social|Facebook|Share|nil)",
                                           "sendEventHit(End Game|Win|nil|nil)"}));
    // The rate is stored beside the decision, so that a later start can tell whether the rate has
    // changed and a new draw is due.
    const TablePtr script = setting(qv::kScriptSampleRateKey).tableOr();
    ASSERT_TRUE(script);
    EXPECT_EQ(script->get("rate"), Value(100));
    EXPECT_EQ(script->get("collecting"), Value(true));
    EXPECT_EQ(setting(qv::kNativeSampleRateKey), Value(100));

    // The tracker was started with the store's id, then given the native rate.
    const Strings calls = trackerCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "newTracker(UA-40517293-12)");
    EXPECT_EQ(calls[1], "setSampleRate(100)");
    // On Android the engine's analytics library is started with the store's key.
    EXPECT_EQ(callsOf(qv::kEngineAnalyticsPluginName), Strings{"init(HJT5QXWB8LRZ2MC7PDKN)"});
    // The library's own hit function reaches the facade.
    qv::sendEventHit("QV-Audio", "Music", "On");
    EXPECT_EQ(trackerEventHits().back(), "sendEventHit(QV-Audio|Music|On|nil)");
}

TEST_F(QVAnalyticsTest, AnInstallKeepsItsDecisionWhileTheRateStaysTheSame) {
    // The stored rate equals the served one, so the stored "no" stands without a draw. The waiting
    // hit is then dropped instead of sent, and the later one is not queued either.
    storeScriptDecision(10, false);
    serve(R"({"scriptSampleRate":10})");
    QVAnalytics& analytics = load();
    analytics.sendEventHit("InGame", "Level");
    settle();
    analytics.sendEventHit("InGame", "Level 2");
    EXPECT_EQ(analytics.collecting(), std::optional<bool>(false));
    EXPECT_TRUE(trackerEventHits().empty());
    EXPECT_EQ(analytics.pendingHitCount(), 0u);

    // A changed rate draws again with the shared generator.
    qv::seedSharedRandom(99);
    const bool expected = qv::randomFraction() <= 0.2;
    qv::seedSharedRandom(99);
    serve(R"({"scriptSampleRate":20})");
    // Drops the instance that has already decided; the new one has the stored rate of 10 to
    // compare with the served 20.
    QVAnalytics::resetShared();
    load();
    settle();
    const TablePtr script = setting(qv::kScriptSampleRateKey).tableOr();
    ASSERT_TRUE(script);
    EXPECT_EQ(script->get("rate"), Value(20));
    EXPECT_EQ(script->get("collecting"), Value(expected));
    EXPECT_EQ(QVAnalytics::shared().collecting(), std::optional<bool>(expected));
}

TEST_F(QVAnalyticsTest, RatesOutsideTheRangeChangeNothingAndSendOneErrorHit) {
    // The bodies cover a rate above 100, text in place of a number, a negative rate for one
    // platform and a boolean for another.
    for (const std::string body : {R"({"sampleRate":150})", R"({"scriptSampleRate":"abc"})",
                                   R"({"nativeSampleRate":{"android":-1}})", R"({"scriptSampleRate":{"iOS":true}})"}) {
        SCOPED_TRACE(body);
        // Clears the reports of the previous body, so that the count of one below belongs to this
        // body alone.
        qv::QVAnalyticsPluginSubstitutes::clearCalls();
        // The stored rates of 40 and 30 appear in none of the bodies, so finding them afterwards
        // shows that nothing was overwritten.
        qv::QVSettings().write(qv::kNativeSampleRateKey, 40);
        storeScriptDecision(30, true);
        serve(body);
        QVAnalytics::resetShared();
        load();
        settle();
        EXPECT_EQ(setting(qv::kNativeSampleRateKey), Value(40));
        EXPECT_EQ(setting(qv::kScriptSampleRateKey)["rate"], Value(30));
        EXPECT_EQ(crashReports().size(), 1u);
        // A rejected rate also leaves the instance undecided; it does not fall back on the stored
        // decision by itself.
        EXPECT_FALSE(QVAnalytics::shared().collecting().has_value());
    }
}

TEST_F(QVAnalyticsTest, AFailedOrUndecodableDownloadKeepsTheStoredDecisions) {
    struct Case {
        int status;
        std::string body;
        bool printed;
    };
    // The first body is valid JSON, so its status of 500 alone makes it a failure. An empty body
    // with status 200 counts as a failed download too, while text that cannot be decoded is passed
    // over without the printed message.
    for (const Case& c : {Case{500, R"({"sampleRate":5})", true}, Case{200, "", true}, Case{200, "{not json", false}}) {
        SCOPED_TRACE(c.body);
        log.lines.clear();
        qv::QVAnalyticsPluginSubstitutes::clearCalls();
        storeScriptDecision(30, false);
        serve(c.body, c.status);
        QVAnalytics::resetShared();
        QVAnalytics& analytics = load();
        settle();
        EXPECT_EQ(log.contains("QVAnalytics :: Error ::  Download of analytics information failed"), c.printed);
        // Unlike a rate outside the range, a failed download sends no error hit.
        EXPECT_TRUE(crashReports().empty());
        // Settles the question by hand, and the stored "no" is what it finds.
        analytics.initCollectingHits();
        EXPECT_EQ(analytics.collecting(), std::optional<bool>(false));
        EXPECT_EQ(setting(qv::kScriptSampleRateKey)["rate"], Value(30));
    }
}

TEST_F(QVAnalyticsTest, PlainHttpIsFetchedOnlyFromALoopbackHost) {
    configure("http://analytics.example.com/json/pottlebrook.json");
    EXPECT_FALSE(load().downloadStarted());
    // The shared instance has already turned down the first address, so a new one is needed to
    // read the second.
    QVAnalytics::resetShared();
    configure(configUrl());
    serve("{}");
    EXPECT_TRUE(load().downloadStarted());
    settle();
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(QVAnalyticsTest, WithoutTheConfigurationNoTrackerIsStartedAndNothingIsFetched) {
    removeConfig("QVAnalyticsConfig");
    QVAnalytics& analytics = load();
    EXPECT_TRUE(log.contains("QVAnalytics:: WARNING :: Analytics configuration not found"));
    EXPECT_FALSE(analytics.downloadStarted());
    EXPECT_TRUE(trackerCalls().empty());
    // Hits still work once settled: no stored decision collects.
    analytics.initCollectingHits();
    // No tracker was started in load(), yet the hit still reaches the plug-in once collecting has
    // been settled.
    analytics.sendEventHit("InGame", "Tap");
    EXPECT_EQ(trackerEventHits(), Strings{"sendEventHit(InGame|Tap|nil|nil)"});
}

TEST_F(QVAnalyticsTest, AQueuedViewHitReplaysTheScreenItWasMadeOn) {
    QVAnalytics& analytics = load();
    auto module = std::make_shared<RecordingModule>("omniata");
    analytics.addModule(module);
    analytics.setScreenName("A");
    analytics.setScreenName("B");
    // Removes the calls made while loading, so that the list below holds the replay alone.
    qv::QVAnalyticsPluginSubstitutes::clearCalls();
    analytics.initCollectingHits();
    // By the time of the replay the current screen is B, so the name has to be set again before
    // each view hit; otherwise the first hit would be counted for the wrong screen.
    EXPECT_EQ(trackerCalls(), (Strings{"setScreenName(A)", "sendViewHit()", "setScreenName(B)", "sendViewHit()"}));
    // Modules do not wait for the decision: they receive two events when the names are set and two
    // more in the replay. Index 2 is therefore the first replayed one, for screen A.
    EXPECT_EQ(module->events, (Strings{"screen", "screen", "screen", "screen"}));
    EXPECT_EQ(module->parameterRecords[2]->get("screen_name"), Value("A"));
}

TEST_F(QVAnalyticsTest, ScreenNameStackAndGameLevels) {
    QVAnalytics& analytics = load();
    analytics.initCollectingHits();
    analytics.pushScreenName("Lobby");
    analytics.pushScreenName("Shop");
    analytics.pushScreenName("Popup");
    analytics.popScreenName("Shop"); // below the top: removed without a screen change
    EXPECT_EQ(analytics.currentScreenName(), Value("Popup"));
    // Shop has already left the stack, so removing Popup from the top uncovers Lobby.
    analytics.popScreenName("Popup");
    EXPECT_EQ(analytics.currentScreenName(), Value("Lobby"));
    analytics.popScreenName("Lobby"); // the only one: the name stays
    EXPECT_TRUE(analytics.screenNameStack().empty());
    EXPECT_EQ(analytics.currentScreenName(), Value("Lobby"));
    analytics.popScreenName("Nowhere");
    EXPECT_TRUE(log.contains("WARNING : QVAnalytics : popScreenName - could not find stacked screenName Nowhere."));

    // Two arguments are the pack and the level; a single argument is the level, and the pack part
    // is then left out of the name.
    analytics.setGameLevel(2, 7);
    EXPECT_EQ(analytics.currentScreenName(), Value("GameLevel-Pack2-Level7"));
    analytics.setGameLevel(5);
    EXPECT_EQ(analytics.currentScreenName(), Value("GameLevel-Level5"));
}

TEST_F(QVAnalyticsTest, SegmentedValuesAreLabelledByTheirSegment) {
    // The first argument is both the first bound and the step, so 10 and 30 give 10, 20, 30. A
    // start above the end gives no bounds, and zero is refused, since such steps would never reach
    // the end.
    const std::vector<double> bounds = QVAnalytics::buildSegments(10, 30);
    EXPECT_EQ(bounds, (std::vector<double>{10, 20, 30}));
    EXPECT_TRUE(QVAnalytics::buildSegments(40, 30).empty());
    EXPECT_EQ(QVAnalytics::buildSegments(2.5, 5), (std::vector<double>{2.5, 5}));
    EXPECT_THROW(QVAnalytics::buildSegments(0, 30), qv::AssertionError);

    // A segment includes its lower bound and excludes its upper one: 10 falls in "10~20", while
    // 30, being the last bound, already falls in ">30".
    const std::vector<std::pair<double, std::string>> cases = {
        {5, "<10"}, {10, "10~20"}, {29.5, "20~30"}, {30, ">30"}, {45, ">30"}};
    QVAnalytics& analytics = load();
    analytics.initCollectingHits();
    for (const auto& [value, label] : cases) {
        SCOPED_TRACE(value);
        analytics.sendSegmentedValueHit("InGame", "Score", bounds, value);
        EXPECT_EQ(trackerEventHits().back(), "sendEventHit(InGame|Score|" + label + "|" + engine::formatNumber(value) + ")");
    }
    EXPECT_EQ(QVAnalytics::segmentLabel({2.5, 5}, 3), "2.5~5");
}

TEST_F(QVAnalyticsTest, EventsReachTheModulesAndABackendNameSelectsThem) {
    QVAnalytics& analytics = load();
    auto omniata = std::make_shared<RecordingModule>("omniata");
    auto appEvents = std::make_shared<RecordingModule>("facebook_appevents");
    analytics.addModule(omniata);
    analytics.addModule(appEvents);
    // Without a back-end name the event goes to both modules. "omniata" selects one of them, and
    // "gtm" matches neither, so that event is in no list below.
    analytics.logEvent("qv_remote_config", Table::make());
    analytics.logEvent("om_load", Table::make(), std::string("omniata"));
    analytics.logEvent("gtm_only", Table::make(), std::string("gtm"));
    analytics.logPurchase("kProductCoinPack1", 0.99, "USD", Table::make());
    EXPECT_EQ(omniata->events, (Strings{"qv_remote_config", "om_load"}));
    EXPECT_EQ(appEvents->events, Strings{"qv_remote_config"});
    EXPECT_EQ(appEvents->purchases, Strings{"kProductCoinPack1"});
    // Purchase hits are never queued.
    analytics.sendPurchaseHit("kProductCoinPack1", 0.99, "USD");
    // No decision has been made in this test, and the hit still arrives at once.
    EXPECT_EQ(trackerCalls().back(), "sendPurchaseHit(kProductCoinPack1|0.99|USD)");
}

TEST_F(QVAnalyticsTest, ALocalNotificationOpenedSoonAfterSuspendIsReported) {
    QVAnalytics& analytics = load();
    auto module = std::make_shared<RecordingModule>("omniata");
    analytics.addModule(module);
    analytics.initCollectingHits();
    runtime->injectSystem("applicationSuspend");
    EXPECT_EQ(setting(qv::kLastClosedAppTimeKey), Value(kNow));
    // One hour after the suspend is less than a full day, which gives "Days Away: 00" in the label
    // below.
    engine::wallclock::setOverride(kNow + 3600);

    runtime->dispatchEvent(engine::makeEvent(
        "notification",
        {{"type", "local"}, {"custom", Value(Table::of({{"pretty", "BasicLocalNotification"}}))}}));
    ASSERT_EQ(module->events, Strings{"qv_notifications_clicked"});
    const TablePtr parameters = module->parameterRecords[0];
    EXPECT_EQ(parameters->get("is_local"), Value(1));
    EXPECT_EQ(parameters->get("notification_type"), Value("BasicLocalNotification"));
    // rfind with position 0 tests for a prefix: the id begins with the present time and a dash,
    // and the rest is left unchecked.
    EXPECT_EQ(parameters->get("notification_id").asString().rfind(engine::formatNumber(kNow + 3600) + "-", 0), 0u);
    EXPECT_EQ(trackerEventHits().back(),
              "sendEventHit(QV-Notifications|Opened app via : BasicLocalNotification|Days Away: 00|nil)");

    // Opening the app clears the close time 100 ms later; a remote one without it has no label.
    runtime->injectSystem("applicationOpen");
    // Moves 120 ms on, past the 100 ms delay; the remote notification that follows therefore finds
    // no close time.
    runtime->advance(120);
    EXPECT_TRUE(setting(qv::kLastClosedAppTimeKey).isNil());
    runtime->dispatchEvent(engine::makeEvent("notification", {{"type", "remote"}}));
    EXPECT_EQ(trackerEventHits().back(), "sendEventHit(QV-Notifications|Opened app via : Push Notification|nil|nil)");
    EXPECT_EQ(module->parameterRecords.back()->get("is_local"), Value(0));
}

TEST_F(QVAnalyticsTest, TheLaunchingAppsNameIsCleanText) {
    // The name is inserted as raw JSON, so callers supply their own quotes and can also pass a
    // value that is not a string, such as 42.
    auto url = [](const std::string& name) {
        std::string json = R"({"contents":{"data":{"appName":)" + name + R"(}},"__hash":"x"})";
        std::string encoded;
        const char* hex = "0123456789ABCDEF";
        // The unsigned type keeps c >> 4 between 0 and 15 for bytes above 127 too, as the index
        // into hex requires. For example '{' is 0x7B and becomes "%7B".
        for (unsigned char c : json) {
            if (std::isalnum(c) || c == '_') encoded.push_back(static_cast<char>(c));
            else encoded += std::string("%") + hex[c >> 4] + hex[c & 15];
        }
        return "qvpottlebrook://qvapps/data;" + encoded;
    };
    // The raw string keeps the backslashes, so the escapes become a line feed and a control
    // character when the JSON is decoded, and both are then removed from the name.
    EXPECT_EQ(QVAnalytics::launchingAppName(url(R"("Bakery\nRush\u0007")")), std::optional<std::string>("BakeryRush"));
    // A name of 150 characters is cut to 100.
    EXPECT_EQ(QVAnalytics::launchingAppName(url('"' + std::string(150, 'a') + '"'))->size(), 100u);
    EXPECT_EQ(QVAnalytics::launchingAppName(url("42")), std::optional<std::string>("Unknown"));
    EXPECT_EQ(QVAnalytics::launchingAppName("qvpottlebrook://qvapps/data;%7Bbroken"), std::optional<std::string>("Unknown"));
    // With no data after the path there is no launching app at all, which differs from data that
    // is present but unusable and gives "Unknown".
    EXPECT_FALSE(QVAnalytics::launchingAppName("qvpottlebrook://qvapps/data").has_value());

    QVAnalytics& analytics = load();
    analytics.initCollectingHits();
    auto open = engine::makeEvent("system", {{"type", "applicationOpen"}, {"url", url(R"("Soup Shop")")}});
    runtime->dispatchEvent(open);
    EXPECT_EQ(trackerEventHits().back(), "sendEventHit(QV-Cross Promotion|Opened app via : Soup Shop|nil|nil)");
}

TEST_F(QVAnalyticsTest, ErrorHitsGoToTheCrashReporterAndThroughTheGlobalHook) {
    // Emptied first, so that the hook used further down must have been installed by load();
    // resetShared() takes it away again.
    qv::setGlobal(qv::kQVSendErrorHit, Value());
    QVAnalytics& analytics = load();
    analytics.sendErrorHit("QVTableToFile: File 'x' is not a JSON file.");
    qv::sendErrorHit("from a module", "stack traceback:\n\tgame/a:1: in main chunk");
    // The stack trace passed with the second error is not part of the reported text.
    EXPECT_EQ(crashReports(), (Strings{"QVTableToFile: File 'x' is not a JSON file.", "from a module"}));
    QVAnalytics::resetShared();
    EXPECT_TRUE(qv::getGlobal(qv::kQVSendErrorHit).isNil());
}

TEST_F(QVAnalyticsTest, DebugBuildsPrintTheTrackerCallsAndAlwaysCollect) {
    qv::configQV().debug = true;
    // The stored decision says no, so collecting further down is due to the debug flag, which must
    // be set before load().
    storeScriptDecision(10, false);
    QVAnalytics& analytics = load();
    analytics.initCollectingHits();
    EXPECT_EQ(analytics.collecting(), std::optional<bool>(true));
    analytics.sendEventHit("InGame", "Tap", "Soup", 3);
    EXPECT_EQ(analytics.isDryRunEnabled(), Value(true));
    EXPECT_TRUE(log.contains("QVAnalytics :: debug :: Creating new tracker with id: ***"));
    EXPECT_TRUE(log.contains("QVAnalytics :: debug :: Sending event hit - InGame Tap Soup 3"));
    EXPECT_TRUE(log.contains("QVAnalytics :: debug :: Is dry run enabled ? yes"));
    // In a debug build the calls are printed in place of being passed to the plug-in, and the
    // tracker id is masked in the log.
    EXPECT_TRUE(trackerCalls().empty());
    EXPECT_THROW(analytics.setLocalDispatchPeriod("soon"), qv::AssertionError);
}

TEST_F(QVAnalyticsTest, TheWindowsPhoneStoreTracksThroughItsOwnTracker) {
    // The fixture has already selected a store, so the flags are emptied before this one is set,
    // and the selector is reloaded before load() picks a tracker.
    qv::QVStore() = qv::StoreFlags{};
    qv::QVStore().microsoft = true;
    qv::QVConfigSelectorByStore::reload();
    serve(R"({"sampleRate":100})");
    QVAnalytics& analytics = load();
    settle();
    EXPECT_NE(dynamic_cast<qv::QVGAWrapper*>(&analytics.tracker()), nullptr);
    analytics.sendEventHit("InGame", "Tap");
    const auto client = callsOf(qv::kAnalyticsClientPackageName);
    ASSERT_FALSE(client.empty());
    EXPECT_EQ(client.front().rfind("start(", 0), 0u);
    EXPECT_EQ(client.back(), "eventHit(InGame|Tap|nil|nil)");
    // The tracker plug-in used by the other tests stays untouched, so the hit is not counted
    // twice.
    EXPECT_TRUE(trackerCalls().empty());
}

TEST_F(QVAnalyticsTest, WithoutTheTrackerPluginTheAdapterDoesNothing) {
    // The plug-ins must be gone before make(), which looks for the native one and logs that it is
    // missing. The adapter it returns can still be called: hits are ignored and queries answer
    // nil.
    engine::plugins::clear();
    auto tracker = qv::QVGoogleAnalytics::make();
    EXPECT_TRUE(log.contains("Native build: QVNGoogleAnalytics missing."));
    tracker->sendEventHit("a", "b", Value(), Value());
    EXPECT_TRUE(tracker->isDryRunEnabled().isNil());
}

} // namespace
