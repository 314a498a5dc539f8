#include "qvlibrary/QVOmniata.hpp"

#include "engine/core/Json.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVVersion.hpp"
#include "tests/qvlibrary/AnalyticsFixture.hpp"
#include "tests/qvlibrary/AssertionText.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVOmniata;
using Strings = std::vector<std::string>;

namespace {

std::string json(const Value& value) {
    return engine::json::encode(value, {-1, true}).value_or("(none)");
}

class QVOmniataTest : public qvtest::AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        // A device of the Google store whose native-info plug-in knows its identifiers.
        engine::plugins::registerPlugin(qv::kNativeInfoPluginName, [this] {
            return Value(Table::of({{"getDeviceId", Value([this](const engine::Args&) {
                                         return engine::Args{deviceId};
                                     })},
                                    {"getAdvertisingId", Value([this](const engine::Args&) {
                                         return engine::Args{advertisingId};
                                     })}}));
        });
        qv::QVNativeInfo::reload();
        withKey();
        setConfig("QVTagsManagerConfig",
                  [] { return Table::of({{"omniataChannelId", Value(Table::of({{"google", 42}}))}}); });
    }
    void TearDown() override {
        AnalyticsFixture::TearDown();
        // The native-info plug-in above answers through this fixture: load the module again
        // without it, so no later test calls into a finished fixture.
        qv::QVNativeInfo::reload();
    }
    void withKey() {
        setConfig("QVAnalyticsConfig", [] {
            return Table::of({{"omniataApiKey", Value(Table::of({{"production", Value(Table::of({{"google", "om-key"}}))},
                                                                 {"development", Value(Table::make())}}))},
                              {"omniataOrganization", "pottle"}});
        });
    }
    QVOmniata& omniata() {
        load();
        return *QVOmniata::shared();
    }
    /// The loaded module after a restart of the program (its cached channel state loaded).
    QVOmniata& restarted() {
        resetBackEnds();
        qv::QVAnalytics::resetShared();
        restart();
        QVOmniata& module = omniata();
        module.initGTM();
        return module;
    }
    static Strings pluginCalls() { return callsOf(qv::kOmniataPluginName); }
    void nextFrame() { runtime->advance(20); }

    Value deviceId = Value("device-7");
    Value advertisingId = Value("ad-id-9");
};

