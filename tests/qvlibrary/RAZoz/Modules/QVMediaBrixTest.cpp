/*
 * Runs the QVMediaBrix adapter against a hand-written plug-in that reports everything to a single
 * listener. The tests send it phases such as init, loaded, displayed, reward and closed, and the
 * adapter has to turn them into answers to prepares and into calls on the manager callbacks. Order
 * matters: the adapter's init hands over the listener, the init event then opens the way for
 * loads, and a loaded event counts only while a load is being tracked. One load is tracked at a
 * time, and several screens may share a placement.
 */
#include "qvlibrary/RAZoz/Modules/QVMediaBrix.hpp"

#include "../../LogCapture.hpp"
#include "NativeAdTestSupport.hpp"
#include "engine/services/Device.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/RAZoz/NetworkLoader.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using adtest::Answers;
using adtest::params;
using adtest::typeCallbacks;
using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

/// The network's plug-in: records init, load and show, answers isLoaded per placement, and
/// sends events to the listener it was initialised with.
struct FakeMediaBrix {
    // Load and show are recorded with their placement, as in "load Android_Rally", and init as the
    // bare word. Queries to isLoaded leave no entry, so they do not disturb checks on the last
    // call.
    std::vector<std::string> calls;
    // A placement not set here counts as not loaded. Sending a "loaded" event does not change it,
    // so a test that wants to show an ad has to do both.
    std::map<std::string, bool> loaded;
    // Replaced at each init, so events reach the adapter that was initialised last.
    Value listener;

    // The functions refer to this object by pointer, so it has to live as long as the registration
    // is used; the fixture keeps it as a member.
    void install() {
        auto table = Table::make();
        table->set("init", Value([this](const Args& args) {
                       calls.push_back("init");
                       listener = args.at(0);
                       return Args{};
                   }));
        // The lambda copies a pointer to a string literal, which stays valid for the whole
        // program.
        for (const char* name : {"load", "show"})
            table->set(name, Value([this, name](const Args& args) {
                           calls.push_back(std::string(name) + " " + args.at(0).asString());
                           return Args{};
                       }));
        table->set("isLoaded", Value([this](const Args& args) { return Args{Value(loaded[args.at(0).asString()])}; }));
        engine::plugins::registerPlugin(qv::QVMediaBrix::kPluginName, [table] { return Value(table); });
    }
    // Needs an init first, which supplies the listener. Phases that concern no placement, such as
    // "init", go out with an empty one.
    void send(const char* phase, const char* placement = "") const {
        listener.call({Value(Table::of({{"phase", phase}, {"placementId", placement}}))});
    }
};

/// What the two managers were told.
struct Told {
    std::vector<qv::AdObjectPtr> invalidInterstitials, available, invalidVideos;
    int closes = 0;
    qv::AdCallbacks interstitial() {
        qv::AdCallbacks callbacks;
        callbacks.close = [this] { ++closes; };
        callbacks.invalidate = [this](const qv::AdObjectPtr& ad) { invalidInterstitials.push_back(ad); };
        return callbacks;
    }
    // No close callback is set here, so the counter stands for interstitials alone.
    qv::AdCallbacks rewarded() {
        qv::AdCallbacks callbacks;
        callbacks.available = [this](const qv::AdObjectPtr& ad) { available.push_back(ad); };
        callbacks.invalidate = [this](const qv::AdObjectPtr& ad) { invalidVideos.push_back(ad); };
        return callbacks;
    }
};

// Home and Shop share one placement. A loaded event names only the placement, so the adapter has
// to remember for itself which screen it was loading for.
Value configuration() {
    return Value(params({{"appId", "mb"},
                         {"screens", Value(Table::of({{"Home", Value(Table::of({{"placement", "Android_Rally"}}))},
                                                      {"Shop", Value(Table::of({{"placement", "Android_Rally"}}))}}))}}));
}

class QVMediaBrixTest : public adtest::NativeAdTest {
protected:
    void SetUp() override {
        NativeAdTest::SetUp();
        // The plug-in must be there before a test creates its adapter.
        plugin.install();
    }
    /// A MediaBrix initialised for both types, its plug-in having answered "init".
    std::shared_ptr<qv::QVMediaBrix> ready() {
        auto mediaBrix = std::make_shared<qv::QVMediaBrix>();
        EXPECT_TRUE(mediaBrix->init(configuration(), typeCallbacks("interstitial", told.interstitial())));
        EXPECT_TRUE(mediaBrix->init(configuration(), typeCallbacks("incentivizedInterstitial", told.rewarded())));
        // Sent after the init calls, because they hand over the listener that receives it.
        plugin.send("init");
        return mediaBrix;
    }
    FakeMediaBrix plugin;
    Told told;
};

