/*
 * Drives the older analytics facade over a substitute plug-in and reads back the calls that reach
 * it. The facade sets up its backend when shared() first makes it, so tests put store flags,
 * configuration or device in place first and use resetShared() to get a new one. Clearing the
 * recorded calls then separates the initialisation from what a test provokes. Hits, logged events
 * and unhandled errors all arrive as logEvent calls, except where a debug build, the simulator or
 * Windows Phone keeps them from the plug-in.
 */
#include "qvlibrary/old/QVAnalytics-v1.hpp"

#include "engine/services/Device.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVMain.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/qvlibrary/AnalyticsFixture.hpp"
#include "tests/qvlibrary/LogCapture.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVAnalyticsv1;

namespace {

class QVAnalyticsv1Test : public qvtest::AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        // The facade outlives a single test; one left over would already have been initialised
        // with other settings.
        QVAnalyticsv1::resetShared();
        setConfig("QVAnalyticsConfig", [] {
            return Table::of({{"android", "key-google"}, {"iOS", "key-apple"}, {"amazon", "key-amazon"}});
        });
    }
    void TearDown() override {
        QVAnalyticsv1::resetShared();
        // One test loads the facade by its module name, so the loaded module is forgotten along
        // with the shared object.
        qv::unrequire(qv::kQVAnalyticsv1ModuleName);
        AnalyticsFixture::TearDown();
    }
    // Gives the calls as text, such as "init(key-apple)" or "logEvent(Shop-Buy)".
    static std::vector<std::string> libraryCalls() { return callsOf(qv::kEngineAnalyticsPluginName); }
    // Changes only the platform and simulator fields of the present settings. The devices module
    // is reloaded afterwards so that it sees them.
    static void actAs(const std::string& platformName, bool simulator = false) {
        engine::device::DeviceSettings s = engine::device::settings();
        s.platform = platformName;
        s.simulator = simulator;
        engine::device::configure(s);
        qv::QVDevices::reload();
    }
};

TEST_F(QVAnalyticsv1Test, AnEventHitFoldsItsPartsIntoOneEventName) {
    struct Case {
        Value label, value;
        const char* name;
    };
    // A nil or false part is left out together with its dash, but an empty string and a zero count
    // as present: the label "" with the value 2 gives "Shop-Buy--2".
    const Case cases[] = {
        {Value("Pack1"), Value(2), "Shop-Buy-Pack1-2"},
        {Value("Pack1"), Value(), "Shop-Buy-Pack1"},
        {Value(), Value(2), "Shop-Buy-2"},
        {Value(), Value(), "Shop-Buy"},
        {Value(""), Value(2), "Shop-Buy--2"},
        {Value("Pack1"), Value(0), "Shop-Buy-Pack1-0"},
        {Value(false), Value(false), "Shop-Buy"},
    };
    QVAnalyticsv1& facade = QVAnalyticsv1::shared();
    for (const auto& c : cases) {
        // On the first turn this also discards what making the facade recorded, so each case finds
        // exactly one call.
        qv::QVAnalyticsPluginSubstitutes::clearCalls();
        facade.sendEventHit(Value("Shop"), Value("Buy"), c.label, c.value);
        EXPECT_EQ(libraryCalls(), std::vector<std::string>{std::string("logEvent(") + c.name + ")"}) << c.name;
    }
    qv::QVAnalyticsPluginSubstitutes::clearCalls();
    facade.sendSocialHit(Value("Twitter"), Value("QV-Send Tweet"), Value());
    EXPECT_EQ(libraryCalls(), std::vector<std::string>{"logEvent(Twitter-QV-Send Tweet)"});
}

TEST_F(QVAnalyticsv1Test, TheBackendIsInitialisedWithTheKeyOfTheFirstFlaggedStore) {
    struct Case {
        qv::StoreFlags flags;
        std::vector<std::string> calls;
    };
    qv::StoreFlags google, apple, amazon, microsoft, googleAndAmazon;
    google.google = true;
    apple.apple = true;
    amazon.amazon = true;
    microsoft.microsoft = true;
    // Two flags at once show which store is asked first: google wins over amazon.
    googleAndAmazon.google = googleAndAmazon.amazon = true;
    const Case cases[] = {
        {google, {"init(key-google)"}},
        {apple, {"init(key-apple)"}},
        {amazon, {"init(key-amazon)"}},
        {googleAndAmazon, {"init(key-google)"}},
        {microsoft, {}},
    };
    for (const auto& c : cases) {
        QVAnalyticsv1::resetShared();
        qv::QVAnalyticsPluginSubstitutes::clearCalls();
        // The flags are set before shared(), since the key is chosen while the facade is being
        // made.
        qv::QVStore() = c.flags;
        QVAnalyticsv1::shared();
        EXPECT_EQ(libraryCalls(), c.calls);
    }
    // No key for the store: initialised with nothing.
    removeConfig("QVAnalyticsConfig");
    QVAnalyticsv1::resetShared();
    qv::QVAnalyticsPluginSubstitutes::clearCalls();
    qv::QVStore() = google;
    QVAnalyticsv1::shared();
    EXPECT_EQ(libraryCalls(), std::vector<std::string>{"init(nil)"});
}

