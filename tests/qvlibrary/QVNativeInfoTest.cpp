/*
 * Checks the conversion from engine units to native ones and the device queries, with and without
 * a native plug-in. Each QVNativeInfo is built from a platform computed out of invented device
 * facts and a plug-in value, nil when there is none. The scales also depend on the running
 * engine::Runtime and the device settings, which are global, so a test sets those up before it
 * asks. The last test covers the shared instance, which takes its plug-in from the registry.
 */
#include "qvlibrary/QVNativeInfo.hpp"

#include "LogCapture.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/Device.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::Value;
using qv::QVNativeInfo;

namespace {

// Passes the facts through computePlatform, so the tests use a platform worked out from name,
// model and size rather than one filled in by hand.
qv::Platform platformOf(const char* name, const char* model = "", double widthInches = 3,
                        double heightInches = 5) {
    qv::DeviceFacts facts;
    facts.platformName = name;
    facts.platformVersion = "9";
    facts.model = model;
    facts.displayWidthInches = widthInches;
    facts.displayHeightInches = heightInches;
    return qv::computePlatform(facts);
}

class QVNativeInfoTest : public ::testing::Test {
protected:
    // Screen metrics, device settings and registered plug-ins outlive a test, so they are put back
    // here. This also runs after tests that did not load the screen metrics.
    void TearDown() override {
        qv::QVScreenDimensions::unload();
        engine::device::configure(engine::device::DeviceSettings{});
        engine::plugins::clear();
    }
    // Starts from default settings, so anything configured earlier is dropped along with the old
    // density.
    void useDpi(double dpi) {
        engine::device::DeviceSettings settings;
        settings.approximateDpi = dpi;
        engine::device::configure(settings);
    }
};

// The scale is the content scale 320 / 640 = 0.5 times the density 240 / 160 = 1.5, which gives
// 0.75. Sizes are multiplied by it (320 becomes 240), while points are divided by it (75 becomes
// 100) and are measured from the top left corner of the visible screen.
TEST_F(QVNativeInfoTest, AndroidScaleFollowsContentScaleAndDensity) {
    useDpi(240);
    engine::Runtime runtime({320, 480, 640, 960, 60}); // content scale 0.5
    qv::QVScreenDimensions::load(runtime);
    QVNativeInfo info(platformOf("android"), Value());

    const auto [sx, sy] = info.calculateEngineToNativeScale();
    EXPECT_DOUBLE_EQ(sx, 0.75);
    EXPECT_DOUBLE_EQ(sy, 0.75);
    const auto [w, h] = info.convertEngineSizeToNative(320, 50);
    EXPECT_DOUBLE_EQ(w, 240);
    EXPECT_DOUBLE_EQ(h, 37.5);
    const auto p = info.convertEnginePointToNative(qv::screenLeft() + 75, qv::screenTop() + 30);
    EXPECT_DOUBLE_EQ(p.x, 100);
    EXPECT_DOUBLE_EQ(p.y, 40);
}

// On the iPad the expected scale is twice the content scale: 320 / 1600 = 0.2 gives 0.4. The inner
// block ends the first runtime before the second starts, because the info objects are handed no
// runtime and read the current one. On WinPhone the scale is 0.5, yet a size comes back unchanged.
TEST_F(QVNativeInfoTest, IosScales) {
    {
        engine::Runtime runtime({320, 480, 1600, 2400, 60}); // content scale 0.2
        QVNativeInfo iPad(platformOf("iPhone OS", "iPad"), Value());
        EXPECT_DOUBLE_EQ(iPad.calculateEngineToNativeScale().first, 0.4);
        EXPECT_DOUBLE_EQ(iPad.calculateEngineToNativeScale().second, 0.4);
        // A phone keeps 1 and 1 whatever its screen.
        QVNativeInfo phone(platformOf("iPhone OS", "iPhone"), Value());
        EXPECT_DOUBLE_EQ(phone.calculateEngineToNativeScale().first, 1);
    }
    engine::Runtime runtime({320, 480, 640, 960, 60});
    QVNativeInfo winphone(platformOf("WinPhone"), Value());
    EXPECT_DOUBLE_EQ(winphone.calculateEngineToNativeScale().first, 0.5);
    EXPECT_EQ(winphone.convertEngineSizeToNative(320, 50), std::make_pair(320.0, 50.0));
}

// Without a plug-in both platforms give the iPhone user agent, and only iOS falls back to the
// engine's device id; Android has none to give.
TEST_F(QVNativeInfoTest, FallbacksWithoutThePlugin) {
    testsupport::TempDir dir;
    engine::files::configure({dir.path().string(), dir.path().string()});
    QVNativeInfo ios(platformOf("iPhone OS"), Value());
    QVNativeInfo android(platformOf("android"), Value());

    EXPECT_EQ(ios.getUserAgent(), qv::kIPhoneUserAgent);
    EXPECT_EQ(android.getUserAgent(), qv::kIPhoneUserAgent);
    EXPECT_TRUE(android.getAdvertisingId().isNil());
    EXPECT_FALSE(android.hasAppInstalled("sibling://"));
    EXPECT_EQ(android.getDeviceId(), std::nullopt);
    const auto id = ios.getDeviceId();
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(*id, engine::device::deviceId());
}

TEST_F(QVNativeInfoTest, ThePluginAnswersWhatItOffers) {
    std::string agent;
    const auto plugin = Table::of({
        {"getUserAgent", Value([&](const Args&) { return Args{Value(agent)}; })},
        {"getAdvertisingId", Value([](const Args&) {
             // Two values are returned, and getAdvertisingId() hands on the first.
             return Args{Value("ad-1"), Value(true)};
         })},
        {"getDeviceId", Value([](const Args&) { return Args{Value("dev-7")}; })},
        {"hasAppInstalled", Value([](const Args& a) { return Args{Value(a.at(0) == Value("sibling://"))}; })},
        {"convertEnginePointToNative", Value([](const Args& a) {
             return Args{Value(a.at(0).asNumber() * 3), Value(a.at(1).asNumber() * 3)};
         })},
    });
    QVNativeInfo android(platformOf("android"), Value(plugin));
    QVNativeInfo ios(platformOf("iPhone OS"), Value(plugin));

    EXPECT_EQ(android.getUserAgent(), qv::kAndroidUserAgent); // empty answer: the fixed text
    EXPECT_EQ(ios.getUserAgent(), qv::kIPhoneUserAgent);
    agent = "Browser/1.0";
    EXPECT_EQ(android.getUserAgent(), "Browser/1.0");
    EXPECT_EQ(android.getAdvertisingId(), Value("ad-1"));
    EXPECT_EQ(android.getDeviceId(), std::optional<std::string>("dev-7"));
    EXPECT_TRUE(android.hasAppInstalled("sibling://"));
    EXPECT_FALSE(android.hasAppInstalled("other://"));
    // The plug-in's own conversion takes the place of the scale calculation: 2 and 5 come back
    // tripled, with no runtime or screen metrics set up in this test.
    const auto p = android.convertEnginePointToNative(2, 5);
    EXPECT_DOUBLE_EQ(p.x, 6);
    EXPECT_DOUBLE_EQ(p.y, 15);
}

TEST_F(QVNativeInfoTest, SharedInstanceTakesTheRegisteredPlugin) {
    qvtest::LogCapture log;
    engine::plugins::clear();
    EXPECT_FALSE(QVNativeInfo::reload().hasPlugin());
    EXPECT_TRUE(log.contains("Native build: QVNNativeInfo missing."));

    engine::plugins::registerPlugin(qv::kNativeInfoPluginName, [] {
        return Value(
            Table::of({{"getDeviceId", Value([](const Args&) { return Args{Value("native-id")}; })}}));
    });
    EXPECT_EQ(QVNativeInfo::reload().getDeviceId(), std::optional<std::string>("native-id"));
    engine::plugins::clear();
    // Looks the plug-in up again after the registry is emptied, so that the shared instance does
    // not carry this test's plug-in into later ones.
    QVNativeInfo::reload();
}

} // namespace