TEST_F(QVMediaBrixTest, ItServesOnlyOnAMobileDeviceWithAppIdAndScreensAndNeedsItsPlugInToLoad) {
    // A device and configuration, and whether an adapter initialised under them serves ads.
    struct Case {
        const char* what;
        const char* platform;
        bool simulator;
        Value networkParams;
        bool serves;
    };
    // Each refused row spoils one condition, the simulator flag, the platform or the
    // configuration, so a failing row points to its cause.
    const std::vector<Case> cases = {
        {"android device", "android", false, configuration(), true},
        {"ios device", "iphone os", false, configuration(), true},
        {"simulator", "android", true, configuration(), false},
        {"desktop", "win", false, configuration(), false},
        {"no screens", "android", false, Value(params({{"appId", "mb"}})), false},
        {"no record", "android", false, Value(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::device::DeviceSettings settings;
        settings.platform = c.platform;
        settings.simulator = c.simulator;
        engine::device::configure(settings);
        qv::QVDevices::reload();
        // Cleared so that only this case's calls are seen: an adapter that refuses to serve must
        // not touch the plug-in.
        plugin.calls.clear();
        auto mediaBrix = std::make_shared<qv::QVMediaBrix>();
        EXPECT_EQ(mediaBrix->init(c.networkParams, typeCallbacks("interstitial")), c.serves);
        EXPECT_EQ(plugin.calls, c.serves ? std::vector<std::string>{"init"} : std::vector<std::string>{});
    }
    engine::plugins::clear();
    auto& registry = qv::ModuleRegistry::shared();
    qv::QVMediaBrix::registerModule(registry);
    qv::NetworkLoader loader;
    // With the plug-in gone the loader gives no network at all, not one that merely answers false.
    EXPECT_FALSE(loader.getInstance("mediabrix"));
    registry.forget(qv::configQV().libPath + qv::QVMediaBrix::kModulePath);
}

TEST_F(QVMediaBrixTest, InitAsksThePlugInPerTypeUntilItAnswersAndKeepsTheFirstCallbacksOfEachType) {
    auto mediaBrix = ready();
    // One init per type, since the plug-in had not yet answered when the second type came.
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{"init", "init"}));
    Told later;
    // After the answer a further init succeeds without asking the plug-in again, and its callbacks
    // are not taken over: the close below is counted in the first record, not in this one.
    EXPECT_TRUE(mediaBrix->init(configuration(), typeCallbacks("interstitial", later.interstitial())));
    EXPECT_EQ(plugin.calls.size(), 2u);

    Answers answers;
    mediaBrix->prepareInterstitial("Home", answers.prepare());
    plugin.send("loaded", "Android_Rally");
    plugin.loaded["Android_Rally"] = true;
    // Using at() makes a missing answer fail with an exception and not read past the end.
    mediaBrix->displayInterstitial(answers.prepared.at(0).second, "Home");
    plugin.send("closed", "Android_Rally");
    EXPECT_EQ(told.closes, 1);
    EXPECT_EQ(later.closes, 0);
}

