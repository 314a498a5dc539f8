// A player on a stage with a scrolling map: four windows wide of labelled tiles, drawn bars that
// fade, the touch overlay and a button "Go" in the map. Played through the headless driver and
// checked in the display tree.

#include "qvlibrary/QVMapScroll.hpp"

#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/platform/DisplaySettings.hpp"
#include "engine/platform/DisplayTree.hpp"
#include "engine/platform/HeadlessDriver.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/support/TempDir.hpp"

#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

using engine::Args;
using engine::Value;
using engine::platform::HeadlessDriver;

namespace {

struct MapStage {
    qv::MapScrollPtr scroll;
    engine::TextPtr label;
};

// The visible area is 480 x 320: the map is 1920 x 320, centred, sixteen tiles of 120.
void buildMapStage(engine::Runtime&, MapStage& stage) {
    auto screen = engine::newGroup();
    auto map = engine::newGroup(screen.get());
    map->setName("map");
    for (int i = 0; i < 16; ++i) {
        auto tile = engine::newRect(map.get(), -720 + 60 + 120 * i, 160, 120, 320);
        tile->setFillColor({i % 2 ? 0.55 : 0.35, 0.6, 0.4});
        engine::TextOptions text;
        text.text = "Tile " + std::to_string(i + 1);
        text.x = tile->x();
        text.y = 40;
        text.fontSize = 14;
        engine::newText(map.get(), text);
    }
    engine::newRect(map.get(), 360, 200, 80, 40)->setFillColor({0.9, 0.8, 0.2});
    engine::TextOptions go;
    go.text = "Go";
    go.x = 360;
    go.y = 200;
    go.fontSize = 16;
    auto goText = engine::newText(map.get(), go);
    stage.scroll = qv::QVMapScroll::addMapScrolling(map, engine::Bounds{0, 0, 480, 320}, {}, {}, 2, true);
    engine::TextOptions label;
    label.text = "Waiting";
    label.x = 240;
    label.y = 300;
    label.fontSize = 14;
    stage.label = engine::newText(screen.get(), label);
    engine::Text* shown = stage.label.get();
    goText->addEventListener("tap", Value([shown](const Args&) {
                                 shown->set("text", "Off to market");
                                 return Args{Value(true)};
                             }));
}

// The bounds of the object named `name` in a dump of the display tree.
engine::Bounds boundsIn(const std::string& dump, const std::string& name) {
    std::istringstream lines(dump);
    std::string line;
    const std::string key = "name=\"" + name + "\"";
    while (std::getline(lines, line)) {
        if (line.find(key) == std::string::npos) continue;
        engine::Bounds b;
        const auto at = line.find("bounds=(");
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at, "bounds=(%lf, %lf, %lf, %lf)", &b.xMin, &b.yMin, &b.xMax, &b.yMax) == 4)
            return b;
    }
    ADD_FAILURE() << "no bounds of " << name << " in\n" << dump;
    return {};
}

bool visibleIn(const std::string& dump, const std::string& name) {
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line))
        if (line.find("name=\"" + name + "\"") != std::string::npos) return line.find("visible=true") != std::string::npos;
    ADD_FAILURE() << "no " << name << " in\n" << dump;
    return false;
}

class QVMapScrollHeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::platform::setDisplaySettings({320, 480, engine::platform::Orientation::Landscape, 60});
        qv::QVTimer::installTimerFunctions();
    }
    void TearDown() override {
        for (auto& tween : qv::QVTransitionImproved::transitionStack()) {
            tween->onStop = tween->onCancel = tween->onComplete = Value();
            qv::QVTransitionImproved::cancel(tween);
        }
        qv::QVTimer::cancelAll();
        qv::QVMapScroll::stopGlide();
        engine::platform::resetDisplaySettings();
    }
    testsupport::TempDir dir;
    qvtest::LogCapture log;
};

TEST_F(QVMapScrollHeadlessTest, APlayerFlicksTapsAndPinchesTheMap) {
    engine::platform::HeadlessOptions options;
    options.screenshotsDir = dir.file("shots");
    HeadlessDriver driver(options);
    MapStage stage;
    driver.start([&stage](engine::Runtime& rt) { buildMapStage(rt, stage); });
    ASSERT_TRUE(stage.scroll);
    ASSERT_TRUE(driver.expect("Tile 7"));
    const std::string start = driver.dump();
    const engine::Bounds map0 = boundsIn(start, "map");
    const engine::Bounds slider0 = boundsIn(start, "bottomSlider");
    EXPECT_DOUBLE_EQ(map0.xMin, -720);
    EXPECT_DOUBLE_EQ(slider0.width(), 120) << "a quarter of the window";

    // A flick: 100 left in 200 ms, then the glide.
    driver.drag(300, 160, 200, 160, 200);
    driver.wait(1000);
    const std::string glided = driver.dump();
    const engine::Bounds map1 = boundsIn(glided, "map");
    const engine::Bounds slider1 = boundsIn(glided, "bottomSlider");
    const double moved = map1.xMin - map0.xMin;
    EXPECT_LT(moved, -100) << "the glide carries the map on";
    EXPECT_NEAR(slider1.xMin - slider0.xMin, -moved / 4, 1e-6);
    EXPECT_TRUE(visibleIn(glided, "barGroup")) << "still fading out";
    driver.wait(150);
    EXPECT_FALSE(visibleIn(driver.dump(), "barGroup")) << "faded out";

    // A tap on the map's button reaches it; the map stays.
    auto tapped = driver.tapText("Go");
    ASSERT_TRUE(tapped) << tapped.message;
    driver.wait(200);
    EXPECT_TRUE(driver.expect("Off to market"));
    EXPECT_DOUBLE_EQ(boundsIn(driver.dump(), "map").xMin, map1.xMin);

    // Two fingers spreading from 100 to 110 apart zoom in one step.
    engine::Runtime& rt = driver.runtime();
    rt.setMultitouchEnabled(true);
    rt.injectTouch("began", 190, 160, 1);
    rt.injectTouch("began", 290, 160, 2);
    driver.wait(20);
    for (int apart = 100; apart <= 110; apart += 2) {
        rt.injectTouch("moved", 190, 160, 1);
        rt.injectTouch("moved", 190 + apart, 160, 2);
        driver.wait(20);
    }
    rt.injectTouch("ended", 190, 160, 1);
    rt.injectTouch("ended", 300, 160, 2);
    driver.wait(20);
    EXPECT_NEAR(stage.scroll->map->get("xScale").asNumber(), 1.05, 1e-12);
    EXPECT_EQ(stage.scroll->numTouches, 0);
    EXPECT_EQ(stage.scroll->overlayTouches, 0);
    EXPECT_TRUE(driver.screenshot("map-zoomed"));
}

} // namespace
