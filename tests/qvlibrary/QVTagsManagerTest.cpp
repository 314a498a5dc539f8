/*
 * Checks how tag values are looked up, fetched, applied and logged when three sources stand behind
 * one manager: the analytics channel, the tag manager's container and the default files. A test
 * plants its inputs as configurations, stored documents and container values, then calls `tags()`,
 * which loads the back-ends and hands out the shared manager. Reports land in the fixture's `hits`
 * and plug-in calls in a recorded list, so both are cleared where a test wants to see just what
 * follows. Fetches and time-outs progress as the test advances the runtime.
 */
#include "qvlibrary/QVTagsManager.hpp"

#include "engine/core/Json.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVNatives/QVGTM.hpp"
#include "qvlibrary/QVOmniata.hpp"
#include "qvlibrary/QVVersionChecker.hpp"
#include "tests/qvlibrary/AnalyticsFixture.hpp"
#include "tests/qvlibrary/AssertionText.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVTagsManager;
using Strings = std::vector<std::string>;

namespace {

// A value that cannot be encoded becomes "(none)", so a comparison fails with readable text and no
// empty optional is dereferenced.
std::string json(const Value& value) {
    return engine::json::encode(value, {-1, true}).value_or("(none)");
}

/// An event back-end that keeps the events it is given.
class RecordingModule : public qv::AnalyticsModule {
public:
    explicit RecordingModule(std::string name) : name_(std::move(name)) {}
    std::string name() const override { return name_; }
    void track(const std::string& eventName, const TablePtr& parameters) override {
        // Name and parameters are joined into one string, so a single comparison covers the
        // event's name, its keys and their values.
        events.push_back(eventName + " " + json(Value(parameters)));
    }
    void logPurchase(const std::string&, double, const std::string&, const TablePtr&) override {}
    Strings events;

private:
    std::string name_;
};

class QVTagsManagerTest : public qvtest::AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        // Both configurations go after the base set-up has run, so a test that plants neither
        // starts with no channel key, container id or default files.
        removeConfig("QVAnalyticsConfig");
        removeConfig("QVTagsManagerConfig");
    }
    // Loading happens here and not in `SetUp`, because configurations and stored documents have to
    // be in place before the manager reads them.
    QVTagsManager& tags() {
        load();
        return QVTagsManager::shared();
    }
    /// An analytics service that is available on this simulated device, holding `applied`.
    void withChannel(const TablePtr& applied) {
        // Three things are needed together: the simulator setting, an API key nested by
        // environment and then by store ("production", "google"), and the stored document that
        // supplies the channel's values.
        setSimulator(true);
        setConfig("QVAnalyticsConfig", [] {
            return Table::of({{"omniataApiKey", Value(Table::of({{"production", Value(Table::of({{"google", "k"}}))}}))}});
        });
        writeDocument(qv::kOmniataAppliedDataFile, applied);
    }
    /// The tags configuration: a container id and the default files, each written as given.
    void withTagsConfig(const std::vector<std::pair<std::string, std::string>>& files, bool containerId = true) {
        // The list keeps the order of `files`, which matters because a later file is merged over
        // the earlier ones.
        auto list = Table::make();
        for (const auto& [name, text] : files) {
            testsupport::writeFile(engine::files::pathFor(name, engine::files::Folder::Resource), text);
            list->push(Value(name));
        }
        setConfig("QVTagsManagerConfig", [list, containerId] {
            auto config = Table::of({{"fileList", Value(list)}, {"omniataChannelId", Value(Table::of({{"google", 3}}))}});
            if (containerId) config->set("googleId", "GTM-TEST");
            return config;
        });
    }
    // Returns the substitute's own table pointer, so a value set here is seen by the next lookup
    // without another load.
    static TablePtr& container() { return qv::QVBackEndPluginSubstitutes::tagValues(); }
    // At 60 frames a second a frame lasts about 16.7 ms, so 20 ms is enough for one frame and too
    // short for two.
    void nextFrame() { runtime->advance(20); }
};