TEST_F(QVOmniataTest, ChannelRecordsMergeEarlierFirstAndAreInForceOnlyAfterTheNextApply) {
    QVOmniata& module = omniata();
    module.initGTM();
    EXPECT_FALSE(module.hasLoadedData());
    EXPECT_EQ(module.apply(), Value(false)); // nothing saved, nothing applied

    qv::QVBackEndPluginSubstitutes::channelContents() = R"([{"a":1,"b":{"x":1}},{"a":2,"b":{"y":2},"c":3}])";
    std::vector<bool> answers;
    module.fetch([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(functionsOf(qv::kOmniataPluginName).back(), "channel");
    nextFrame();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(json(storedDocument(qv::kOmniataSavedDataFile)), R"({"a":1,"b":{"x":1,"y":2},"c":3})");
    EXPECT_FALSE(module.hasLoadedData());

    const Value first = module.apply();
    EXPECT_EQ(json(first), R"({"hadData":false,"hasDeltaness":true})");
    EXPECT_EQ(module.getNumber("a"), Value(1));
    EXPECT_EQ(json(module.getTable("b")), R"({"x":1,"y":2})");
    EXPECT_TRUE(module.getString("a").isNil()); // another type counts as absent
    EXPECT_EQ(json(storedDocument(qv::kOmniataAppliedDataFile)), R"({"a":1,"b":{"x":1,"y":2},"c":3})");
    EXPECT_EQ(json(module.apply()), R"({"hadData":true,"hasDeltaness":true,"valuesChanged":false})");

    // The next run starts with the applied record; a changed record is new at its apply.
    QVOmniata& next = restarted();
    EXPECT_EQ(next.getNumber("c"), Value(3));
    qv::QVBackEndPluginSubstitutes::channelContents() = R"([{"a":5}])";
    next.fetch({});
    nextFrame();
    EXPECT_EQ(next.getNumber("a"), Value(1));
    EXPECT_EQ(json(next.apply()), R"({"hadData":true,"hasDeltaness":true,"valuesChanged":true})");
    EXPECT_EQ(next.getNumber("a"), Value(5));
}

TEST_F(QVOmniataTest, ContentsThatAreNotAListOfValidRecordsChangeNeitherDocument) {
    writeDocument(qv::kOmniataSavedDataFile, Table::of({{"kept", "saved"}}));
    writeDocument(qv::kOmniataAppliedDataFile, Table::of({{"kept", "applied"}}));
    const std::string deep = R"([{"a":{"b":{"c":{"d":{"e":{"f":{"g":{"h":{"i":1}}}}}}}}}])";
    const char* cases[] = {
        R"([{"a":1},[1,2]])",             // a record that is a list
        R"([{"a":1e999}])",               // a number that is not finite
        R"([{"a":{"b":[1,{"c":1e999}]}}])", // ... nested in a list
        R"([{"a":1},"text"])",            // a record that is no record
        R"({"a":1})",                     // not a list
        "not json",
        deep.c_str(), // nested deeper than 8 levels
    };
    QVOmniata& module = omniata();
    module.initGTM();
    for (const char* contents : cases) {
        SCOPED_TRACE(contents);
        hits.clear();
        qv::QVBackEndPluginSubstitutes::channelContents() = contents;
        std::vector<bool> answers;
        module.fetch([&](bool ok) { answers.push_back(ok); });
        nextFrame();
        EXPECT_EQ(answers, std::vector<bool>{false});
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].rfind("Omniata: channel contents dropped: ", 0), 0u) << hits[0];
        EXPECT_EQ(json(storedDocument(qv::kOmniataSavedDataFile)), R"({"kept":"saved"})");
        EXPECT_EQ(json(storedDocument(qv::kOmniataAppliedDataFile)), R"({"kept":"applied"})");
    }
    EXPECT_TRUE(QVOmniata::mergeChannelContents(R"([{"a":{"b":{"c":{"d":{"e":{"f":{"g":1}}}}}}, "l":[1,"x",true]}])"));
}

