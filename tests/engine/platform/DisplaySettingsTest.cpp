// The program's display settings: the content area turned for the orientation, and the default
// window and picture sizes that follow it.

#include "engine/platform/DisplaySettings.hpp"

#include "engine/platform/HeadlessDriver.hpp"

#include <gtest/gtest.h>

namespace {

using namespace engine::platform;

// The display settings are shared by the whole process. Resetting them in TearDown, which runs
// after a failed assertion too, lets each test start from the defaults.
class DisplaySettingsTest : public ::testing::Test {
protected:
    void TearDown() override { resetDisplaySettings(); }
};

TEST_F(DisplaySettingsTest, PortraitByDefault) {
    EXPECT_EQ(defaultPictureWidth(), 320);
    EXPECT_EQ(defaultPictureHeight(), 480);
    // The default window is one and a half times the content area: 320 becomes 480 and 480 becomes
    // 720.
    EXPECT_EQ(defaultWindowWidth(), 480);
    EXPECT_EQ(defaultWindowHeight(), 720);
    // Zero for both sizes asks for the default picture, so the pixel width is 320.
    engine::RuntimeOptions o = runtimeOptionsFor(0, 0);
    EXPECT_EQ(o.contentWidth, 320);
    EXPECT_EQ(o.contentHeight, 480);
    EXPECT_EQ(o.pixelWidth, 320);
    EXPECT_EQ(o.fps, 60);
}

TEST_F(DisplaySettingsTest, LandscapeTurnsTheGivenContentArea) {
    setDisplaySettings({320, 480, Orientation::Landscape, 30});
    EXPECT_EQ(orientedContentSize().width, 480);
    EXPECT_EQ(orientedContentSize().height, 320);
    EXPECT_EQ(defaultWindowWidth(), 720);
    EXPECT_EQ(defaultWindowHeight(), 480);
    EXPECT_EQ(defaultPictureWidth(), 480);
    EXPECT_EQ(defaultPictureHeight(), 320);

    // 960 pixels over 480 units and 640 over 320 both give 2 pixels per unit, so nothing is
    // letterboxed.
    HeadlessDriver driver({.pixelWidth = 960, .pixelHeight = 640});
    const engine::ScreenMetrics& m = driver.runtime().metrics();
    EXPECT_EQ(m.contentWidth(), 480);
    EXPECT_EQ(m.contentHeight(), 320);
    EXPECT_DOUBLE_EQ(m.pixelsPerUnit(), 2);
    EXPECT_EQ(driver.runtime().fps(), 30);

    // A portrait window still shows the whole landscape area, letterboxed.
    HeadlessDriver tall({.pixelWidth = 320, .pixelHeight = 480});
    // The width decides here: 320 pixels for 480 units is two thirds of a pixel per unit, so 480
    // pixels of height span 720 units.
    EXPECT_DOUBLE_EQ(tall.runtime().metrics().screenWidth(), 480);
    EXPECT_DOUBLE_EQ(tall.runtime().metrics().screenHeight(), 720);
}

TEST_F(DisplaySettingsTest, TheRuntimeStartsInTheConfiguredOrientation) {
    EXPECT_EQ(HeadlessDriver().runtime().orientation(), "portrait");
    setDisplaySettings({320, 480, Orientation::Landscape, 60});
    HeadlessDriver driver;
    EXPECT_EQ(driver.runtime().orientation(), "landscapeRight");
    // The window backend makes its runtime from the same options.
    EXPECT_EQ(runtimeOptionsFor(720, 480).orientation, "landscapeRight");
}

TEST_F(DisplaySettingsTest, NonsenseKeepsTheDefaults) {
    // Bad values are replaced one by one: -1, 0 and the rate of 0 fall back, while the valid
    // orientation is kept.
    setDisplaySettings({-1, 0, Orientation::Landscape, 0});
    EXPECT_EQ(displaySettings().contentWidth, 320);
    EXPECT_EQ(displaySettings().contentHeight, 480);
    EXPECT_EQ(displaySettings().fps, 60);
    EXPECT_EQ(displaySettings().orientation, Orientation::Landscape);
}

} // namespace