TEST_F(QVTagsManagerTest, WithThisGamesConfigurationOnlyTheEmptyDefaultsAnswer) {
    QVTagsManager& manager = tags();
    EXPECT_EQ(qvtest::assertionOf([&] { manager.getNumber("MinimumVersionCode"); }),
              "Default value for 'MinimumVersionCode' with wrong type. Expected 'number', got 'nil'");
    // The same missing tag that makes `getNumber` assert gives 0 here, so the version checker
    // copes without a default.
    EXPECT_EQ(qv::QVVersionChecker::getMinimumVersionCode(), 0);
    EXPECT_EQ(qvtest::assertionOf([&] { manager.getBoolean("VersionBlockerPopupDoesntClose"); }),
              "Default value for 'VersionBlockerPopupDoesntClose' with wrong type. Expected 'boolean', got 'nil'");
    for (const char* prompt : {"QVFeedbackConfig", "QVContentRatingConfig", "QVContentScreeningConfig"})
        EXPECT_TRUE(manager.getTableWithoutDefault(prompt).isNil()) << prompt;

    std::vector<std::string> finished;
    int timeouts = 0;
    manager.fetch({[&](const TablePtr& results) { finished.push_back(json(Value(results))); }, [&] { ++timeouts; }});
    // The finish callback is not called from inside `fetch`, even though no provider has anything
    // to wait for; it comes with the next frame.
    EXPECT_TRUE(finished.empty());
    nextFrame();
    EXPECT_EQ(finished, Strings{R"({"default":false,"gtm":true,"omniata":false})"});
    // Runs past the default time-out of about five seconds, to show that a finished fetch also
    // cancels its time-out.
    runtime->advance(6000);
    EXPECT_EQ(timeouts, 0);
    // The default files report a fetch outcome but have no entry among the applied results.
    EXPECT_EQ(json(Value(manager.apply())), R"({"gtm":{},"omniata":false})");
}

TEST_F(QVTagsManagerTest, WhenAProviderNeverAnswersTheTimeOutComesOnceAndTheFinishNever) {
    // An analytics-service plug-in that takes channel requests and never answers them.
    engine::plugins::registerPlugin(qv::kOmniataPluginName, [] {
        return Value(qv::QVAnalyticsPluginSubstitutes::makeRecordingPlugin(
            qv::kOmniataPluginName, {"init", "track", "trackLoad", "trackRevenue", "channel", "setChannelCallback",
                                     "enablePushNotifications"}));
    });
    withChannel(Table::of({{"a", 1}}));
    withTagsConfig({});
    int finished = 0, timeouts = 0;
    tags().fetch({[&](const TablePtr&) { ++finished; }, [&] { ++timeouts; }});
    // The two steps bracket the default time-out: nothing has happened at 4950 ms, and by 5020 ms
    // the callback has come. The further 10 seconds show that it does not repeat.
    runtime->advance(4950); // frames of 1/60 s
    EXPECT_EQ(timeouts, 0);
    runtime->advance(70);
    EXPECT_EQ(timeouts, 1);
    runtime->advance(10000);
    EXPECT_EQ(timeouts, 1);
    EXPECT_EQ(finished, 0);

    // A shorter time-out of the caller's own.
    tags().fetch({nullptr, [&] { ++timeouts; }, 100});
    runtime->advance(120);
    EXPECT_EQ(timeouts, 2);
}

TEST_F(QVTagsManagerTest, LookupsWalkChannelTagManagerAndDefaultsSkippingValuesOfAnotherType) {
    withChannel(Table::of({{"MinimumVersionCode", "30"}, {"Greeting", "from the channel"}, {"Broken", true}}));
    withTagsConfig({{"a.json", R"({"MinimumVersionCode":10,"Greeting":"default","Only":{"x":1},"Broken":1})"},
                    {"b.json", R"({"Only":{"y":2},"Late":true})"},
                    {"missing.json", ""}});
    container()->set("MinimumVersionCode", 25);
    container()->set("Greeting", "");
    QVTagsManager& manager = tags();
    // The channel is asked first and holds "30", which is text and not a number, so the lookup
    // moves on to the container's 25 and never gets to the default of 10.
    EXPECT_EQ(manager.getNumber("MinimumVersionCode"), Value(25)); // the channel's text is skipped
    // The channel's text has the wanted type and ends the search, so the container's empty string
    // plays no part.
    EXPECT_EQ(manager.getString("Greeting"), Value("from the channel"));
    EXPECT_EQ(manager.getBoolean("Late"), Value(true));
    // The channel holds `true`, the container has no such entry, and the default 1 is the first
    // number met.
    EXPECT_EQ(manager.getNumber("Broken"), Value(1));
    EXPECT_EQ(qv::QVVersionChecker::getMinimumVersionCode(), 25);
    // Setting an empty value removes the container's entry. With the channel's text still
    // unusable, the default 10 answers, which also shows that the earlier 25 was not cached.
    container()->set("MinimumVersionCode", Value());
    EXPECT_EQ(manager.getNumber("MinimumVersionCode"), Value(10));
    EXPECT_EQ(json(manager.defaults().values()->get("Only")), R"({"x":1,"y":2})"); // later files merge in
    // A wrong type in a remote source is skipped quietly, but the defaults are the last resort, so
    // a wrong type there asserts.
    EXPECT_EQ(qvtest::assertionOf([&] { manager.getString("Late"); }),
              "Default value for 'Late' with wrong type. Expected 'string', got 'boolean'");
}

