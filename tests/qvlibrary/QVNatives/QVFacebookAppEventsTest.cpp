/*
 * Checks how analytics events, purchases and deferred links reach the Facebook app events plug-in.
 * Events go in through the shared QVFacebookAppEvents object or through QVAnalytics, and come out
 * as recorded calls whose parameters are JSON text. Start-up itself records calls, so the tests
 * clear the record before the part they compare.
 */
#include "qvlibrary/QVNatives/QVFacebookAppEvents.hpp"

#include "qvlibrary/QVOmniata.hpp"
#include "tests/qvlibrary/AnalyticsFixture.hpp"
#include "tests/qvlibrary/AssertionText.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::Value;
using qv::QVFacebookAppEvents;
using Strings = std::vector<std::string>;

namespace {

class QVFacebookAppEventsTest : public qvtest::AnalyticsFixture {
protected:
    QVFacebookAppEvents& appEvents() {
        load();
        return *QVFacebookAppEvents::shared();
    }
    static Strings pluginCalls() { return callsOf(qv::kAppEventsPluginName); }
};

TEST_F(QVFacebookAppEventsTest, TheDeferredLinkQueryIsLoggedAsAttributionPairs) {
    appEvents();
    EXPECT_EQ(functionsOf(qv::kAppEventsPluginName), (Strings{"init", "fetchDeferredAppLink"}));
    qv::QVAnalyticsPluginSubstitutes::clearCalls();

    // The link arrives after start-up through the callback given to fetchDeferredAppLink. Its
    // query becomes the parameters of one qv_attribution event; c has no equals sign and is left
    // out, while b is kept with an empty value.
    ASSERT_TRUE(qv::QVBackEndPluginSubstitutes::deliverDeferredAppLink(Value(Table::of({{"query", "a=1&b=&c"}}))));
    EXPECT_EQ(pluginCalls(), Strings{R"(track(qv_attribution|{"a":"1","b":""}))"});

    // No query, or no link: nothing is logged.
    qv::QVAnalyticsPluginSubstitutes::clearCalls();
    qv::QVBackEndPluginSubstitutes::deliverDeferredAppLink(Value(Table::of({{"url", "pottlebrook://open"}})));
    qv::QVBackEndPluginSubstitutes::deliverDeferredAppLink(Value());
    EXPECT_TRUE(pluginCalls().empty());
}

TEST_F(QVFacebookAppEventsTest, AQueryIsSplitIntoPairsWithoutUnescaping) {
    struct Case {
        const char* query;
        const char* pairs;
    };
    // Pieces are split at each ampersand and then at their first equals sign, so x=1=2 gives the
    // value 1=2. Empty pieces, pieces without an equals sign and pieces without a key are dropped.
    // A repeated key keeps its last value, and %20 and + stay as written.
    const Case cases[] = {
        {"a=1&b=&c", R"({"a":"1","b":""})"},
        {"&&x=1=2&&", R"({"x":"1=2"})"},
        {"k=first&k=second", R"({"k":"second"})"},
        {"=v&noequals&s=%20+", R"({"s":"%20+"})"},
        {"", "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(qv::encodeEventParameters(QVFacebookAppEvents::parseQuery(c.query), false), c.pairs);
    }
}

TEST_F(QVFacebookAppEventsTest, EventsCarryTheirParametersAsJsonAndDebugBuildsSendNoEvents) {
    QVFacebookAppEvents& events = appEvents();
    qv::QVAnalyticsPluginSubstitutes::clearCalls();
    // Missing parameters are sent as an empty JSON object, not left out.
    events.track("qv_level_end", nullptr);
    events.track("qv_level_end", Table::of({{"stars", 3}}));
    // The extra parameters do not reach the plug-in: the recorded call holds the id, the price and
    // the currency.
    events.logPurchase("com.example.pack1", 0.99, "EUR", Table::of({{"ignored", true}}));
    EXPECT_EQ(pluginCalls(), (Strings{"track(qv_level_end|{})", R"(track(qv_level_end|{"stars":3}))",
                                      "logPurchase(com.example.pack1|0.99|EUR)"}));
    // Parameters must be flat; a nested table stops the call with an assertion.
    EXPECT_EQ(qvtest::assertionOf([&] { events.track("qv_bad", Table::of({{"list", Value(Table::make())}})); }),
              "parameters contents must be {number,string,boolean}, not table");

    qv::QVAnalyticsPluginSubstitutes::clearCalls();
    // The debug flag holds back events but not purchases, so one call of the two is recorded.
    qv::configQV().debug = true;
    events.track("qv_level_end", Table::of({{"stars", 3}}));
    events.logPurchase("com.example.pack1", 0.99, "EUR", nullptr);
    EXPECT_EQ(pluginCalls(), Strings{"logPurchase(com.example.pack1|0.99|EUR)"});
}

// The same event is logged twice, with and without a key for the analytics service. While the
// service is available false and true arrive as 0 and 1; otherwise they stay booleans.
TEST_F(QVFacebookAppEventsTest, BooleansReachItAsNumbersOnlyWhileTheAnalyticsServiceIsAvailable) {
    setSimulator(true); // the service's user id is "SIMULATOR"
    for (bool available : {true, false}) {
        SCOPED_TRACE(available);
        // Both the back ends and the shared analytics object are dropped before the settings
        // change, so that load() works out availability again in each round.
        resetBackEnds();
        qv::QVAnalytics::resetShared();
        if (available)
            setConfig("QVAnalyticsConfig", [] {
                return Table::of({{"omniataApiKey",
                                   Value(Table::of({{"production", Value(Table::of({{"google", "om-key"}}))}}))}});
            });
        else
            removeConfig("QVAnalyticsConfig");
        load();
        EXPECT_EQ(qv::QVOmniata::shared()->available(), available);
        // Called before the record is cleared, so that any start-up calls of a newly made object
        // are not counted with the event.
        QVFacebookAppEvents::shared();
        qv::QVAnalyticsPluginSubstitutes::clearCalls();
        qv::QVAnalytics::shared().logEvent("qv_iap_purchase", Table::of({{"restored", false}, {"first", true}}));
        EXPECT_EQ(pluginCalls(), Strings{available ? R"(track(qv_iap_purchase|{"restored":0,"first":1}))"
                                                   : R"(track(qv_iap_purchase|{"restored":false,"first":true}))"});
    }
}

} // namespace
