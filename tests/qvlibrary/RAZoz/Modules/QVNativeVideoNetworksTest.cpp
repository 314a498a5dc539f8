#include "qvlibrary/RAZoz/Modules/QVNativeVideoNetworks.hpp"

#include "../../AssertionText.hpp"
#include "../../LogCapture.hpp"
#include "FakeNativeAdPlugin.hpp"
#include "NativeAdTestSupport.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNativeInfo.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/RAZoz/NetworkLoader.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using adtest::Answers;
using adtest::FakeNativeAdPlugin;
using adtest::params;
using adtest::typeCallbacks;
using engine::Args;
using engine::Table;
using engine::Value;

namespace {

/// What the rewarded and interstitial managers were told by an adapter.
struct Managers {
    std::vector<qv::AdObjectPtr> announced, withdrawnRewarded, withdrawnInterstitial;
    int interstitialCloses = 0;
    qv::AdCallbacks rewarded() {
        qv::AdCallbacks callbacks;
        callbacks.available = [this](const qv::AdObjectPtr& ad) { announced.push_back(ad); };
        callbacks.invalidate = [this](const qv::AdObjectPtr& ad) { withdrawnRewarded.push_back(ad); };
        return callbacks;
    }
    qv::AdCallbacks interstitial() {
        qv::AdCallbacks callbacks;
        callbacks.close = [this] { ++interstitialCloses; };
        callbacks.invalidate = [this](const qv::AdObjectPtr& ad) { withdrawnInterstitial.push_back(ad); };
        return callbacks;
    }
};

class QVNativeVideoNetworksTest : public adtest::NativeAdRuntimeTest {
protected:
    std::vector<Value>& backKeyStack() { return qv::QVBackKeyListeners::getSharedInstance().listeners; }
};

TEST_F(QVNativeVideoNetworksTest, ChartboostAndVungleNeedTheirAppInfoEvenWithoutThePlugIn) {
    struct Case {
        const char* plugin;
        std::function<std::shared_ptr<qv::QVNativeAdAdapter>()> make;
        engine::TablePtr complete, partial;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"QVNChartboost", [] { return std::make_shared<qv::QVChartboost>(); },
         params({{"appId", "a"}, {"appSignature", "s"}}), params({{"appId", "a"}}), "QVChartboost - missing app info"},
        {"QVNVungle", [] { return std::make_shared<qv::QVVungle>(); }, params({{"appId", "a"}}), params({}),
         "QVVungle - missing app info"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plugin);
        for (bool withPlugin : {false, true}) {
            auto fake = withPlugin ? FakeNativeAdPlugin::install(c.plugin) : nullptr;
            EXPECT_EQ(qvtest::assertionOf([&] { c.make()->init(Value(c.partial), typeCallbacks("interstitial")); }),
                      c.error);
            engine::plugins::clear();
        }
        // Complete but without the plug-in: init false, both prepares false at once.
        auto adapter = c.make();
        EXPECT_FALSE(adapter->init(Value(c.complete), typeCallbacks("interstitial")));
        Answers answers;
        adapter->prepareInterstitial("A", answers.prepare());
        adapter->prepareIncentivizedInterstitial(answers.prepare());
        ASSERT_EQ(answers.prepared.size(), 2u);
        EXPECT_FALSE(answers.prepared[0].first);
        EXPECT_FALSE(answers.prepared[1].first);
    }
}

TEST_F(QVNativeVideoNetworksTest, TheRegistryLoadsTheVideoAdaptersAndLeavesSupersonicOutWithoutItsPlugIn) {
    auto& registry = qv::ModuleRegistry::shared();
    qv::registerNativeVideoNetworks(registry);
    {
        qv::NetworkLoader loader;
        for (const char* name : {"applovin", "chartboost", "vungle"})
            EXPECT_TRUE(loader.getInstance(name)) << name;
        EXPECT_FALSE(loader.getInstance("supersonic"));
    }
    auto fake = FakeNativeAdPlugin::install(qv::QVSupersonic::kPluginName);
    for (const char* path : {qv::QVSupersonic::kModulePath}) registry.forget(qv::configQV().libPath + path);
    qv::registerNativeVideoNetworks(registry);
    {
        qv::NetworkLoader loader;
        EXPECT_TRUE(loader.getInstance("supersonic"));
    }
    for (const char* path : {qv::QVAppLovin::kModulePath, qv::QVChartboost::kModulePath,
                             qv::QVSupersonic::kModulePath, qv::QVVungle::kModulePath})
        registry.forget(qv::configQV().libPath + path);
}