TEST_F(QVOmniataTest, WithoutAChannelIdOrWithoutTheServiceTheChannelAnswersFalseAtOnce) {
    struct Case {
        const char* name;
        std::function<void()> configure;
        bool available;
    };
    const Case cases[] = {
        {"channel id as text",
         [this] { setConfig("QVTagsManagerConfig", [] {
                      return Table::of({{"omniataChannelId", Value(Table::of({{"google", "42"}}))}});
                  }); },
         true},
        {"no key table", [this] { removeConfig("QVAnalyticsConfig"); }, false},
        {"no user id", [this] { deviceId = Value(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetBackEnds();
        qv::QVAnalytics::resetShared();
        withKey();
        deviceId = Value("device-7");
        c.configure();
        qv::QVNativeInfo::reload();
        writeDocument(qv::kOmniataAppliedDataFile, Table::of({{"a", 1}}));
        QVOmniata& module = omniata();
        EXPECT_EQ(module.available(), c.available);
        module.initGTM();
        EXPECT_EQ(module.hasLoadedData(), c.available);
        std::vector<bool> answers;
        module.fetch([&](bool ok) { answers.push_back(ok); });
        EXPECT_EQ(answers, std::vector<bool>{false});
        EXPECT_TRUE(hits.empty());
    }
    // Unavailable: the events reach nothing.
    qv::QVAnalyticsPluginSubstitutes::clearCalls();
    QVOmniata::shared()->track("om_test", nullptr);
    QVOmniata::shared()->trackLoad();
    QVOmniata::shared()->logPurchase("pack", 1, "EUR", nullptr);
    EXPECT_TRUE(pluginCalls().empty());
}

TEST_F(QVOmniataTest, AMissingKeyForTheStoreIsReportedAndLeavesTheServiceUnavailable) {
    qv::QVStore() = qv::StoreFlags{};
    qv::QVStore().amazon = true;
    qv::QVConfigSelectorByStore::reload();
    EXPECT_FALSE(omniata().available());
    EXPECT_EQ(hits, Strings{"Omniata: Missing ApiKey for environment 'production' in store 'amazon'."});
}

TEST_F(QVOmniataTest, StartingGivesTheKeyUserAndOrganisationWithoutPrintingThem) {
    omniata();
    const auto calls = qv::QVAnalyticsPluginSubstitutes::callsOf(qv::kOmniataPluginName);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].function, "setChannelCallback");
    EXPECT_EQ(calls[1].function, "init");
    EXPECT_EQ(calls[1].args, (engine::Args{Value("om-key"), Value("device-7"), Value("pottle")}));
    for (const auto& line : log.lines) {
        EXPECT_EQ(line.find("om-key"), std::string::npos) << line;
        EXPECT_EQ(line.find("device-7"), std::string::npos) << line;
    }
}

TEST_F(QVOmniataTest, EventsRevenueProfileAndPushTokenReachThePlugin) {
    QVOmniata& module = omniata();
    QVOmniata::setLastIAPRequestIdSource([] { return Value("device-7-1.5-99"); });
    qv::QVAnalyticsPluginSubstitutes::clearCalls();
    auto parameters = Table::of({{"restored", false}});
    module.track("qv_iap_purchase", parameters);
    EXPECT_EQ(parameters->get("restored"), Value(0)); // replaced in the caller's record
    module.logPurchase("com.example.pack1", 1.99, "USD", Table::of({{"extra", 1}}));
    qv::QVNotification::shared().notify(
        Value(Table::list({"kFacebookService", "userInfo"})),
        {Value(Table::of({{"id", "fb-1"}, {"gender", "female"}, {"age_range", Value(Table::of({{"min", 21}}))}})),
         Value("userInfo")});
    runtime->dispatchEvent(engine::makeEvent("notification", {{"type", "remoteRegistration"}, {"token", "tok-3"}}));
    module.enablePushNotifications(Value());
    EXPECT_EQ(pluginCalls(), (Strings{R"(track(qv_iap_purchase|{"restored":0}))",
                                      R"(trackRevenue(1.99|USD|{"product_id":"com.example.pack1","qv_iap_id":"device-7-1.5-99"}))",
                                      R"(track(om_user|{"gender":"female","age_min":21,"fb_id":"fb-1"}))",
                                      "enablePushNotifications(tok-3)"}));
}

TEST_F(QVOmniataTest, TheAliasEventGoesOutOnceAndWaitsWhileAnIdentifierIsMissing) {
    advertisingId = Value();
    qv::QVNativeInfo::reload();
    QVOmniata& module = omniata();
    qv::QVAnalyticsPluginSubstitutes::clearCalls();
    module.trackLoad(Table::of({{"is_first_app_run", 7}}));
    ASSERT_EQ(functionsOf(qv::kOmniataPluginName), Strings{"trackLoad"});
    const auto load = qv::QVAnalyticsPluginSubstitutes::callsOf(qv::kOmniataPluginName)[0];
    const TablePtr sent = engine::json::decode(load.args.at(0).asString()).value.tableOr();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->get("is_first_app_run"), Value(7)); // the caller's values win
    EXPECT_TRUE(storedDocument(qv::kOmniataAliasEventFile).isNil());

    advertisingId = Value("ad-id-9");
    qv::QVAnalyticsPluginSubstitutes::clearCalls();
    module.trackLoad();
    module.trackLoad();
    EXPECT_EQ(functionsOf(qv::kOmniataPluginName), (Strings{"trackLoad", "track", "trackLoad"}));
    EXPECT_EQ(pluginCalls()[1], R"(track(om_alias|{"om_android_id":"device-7","om_google_aid":"ad-id-9"}))");
    EXPECT_EQ(json(storedDocument(qv::kOmniataAliasEventFile)), R"({"sent":true})");
}

TEST_F(QVOmniataTest, OnThePrintingSubstituteTheChannelAnswersFalseOnTheNextFrame) {
    engine::plugins::unregisterPlugin(qv::kOmniataPluginName);
    QVOmniata& module = omniata();
    EXPECT_TRUE(module.onSubstitute());
    module.initGTM();
    std::vector<bool> answers;
    module.fetch([&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty());
    nextFrame();
    EXPECT_EQ(answers, std::vector<bool>{false});
    for (const auto& line : log.lines) EXPECT_EQ(line.find("om-key"), std::string::npos) << line;
}

} // namespace
