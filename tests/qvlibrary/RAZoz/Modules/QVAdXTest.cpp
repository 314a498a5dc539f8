/*
 * Checks the AdX ad module as the network loader delivers it, with fake plug-in objects in place
 * of the native side. When a factory plug-in is registered, getting a network asks its new() for
 * an object, and the tests read the calls recorded on that object or fire the callbacks registered
 * with it. The fixture's object list is in creation order, so index 0 belongs to the first network
 * obtained. The factory has to be installed before getInstance; without it the adapter still
 * exists but answers false.
 */
#include "qvlibrary/RAZoz/Modules/QVAdX.hpp"

#include "../../AssertionText.hpp"
#include "../../LogCapture.hpp"
#include "FakeNativeAdPlugin.hpp"
#include "NativeAdTestSupport.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"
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

class QVAdXTest : public adtest::NativeAdRuntimeTest {
protected:
    void SetUp() override {
        NativeAdRuntimeTest::SetUp();
        qv::QVAdX::registerModule(qv::ModuleRegistry::shared());
    }
    void TearDown() override {
        // The registry is shared by the whole process, so what it keeps for this module is dropped
        // after each test. The key is the library path plus the module path.
        qv::ModuleRegistry::shared().forget(qv::configQV().libPath + qv::QVAdX::kModulePath);
        NativeAdRuntimeTest::TearDown();
    }
    /// A factory whose new() names the plug-in objects "QVNAdX-1", "QVNAdX-2" ..., each a fake.
    void installFactory() {
        auto factory = Table::make();
        factory->set("new", Value([this](const Args&) {
                         // The size is read before the push, so the number is the index plus one:
                         // objects[0] is QVNAdX-1.
                         const std::string name = "QVNAdX-" + std::to_string(objects.size() + 1);
                         objects.push_back(FakeNativeAdPlugin::install(name));
                         // Only the name goes back to the module, not the fake itself.
                         return Args{Value(name)};
                     }));
        // The table is captured by value and lives as long as the registration. Its new() holds a
        // raw pointer to the fixture, so it must not be called after the test has ended.
        engine::plugins::registerPlugin(qv::QVAdX::kFactoryPlugin, [factory] { return Value(factory); });
    }
    std::vector<std::shared_ptr<FakeNativeAdPlugin>> objects;
};

TEST_F(QVAdXTest, WithoutTheFactoryItSaysSoNeedsAnIdAndAnswersFalse) {
    qvtest::LogCapture log;
    qv::NetworkLoader loader;
    qv::NetworkPtr adx = loader.getInstance("adx");
    ASSERT_TRUE(adx);
    EXPECT_TRUE(log.contains("Native build: QVNAdXFactory missing."));
    EXPECT_FALSE(adx->adapter().isAvailable());
    // Missing ids raise an assertion, while a missing plug-in only gives false, as the next init
    // with a bannerId shows.
    EXPECT_EQ(qvtest::assertionOf([&] { adx->adapter().init(Value(params({})), typeCallbacks("banner")); }),
              "RAZoz :: Error :: QVAdX requires at least a bannerId or an interstitialId");
    EXPECT_FALSE(adx->adapter().init(Value(params({{"bannerId", "b"}})), typeCallbacks("banner")));
    Answers answers;
    adx->adapter().prepareInterstitial("A", answers.prepare());
    // Both requests are answered before they return, so no caller is left waiting. The banner
    // answer also carries the network name.
    adx->adapter().showBanner(0, 0, std::nullopt, answers.banner());
    ASSERT_EQ(answers.prepared.size(), 1u);
    EXPECT_FALSE(answers.prepared[0].first);
    ASSERT_EQ(answers.banners.size(), 1u);
    EXPECT_EQ(answers.banners[0], std::make_pair(false, std::string("adx")));
}

