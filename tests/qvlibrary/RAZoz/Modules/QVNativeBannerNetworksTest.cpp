/*
 * Drives the native ad adapters against a fake plug-in that counts calls, keeps their arguments
 * and fires the callbacks the adapters registered. A typical test installs the fake, makes the
 * adapter, calls init for one ad type, asks for an ad, fires the plug-in's callback and reads what
 * arrived in an Answers object. The fake has to come first, because an adapter already reports a
 * missing plug-in while it is being made. Plug-ins, configuration, notifications and back key
 * listeners are shared by the whole process, so tests that loop over several networks or change
 * such state often clear it themselves.
 */
#include "qvlibrary/RAZoz/Modules/QVNativeBannerNetworks.hpp"
#include "qvlibrary/RAZoz/Modules/QVNativeVideoNetworks.hpp"

#include "../../AssertionText.hpp"
#include "../../LogCapture.hpp"
#include "FakeNativeAdPlugin.hpp"
#include "NativeAdTestSupport.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/Device.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNativeInfo.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"
#include "qvlibrary/RAZoz/NetworkLoader.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using adtest::Answers;
using adtest::FakeNativeAdPlugin;
using adtest::params;
using adtest::typeCallbacks;
using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Adds nothing to the shared fixture but a suite name, so set-up and tear-down are those of the
// base.
class QVNativeBannerNetworksTest : public adtest::NativeAdTest {};

// One row per network. The plug-in name is both what the fake is installed under and what the
// "missing" log line quotes, while the other name is the one that banner answers carry.
struct Member {
    const char* plugin;
    const char* name;
    // A factory rather than a finished adapter, so that each test decides whether the plug-in is
    // installed before the adapter is made.
    std::function<std::shared_ptr<qv::QVNativeAdAdapter>()> make;
    // Parameters that init accepts once the plug-in is present. The MoPub row includes an
    // interstitial id because with a banner id alone the adapter does not call the plug-in's init,
    // and the count of 1 expected below would fail.
    TablePtr required;
    // These choose which requests the test without plug-ins makes, so a network is not asked for a
    // format that its row rules out.
    bool banner, interstitial;
};

// Builds fresh rows on each call. The plug-in names are all different, so a loop over the rows can
// leave earlier fakes installed without one row meeting the fake of another.
std::vector<Member> members() {
    return {
        {"QVNAmazonAds", "amazon", [] { return std::make_shared<qv::QVAmazonAds>(); }, params({{"appId", "a"}}),
         true, false},
        {"QVNInMobi", "inmobi", [] { return std::make_shared<qv::QVInMobi>(); }, params({{"appId", "a"}}), true,
         true},
        {"QVNStartApp", "startapp", [] { return std::make_shared<qv::QVStartApp>(); },
         params({{"devId", "d"}, {"appId", "a"}}), true, true},
        {"QVNVmax", "vmax", [] { return std::make_shared<qv::QVVmax>(); }, params({}), true, true},
        {"QVNMobileCore", "mobilecore", [] { return std::make_shared<qv::QVMobileCore>(); }, params({}), false,
         true},
        {"QVNMoPub", "mopub", [] { return std::make_shared<qv::QVMoPub>(); },
         params({{"phoneBannerId", "b"}, {"phoneInterstitialId", "i"}}), true, true},
        {"QVNAppLovin", "applovin", [] { return std::make_shared<qv::QVAppLovin>(); }, params({}), false, true},
    };
}

TEST_F(QVNativeBannerNetworksTest, WithoutItsPlugInEachAdapterSaysSoAndAnswersFalseAtOnce) {
    for (const auto& member : members()) {
        SCOPED_TRACE(member.plugin);
        // The capture has to exist before the adapter is made, since the message is written during
        // construction. A new one per row means the text found belongs to this member.
        qvtest::LogCapture log;
        auto adapter = member.make();
        EXPECT_TRUE(log.contains(std::string("Native build: ") + member.plugin + " missing."));
        // The parameters are complete here, so the false result comes from the absent plug-in and
        // not from a failed parameter check.
        EXPECT_FALSE(adapter->init(Value(member.required), typeCallbacks("interstitial")));
        EXPECT_FALSE(adapter->isAvailable());
        Answers answers;
        if (member.interstitial) {
            adapter->prepareInterstitial("A", answers.prepare());
            // No fake exists that could fire a callback, so the answer must already have been
            // given inside the call. ASSERT stops the test before the index below could run past
            // an empty vector.
            ASSERT_EQ(answers.prepared.size(), 1u);
            EXPECT_FALSE(answers.prepared[0].first);
            // An ad object that the adapter did not hand out is not reported as stale, even with
            // no plug-in to ask.
            EXPECT_TRUE(adapter->validateCache(std::make_shared<qv::AdObject>()));
        }
        if (member.banner) {
            adapter->showBanner(0, 0, std::nullopt, answers.banner());
            ASSERT_EQ(answers.banners.size(), 1u);
            EXPECT_EQ(answers.banners[0], std::make_pair(false, std::string(member.name)));
        }
    }
}