TEST_F(QVNativeVideoNetworksTest, ChartboostKeepsInterstitialsPerScreen) {
    auto fake = FakeNativeAdPlugin::install("QVNChartboost");
    auto chartboost = std::make_shared<qv::QVChartboost>();
    Managers managers;
    ASSERT_TRUE(chartboost->init(Value(params({{"appId", "a"}, {"appSignature", "s"}})),
                                 typeCallbacks("interstitial", managers.interstitial())));
    EXPECT_EQ(fake->lastArgs("init"), (Args{Value("a"), Value("s")}));

    // A load for screen A while the manager waits for B is kept under A only.
    Answers waitingForB;
    chartboost->prepareInterstitial("B", waitingForB.prepare());
    EXPECT_EQ(fake->lastArgs("cacheInterstitial"), Args{Value("B")});
    fake->fire("registerInterstitialLoadedCallback", {true, "A"});
    ASSERT_EQ(waitingForB.prepared.size(), 1u);
    const qv::AdObjectPtr forA = waitingForB.prepared[0].second;
    ASSERT_TRUE(forA);
    EXPECT_EQ(forA->screen, std::optional<std::string>("A"));
    EXPECT_FALSE(chartboost->getPreparedInterstitial("B"));
    Answers again;
    chartboost->prepareInterstitial("A", again.prepare());
    ASSERT_EQ(again.prepared.size(), 1u);
    EXPECT_EQ(again.prepared[0], std::make_pair(true, forA));
    EXPECT_EQ(fake->count("cacheInterstitial"), 1);

    // A stale ad of a screen is dropped; the plug-in is asked about that screen.
    fake->answers["hasInterstitialReady"] = {false};
    EXPECT_FALSE(chartboost->validateCache(forA));
    EXPECT_EQ(fake->lastArgs("hasInterstitialReady"), Args{Value("A")});
    EXPECT_FALSE(chartboost->getPreparedInterstitial("A"));

    // Displaying shows the ad's screen, forwards the back key until the close, and empties that screen.
    fake->fire("registerInterstitialLoadedCallback", {true, "A"});
    const std::size_t stackBefore = backKeyStack().size();
    chartboost->displayInterstitial(chartboost->getPreparedInterstitial("A"), "ignored");
    EXPECT_EQ(fake->lastArgs("showInterstitial"), Args{Value("A")});
    EXPECT_FALSE(chartboost->getPreparedInterstitial("A"));
    EXPECT_EQ(backKeyStack().size(), stackBefore + 1);
    backKeyStack().front().call({});
    EXPECT_EQ(fake->count("backKeyPressed"), 1);
    fake->fire("registerInterstitialClosedCallback");
    EXPECT_EQ(backKeyStack().size(), stackBefore);
    EXPECT_EQ(managers.interstitialCloses, 1);
}