TEST_F(QVAdXTest, EachInstanceHasItsOwnPlugInObjectIdsAndName) {
    installFactory();
    qv::NetworkLoader loader;
    qv::NetworkPtr first = loader.getInstance("adx");
    qv::NetworkPtr second = loader.getInstance("adx-2");
    ASSERT_TRUE(first && second);
    EXPECT_NE(&first->adapter(), &second->adapter());
    ASSERT_EQ(objects.size(), 2u);
    ASSERT_TRUE(first->adapter().init(Value(params({{"bannerId", "b1"}, {"interstitialId", "i1"}})),
                                      typeCallbacks("banner")));
    ASSERT_TRUE(second->adapter().init(Value(params({{"bannerId", "b2"}, {"autorefresh", true}})),
                                       typeCallbacks("banner")));
    EXPECT_EQ(objects[0]->lastArgs("init"), (Args{Value("b1"), Value("i1")}));
    // The missing interstitialId is passed as a nil value in second place, so the plug-in's init
    // still gets two arguments.
    EXPECT_EQ(objects[1]->lastArgs("init"), (Args{Value("b2"), Value()}));
    EXPECT_EQ(objects[1]->lastArgs("setAutorefresh"), Args{Value(true)});

    Answers banners;
    second->adapter().showBanner(0, 0, std::nullopt, banners.banner());
    EXPECT_EQ(objects[1]->count("showBanner"), 1);
    EXPECT_EQ(objects[0]->count("showBanner"), 0);
    objects[1]->fire("registerBannerLoadedCallback", {true});
    // One answer in total: the show does not answer by itself in addition to the plug-in's report.
    ASSERT_EQ(banners.banners.size(), 1u);
    EXPECT_EQ(banners.banners[0], std::make_pair(true, std::string("adx-2")));

    // The second has no interstitial id: its prepares answer false; the first caches one.
    Answers prepared;
    second->adapter().prepareInterstitial("A", prepared.prepare());
    ASSERT_EQ(prepared.prepared.size(), 1u);
    EXPECT_FALSE(prepared.prepared[0].first);
    first->adapter().prepareInterstitial("A", prepared.prepare());
    EXPECT_EQ(objects[0]->count("cacheInterstitial"), 1);
    objects[0]->fire("registerInterstitialLoadedCallback", {true});
    // The list holds the answers of both instances in order: index 0 is the refusal of the second,
    // index 1 the ad of the first.
    ASSERT_EQ(prepared.prepared.size(), 2u);
    EXPECT_TRUE(prepared.prepared[1].first);
    first->adapter().displayInterstitial(prepared.prepared[1].second, "A");
    EXPECT_EQ(objects[0]->count("showInterstitial"), 1);
    // Displaying uses the ad up, so the screen has nothing prepared afterwards.
    EXPECT_FALSE(first->adapter().getPreparedInterstitial("A"));
}

TEST_F(QVAdXTest, ATabletBannerOfALargeSizeIsAnchoredAs728By90AndShownUnderItsName) {
    useDevice("android", true);
    // The native info is reloaded after the device change, before the adapter is built and places
    // a banner.
    qv::QVNativeInfo::reload();
    installFactory();
    qv::NetworkLoader loader;
    qv::NetworkPtr adx = loader.getInstance("adx");
    ASSERT_TRUE(adx);
    ASSERT_TRUE(adx->adapter().init(Value(params({{"bannerId", "b"}, {"tabletBannerSize", "largeBanner"}})),
                                    typeCallbacks("banner")));
    Answers answers;
    // (240, 320) at the bottom centre of 728 by 90 native units (364 by 45 content units).
    adx->adapter().showBanner(240, 320, qv::AnchorPoint{0.5, 1}, answers.banner());
    // Left is 240 - 364 / 2 = 58 and top is 320 - 45 = 275 in content units; with two native units
    // to each content unit this gives 116 and 550.
    EXPECT_EQ(objects[0]->lastArgs("showBanner"), (Args{Value(116.0), Value(550.0), Value("largeBanner")}));
}

} // namespace