TEST_F(QVNativeBannerNetworksTest, WithItsPlugInEachAdapterInitialisesItOnceAndIsAvailable) {
    for (const auto& member : members()) {
        SCOPED_TRACE(member.plugin);
        auto fake = FakeNativeAdPlugin::install(member.plugin);
        auto adapter = member.make();
        EXPECT_TRUE(adapter->init(Value(member.required), typeCallbacks("banner")));
        // Adapters are initialised once per ad type, so a second init with another type must
        // succeed too, but it must not start the plug-in again: two calls here, one "init"
        // counted.
        EXPECT_TRUE(adapter->init(Value(member.required), typeCallbacks("interstitial")));
        EXPECT_EQ(fake->count("init"), 1);
        // QVVmax does not report its plug-in.
        EXPECT_EQ(adapter->isAvailable(), std::string(member.name) != "vmax");
    }
}

TEST_F(QVNativeBannerNetworksTest, AMissingRequiredParameterRaisesTheMembersError) {
    struct Case {
        const char* plugin;
        std::function<std::shared_ptr<qv::QVNativeAdAdapter>()> make;
        // Held as a Value rather than a table so that a row can also pass no parameters at all, as
        // the InMobi row does.
        Value networkParams;
        const char* error;
    };
    // Each row fails for a different reason: an empty table, no table, one of two ids missing
    // (StartApp has appId but no devId), and an id that does not count. For MoPub a rewarded id
    // alone does not satisfy the rule of one banner or interstitial id.
    const std::vector<Case> cases = {
        {"QVNAmazonAds", [] { return std::make_shared<qv::QVAmazonAds>(); }, Value(params({})),
         "RAZoz :: Error :: QVAmazonAds requires appId"},
        {"QVNInMobi", [] { return std::make_shared<qv::QVInMobi>(); }, Value(),
         "RAZoz :: Error :: QVInMobi requires appId"},
        {"QVNStartApp", [] { return std::make_shared<qv::QVStartApp>(); }, Value(params({{"appId", "a"}})),
         "RAZoz :: Error :: QVStartApp requires devId and appId"},
        {"QVNMoPub", [] { return std::make_shared<qv::QVMoPub>(); },
         Value(params({{"phoneIncentivizedInterstitialId", "v"}})),
         "RAZoz :: Error :: QVMoPub requires at least one bannerId or one interstitialId"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plugin);
        auto fake = FakeNativeAdPlugin::install(c.plugin);
        auto adapter = c.make();
        EXPECT_EQ(qvtest::assertionOf([&] { adapter->init(c.networkParams, typeCallbacks("interstitial")); }),
                  c.error);
        // The check has to come before the plug-in is started, so a rejected configuration leaves
        // it untouched.
        EXPECT_EQ(fake->count("init"), 0);
        // Besides separating the rows, this leaves no plug-in installed for the two checks after
        // the loop, which depend on its absence.
        engine::plugins::clear();
    }
    // Without a plug-in only QVMoPub checks its ids; the others answer false.
    EXPECT_FALSE(std::make_shared<qv::QVInMobi>()->init(Value(), typeCallbacks("banner")));
    EXPECT_EQ(qvtest::assertionOf([] { std::make_shared<qv::QVMoPub>()->init(Value(), typeCallbacks("banner")); }),
              "RAZoz :: Error :: QVMoPub requires at least one bannerId or one interstitialId");
}