TEST_F(QVNativeVideoNetworksTest, ChartboostForwardsTheBackKeyOnceWhateverIsShown) {
    auto fake = FakeNativeAdPlugin::install("QVNChartboost");
    auto chartboost = std::make_shared<qv::QVChartboost>();
    Managers managers;
    const auto app = Value(params({{"appId", "a"}, {"appSignature", "s"}}));
    ASSERT_TRUE(chartboost->init(app, typeCallbacks("interstitial", managers.interstitial())));
    ASSERT_TRUE(chartboost->init(app, typeCallbacks("incentivizedInterstitial", managers.rewarded())));
    EXPECT_EQ(fake->count("init"), 1);
    const std::size_t stackBefore = backKeyStack().size();

    // Two interstitials shown while the forwarder is on leave one forwarder; the first close takes it off.
    for (const char* screen : {"A", "B"}) {
        fake->fire("registerInterstitialLoadedCallback", {true, screen});
        chartboost->displayInterstitial(chartboost->getPreparedInterstitial(screen), screen);
    }
    EXPECT_EQ(backKeyStack().size(), stackBefore + 1);
    fake->fire("registerInterstitialClosedCallback");
    EXPECT_EQ(backKeyStack().size(), stackBefore);
    EXPECT_FALSE(chartboost->forwardsBackKey());

    // A rewarded video forwards the key while it plays.
    chartboost->prepareIncentivizedInterstitial([](bool, const qv::AdObjectPtr&) {});
    fake->fire("registerIncentivizedInterstitialLoadedCallback", {true});
    ASSERT_EQ(managers.announced.size(), 1u);
    std::vector<bool> rewards;
    chartboost->showIncentivizedInterstitial(managers.announced[0], [&](bool g) { rewards.push_back(g); });
    EXPECT_TRUE(chartboost->forwardsBackKey());
    fake->fire("registerIncentivizedInterstitialClosedCallback", {false});
    EXPECT_FALSE(chartboost->forwardsBackKey());
    EXPECT_EQ(rewards, std::vector<bool>{false});

    // A resume of the app ends the network's screen even without a close report.
    fake->fire("registerInterstitialLoadedCallback", {true, "A"});
    chartboost->displayInterstitial(chartboost->getPreparedInterstitial("A"), "A");
    ASSERT_EQ(backKeyStack().size(), stackBefore + 1);
    runtime->injectSystem("applicationSuspend");
    EXPECT_TRUE(chartboost->forwardsBackKey());
    runtime->injectSystem("applicationResume");
    EXPECT_FALSE(chartboost->forwardsBackKey());
    EXPECT_EQ(backKeyStack().size(), stackBefore);
}

TEST_F(QVNativeVideoNetworksTest, ChartboostPassesOnAMoreGamesFailureOnlyAfterAPageWasAskedFor) {
    auto fake = FakeNativeAdPlugin::install("QVNChartboost");
    auto chartboost = std::make_shared<qv::QVChartboost>();
    int closes = 0, failures = 0;
    qv::AdCallbacks callbacks;
    callbacks.close = [&] { ++closes; };
    callbacks.fail = [&] { ++failures; };
    ASSERT_TRUE(chartboost->init(Value(params({{"appId", "a"}, {"appSignature", "s"}})),
                                 typeCallbacks("moreGames", callbacks)));
    fake->fire("registerMoreGamesFailCallback");
    EXPECT_EQ(failures, 0);

    chartboost->enableMoreGamesCache();
    EXPECT_EQ(fake->count("enableMoreGamesCache"), 1);
    chartboost->showMoreGames();
    EXPECT_EQ(fake->count("showMoreGames"), 1);
    EXPECT_TRUE(chartboost->forwardsBackKey());
    // A normal close keeps the failure due: a later failure report is still passed on, once.
    fake->fire("registerMoreGamesClosedCallback");
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(chartboost->forwardsBackKey());
    fake->fire("registerMoreGamesFailCallback");
    fake->fire("registerMoreGamesFailCallback");
    EXPECT_EQ(failures, 1);
}

