// The accelerometer control: the position from a reading, clamping, calibration, the axes and
// signs of each orientation, the supported orientations, and the event it passes on.

#include "qvlibrary/QVAccelerometerControl.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "tests/qvlibrary/AssertionText.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::AccelerometerReading;
using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

// A portrait screen of 320 x 480: the default rectangle's centre is (160, 240).
class QVAccelerometerControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The console switch is global rather than part of the fixture, so TearDown turns it back
        // on for the tests that follow.
        engine::log::setConsoleEnabled(false);
        qv::QVScreenDimensions::load(runtime);
        qv::QVAccelerometerControl::load();
        // Each event the control passes on is kept as its table, in order, so a test can check
        // both how many came and what they held.
        runtime.addEventListener(qv::kAccelerometerControlEvent, Value([this](const Args& args) {
                                     events.push_back(args[0].asTable());
                                     return Args{};
                                 }));
    }
    void TearDown() override {
        // The runtime is a member and outlives TearDown, so the screen metrics loaded from it are
        // dropped while it still exists.
        qv::QVScreenDimensions::unload();
        engine::log::setConsoleEnabled(true);
    }

    // Without parameters the control takes its defaults: the whole 320 x 480 screen and the two
    // portrait orientations.
    qv::AccelerometerControlPtr active(TablePtr params = nullptr) {
        auto control = qv::QVAccelerometerControl::new_(std::move(params));
        control->activate();
        return control;
    }

    engine::Runtime runtime;
    std::vector<TablePtr> events;
};

TEST_F(QVAccelerometerControlTest, PortraitReadingsWithTheDefaults) {
    struct Case {
        const char* name;
        AccelerometerReading reading;
        double x, y;
    };
    // With the default scale of 2, a gravity of 0.5 covers half the screen: x = 160 + 0.25 * 2 *
    // 160 = 240, and y = 240 - 0.25 * 2 * 240 = 120. Readings beyond 0.5 either way are clamped,
    // so the position stays inside the rectangle.
    const std::vector<Case> cases{
        {"level: the centre", {}, 160, 240},
        {"xGravity 0.25: a quarter width right of centre", {0.25}, 240, 240},
        {"xGravity 0.8 is clamped to 0.5: xMax", {0.8}, 320, 240},
        {"xGravity -0.6: xMin", {-0.6}, 0, 240},
        {"yGravity 0.25: a quarter height above centre", {0, 0.25}, 160, 120},
        {"yGravity -0.5: the bottom", {0, -0.5}, 160, 480},
    };
    auto control = active();
    // One control takes the readings in turn. Each result depends on its own reading, not on the
    // position before it: x goes from 320 straight to 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.injectAccelerometer(c.reading);
        EXPECT_DOUBLE_EQ(control->x, c.x);
        EXPECT_DOUBLE_EQ(control->y, c.y);
    }
    // The control keeps y gravity with its sign turned, since screen y grows downwards: the last
    // reading of -0.5 is held as 0.5.
    EXPECT_DOUBLE_EQ(control->yGravity, 0.5);
}