TEST_F(QVAnalyticsv1Test, LoadingByItsVersionedNamePublishesTheWrappedBackend) {
    qvtest::LogCapture log;
    qv::QVMain::registerModules();
    const TablePtr module = qv::require("qvlibrary.QVAnalytics-v1").tableOr();
    ASSERT_TRUE(module);
    EXPECT_TRUE(log.contains("Using old analytics !!!"));
    module->get("sendEventHit").call({Value("Shop"), Value("Buy"), Value("Pack1"), Value(2)});
    const TablePtr global = qv::getGlobal("analytics").tableOr();
    ASSERT_TRUE(global);
    global->get("logEvent").call({Value("custom"), Value(Table::of({{"level", 3}}))});
    const auto calls = libraryCalls();
    // The first call comes from loading the module and is only counted here; the hit and the
    // custom event follow in order.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1], "logEvent(Shop-Buy-Pack1-2)");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the text that follows for the table is not compared.
    EXPECT_EQ(calls[2].rfind("logEvent(custom|table", 0), 0u);
}

TEST_F(QVAnalyticsv1Test, UnhandledErrorsAreLoggedAsEngineErrors) {
    // Called for its side effect: once made, the facade receives the runtime's unhandledError
    // events.
    QVAnalyticsv1::shared();
    qv::QVAnalyticsPluginSubstitutes::clearCalls();
    qv::dispatchRuntimeEvent(Table::of(
        {{"name", "unhandledError"}, {"errorMessage", "attempt to index nil"}, {"stackTrace", "at main"}}));
    const auto calls = qv::QVAnalyticsPluginSubstitutes::callsOf(qv::kEngineAnalyticsPluginName);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args.at(0), Value("engineError"));
    const TablePtr params = calls[0].args.at(1).tableOr();
    ASSERT_TRUE(params);
    EXPECT_EQ(params->get("error"), Value("attempt to index nil"));
    EXPECT_EQ(params->get("stackTrace"), Value("at main"));
}

TEST_F(QVAnalyticsv1Test, AFailedLogIsReportedOnceAndAFailedReportIsDropped) {
    std::vector<std::string> seen;
    bool reportFails = false;
    // This plug-in takes the substitute's place and throws for every event but analyticsError, and
    // for that one too once reportFails is set. Names are noted before the throw, so the list
    // shows attempts and not successes.
    engine::plugins::registerPlugin(qv::kEngineAnalyticsPluginName, [&] {
        return Value(Table::of({{"init", Value([](const Args&) { return Args{}; })},
                                {"logEvent", Value([&](const Args& args) -> Args {
                                     const std::string name = args.at(0).toString();
                                     seen.push_back(name);
                                     if (name != "analyticsError" || reportFails) throw std::runtime_error("down");
                                     seen.push_back("event=" + args.at(1).tableOr()->get("event").toString());
                                     return {};
                                 })}}));
    });
    // Made after the plug-in is registered, so that the facade finds the throwing one.
    QVAnalyticsv1& facade = QVAnalyticsv1::shared();
    facade.logEvent("levelUp");
    // The failed levelUp leads to one analyticsError, whose event parameter names what was lost.
    EXPECT_EQ(seen, (std::vector<std::string>{"levelUp", "analyticsError", "event=levelUp"}));
    seen.clear();
    reportFails = true;
    EXPECT_NO_THROW(facade.logEvent("levelUp"));
    // Now the report throws as well: the list ends after two attempts, with no report about the
    // report, and the caller sees no exception.
    EXPECT_EQ(seen, (std::vector<std::string>{"levelUp", "analyticsError"}));
}

TEST_F(QVAnalyticsv1Test, ADebugBuildPrintsEventsWithSecretsHiddenAndSendsNothing) {
    qv::configQV().debug = true;
    qvtest::LogCapture log;
    QVAnalyticsv1& facade = QVAnalyticsv1::shared();
    qv::QVAnalyticsPluginSubstitutes::clearCalls();
    qv::dispatchRuntimeEvent(
        Table::of({{"name", "unhandledError"}, {"errorMessage", "boom"}, {"stackTrace", "at main"}}));
    // The secrets arrive in two ways, under a key of their own and inside a URL. Both values begin
    // with "tok-", so one search per line covers them.
    facade.logEvent("shared", Table::of({{"access_token", "tok-123"}, {"url", "x?oauth_token=tok-456&a=1"}}));
    EXPECT_TRUE(libraryCalls().empty());
    EXPECT_TRUE(log.contains("engineError"));
    // Finding no secret would prove little if no parameters were printed; the "boom" of the error
    // must therefore turn up in some line.
    bool dumpedError = false;
    for (const auto& line : log.lines) {
        EXPECT_EQ(line.find("tok-"), std::string::npos) << line;
        if (line.find("boom") != std::string::npos) dumpedError = true;
    }
    EXPECT_TRUE(dumpedError);
}

TEST_F(QVAnalyticsv1Test, TheSimulatorAndWindowsPhoneSendEverythingToTheSubstitute) {
    // Each pair meets just one of the two conditions: a simulator that is not Windows Phone, and a
    // Windows Phone that is not a simulator.
    for (auto [name, simulator] : {std::pair{"android", true}, std::pair{"winphone", false}}) {
        actAs(name, simulator);
        // A new facade is needed after the device changes, as an existing one would keep the
        // backend it was made with.
        QVAnalyticsv1::resetShared();
        qv::QVAnalyticsPluginSubstitutes::clearCalls();
        QVAnalyticsv1::shared().sendEventHit(Value("Shop"), Value("Buy"), Value(), Value());
        EXPECT_TRUE(libraryCalls().empty()) << name;
    }
}

} // namespace