TEST_F(QVNativeBannerNetworksTest, InMobiRejectsATabletBannerSizeOutsideItsTable) {
    // The second argument makes the device a tablet, which is why the size is read from
    // tabletBannerSize and the message says "tablet: true".
    useDevice("android", true);
    auto fake = FakeNativeAdPlugin::install("QVNInMobi");
    auto adapter = std::make_shared<qv::QVInMobi>();
    // The appId is present, so only the size can raise the error, and it does so in init, before a
    // banner is requested. StartApp differs: it passes an unknown size name on to its plug-in.
    EXPECT_EQ(qvtest::assertionOf([&] {
                  adapter->init(Value(params({{"appId", "a"}, {"tabletBannerSize", "huge"}})), typeCallbacks("banner"));
              }),
              "RAZoz :: Error :: QVInMobi received unknown bannerSize: huge (tablet: true, info.tabletBannerSize: huge)");
}

TEST_F(QVNativeBannerNetworksTest, BannersAreAnchoredInContentUnitsThenConvertedToNativeUnits) {
    // Content 480 by 320 over 960 by 640 pixels: one native unit is half a content unit.
    engine::RuntimeOptions options;
    options.contentWidth = 480;
    options.contentHeight = 320;
    options.pixelWidth = 960;
    options.pixelHeight = 640;
    engine::Runtime runtime(options);
    // The conversion rests on these measurements: 960 pixels over 480 content units gives the
    // factor of two between Amazon's expected point and those of the other networks.
    qv::QVScreenDimensions::load(runtime);
    qv::QVNativeInfo::reload();

    struct Case {
        const char* plugin;
        std::function<std::shared_ptr<qv::QVNativeAdAdapter>()> make;
        TablePtr networkParams;
        // The whole argument list of the plug-in's showBanner: x and y first, then what the
        // network adds, such as a size name for StartApp, the banner id for MoPub or nothing for
        // Vmax.
        Args expected;
    };
    // showBanner(240, 320) anchored at the bottom centre of a 320 by 50 banner (160 by 25 content).
    const std::vector<Case> cases = {
        {"QVNStartApp", [] { return std::make_shared<qv::QVStartApp>(); },
         params({{"devId", "d"}, {"appId", "a"}}), {320.0, 590.0, "smallPortrait"}},
        // A size name outside the table is passed on and anchored as 320 by 50.
        {"QVNStartApp", [] { return std::make_shared<qv::QVStartApp>(); },
         params({{"devId", "d"}, {"appId", "a"}, {"phoneBannerSize", "odd"}}), {320.0, 590.0, "odd"}},
        {"QVNInMobi", [] { return std::make_shared<qv::QVInMobi>(); }, params({{"appId", "a"}}),
         {320.0, 590.0, "phone"}},
        {"QVNVmax", [] { return std::make_shared<qv::QVVmax>(); }, params({}), {320.0, 590.0}},
        {"QVNMoPub", [] { return std::make_shared<qv::QVMoPub>(); }, params({{"phoneBannerId", "b"}}),
         {320.0, 590.0, "b", true}},
        // Amazon's point stays in content units.
        {"QVNAmazonAds", [] { return std::make_shared<qv::QVAmazonAds>(); }, params({{"appId", "a"}}),
         {160.0, 295.0, true, "smallBanner"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plugin);
        auto fake = FakeNativeAdPlugin::install(c.plugin);
        auto adapter = c.make();
        ASSERT_TRUE(adapter->init(Value(c.networkParams), typeCallbacks("banner")));
        Answers answers;
        // The anchor is subtracted in content units: x = 240 - 0.5 * 160 = 160 and y = 320 - 1 *
        // 25 = 295. Doubling gives the native point 320, 590, while Amazon receives 160, 295 as it
        // is.
        adapter->showBanner(240, 320, qv::AnchorPoint{0.5, 1}, answers.banner());
        EXPECT_EQ(fake->lastArgs("showBanner"), c.expected);
        // With a plug-in present the request stays open, and the caller hears nothing until the
        // loaded callback fires.
        EXPECT_TRUE(answers.banners.empty());
        fake->fire("registerBannerLoadedCallback", {true});
        ASSERT_EQ(answers.banners.size(), 1u);
        EXPECT_TRUE(answers.banners[0].first);
        adapter->hideBanner();
        EXPECT_EQ(fake->count("hideBanner"), 1);
        // Removes this row's fake before the next is installed, as two rows use the same plug-in
        // name.
        engine::plugins::clear();
    }
}

TEST_F(QVNativeBannerNetworksTest, BannerAnswersCarryTheNetworksFixedNameAndGoToTheLatestCallback) {
    auto fake = FakeNativeAdPlugin::install("QVNInMobi");
    auto adapter = std::make_shared<qv::QVInMobi>();
    bool blocked = false;
    qv::AdCallbacks callbacks;
    callbacks.blockUI = [&] { blocked = true; };
    ASSERT_TRUE(adapter->init(Value(params({{"appId", "a"}})), typeCallbacks("banner", callbacks)));
    // Init itself turns automatic refresh off, as no banner has been requested yet.
    EXPECT_EQ(fake->lastArgs("setAutorefresh"), Args{false});
    Answers first, second;
    adapter->showBanner(0, 0, std::nullopt, first.banner());
    // The second request replaces the callback of the first, which is then dropped without an
    // answer. One load result therefore reaches one caller.
    adapter->showBanner(0, 0, std::nullopt, second.banner());
    fake->fire("registerBannerLoadedCallback", {false});
    EXPECT_TRUE(first.banners.empty());
    ASSERT_EQ(second.banners.size(), 1u);
    EXPECT_EQ(second.banners[0], std::make_pair(false, std::string("inmobi")));
    // The plug-in's request to block the interface is passed to the blockUI callback that was
    // given to init.
    fake->fire("registerBlockInterface");
    EXPECT_TRUE(blocked);
}

TEST_F(QVNativeBannerNetworksTest, TheInterstitialSlotKeepsOneLoadedAdAndAnswersTheLatestPrepare) {
    auto fake = FakeNativeAdPlugin::install("QVNStartApp");
    auto adapter = std::make_shared<qv::QVStartApp>();
    int closes = 0, clicks = 0;
    qv::AdCallbacks callbacks;
    callbacks.close = [&] { ++closes; };
    callbacks.click = [&] { ++clicks; };
    ASSERT_TRUE(adapter->init(Value(params({{"devId", "d"}, {"appId", "a"}})),
                              typeCallbacks("interstitial", callbacks)));

    // Two prepares before the plug-in answers: only the later one hears it.
    Answers first, second;
    adapter->prepareInterstitial("A", first.prepare());
    adapter->prepareInterstitial("A", second.prepare());
    // Waiting requests are not merged: each prepare on an empty slot asks the plug-in again,
    // although only one callback is kept.
    EXPECT_EQ(fake->count("cacheInterstitial"), 2);
    fake->fire("registerInterstitialLoadedCallback", {true});
    EXPECT_TRUE(first.prepared.empty());
    ASSERT_EQ(second.prepared.size(), 1u);
    ASSERT_TRUE(second.prepared[0].first);
    const qv::AdObjectPtr stored = second.prepared[0].second;
    ASSERT_TRUE(stored);
    // The ad was prepared with "A" but is returned for "B" as well, so this argument does not
    // select a slot. There is one slot for the whole adapter.
    EXPECT_EQ(adapter->getPreparedInterstitial("B"), stored);

    // A stored ad answers at once, without asking the plug-in.
    Answers third;
    // This answer comes from the slot and leaves the pending callback alone, which is why the
    // failed load at the end still arrives in second and not in third.
    adapter->prepareInterstitial("B", third.prepare());
    ASSERT_EQ(third.prepared.size(), 1u);
    EXPECT_EQ(third.prepared[0].second, stored);
    EXPECT_EQ(fake->count("cacheInterstitial"), 2);

    // Another object shows nothing; the stored one is shown and leaves the slot.
    adapter->displayInterstitial(std::make_shared<qv::AdObject>(), "A");
    EXPECT_EQ(fake->count("showInterstitial"), 0);
    adapter->displayInterstitial(stored, "A");
    EXPECT_EQ(fake->count("showInterstitial"), 1);
    // The slot is emptied by the display call itself, before the plug-in reports a click or a
    // close.
    EXPECT_EQ(adapter->getPreparedInterstitial("A"), nullptr);
    fake->fire("registerInterstitialClickedCallback");
    fake->fire("registerInterstitialClosedCallback");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(closes, 1);

    // The pending callback stays set: a failed load reaches it too.
    fake->fire("registerInterstitialLoadedCallback", {false});
    ASSERT_EQ(second.prepared.size(), 2u);
    EXPECT_FALSE(second.prepared[1].first);
    EXPECT_EQ(second.prepared[1].second, nullptr);
}

TEST_F(QVNativeBannerNetworksTest, AStaleAdIsDroppedWhenThePlugInNoLongerHasIt) {
    auto fake = FakeNativeAdPlugin::install("QVNInMobi");
    auto adapter = std::make_shared<qv::QVInMobi>();
    ASSERT_TRUE(adapter->init(Value(params({{"appId", "a"}})), typeCallbacks("interstitial")));
    Answers answers;
    adapter->prepareInterstitial("A", answers.prepare());
    fake->fire("registerInterstitialLoadedCallback", {true});
    const auto stored = adapter->getPreparedInterstitial("A");
    ASSERT_TRUE(stored);

    // A null ad counts as valid and does not disturb the stored one.
    EXPECT_TRUE(adapter->validateCache(nullptr));
    // Sets what the fake returns when the adapter asks whether it still has the ad, first yes and
    // then no.
    fake->answers["hasInterstitialReady"] = {true};
    EXPECT_TRUE(adapter->validateCache(stored));
    EXPECT_EQ(adapter->getPreparedInterstitial("A"), stored);
    fake->answers["hasInterstitialReady"] = {false};
    // A false result has a side effect: the stale ad also leaves the slot, so the next prepare has
    // to ask the plug-in again.
    EXPECT_FALSE(adapter->validateCache(stored));
    EXPECT_EQ(adapter->getPreparedInterstitial("A"), nullptr);
}

TEST_F(QVNativeBannerNetworksTest, AnErrorInThePrepareAnswerIsReportedAndNotPassedToThePlugIn) {
    std::vector<std::string> errors;
    // The previous dispatch is kept and put back below, because this one refers to a local vector
    // that ends with the test.
    auto previous = qv::setRuntimeEventDispatch([&](const TablePtr& event) {
        errors.push_back(event->get("name").stringOr(""));
    });
    auto fake = FakeNativeAdPlugin::install("QVNInMobi");
    auto adapter = std::make_shared<qv::QVInMobi>();
    ASSERT_TRUE(adapter->init(Value(params({{"appId", "a"}})), typeCallbacks("interstitial")));
    adapter->prepareInterstitial("A", [](bool, const qv::AdObjectPtr&) { throw std::runtime_error("broken"); });
    // The callback runs inside fire, so an exception that the adapter let through would surface
    // here, in the plug-in's place. It becomes an "unhandledError" event instead.
    EXPECT_NO_THROW(fake->fire("registerInterstitialLoadedCallback", {true}));
    qv::setRuntimeEventDispatch(previous);
    EXPECT_EQ(errors, std::vector<std::string>{"unhandledError"});
    // The loaded ad stays in the slot although its receiver threw, so it is not lost to the next
    // caller.
    EXPECT_TRUE(adapter->getPreparedInterstitial("A"));
}

TEST_F(QVNativeBannerNetworksTest, MoPubUsesTheIdsOfTheDeviceKind) {
    // The id is process-wide configuration that MoPub passes to its plug-in's init. It is reset at
    // the end of the test so that later tests do not inherit it.
    qv::configQV().appstoreID = "12345";
    {
        SCOPED_TRACE("banner ids only");
        auto fake = FakeNativeAdPlugin::install("QVNMoPub");
        auto adapter = std::make_shared<qv::QVMoPub>();
        EXPECT_TRUE(adapter->init(Value(params({{"phoneBannerId", "pb"}})), typeCallbacks("banner")));
        // A banner id alone is enough for init to return true, yet the plug-in's own init is not
        // called. Only the banner callbacks are registered.
        EXPECT_EQ(fake->count("init"), 0);
        EXPECT_EQ(fake->count("registerBannerLoadedCallback"), 1);
        EXPECT_EQ(fake->count("registerBannerClickedCallback"), 1);
        Answers answers;
        // Without an interstitial id the request is refused at once and does not reach the
        // plug-in.
        adapter->prepareInterstitial("A", answers.prepare());
        ASSERT_EQ(answers.prepared.size(), 1u);
        EXPECT_FALSE(answers.prepared[0].first);
        EXPECT_EQ(fake->count("cacheInterstitial"), 0);
        engine::plugins::clear();
    }
    {
        SCOPED_TRACE("phone ids on a phone");
        auto fake = FakeNativeAdPlugin::install("QVNMoPub");
        auto adapter = std::make_shared<qv::QVMoPub>();
        EXPECT_TRUE(adapter->init(
            Value(params({{"phoneInterstitialId", "pi"}, {"tabletInterstitialId", "ti"}})), typeCallbacks("interstitial")));
        // Both kinds of id are given, and the phone one is chosen. The configured id follows as
        // second argument and the third is nil.
        EXPECT_EQ(fake->lastArgs("init"), (Args{"pi", "12345", Value()}));
        engine::plugins::clear();
    }
    {
        SCOPED_TRACE("phone ids on a tablet");
        useDevice("android", true);
        auto fake = FakeNativeAdPlugin::install("QVNMoPub");
        auto adapter = std::make_shared<qv::QVMoPub>();
        // The check in init accepts ids of either device kind, so phone ids pass on a tablet. The
        // later lookup uses tablet ids only, finds none and answers both requests with false.
        EXPECT_TRUE(adapter->init(Value(params({{"phoneBannerId", "pb"}, {"phoneInterstitialId", "pi"}})),
                                  typeCallbacks("banner")));
        Answers answers;
        adapter->showBanner(0, 0, std::nullopt, answers.banner());
        adapter->prepareInterstitial("A", answers.prepare());
        ASSERT_EQ(answers.banners.size(), 1u);
        EXPECT_EQ(answers.banners[0], std::make_pair(false, std::string("mopub")));
        ASSERT_EQ(answers.prepared.size(), 1u);
        EXPECT_FALSE(answers.prepared[0].first);
        EXPECT_EQ(fake->count("showBanner") + fake->count("cacheInterstitial") + fake->count("init"), 0);
    }
    qv::configQV().appstoreID.reset();
}

TEST_F(QVNativeBannerNetworksTest, MoPubPostsTheVideoSignals) {
    auto fake = FakeNativeAdPlugin::install("QVNMoPub");
    auto adapter = std::make_shared<qv::QVMoPub>();
    ASSERT_TRUE(adapter->init(Value(params({{"phoneBannerId", "pb"}})), typeCallbacks("banner")));
    std::vector<std::string> heard;
    // Returns the listener it registered, since deregister needs that same value to find it again.
    auto listen = [&](const char* signal) {
        Value listener([&heard, signal](const Args&) {
            heard.emplace_back(signal);
            return Args{};
        });
        qv::QVNotification::shared().register_(Value(signal), listener);
        return listener;
    };
    Value start = listen(qv::AdConstants::kRAZozWillStartVideo);
    Value stop = listen(qv::AdConstants::kRAZozDidStopVideo);
    // One registration call hands over two functions, and the last argument selects which one
    // fires: 0 posts the start signal and 1 the stop signal.
    fake->fire("registerVideoCallbacks", {}, 0);
    fake->fire("registerVideoCallbacks", {}, 1);
    // The notification centre outlives this test, while the listeners write into a local vector,
    // so they have to be removed before it goes out of scope.
    qv::QVNotification::shared().deregister(Value(qv::AdConstants::kRAZozWillStartVideo), start);
    qv::QVNotification::shared().deregister(Value(qv::AdConstants::kRAZozDidStopVideo), stop);
    EXPECT_EQ(heard, (std::vector<std::string>{"kRAZozWillStartVideo", "kRAZozDidStopVideo"}));
}

TEST_F(QVNativeBannerNetworksTest, MobileCoreAbsorbsTheBackKeyOnAndroidOnlyWhenThePlugInCanReleaseIt) {
    struct Case {
        const char* platform;
        // When false, the fake is installed without registerRemoveBackKeyListener. The adapter
        // then has no way to learn when to give the key back, so it must not take it.
        bool withRelease;
        // How many listeners the display call adds. It is one only on Android with the release
        // function present, and zero when either condition is missing.
        std::size_t listenersWhileShown;
    };
    for (const Case& c : {Case{"android", true, 1}, Case{"android", false, 0}, Case{"iphone os", true, 0}}) {
        SCOPED_TRACE(std::string(c.platform) + (c.withRelease ? " with release" : " without release"));
        useDevice(c.platform, false);
        // Starts every case from a fresh shared instance. The reference to it is taken further
        // down, after this reset, so that it refers to the new one.
        qv::QVBackKeyListeners::resetShared();
        auto fake = c.withRelease ? FakeNativeAdPlugin::install("QVNMobileCore")
                                  : FakeNativeAdPlugin::install("QVNMobileCore", {"registerRemoveBackKeyListener"});
        auto adapter = std::make_shared<qv::QVMobileCore>();
        ASSERT_TRUE(adapter->init(Value(), typeCallbacks("interstitial")));
        // A missing close or click is handed on as a function that does nothing.
        EXPECT_TRUE(fake->fire("registerInterstitialClosedCallback"));
        Answers answers;
        adapter->prepareInterstitial("A", answers.prepare());
        fake->fire("registerInterstitialLoadedCallback", {true});
        auto& stack = qv::QVBackKeyListeners::getSharedInstance();
        const std::size_t before = stack.listeners.size();
        adapter->displayInterstitial(adapter->getPreparedInterstitial("A"), "A");
        EXPECT_EQ(fake->count("showInterstitial"), 1);
        EXPECT_EQ(stack.listeners.size(), before + c.listenersWhileShown);
        // In the first case this removes the listener that the display added. In the other two
        // none was added, so the count must simply stay where it was.
        fake->fire("registerRemoveBackKeyListener");
        EXPECT_EQ(stack.listeners.size(), before);
        engine::plugins::clear();
    }
}

TEST_F(QVNativeBannerNetworksTest, TheRegistryLoadsTheAdaptersByNameAndAFurtherInstanceSharesTheNetwork) {
    auto& registry = qv::ModuleRegistry::shared();
    qv::registerNativeBannerNetworks(registry);
    auto fake = FakeNativeAdPlugin::install("QVNInMobi");
    {
        // The inner scope ends the loader and its networks before their modules are forgotten
        // below.
        qv::NetworkLoader loader;
        qv::NetworkPtr base = loader.getInstance("inmobi");
        qv::NetworkPtr further = loader.getInstance("inmobi-2");
        ASSERT_TRUE(base && further);
        // The suffix "-2" gives a second network entry but the same adapter object, so both share
        // one plug-in, one set of callbacks and one slot.
        EXPECT_EQ(&base->adapter(), &further->adapter());
        ASSERT_TRUE(further->adapter().init(Value(params({{"appId", "a"}})), typeCallbacks("banner")));
        Answers answers;
        further->adapter().showBanner(0, 0, std::nullopt, answers.banner());
        fake->fire("registerBannerLoadedCallback", {true});
        ASSERT_EQ(answers.banners.size(), 1u);
        // The answer carries the fixed name "inmobi" although the request went through "inmobi-2",
        // so a caller cannot tell the instances apart by it.
        EXPECT_EQ(answers.banners[0], std::make_pair(true, std::string("inmobi")));
        // No plug-in is installed for these five, which shows that loading an adapter by name does
        // not depend on one.
        for (const char* name : {"amazon", "startapp", "vmax", "mobilecore", "mopub"})
            EXPECT_TRUE(loader.getInstance(name)) << name;
    }
    // The registry is shared by the process, so the modules are removed again under their full
    // key, the library path followed by the module path.
    for (const char* path : {qv::QVAmazonAds::kModulePath, qv::QVInMobi::kModulePath, qv::QVStartApp::kModulePath,
                             qv::QVVmax::kModulePath, qv::QVMobileCore::kModulePath, qv::QVMoPub::kModulePath})
        registry.forget(qv::configQV().libPath + path);
}

TEST_F(QVNativeBannerNetworksTest, TheRewardedSlotAnnouncesWithdrawsBeforeTheShowAndReCachesWithTheMark) {
    struct Case {
        const char* plugin;
        std::function<std::shared_ptr<qv::QVNativeAdAdapter>()> make;
        TablePtr networkParams;
        // True where the test marks the adapter with simulateAutoCache. Such an adapter requests
        // its next ad itself after a show has closed.
        bool autoCache;
    };
    const std::vector<Case> cases = {
        {"QVNAppLovin", [] { return std::make_shared<qv::QVAppLovin>(); }, params({}), true},
        {"QVNMoPub", [] { return std::make_shared<qv::QVMoPub>(); },
         params({{"phoneInterstitialId", "pi"}, {"phoneIncentivizedInterstitialId", "pv"}}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plugin);
        auto fake = FakeNativeAdPlugin::install(c.plugin);
        auto adapter = c.make();
        std::vector<qv::AdObjectPtr> announced, withdrawn;
        // Starts at -1 so that an invalidate callback that did not run cannot be mistaken for one
        // that ran before any show, which gives 0.
        int showsWhenWithdrawn = -1;
        qv::AdCallbacks callbacks;
        callbacks.available = [&](const qv::AdObjectPtr& ad) { announced.push_back(ad); };
        callbacks.invalidate = [&](const qv::AdObjectPtr& ad) {
            withdrawn.push_back(ad);
            showsWhenWithdrawn = fake->count("showIncentivizedInterstitial");
        };
        ASSERT_TRUE(adapter->init(Value(c.networkParams), typeCallbacks("incentivizedInterstitial", callbacks)));
        if (c.autoCache) adapter->simulateAutoCache("incentivizedInterstitial");
        else adapter->prepareIncentivizedInterstitial([](bool, const qv::AdObjectPtr&) {});
        EXPECT_EQ(fake->count("cacheIncentivizedInterstitial"), 1);

        Answers answers;
        // The slot is still empty, so this asks the plug-in a second time and takes over as the
        // pending callback.
        adapter->prepareIncentivizedInterstitial(answers.prepare());
        fake->fire("registerIncentivizedInterstitialLoadedCallback", {true});
        ASSERT_EQ(announced.size(), 1u);
        ASSERT_EQ(answers.prepared.size(), 1u);
        // The available callback and the prepare answer must deliver the same object, because
        // showing an ad depends on its identity.
        EXPECT_EQ(answers.prepared[0], std::make_pair(true, announced[0]));
        Answers again;
        adapter->prepareIncentivizedInterstitial(again.prepare());
        ASSERT_EQ(again.prepared.size(), 1u);
        EXPECT_EQ(again.prepared[0].second, announced[0]);
        // Still 2, as the stored ad answered the last prepare.
        EXPECT_EQ(fake->count("cacheIncentivizedInterstitial"), 2);

        std::vector<bool> done;
        // An unknown ad is neither shown nor reported through its callback. An extra answer would
        // appear in done, which is expected to hold a single entry at the end.
        adapter->showIncentivizedInterstitial(std::make_shared<qv::AdObject>(), [&](bool g) { done.push_back(g); });
        EXPECT_EQ(fake->count("showIncentivizedInterstitial"), 0);
        adapter->showIncentivizedInterstitial(announced[0], [&](bool g) { done.push_back(g); });
        EXPECT_EQ(fake->count("showIncentivizedInterstitial"), 1);
        EXPECT_EQ(withdrawn, announced);
        // The ad was withdrawn while the plug-in's show count was still 0. Other holders therefore
        // learn that it is gone before it is on screen.
        EXPECT_EQ(showsWhenWithdrawn, 0);
        fake->fire("registerIncentivizedInterstitialClosedCallback", {true});
        EXPECT_EQ(done, std::vector<bool>{true});
        // With automatic caching the close starts a third request (mark, prepare, close). Without
        // it the count stays at the two explicit prepares.
        EXPECT_EQ(fake->count("cacheIncentivizedInterstitial"), c.autoCache ? 3 : 2);
        engine::plugins::clear();
    }
    // MoPub without a rewarded id of the device kind answers false.
    auto fake = FakeNativeAdPlugin::install("QVNMoPub");
    auto mopub = std::make_shared<qv::QVMoPub>();
    // The interstitial id alone satisfies init, even though the type asked for is the rewarded
    // one. The refusal comes later, at the prepare call.
    ASSERT_TRUE(mopub->init(Value(params({{"phoneInterstitialId", "pi"}})), typeCallbacks("incentivizedInterstitial")));
    Answers answers;
    mopub->prepareIncentivizedInterstitial(answers.prepare());
    ASSERT_EQ(answers.prepared.size(), 1u);
    EXPECT_FALSE(answers.prepared[0].first);
    // Without a rewarded id the adapter does not register the rewarded callbacks either, as the
    // clicked one shows.
    EXPECT_EQ(fake->count("registerIncentivizedInterstitialClickedCallback"), 0);
}

} // namespace
