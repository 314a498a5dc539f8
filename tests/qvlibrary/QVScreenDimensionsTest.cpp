/*
 * Checks the screen metrics derived from the content size and the visible area, first straight
 * from the computation and then through load, which publishes them, replaces the display's content
 * size and follows later resizes. The published values, the store flags, the immersive settings
 * and the device model are all shared state, so the fixture resets them after each test. Runtimes
 * are created per test with the sizes that the expected numbers are worked out from.
 */
#include "qvlibrary/QVScreenDimensions.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/services/Device.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::ScreenMetrics;
using engine::Value;

namespace {

class QVScreenDimensionsTest : public ::testing::Test {
protected:
    void TearDown() override {
        qv::QVScreenDimensions::unload();
        qv::QVScreenDimensions::setImmersiveModeFunction(nullptr);
        qv::QVStore() = {};
        qv::configQV().forceImmersive.reset();
        engine::device::configure(engine::device::DeviceSettings{});
    }
};

TEST_F(QVScreenDimensionsTest, LetterboxOnATallScreenWidensTheVisibleArea) {
    // 320 x 480 content on a screen whose visible area is 320 x 568 units.
    const auto d = qv::computeScreenDimensions(ScreenMetrics(320, 480, 320, 568), "");
    EXPECT_DOUBLE_EQ(d.screenX, 0);
    // The 568 - 480 = 88 extra units are split evenly above and below the content: the top is -44,
    // the bottom -44 + 568 = 524, and the centre stays at 240.
    EXPECT_DOUBLE_EQ(d.screenY, -44);
    EXPECT_DOUBLE_EQ(d.screenWidth, 320);
    EXPECT_DOUBLE_EQ(d.screenHeight, 568);
    EXPECT_DOUBLE_EQ(d.screenLeft, 0);
    EXPECT_DOUBLE_EQ(d.screenRight, 320);
    EXPECT_DOUBLE_EQ(d.screenTop, -44);
    EXPECT_DOUBLE_EQ(d.screenBottom, 524);
    EXPECT_DOUBLE_EQ(d.centerX, 160);
    EXPECT_DOUBLE_EQ(d.centerY, 240);
    // In portrait the fixed zero point is the centre minus half of a 320 x 480 area: 160 - 160 and
    // 240 - 240.
    EXPECT_DOUBLE_EQ(d.screenFixedXZero, 0);
    EXPECT_DOUBLE_EQ(d.screenFixedYZero, 0);
}

TEST_F(QVScreenDimensionsTest, LandscapeUsesTheWideReferenceArea) {
    // The same device turned: 568 x 320 pixels show the 320 x 480 content letterboxed sideways.
    const auto d = qv::computeScreenDimensions(ScreenMetrics(320, 480, 568, 320), "");
    // The reference area turns with the screen to 480 x 320, hence the halves 240 and 160 below.
    // The comparison comes first because those halves apply to a screen that is wider than high.
    ASSERT_LT(d.screenHeight, d.screenWidth);
    EXPECT_DOUBLE_EQ(d.screenFixedXZero, d.centerX - 240);
    EXPECT_DOUBLE_EQ(d.screenFixedYZero, d.centerY - 160);
    EXPECT_DOUBLE_EQ(d.screenRight - d.screenLeft, d.screenWidth);
}

TEST_F(QVScreenDimensionsTest, KindleFireLosesTheBottomBarOtherKindlesDoNot) {
    const ScreenMetrics metrics(320, 480, 320, 568);
    const auto plain = qv::computeScreenDimensions(metrics, "");
    const auto fire = qv::computeScreenDimensions(metrics, "Kindle Fire");
    // The bar is taken off the bottom alone: the height becomes 558 and the bottom 514. The centre
    // moves up by half of the 10 units, from 240 to 235, and the top stays at -44.
    EXPECT_DOUBLE_EQ(fire.screenHeight, plain.screenHeight - 10);
    EXPECT_DOUBLE_EQ(fire.screenBottom, plain.screenBottom - 10);
    EXPECT_DOUBLE_EQ(fire.centerY, plain.centerY - 5);
    EXPECT_DOUBLE_EQ(fire.screenFixedYZero, fire.centerY - 240);
    EXPECT_DOUBLE_EQ(fire.screenTop, plain.screenTop);

    const auto otherKindle = qv::computeScreenDimensions(metrics, "KFTT");
    EXPECT_DOUBLE_EQ(otherKindle.screenHeight, plain.screenHeight);
    EXPECT_DOUBLE_EQ(otherKindle.centerY, plain.centerY);
}

TEST_F(QVScreenDimensionsTest, LoadingPublishesTheMetricsAndTheVisibleContentSize) {
    engine::Runtime runtime({320, 480, 320, 568, 60});
    qv::QVScreenDimensions::load(runtime);
    EXPECT_DOUBLE_EQ(qv::screenTop(), -44);
    EXPECT_DOUBLE_EQ(qv::screenBottom(), 524);
    EXPECT_DOUBLE_EQ(qv::centerY(), 240);
    EXPECT_DOUBLE_EQ(qv::screenHeight(), 568);
    // The display's content size answers the visible size; the engine's own metrics stay.
    EXPECT_DOUBLE_EQ(engine::displayContentHeight(), 568);
    EXPECT_DOUBLE_EQ(engine::displayContentWidth(), 320);
    EXPECT_DOUBLE_EQ(runtime.metrics().contentHeight(), 480);

    // Unloading has to give back the display's own content height, 480 instead of the visible 568.
    qv::QVScreenDimensions::unload();
    EXPECT_DOUBLE_EQ(engine::displayContentHeight(), 480);
}

TEST_F(QVScreenDimensionsTest, KindleFireModelComesFromTheDevice) {
    engine::device::DeviceSettings settings;
    settings.model = "Kindle Fire";
    // The model is read from the device settings, so they have to be in place before load.
    engine::device::configure(settings);
    engine::Runtime runtime({320, 480, 320, 568, 60});
    qv::QVScreenDimensions::load(runtime);
    EXPECT_DOUBLE_EQ(qv::screenHeight(), 558);
    EXPECT_DOUBLE_EQ(qv::centerY(), 235);
    EXPECT_DOUBLE_EQ(engine::displayContentHeight(), 558);
}

TEST_F(QVScreenDimensionsTest, ResizeRecomputesEverythingThenPostsTheSignal) {
    // The screen shows exactly the content here, so there is no letterbox and the top starts at 0.
    engine::Runtime runtime({320, 480, 320, 480, 60});
    qv::QVScreenDimensions::load(runtime);
    ASSERT_DOUBLE_EQ(qv::screenTop(), 0);

    int posted = 0;
    double bottomSeen = 0, proxySeen = 0;
    const Value listener([&](const Args&) {
        ++posted;
        // Reading inside the listener checks the order: by the time the signal arrives, both the
        // metrics and the display's content size must hold the new values.
        bottomSeen = qv::screenBottom();
        proxySeen = engine::displayContentHeight();
        return Args{};
    });
    const Value signal(qv::kQVScreenDimensionsChanged);
    qv::QVNotification::shared().register_(signal, listener);

    runtime.resize(320, 568);
    // The listener refers to locals of this test, so it is removed before they go; the second
    // resize shows that it is no longer called.
    qv::QVNotification::shared().deregister(signal, listener);

    EXPECT_EQ(posted, 1);
    EXPECT_DOUBLE_EQ(bottomSeen, 524);
    EXPECT_DOUBLE_EQ(proxySeen, 568);
    EXPECT_DOUBLE_EQ(qv::screenTop(), -44);
    EXPECT_DOUBLE_EQ(qv::centerY(), 240);

    runtime.resize(568, 320);
    EXPECT_EQ(posted, 1); // deregistered
    EXPECT_LT(qv::screenHeight(), qv::screenWidth());
    EXPECT_DOUBLE_EQ(qv::screenFixedXZero(), qv::centerX() - 240);
}

TEST_F(QVScreenDimensionsTest, ImmersiveModeOnlyWhenForcedOnGoogle) {
    int entered = 0;
    qv::QVScreenDimensions::setImmersiveModeFunction([&] { ++entered; });
    {
        engine::Runtime runtime;
        qv::QVStore().google = true; // not forced without forceImmersive
        qv::QVScreenDimensions::load(runtime);
        runtime.resize(320, 568);
        runtime.injectSystem("applicationResume");
        EXPECT_EQ(entered, 0);
        // Unloads while the runtime of this block still exists; the second half loads with a
        // runtime of its own.
        qv::QVScreenDimensions::unload();
    }
    // The google flag is still set from the block above, so from here on both conditions hold.
    qv::configQV().forceImmersive = true;
    engine::Runtime runtime;
    qv::QVScreenDimensions::load(runtime);
    EXPECT_EQ(entered, 1); // at load
    runtime.resize(320, 568);
    EXPECT_EQ(entered, 2); // after the resize
    runtime.injectSystem("applicationSuspend");
    EXPECT_EQ(entered, 2);
    runtime.injectSystem("applicationResume");
    EXPECT_EQ(entered, 3);
}

} // namespace