TEST_F(QVMediaBrixTest, AnInterstitialIsLoadedForItsScreensPlacementShownAndClosed) {
    auto mediaBrix = ready();
    Answers answers;
    mediaBrix->prepareInterstitial("Home", answers.prepare());
    // The screen name is translated to its configured placement before the plug-in is asked.
    EXPECT_EQ(plugin.calls.back(), "load Android_Rally");
    EXPECT_TRUE(answers.prepared.empty());
    plugin.send("loaded", "Android_Rally");
    ASSERT_EQ(answers.prepared.size(), 1u);
    const qv::AdObjectPtr ad = answers.prepared[0].second;
    ASSERT_TRUE(answers.prepared[0].first && ad);
    EXPECT_EQ(ad->screen, std::optional<std::string>("Home"));
    // The placement travels with the ad, beside the screen name checked above.
    EXPECT_EQ(ad->payload.asTable()->get("placement"), Value("Android_Rally"));

    plugin.loaded["Android_Rally"] = true;
    EXPECT_EQ(mediaBrix->getPreparedInterstitial("Home"), ad);
    EXPECT_TRUE(mediaBrix->validateCache(ad));
    mediaBrix->displayInterstitial(ad, "Home");
    EXPECT_EQ(plugin.calls.back(), "show Android_Rally");
    plugin.send("displayed", "Android_Rally");
    plugin.send("closed", "Android_Rally");
    EXPECT_EQ(told.closes, 1);
    // The screen has no ad left once the shown one is closed.
    EXPECT_FALSE(mediaBrix->getPreparedInterstitial("Home"));

    // Nothing loaded any more: the display warns, drops the placement's ads and shows nothing.
    qvtest::LogCapture log;
    mediaBrix->prepareInterstitial("Shop", answers.prepare());
    plugin.send("loaded", "Android_Rally");
    // The plug-in reported the ad as loaded but no longer has it at the display, which is why the
    // adapter has to ask again at that point.
    plugin.loaded["Android_Rally"] = false;
    mediaBrix->displayInterstitial(answers.prepared.at(1).second, "Shop");
    EXPECT_TRUE(log.contains("WARNING : RAZoz : QVMediaBrix : displayInterstitial : placement Android_Rally has no loaded ads!"));
    EXPECT_EQ(told.invalidInterstitials, std::vector<qv::AdObjectPtr>{answers.prepared.at(1).second});
    // The load is still the last call, so no show went out, and the close count stays at 1 from
    // the Home ad.
    EXPECT_EQ(plugin.calls.back(), "load Android_Rally");
    EXPECT_EQ(told.closes, 1);
}

TEST_F(QVMediaBrixTest, ARewardedVideoReportsTheRewardOnlyWhenTheRewardEventCameBeforeTheClose) {
    for (bool rewarded : {true, false}) {
        SCOPED_TRACE(rewarded ? "reward then closed" : "closed without reward");
        // Both passes share this record. It is emptied in place, and the new adapter's init then
        // takes over as the plug-in's listener.
        told = {};
        auto mediaBrix = ready();
        Answers answers;
        mediaBrix->prepareIncentivizedInterstitial(answers.prepare());
        // No such screen stands in the configuration: for rewarded videos the adapter brings its
        // own, Rescue, with the platform's placement.
        EXPECT_EQ(plugin.calls.back(), "load Android_Rescue");
        plugin.send("loaded", "Android_Rescue");
        ASSERT_EQ(told.available.size(), 1u);
        ASSERT_EQ(answers.prepared.size(), 1u);
        EXPECT_EQ(answers.prepared[0].second, told.available[0]);
        EXPECT_EQ(told.available[0]->screen, std::optional<std::string>("Rescue"));

        plugin.loaded["Android_Rescue"] = true;
        std::vector<bool> results;
        mediaBrix->showIncentivizedInterstitial(told.available[0], [&](bool g) { results.push_back(g); });
        // The video is withdrawn when its show starts, before any event about it arrives.
        EXPECT_EQ(told.invalidVideos, told.available);
        EXPECT_EQ(plugin.calls.back(), "show Android_Rescue");
        if (rewarded) plugin.send("reward", "Android_Rescue");
        plugin.send("closed", "Android_Rescue");
        // One result per show, read after the close: the reward event decides its value and adds
        // no second entry.
        EXPECT_EQ(results, std::vector<bool>{rewarded});
        // The end of a video is not reported to the interstitial side as a close.
        EXPECT_EQ(told.closes, 0);
    }
}