TEST_F(QVNativeVideoNetworksTest, SupersonicWaitsForAnAdvertisingIdAndFollowsAvailabilityReports) {
    qvtest::LogCapture log;
    auto fake = FakeNativeAdPlugin::install(qv::QVSupersonic::kPluginName);
    auto supersonic = std::make_shared<qv::QVSupersonic>();
    Managers managers;
    const auto appKey = Value(params({{"appKey", "k"}}));
    EXPECT_FALSE(supersonic->init(appKey, typeCallbacks("interstitial", managers.interstitial())));
    EXPECT_TRUE(log.contains("RAZoz :: Warning :: Failed to get Advertising Id - Skipping Supersonic Init"));
    EXPECT_EQ(fake->count("init"), 0);

    useAdvertisingId(Value("ad-7"));
    ASSERT_TRUE(supersonic->init(appKey, typeCallbacks("incentivizedInterstitial", managers.rewarded())));
    EXPECT_EQ(fake->lastArgs("init"), (Args{Value("ad-7"), Value("k")}));
    EXPECT_EQ(fake->count("registerIncentivizedInterstitialClickedCallback"), 0);
    EXPECT_EQ(fake->count("registerInterstitialClickedCallback"), 0);

    // Interstitials are cached per screen.
    supersonic->prepareInterstitial("Home", [](bool, const qv::AdObjectPtr&) {});
    EXPECT_EQ(fake->lastArgs("cacheInterstitial"), Args{Value("Home")});

    // Two reports of availability announce one video; the prepare on the next event reuses it.
    fake->fire("registerIncentivizedInterstitialAvailabilityChangedCallback", {true});
    fake->fire("registerIncentivizedInterstitialAvailabilityChangedCallback", {true});
    ASSERT_EQ(managers.announced.size(), 1u);
    const qv::AdObjectPtr video = managers.announced[0];
    Answers answers;
    supersonic->prepareIncentivizedInterstitial(answers.prepare());
    ASSERT_EQ(answers.prepared.size(), 1u);
    EXPECT_EQ(answers.prepared[0], std::make_pair(true, video));

    // The video stays stored while it plays; the plug-in's report of it gone withdraws it once.
    std::vector<bool> rewards;
    supersonic->showIncentivizedInterstitial(video, [&](bool g) { rewards.push_back(g); });
    EXPECT_EQ(fake->count("showIncentivizedInterstitial"), 1);
    EXPECT_TRUE(managers.withdrawnRewarded.empty());
    fake->fire("registerIncentivizedInterstitialAvailabilityChangedCallback", {false});
    fake->fire("registerIncentivizedInterstitialAvailabilityChangedCallback", {false});
    EXPECT_EQ(managers.withdrawnRewarded, std::vector<qv::AdObjectPtr>{video});
    fake->fire("registerIncentivizedInterstitialClosedCallback", {true});
    EXPECT_EQ(rewards, std::vector<bool>{true});

    // With nothing stored, a prepare asks the plug-in on the next event and stores what is ready.
    fake->answers["hasIncentivizedInterstitialReady"] = {true};
    Answers later;
    supersonic->prepareIncentivizedInterstitial(later.prepare());
    EXPECT_TRUE(later.prepared.empty());
    advanceBy(20);
    ASSERT_EQ(later.prepared.size(), 1u);
    EXPECT_TRUE(later.prepared[0].first);
    ASSERT_EQ(managers.announced.size(), 2u);
    EXPECT_EQ(later.prepared[0].second, managers.announced[1]);
}

