// A player on a stage with a scrolling map: four windows wide of labelled tiles, drawn bars that
// fade, the touch overlay and a button "Go" in the map. The script map-scroll.txt is played
// through the headless driver and checked in the display tree it dumps.

#include "qvlibrary/QVMapScroll.hpp"

#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/platform/DisplaySettings.hpp"
#include "engine/files/Files.hpp"
#include "engine/platform/HeadlessDriver.hpp"
#include "engine/platform/Scenario.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/support/TempDir.hpp"

#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using engine::Args;
using engine::Value;
using engine::platform::HeadlessDriver;

namespace {

// What the test needs after the stage is built: the controller, for its scale and touch counts,
// and the label that a tap on "Go" changes.
struct MapStage {
    qv::MapScrollPtr scroll;
    engine::TextPtr label;
};

// The visible area is 480 x 320: the map is 1920 x 320, centred, sixteen tiles of 120.
void buildMapStage(engine::Runtime& runtime, MapStage& stage) {
    // Pinching needs the device's multi-touch input, which the game switches on.
    runtime.setMultitouchEnabled(true);
    auto screen = engine::newGroup();
    auto map = engine::newGroup(screen.get());
    map->setName("map");
    for (int i = 0; i < 16; ++i) {
        // Rectangles are placed by their centre. The first tile is centred at -660 and spans -720
        // to -600, the last ends at 1200, so the middle of the map is at 240, the middle of the
        // window.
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
    // The empty tables ask for default bars and no mask; 2 is the largest scale and true adds the
    // touch overlay.
    stage.scroll = qv::QVMapScroll::addMapScrolling(map, engine::Bounds{0, 0, 480, 320}, {}, {}, 2, true);
    engine::TextOptions label;
    label.text = "Waiting";
    label.x = 240;
    label.y = 300;
    label.fontSize = 14;
    stage.label = engine::newText(screen.get(), label);
    // A plain pointer, so the listener does not own the label; the stage holder and the screen
    // group keep it alive.
    engine::Text* shown = stage.label.get();
    goText->addEventListener("tap", Value([shown](const Args&) {
                                 shown->set("text", "Off to market");
                                 return Args{Value(true)};
                             }));
}

// The lines of the object named `name`, one from each dump in a scenario's output, in order.
std::vector<std::string> linesOf(const std::string& out, const std::string& name) {
    std::vector<std::string> found;
    std::istringstream lines(out);
    std::string line;
    // The closing quote is part of the key, so "map" does not also find a name that merely begins
    // with it.
    const std::string key = "name=\"" + name + "\"";
    while (std::getline(lines, line))
        if (line.find(key) != std::string::npos) found.push_back(line);
    return found;
}

engine::Bounds boundsOf(const std::string& line) {
    engine::Bounds b;
    const auto at = line.find("bounds=(");
    // Both a missing field and fewer than four numbers count as a failure. The test is not
    // stopped, and the caller goes on with whatever was read.
    if (at == std::string::npos ||
        std::sscanf(line.c_str() + at, "bounds=(%lf, %lf, %lf, %lf)", &b.xMin, &b.yMin, &b.xMax, &b.yMax) != 4)
        ADD_FAILURE() << "no bounds in " << line;
    return b;
}

bool visible(const std::string& line) {
    // A line without the field counts as hidden too.
    return line.find("visible=true") != std::string::npos;
}

class QVMapScrollHeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A 320 x 480 display turned on its side gives the 480 x 320 area the stage is laid out
        // for. It must be set before the driver is made.
        engine::platform::setDisplaySettings({320, 480, engine::platform::Orientation::Landscape, 60});
        qv::QVTimer::installTimerFunctions();
    }
    void TearDown() override {
        for (auto& tween : qv::QVTransitionImproved::transitionStack()) {
            // The callbacks are emptied before cancelling, since they could otherwise run into
            // objects of a test that has already ended.
            tween->setOnStop({});
            tween->setOnCancel({});
            tween->setOnComplete({});
            qv::QVTransitionImproved::cancel(tween);
        }
        qv::QVTimer::cancelAll();
        // The glide belongs to the class and not to one controller, so it would outlive this test.
        qv::QVMapScroll::stopGlide();
        engine::platform::resetDisplaySettings();
    }
    testsupport::TempDir dir;
    qvtest::LogCapture log;
};

TEST_F(QVMapScrollHeadlessTest, APlayerFlicksTapsAndPinchesTheMap) {
    const std::string script = std::string(POTTLEBROOK_QVLIBRARY_TESTS_DIR) + "/map-scroll.txt";
    auto text = engine::files::readFile(script);
    ASSERT_TRUE(text) << script;
    auto parsed = engine::platform::parseScenario(*text);
    ASSERT_TRUE(parsed.ok());
    engine::platform::HeadlessOptions options;
    // Screenshots go to the temporary directory, which keeps the source tree unchanged.
    options.screenshotsDir = dir.file("shots");
    HeadlessDriver driver(options);
    MapStage stage;
    driver.start([&stage](engine::Runtime& rt) { buildMapStage(rt, stage); });
    ASSERT_TRUE(stage.scroll);
    std::ostringstream out, err;
    // The script's own failures arrive as a non-zero result, with their text in err.
    ASSERT_EQ(engine::platform::runScenario(driver, parsed.commands, "map-scroll.txt", out, err), 0) << err.str();

    // Four dumps: at the start, 1000 ms after the flick, 150 ms later, after the tap.
    const auto maps = linesOf(out.str(), "map");
    const auto sliders = linesOf(out.str(), "bottomSlider");
    const auto bars = linesOf(out.str(), "barGroup");
    // These three must stop the test, because the lines below index into the lists.
    ASSERT_EQ(maps.size(), 4u) << out.str();
    ASSERT_EQ(sliders.size(), 4u);
    ASSERT_EQ(bars.size(), 4u);
    const engine::Bounds map0 = boundsOf(maps[0]), map1 = boundsOf(maps[1]);
    const engine::Bounds slider0 = boundsOf(sliders[0]), slider1 = boundsOf(sliders[1]);
    EXPECT_DOUBLE_EQ(map0.xMin, -720);
    // The window shows 480 of 1920 units, so the slider takes 480 x 480 / 1920 = 120.
    EXPECT_DOUBLE_EQ(slider0.width(), 120) << "a quarter of the window";
    const double moved = map1.xMin - map0.xMin;
    EXPECT_LT(moved, -100) << "the glide carries the map on";
    // The slider runs the other way at a quarter of the distance: a map 100 units to the left puts
    // it 25 to the right.
    EXPECT_NEAR(slider1.xMin - slider0.xMin, -moved / 4, 1e-6);
    EXPECT_TRUE(visible(bars[1])) << "still fading out";
    EXPECT_FALSE(visible(bars[2])) << "faded out";
    EXPECT_DOUBLE_EQ(boundsOf(maps[3]).xMin, map1.xMin) << "the tap on Go leaves the map";
    // The pinch follows the last dump, so its single step of five percent is read from the live
    // map.
    EXPECT_NEAR(stage.scroll->map->get("xScale").asNumber(), 1.05, 1e-12);
    // Both counts must be back at zero once the fingers are lifted, or the next touch would be
    // taken for a further finger.
    EXPECT_EQ(stage.scroll->numTouches, 0);
    EXPECT_EQ(stage.scroll->overlayTouches, 0);
}

} // namespace