TEST_F(QVMediaBrixTest, OnlyOneLoadIsTrackedAtATimeAndEventsBeforeInitAreIgnored) {
    // The ready() helper is not used because it would send the init event, which has to be missing
    // at first.
    auto mediaBrix = std::make_shared<qv::QVMediaBrix>();
    ASSERT_TRUE(mediaBrix->init(configuration(), typeCallbacks("interstitial", told.interstitial())));
    ASSERT_TRUE(mediaBrix->init(configuration(), typeCallbacks("incentivizedInterstitial", told.rewarded())));
    {
        // This capture has its own block, so it is over before the next one starts.
        qvtest::LogCapture log;
        Answers early;
        // Before the init event neither auto cache nor a prepare may load anything. The prepare is
        // refused at once with false, the loaded event is ignored, and the calls still show the
        // two inits alone.
        mediaBrix->simulateAutoCache("incentivizedInterstitial");
        mediaBrix->prepareInterstitial("Home", early.prepare());
        ASSERT_EQ(early.prepared.size(), 1u);
        EXPECT_FALSE(early.prepared[0].first);
        EXPECT_TRUE(log.contains("WARNING : RAZoz : QVMediaBrix : prepareInterstitial : mediaBrix is not initialized."));
        plugin.send("loaded", "Android_Rally");
        EXPECT_EQ(plugin.calls, (std::vector<std::string>{"init", "init"}));
    }
    plugin.send("init");

    qvtest::LogCapture log;
    Answers home, rescue;
    // There is a single slot for the screen being loaded. The second prepare takes it before the
    // first load is reported, so Home gives way to Rescue.
    mediaBrix->prepareInterstitial("Home", home.prepare());
    mediaBrix->prepareIncentivizedInterstitial(rescue.prepare());
    EXPECT_TRUE(log.contains("WARNING : RAZoz : QVMediaBrix : moveLoadScreenToLocalStorage : overwriting "
                             "currentLoadScreen Home with Rescue!"));
    plugin.send("loaded", "Android_Rally");
    plugin.send("loaded", "Android_Rescue");
    // Neither prepare is answered: the two events do not fit the one slot, and by the end it is
    // found empty.
    EXPECT_TRUE(home.prepared.empty());
    EXPECT_TRUE(rescue.prepared.empty());
    EXPECT_TRUE(log.contains("WARNING : RAZoz : QVMediaBrix : moveLoadScreenFromLocalStorage : currentLoadScreen is missing!"));

    // A screen configured with another platform's placement is never prepared.
    engine::device::DeviceSettings ios;
    ios.platform = "iphone os";
    engine::device::configure(ios);
    qv::QVDevices::reload();
    const std::size_t calls = plugin.calls.size();
    // The adapter was initialised as an Android one, yet this prepare is checked against the
    // current platform, so Android_Rally no longer matches the IOS_ names.
    mediaBrix->prepareInterstitial("Home", home.prepare());
    EXPECT_TRUE(log.contains("WARNING : RAZoz : QVMediaBrix : prepareInterstitial : screen Home is misconfigured.\n"
                             "Placement is Android_Rally, expected one of (IOS_Rally, IOS_Rescue)."));
    // The mismatch is caught before the plug-in is asked to load.
    EXPECT_EQ(plugin.calls.size(), calls);
}

TEST_F(QVMediaBrixTest, AClosedVideoDropsTheOtherVideosOfItsPlacementAndAutoCacheLoadsOnDisplay) {
    auto mediaBrix = ready();
    // Auto cache starts a load by itself, so the loaded event below yields a video without a
    // prepare.
    mediaBrix->simulateAutoCache("incentivizedInterstitial");
    plugin.send("loaded", "Android_Rescue");
    Answers second;
    // One video is already stored, but this prepare starts a load of its own and waits for it.
    mediaBrix->prepareIncentivizedInterstitial(second.prepare());
    plugin.send("loaded", "Android_Rescue");
    ASSERT_EQ(told.available.size(), 2u);
    // Each load of the screen is answered with its own video.
    ASSERT_EQ(second.prepared.size(), 1u);
    EXPECT_EQ(second.prepared[0].second, told.available[1]);
    EXPECT_NE(told.available[0], told.available[1]);

    plugin.loaded["Android_Rescue"] = true;
    mediaBrix->showIncentivizedInterstitial(told.available[0], [](bool) {});
    // Counted after the show and before the displayed event, so the one extra load found below
    // comes from that event.
    const std::size_t loads = std::count(plugin.calls.begin(), plugin.calls.end(), "load Android_Rescue");
    plugin.send("displayed", "Android_Rescue");
    EXPECT_EQ(std::count(plugin.calls.begin(), plugin.calls.end(), "load Android_Rescue"),
              static_cast<long>(loads + 1));
    plugin.send("closed", "Android_Rescue");
    // The shown one was withdrawn at its show; the other one now, with the close.
    EXPECT_EQ(told.invalidVideos, (std::vector<qv::AdObjectPtr>{told.available[0], told.available[1]}));
}

} // namespace