TEST_F(QVNativeVideoNetworksTest, VungleSharesOneRecordBetweenInterstitialsAndRewardedVideos) {
    auto fake = FakeNativeAdPlugin::install("QVNVungle");
    auto vungle = std::make_shared<qv::QVVungle>();
    Managers managers;
    const auto app = Value(params({{"appId", "v"}}));
    ASSERT_TRUE(vungle->init(app, typeCallbacks("interstitial", managers.interstitial())));
    ASSERT_TRUE(vungle->init(app, typeCallbacks("incentivizedInterstitial", managers.rewarded())));
    EXPECT_EQ(fake->lastArgs("init"), Args{Value("v")});
    EXPECT_TRUE(fake->fire("registerIncentivizedInterstitialClickedCallback"));

    // Nothing ready: both prepares answer false on the next event.
    Answers none;
    vungle->prepareInterstitial("A", none.prepare());
    EXPECT_TRUE(none.prepared.empty());
    advanceBy(20);
    ASSERT_EQ(none.prepared.size(), 1u);
    EXPECT_FALSE(none.prepared[0].first);

    // Every prepare that finds the record announces it again (the pool holds it once).
    fake->answers["hasInterstitialReady"] = {true};
    Answers found;
    vungle->prepareInterstitial("A", found.prepare());
    vungle->prepareIncentivizedInterstitial(found.prepare());
    advanceBy(20);
    ASSERT_EQ(found.prepared.size(), 2u);
    const qv::AdObjectPtr record = found.prepared[0].second;
    ASSERT_TRUE(record);
    EXPECT_EQ(found.prepared[1].second, record);
    EXPECT_EQ(managers.announced, (std::vector<qv::AdObjectPtr>{record, record}));

    // Shown as an interstitial: withdrawn from the rewarded pool only.
    vungle->displayInterstitial(record, "A");
    EXPECT_EQ(fake->lastArgs("showInterstitial"), Args{Value("A")});
    EXPECT_EQ(managers.withdrawnRewarded, std::vector<qv::AdObjectPtr>{record});
    EXPECT_TRUE(managers.withdrawnInterstitial.empty());
    // The same record again is no longer stored: the manager is told the display closed.
    vungle->displayInterstitial(record, "A");
    EXPECT_EQ(fake->count("showInterstitial"), 1);
    EXPECT_EQ(managers.interstitialCloses, 1);

    // Shown as a rewarded video: withdrawn from both, after blocking the UI.
    int blocks = 0;
    const Value blockListener([&](const Args&) {
        ++blocks;
        return Args{};
    });
    qv::QVNotification::shared().register_(Value(qv::kQVWillBlockUI), blockListener);
    const qv::AdObjectPtr video = vungle->getPreparedInterstitial("A");
    std::vector<bool> rewards;
    vungle->showIncentivizedInterstitial(video, [&](bool g) { rewards.push_back(g); });
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(managers.withdrawnInterstitial, std::vector<qv::AdObjectPtr>{video});
    EXPECT_EQ(managers.withdrawnRewarded.back(), video);
    fake->fire("registerIncentivizedInterstitialClosedCallback", {true});
    EXPECT_EQ(rewards, std::vector<bool>{true});
    qv::QVNotification::shared().deregister(Value(qv::kQVWillBlockUI), blockListener);

    // Another object is refused with false after 10 ms.
    vungle->showIncentivizedInterstitial(std::make_shared<qv::AdObject>(), [&](bool g) { rewards.push_back(g); });
    EXPECT_EQ(rewards.size(), 1u);
    advanceBy(20);
    EXPECT_EQ(rewards, (std::vector<bool>{true, false}));
}

TEST_F(QVNativeVideoNetworksTest, VungleInvalidationsAndAStaleCache) {
    auto fake = FakeNativeAdPlugin::install("QVNVungle");
    auto vungle = std::make_shared<qv::QVVungle>();
    Managers managers;
    const auto app = Value(params({{"appId", "v"}}));
    ASSERT_TRUE(vungle->init(app, typeCallbacks("interstitial", managers.interstitial())));
    ASSERT_TRUE(vungle->init(app, typeCallbacks("incentivizedInterstitial", managers.rewarded())));

    // The plug-in's invalidation withdraws the record from both managers.
    fake->fire("registerIncentivizedInterstitialAvailabilityChangedCallback", {true});
    ASSERT_EQ(managers.announced.size(), 1u);
    fake->fire("registerInterstitialInvalidatedCallback");
    EXPECT_EQ(managers.withdrawnInterstitial, managers.announced);
    EXPECT_EQ(managers.withdrawnRewarded, managers.announced);
    EXPECT_FALSE(vungle->getPreparedInterstitial("A"));

    // A stale cache empties the record without telling either manager.
    fake->fire("registerIncentivizedInterstitialAvailabilityChangedCallback", {true});
    const qv::AdObjectPtr record = managers.announced.back();
    fake->answers["hasInterstitialReady"] = {false};
    EXPECT_FALSE(vungle->validateCache(record));
    EXPECT_EQ(managers.withdrawnRewarded.size(), 1u);
    EXPECT_EQ(managers.withdrawnInterstitial.size(), 1u);
    EXPECT_FALSE(vungle->getPreparedInterstitial("A"));
}

} // namespace
