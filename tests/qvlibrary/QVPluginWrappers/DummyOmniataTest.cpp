/*
 * Runs the Omniata substitute against a local test server and checks what it requests, what it
 * hands to the channel callback and what it prints. Tests call the plugin by method name through
 * QVNativePluginLoader, let the network settle, then compare the server's requests, the delivered
 * contents and the log. init supplies key, user and organisation, and has to come before channel
 * or track can send anything. Key and user belong in the request but are masked in the log.
 */
#include "qvlibrary/QVPluginWrappers/DummyOmniata.hpp"

#include "qvlibrary/QVNativePluginLoader.hpp"
#include "qvlibrary/QVOmniata.hpp"
#include "tests/qvlibrary/AnalyticsFixture.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::DummyOmniata;
using qv::QVNativePluginLoader;
using Strings = std::vector<std::string>;

namespace {

class DummyOmniataTest : public qvtest::AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        hosts(server.url(""));
        plugin = Value(DummyOmniata::make(&network));
        QVNativePluginLoader::call(plugin, "setChannelCallback", {Value([this](const Args& args) {
                                       // A call without arguments is recorded as a marker text, so
                                       // an empty answer can be told apart from no answer.
                                       delivered.push_back(args.empty() ? "(no contents)" : args[0].toString());
                                       return Args{};
                                   })});
    }
    void hosts(const std::string& base) {
        // The base is copied into the lambda, which can run after this function has returned.
        setConfig("QVAnalyticsConfig", [base] {
            return Table::of({{"omniataEventHost", base}, {"omniataChannelHost", base}});
        });
    }
    void init() { QVNativePluginLoader::call(plugin, "init", {Value("secret-key"), Value("user-5"), Value("pottle")}); }
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) out.push_back(r.method + " " + r.path);
        return out;
    }
    void expectNoSecretPrinted() {
        for (const auto& line : log.lines) {
            EXPECT_EQ(line.find("secret-key"), std::string::npos) << line;
            EXPECT_EQ(line.find("user-5"), std::string::npos) << line;
        }
    }

    Value plugin;
    Strings delivered;
};

TEST_F(DummyOmniataTest, TheChannelRequestCarriesKeyUserAndChannelInOrderAndDeliversTheContent) {
    init();
    serve(R"({"content":[{"MinimumVersionCode":12}]})");
    QVNativePluginLoader::call(plugin, "channel", {Value(42)});
    settle();
    // The whole query string is compared, so the order of the parameters is fixed along with their
    // values.
    EXPECT_EQ(paths(), Strings{"GET /channel?api_key=secret-key&uid=user-5&channel_id=42"});
    EXPECT_EQ(delivered, Strings{R"([{"MinimumVersionCode":12}])"});
    EXPECT_TRUE(log.contains("DummyOmniata: GETing url " + server.url("/channel?api_key=***&uid=***&channel_id=42")));
    EXPECT_TRUE(log.contains("DummyOmniata: got response from channel"));
    EXPECT_TRUE(log.contains("DummyOmniata: DATA"));
    expectNoSecretPrinted();
}

TEST_F(DummyOmniataTest, AnswersWithoutContentGiveTheCallbackNothing) {
    struct Case {
        int status;
        const char* body;
        const char* line;
    };
    // An empty body is logged as an error even with status 200, while text that is not JSON, or
    // JSON without content, is logged as no data. The callback is called once without contents in
    // all three cases.
    const Case cases[] = {
        {200, R"({"other":1})", "DummyOmniata: NO DATA"},
        {200, "not json", "DummyOmniata: NO DATA"},
        {200, "", "DummyOmniata: ERROR"},
    };
    init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Both records are emptied so that a line or delivery from the previous case cannot
        // satisfy this one.
        delivered.clear();
        log.lines.clear();
        serve(c.body, c.status);
        QVNativePluginLoader::call(plugin, "channel", {Value(42)});
        settle();
        EXPECT_EQ(delivered, Strings{"(no contents)"});
        EXPECT_TRUE(log.contains(c.line));
    }
}