TEST_F(QVAccelerometerControlTest, OrientationsChooseTheAxesAndSigns) {
    struct Case {
        const char* orientation;
        AccelerometerReading reading;
        double x, y;
    };
    // In landscape the axes swap: for landscapeLeft x comes from yGravity, 160 + 0.25 * 320 = 240,
    // and y from xGravity, 240 - 0.125 * 480 = 180. The upside-down and right-hand cases turn both
    // signs, giving 80 and 300. The rectangle stays 320 x 480 throughout.
    const std::vector<Case> cases{
        {"portrait", {0.25, 0.125}, 240, 180},
        {"portraitUpsideDown", {0.25, 0.125}, 80, 300},
        {"landscapeLeft", {0.125, 0.25}, 240, 180},
        {"landscapeRight", {0.125, 0.25}, 80, 300},
    };
    // The landscape pair has to be listed, because the default list holds the two portrait
    // orientations alone.
    auto control = active(Table::of({{"suportedOrientations", Table::list({"portrait", "portraitUpsideDown",
                                                                          "landscapeLeft", "landscapeRight"})}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        // The turn comes before the reading, so that the reading is mapped with the new axes.
        runtime.injectOrientation(c.orientation);
        runtime.injectAccelerometer(c.reading);
        EXPECT_DOUBLE_EQ(control->x, c.x);
        EXPECT_DOUBLE_EQ(control->y, c.y);
    }
}

TEST_F(QVAccelerometerControlTest, AnUnsupportedOrientationChangesNothing) {
    auto control = active();
    // The default list lacks landscapeLeft, so the portrait mapping stays. Had the axes swapped,
    // the reading below, whose yGravity is 0, would have left x at 160.
    runtime.injectOrientation("landscapeLeft");
    EXPECT_EQ(control->horizontalAxis, "x");
    runtime.injectAccelerometer({0.25});
    EXPECT_DOUBLE_EQ(control->x, 240);
}

TEST_F(QVAccelerometerControlTest, CalibrateMakesTheLastReadingNeutral) {
    auto control = active();
    runtime.injectAccelerometer({0.1, 0.2, 0, 0.01, 0.02});
    control->calibrate();
    // An offset is the last raw reading negated, before the sign of y is turned. Added to the same
    // reading again it gives 0, which is the centre.
    EXPECT_DOUBLE_EQ(control->xGravityOffset, -0.1);
    EXPECT_DOUBLE_EQ(control->yInstantOffset, -0.02);
    runtime.injectAccelerometer({0.1, 0.2, 0, 0.01, 0.02});
    EXPECT_DOUBLE_EQ(control->x, 160);
    EXPECT_DOUBLE_EQ(control->y, 240);
    EXPECT_DOUBLE_EQ(control->xInstant, 0);
}

TEST_F(QVAccelerometerControlTest, OffsetsGivenAtCreationOutlastTheFirstCalibration) {
    // Creation calibrates before any reading: there is nothing to make neutral, so the given
    // offset stays and shifts the position.
    auto control = active(Table::of({{"xGravityOffset", 0.1}}));
    EXPECT_DOUBLE_EQ(control->xGravityOffset, 0.1);
    runtime.injectAccelerometer({});
    // The level reading plus the offset gives 0.1, and 160 + 0.1 * 320 = 192.
    EXPECT_DOUBLE_EQ(control->x, 192);
}

TEST_F(QVAccelerometerControlTest, AccelerationFactorsScaleTheirOwnAxis) {
    auto control = active(Table::of({{"yAcceleration", 2}}));
    runtime.injectAccelerometer({0.1, 0.1});
    EXPECT_DOUBLE_EQ(control->xGravity, 0.1);
    // The factor applies before the position is worked out: 0.1 * 2 with the sign turned is -0.2,
    // so y = 240 - 0.2 * 480 = 144, while x keeps its plain 192.
    EXPECT_DOUBLE_EQ(control->yGravity, -0.2);
    EXPECT_DOUBLE_EQ(control->x, 192);
    EXPECT_DOUBLE_EQ(control->y, 144);
}

TEST_F(QVAccelerometerControlTest, TheReadingIsPassedOnWithTheControlsValues) {
    auto control = active();
    runtime.injectAccelerometer({0.25, 0, -1, 0.5, 0.25, 0.1});
    runtime.injectAccelerometer({0.25, 0, -1, 0.5, 0.25, 0.1});
    ASSERT_EQ(events.size(), 2u);
    const TablePtr& e = events.back();
    EXPECT_EQ(e->get("name"), Value(qv::kAccelerometerControlEvent));
    EXPECT_EQ(e->get("x"), Value(240));
    EXPECT_EQ(e->get("y"), Value(240));
    EXPECT_EQ(e->get("xInstant"), Value(0.5));
    EXPECT_EQ(e->get("yInstant"), Value(-0.25));
    // Despite their names, the totals match the instant values added up over the two readings: 0.5
    // + 0.5 = 1 and -0.25 - 0.25 = -0.5.
    EXPECT_EQ(e->get("xGravityTotal"), Value(1));
    EXPECT_EQ(e->get("yGravityTotal"), Value(-0.5));
    // The reading's other fields go along.
    EXPECT_EQ(e->get("zGravity"), Value(-1));
    EXPECT_EQ(e->get("zInstant"), Value(0.1));

    // After this a reading neither moves the control nor sends an event; an active one would have
    // gone to x = 320.
    control->deactivate();
    runtime.injectAccelerometer({0.5});
    EXPECT_EQ(events.size(), 2u);
    EXPECT_DOUBLE_EQ(control->x, 240);
}

TEST_F(QVAccelerometerControlTest, SupportedOrientations) {
    // A caller's list is kept whole.
    TablePtr one = Table::of({{"suportedOrientations", Table::list({"landscapeLeft"})}});
    auto landscape = qv::QVAccelerometerControl::new_(one);
    EXPECT_EQ(landscape->suportedOrientations, std::vector<std::string>{"landscapeLeft"});
    EXPECT_EQ(one->get("suportedOrientations").asTable()->length(), 1u);
    // Not the device's orientation (portrait): the first supported one sets the mapping.
    EXPECT_EQ(landscape->horizontalAxis, "y");

    // An empty list is filled from the defaults; an absent one is the defaults.
    TablePtr empty = Table::of({{"suportedOrientations", Table::make()}});
    EXPECT_EQ(qv::QVAccelerometerControl::new_(empty)->suportedOrientations,
              (std::vector<std::string>{"portrait", "portraitUpsideDown"}));
    // The defaults are written into the caller's own table, not into a private copy.
    EXPECT_EQ(empty->get("suportedOrientations").asTable()->length(), 2u);
    EXPECT_EQ(qv::QVAccelerometerControl::new_()->suportedOrientations.size(), 2u);

    // A plain string is not a list, and it is refused with the same message as an empty list.
    EXPECT_EQ(qvtest::assertionOf([] {
                  qv::QVAccelerometerControl::new_(Table::of({{"suportedOrientations", "portrait"}}));
              }),
              "ERROR : GameControl : addAccelerometerControl - Suported orientations is empty!");

    // The device's orientation when it is supported.
    runtime.injectOrientation("landscapeRight");
    // The device's orientation wins over the first entry of the list, portrait, as long as the
    // list contains it.
    auto turned = qv::QVAccelerometerControl::new_(
        Table::of({{"suportedOrientations", Table::list({"portrait", "landscapeRight"})}}));
    EXPECT_EQ(turned->horizontalAxis, "y");
    EXPECT_EQ(turned->xOrientation, -1);
}

TEST_F(QVAccelerometerControlTest, CreationSetsTheProgramsReadingRate) {
    qv::QVAccelerometerControl::new_(Table::of({{"frequency", 30}}));
    EXPECT_DOUBLE_EQ(runtime.accelerometerInterval(), 30);
    TablePtr params = Table::make();
    auto control = qv::QVAccelerometerControl::new_(params);
    // The rate belongs to the runtime, so the latest creation decides it: a control made without a
    // frequency puts the default 10 in place of the earlier 30.
    EXPECT_DOUBLE_EQ(runtime.accelerometerInterval(), 10);
    // The caller's record received the defaults, the rectangle among them.
    EXPECT_EQ(params->get("xMax"), Value(320));
    EXPECT_EQ(params->get("yGravityScale"), Value(2));
    EXPECT_DOUBLE_EQ(control->x, 160);
}

} // namespace
