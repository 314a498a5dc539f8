// The input kits driven as a player drives them headless: a pad held and pressed with two
// fingers, a tilt reading, and a swipe dragged over an object, through the driver and a script.

#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/platform/HeadlessDriver.hpp"
#include "engine/platform/Scenario.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "qvlibrary/QVAccelerometerControl.hpp"
#include "qvlibrary/QVDPad.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVSwipe.hpp"
#include "tests/qvlibrary/DPadButtons.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

// The fixture's sheet and screen facts, on the driver's runtime.
class InputKitsHeadlessTest : public qvdisplaytest::DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        qv::QVScreenDimensions::load(driver.runtime());
        qv::QVDPad::load();
        qv::QVAccelerometerControl::load();
    }
    void TearDown() override {
        if (pad) pad->releaseAllButtons();
        if (tilt) tilt->deactivate();
        DisplayFixture::TearDown();
    }

    // The stage: the pad at its default place, a marker that moves 10 units the pad's way per
    // press, a second marker the tilt control places, and a label with a swipe listener.
    void buildStage(engine::Runtime& runtime) {
        pad = qv::QVDPad::new_(Table::of({{"holdDelayTime", 300},
                                          {"holdRefreshTime", 75},
                                          {"buttons", qvdpadtest::fourButtons()}}));
        pad->buttons[qv::kDPadUp]->overImage->setName("up pressed");
        pad->buttons[qv::kDPadUp]->defaultImage->setName("up");
        marker = engine::newRect(nullptr, 160, 100, 10, 10);
        runtime.addEventListener(qv::kDPadEvent, Value([this](const Args& args) {
                                     const TablePtr& e = args[0].asTable();
                                     if (e->get("phase") != Value("pressed")) return Args{};
                                     const Value button = e->get("button");
                                     if (button == Value(qv::kDPadUp)) marker->setY(marker->y() - 10);
                                     if (button == Value(qv::kDPadDown)) marker->setY(marker->y() + 10);
                                     if (button == Value(qv::kDPadRight)) marker->setX(marker->x() + 10);
                                     if (button == Value(qv::kDPadLeft)) marker->setX(marker->x() - 10);
                                     return Args{};
                                 }));

        tiltMarker = engine::newRect(nullptr, 0, 0, 6, 6);
        tilt = qv::QVAccelerometerControl::new_();
        tilt->activate();
        runtime.addEventListener(qv::kAccelerometerControlEvent, Value([this](const Args& args) {
                                     const TablePtr& e = args[0].asTable();
                                     tiltMarker->setPosition(e->get("x").asNumber(), e->get("y").asNumber());
                                     return Args{};
                                 }));

        engine::TextOptions o;
        o.text = "swipe me";
        o.x = 160;
        o.y = 420;
        label = engine::newText(nullptr, o);
        auto area = engine::newRect(nullptr, 160, 420, 200, 60);
        area->setVisible(false);
        area->setTouchableWhileHidden(true);
        area->addEventListener("swipe", Value([this](const Args& args) {
                                   label->setText(args[0].asTable()->get("direction").asString());
                                   return Args{};
                               }));
        qv::QVSwipe::addSwipeEventListener(area);
    }

    int play(const std::string& script) {
        auto parsed = engine::platform::parseScenario(script);
        EXPECT_TRUE(parsed.ok());
        return engine::platform::runScenario(driver, parsed.commands, "kits.txt", out, err);
    }

    engine::platform::HeadlessDriver driver;
    qv::DPadPtr pad;
    qv::AccelerometerControlPtr tilt;
    engine::RectPtr marker;
    engine::RectPtr tiltMarker;
    engine::TextPtr label;
    std::ostringstream out, err;
};

TEST_F(InputKitsHeadlessTest, APlayerHoldsThePadTiltsAndSwipes) {
    driver.start([this](engine::Runtime& runtime) { buildStage(runtime); });
    const engine::Point up = pad->localToContent(0, -64);
    const engine::Point right = pad->localToContent(64, 0);

    // Held on up: pressed at once and at 375, 450 and 525 ms; the over image shows meanwhile. (The
    // next repeat is due at 600 ms, in the frame a 600 ms hold ends with, so the hold ends before it.)
    std::string during;
    driver.runtime().addEventListener("enterFrame", Value([&](const Args&) {
                                          if (during.empty() && pad->buttons[qv::kDPadUp]->pressed)
                                              during = driver.dump();
                                          return Args{};
                                      }));
    driver.hold(up.x, up.y, 580);
    const std::string after = driver.dump();
    EXPECT_EQ(marker->y(), 100 - 40);
    EXPECT_EQ(marker->x(), 160);
    auto shown = [](const std::string& dump, const std::string& name) {
        const auto at = dump.find("name=\"" + name + "\"");
        if (at == std::string::npos) return std::string("missing");
        const auto end = dump.find('\n', at);
        return dump.substr(at, end - at).find("visible=true") != std::string::npos ? std::string("shown")
                                                                                     : std::string("hidden");
    };
    EXPECT_EQ(shown(during, "up pressed"), "shown");
    EXPECT_EQ(shown(during, "up"), "hidden");
    EXPECT_EQ(shown(after, "up pressed"), "hidden");
    EXPECT_EQ(shown(after, "up"), "shown");

    // Two numbered fingers: up, then right; with multi-touch on, right's press moves the marker.
    driver.runtime().setMultitouchEnabled(true);
    const std::string fingers = "touch began " + std::to_string(up.x) + " " + std::to_string(up.y) +
                                " 1\n"
                                "touch began " +
                                std::to_string(right.x) + " " + std::to_string(right.y) +
                                " 2\n"
                                "touch ended " +
                                std::to_string(right.x) + " " + std::to_string(right.y) +
                                " 2\n"
                                "touch ended " +
                                std::to_string(up.x) + " " + std::to_string(up.y) + " 1\n";
    EXPECT_EQ(play(fingers), 0) << err.str();
    EXPECT_EQ(marker->x(), 170);
    EXPECT_EQ(marker->y(), 100 - 50);

    // A reading tilted a quarter g to the right puts the tilt marker a quarter width right of centre.
    EXPECT_EQ(play("accelerometer 0.25 0 -1 0 0 0\nwait 250\n"), 0) << err.str();
    EXPECT_DOUBLE_EQ(tiltMarker->x(), qv::centerX() + qv::screenWidth() / 4);
    EXPECT_DOUBLE_EQ(tiltMarker->y(), qv::centerY());

    // A 60-unit drag to the right over 300 ms on the swipe area.
    EXPECT_EQ(play("drag 100 420 160 420 300\nexpect \"right\"\n"), 0) << err.str();
}

} // namespace