TEST_F(DummyOmniataTest, WithoutKeyUserOrganisationOrASafeHostTheChannelAnswersNothingOnTheNextFrame) {
    QVNativePluginLoader::call(plugin, "channel", {Value(42)}); // before init
    // The refusal is not delivered inside the call itself, so a caller sees the same asynchronous
    // order as with a real answer.
    EXPECT_TRUE(delivered.empty());
    runtime->advance(20);
    EXPECT_EQ(delivered, Strings{"(no contents)"});

    init();
    // The hosts are changed after init and still take effect, so they are read when the channel is
    // asked for. Plain http is accepted for the local test server but not for another host.
    hosts("http://example.com"); // plain http away from this machine
    delivered.clear();
    QVNativePluginLoader::call(plugin, "channel", {Value(42)});
    runtime->advance(20);
    settle();
    EXPECT_EQ(delivered, Strings{"(no contents)"});
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(DummyOmniataTest, EventsAreSentAsQueriesOfTheirParametersAndPrintedWithoutKeyAndUser) {
    init();
    // The event's own parameters come first in the query, then its type, key, user and delta.
    // Values are percent-encoded, so the & in the name cannot split it into two parameters.
    QVNativePluginLoader::call(plugin, "track", {Value("om_load"), Value(R"({"level":3,"name":"a b&c"})")});
    // Neither trackLoad nor trackRevenue leads to a request: of the three calls only the track
    // event is expected at the server.
    QVNativePluginLoader::call(plugin, "trackLoad", {Value("{}")});
    QVNativePluginLoader::call(plugin, "trackRevenue", {Value(1), Value("EUR"), Value("{}")});
    settle();
    const std::string path = "/event?level=3&name=a%20b%26c&om_event_type=om_load&api_key=secret-key&uid=user-5&om_delta=0";
    EXPECT_EQ(paths(), Strings{"GET " + path});
    EXPECT_TRUE(log.contains("DummyOmniata: posting event to Omniata - " +
                             server.url("/event?level=3&name=a%20b%26c&om_event_type=om_load&api_key=***&uid=***&om_delta=0")));
    expectNoSecretPrinted();
}

TEST_F(DummyOmniataTest, TheServiceModuleTakesItInADebugSimulatorBuildWhenThePluginIsMissing) {
    // The real plugin must be gone and all the flags set before load, since the module chooses its
    // plugin while loading.
    engine::plugins::unregisterPlugin(qv::kOmniataPluginName);
    setSimulator(true);
    qv::configQV().debug = true;
    qv::configQV().omniataOnSimulator = true;
    setConfig("QVAnalyticsConfig", [this] {
        return Table::of({{"omniataApiKey", Value(Table::of({{"development", Value(Table::make())}}))},
                          {"omniataOrganization", "pottle"},
                          {"omniataChannelHost", server.url("")}});
    });
    setConfig("QVTagsManagerConfig", [] { return Table::of({{"omniataChannelId", Value(Table::of({{"google", 7}}))}}); });
    serve(R"({"content":[{"a":1}]})");
    load();
    auto module = qv::QVOmniata::shared();
    // onSubstitute follows the flag as it stands now, but the module keeps the plugin it took at
    // load, so it stays available and can still fetch.
    qv::configQV().omniataOnSimulator = false;
    EXPECT_FALSE(module->onSubstitute());
    ASSERT_TRUE(module->available());
    module->initGTM();
    // The substitute's own network is the program's: let it run through the engine's update.
    std::vector<bool> answers;
    module->fetch([&](bool ok) { answers.push_back(ok); });
    testsupport::runUntilIdle(engine::data::network());
    EXPECT_EQ(answers, std::vector<bool>{true});
    // The channel number 7 comes from the google entry of the tags configuration.
    EXPECT_EQ(paths(), Strings{"GET /channel?api_key=SIMULATOR&uid=SIMULATOR&channel_id=7"});
}

} // namespace