TEST_F(QVTagsManagerTest, TheTableViewAnswersTheDefaultEntryForARemoteEntryOfAnotherType) {
    withTagsConfig({{"tags.json", R"({"QVInteractionRules":{"count":3,"name":"x","limit":5,"off":false}})"}});
    container()->set("QVInteractionRules", Value(Table::of({{"count", "many"}, {"name", "y"}, {"extra", 1}})));
    QVTagsManager& manager = tags();
    auto view = manager.getTable("QVInteractionRules");
    EXPECT_EQ(view->read(Value("name")), Value("y"));
    EXPECT_TRUE(hits.empty());
    // The default's type decides: "many" is text where the default is the number 3, so 3 is
    // answered and a report is made. An absent remote entry such as "limit" is treated the same
    // way, with 'nil' as the type found.
    EXPECT_EQ(view->read(Value("count")), Value(3));
    EXPECT_EQ(view->read(Value("limit")), Value(5));
    EXPECT_TRUE(view->read(Value("off")).isNil()); // a false default lets the remote answer
    EXPECT_EQ(hits, (Strings{"QVTagsManager: GTM table 'QVInteractionRules' has value with wrong type in key 'count'. "
                             "Expected 'number' got 'string'",
                             "QVTagsManager: GTM table 'QVInteractionRules' has value with wrong type in key 'limit'. "
                             "Expected 'number' got 'nil'"}));
    // A write through the view has no effect on later reads, so callers cannot alter tags this
    // way.
    view->write(Value("name"), Value("changed"));
    EXPECT_EQ(view->read(Value("name")), Value("y"));

    hits.clear();
    Strings pairs;
    // The walk follows the remote table's keys, so "limit", which exists just in the defaults,
    // does not appear. "count" is corrected to 3 with one report, and "extra" passes unchecked
    // because it has no default to compare with.
    for (const auto& [key, value] : manager.remotePairs("QVInteractionRules"))
        pairs.push_back(key.toString() + "=" + value.toString());
    EXPECT_EQ(pairs, (Strings{"count=3", "name=y", "extra=1"}));
    EXPECT_EQ(hits.size(), 1u);

    // Without a default table the view cannot be made.
    EXPECT_EQ(qvtest::assertionOf([&] { manager.getTable("Unknown"); }),
              "Default value for 'Unknown' with wrong type. Expected 'table', got 'nil'");
    // The tag manager gives the same table while a caller holds it.
    const Value first = manager.gtm().getTable("QVInteractionRules");
    EXPECT_EQ(manager.gtm().getTable("QVInteractionRules"), first);
}

TEST_F(QVTagsManagerTest, EachProvidersOutcomeIsLoggedWithItsStatus) {
    auto recorders = std::vector<std::shared_ptr<RecordingModule>>{};
    QVTagsManager& manager = tags();
    for (const char* name : {"omniata", "gtm", "default"}) {
        recorders.push_back(std::make_shared<RecordingModule>(name));
        qv::QVAnalytics::shared().addModule(recorders.back());
    }
    // `valuesChanged` is left out altogether when `changed` is empty, as for a provider that had
    // no earlier data to compare with.
    const auto delta = [](Value hadData, Value changed) {
        auto result = Table::of({{"hasDeltaness", true}, {"hadData", hadData}});
        if (!changed.isNil()) result->set("valuesChanged", changed);
        return Value(result);
    };
    struct Row {
        std::size_t provider;
        Value fetch;
        Value apply;
        const char* status;
    };
    // For the first provider a successful fetch gives "fresh" and any other outcome "old", while
    // an apply result of `false` means "default" whatever the fetch did. "unchanged" needs both
    // earlier data and `valuesChanged` false. Having no earlier data counts as a change, hence
    // "fresh new" or "old from cache".
    const Row rows[] = {
        {0, Value(true), Value(false), "default"},
        {0, Value(true), delta(true, false), "fresh unchanged"},
        {0, Value(true), delta(true, true), "fresh new"},
        {0, Value(true), delta(false, Value()), "fresh new"},
        {0, Value(false), delta(true, false), "old unchanged"},
        {0, Value(), delta(true, true), "old from cache"},
        {0, Value(false), delta(false, Value()), "old from cache"},
        {1, Value(true), Value(Table::make()), "fresh"},
        {1, Value(), Value(Table::make()), "old"},
        {2, Value(false), Value(), "default"},
    };
    // The order must match that of the recorders, because `row.provider` indexes both.
    const char* names[] = {"omniata", "gtm", "default"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        // Manager and recorders live through all the rows, so old events would otherwise spoil the
        // next comparison.
        for (auto& r : recorders) r->events.clear();
        auto fetched = Table::make();
        auto applied = Table::make();
        fetched->set(names[row.provider], row.fetch);
        applied->set(names[row.provider], row.apply);
        manager.logFetchApplyAnalytics(fetched, applied);
        // An empty fetch result is logged as 0, just like `false`.
        const std::string fetchFlag = row.fetch == Value(true) ? "1" : "0";
        EXPECT_EQ(recorders[row.provider]->events,
                  Strings{std::string("qv_remote_config {\"qv_remote_config_fetch\":") + fetchFlag +
                          ",\"qv_remote_config_status\":\"" + row.status + "\"}"});
        // The tables name a single provider per row, yet the other two must still log an event
        // each.
        for (std::size_t i = 0; i < recorders.size(); ++i)
            EXPECT_EQ(recorders[i]->events.size(), 1u) << names[i]; // one event per provider, to its own
    }
}

TEST_F(QVTagsManagerTest, TheDataLayerIsStoredAndPushedAgainAtTheNextLoad) {
    withTagsConfig({});
    QVTagsManager& manager = tags();
    // Drops the calls made while loading, so that the list below holds just this test's pushes.
    qv::QVAnalyticsPluginSubstitutes::clearCalls();
    manager.pushPersistentValue(Value("rank"), Value("Novice Cook"));
    manager.pushPersistentValue(Value("stars"), Value(12));
    // An empty value is ignored: no call reaches the plug-in and the stored 12 stays.
    manager.pushPersistentValue(Value("stars"), Value());
    EXPECT_EQ(qvtest::assertionOf([&] { manager.pushPersistentValue(Value("bad"), Value(true)); }),
              "Trying to push an invalid value type to GTM");
    // A plain push reaches the plug-in but is not written to the stored document, so "session" is
    // missing there.
    manager.pushValue("session", Value(2));
    EXPECT_EQ(callsOf(qv::kTagsManagerPluginName),
              (Strings{"pushValue(rank|Novice Cook)", "pushValue(stars|12)", "pushValue(session|2)"}));
    EXPECT_EQ(json(storedDocument(qv::kPersistentDataLayerFile)), R"({"rank":"Novice Cook","stars":12})");

    // A stored pair the tag manager would refuse is left out at the next load.
    writeDocument(qv::kPersistentDataLayerFile, Table::of({{"rank", "Novice Cook"}, {"odd", Value(Table::make())}}));
    hits.clear();
    // The back-ends have to be torn down first, so that the next `tags()` reads the rewritten
    // document as a new start would.
    resetBackEnds();
    qv::QVAnalyticsPluginSubstitutes::clearCalls();
    tags();
    Strings pushes;
    // Loading makes other plug-in calls as well, so just the lines that begin with "pushValue" are
    // kept.
    for (const auto& line : callsOf(qv::kTagsManagerPluginName))
        if (line.rfind("pushValue", 0) == 0) pushes.push_back(line);
    EXPECT_EQ(pushes, Strings{"pushValue(rank|Novice Cook)"});
    EXPECT_EQ(hits, Strings{"QVTagsManager: the data layer holds an invalid pair under 'odd'"});
}

TEST_F(QVTagsManagerTest, WithoutAContainerIdButWithDefaultFilesTheMissingIdIsReported) {
    // The `false` leaves the container id out while a default file is still listed. The gap is
    // reported and does not assert, and the tag manager stays without loaded data.
    withTagsConfig({{"tags.json", R"({"a":1})"}}, false);
    tags();
    EXPECT_EQ(hits, Strings{"Missing GTM id for store 'google'."});
    EXPECT_FALSE(QVTagsManager::shared().gtm().hasLoadedData());
}

} // namespace
