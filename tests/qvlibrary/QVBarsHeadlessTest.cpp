// A player's path through a small stage built on the bar kits: a power bar with a "Stop" button,
// a labelled life bar of total 100 and a reaction button whose timer's stop writes the reaction
// time into a label, played headless with injected taps.

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/files/Files.hpp"
#include "engine/platform/HeadlessDriver.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVLifeBar.hpp"
#include "qvlibrary/QVPowerBar.hpp"
#include "qvlibrary/QVReactionTimer.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"
#include "tests/support/TempDir.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// What the callbacks report is kept here for the test to read. The start values lie outside the
// accepted ranges: -1 is 51 away from the expected 50, and NAN fails every nearness check, so an
// event that never arrives cannot pass unnoticed.
struct BarsStage {
    qv::PowerBarPtr power;
    qv::LabeledLifeBarPtr life;
    qv::ReactionTimerPtr reaction;
    double stopValue = -1;
    double reactionTime = NAN;
};

engine::TextPtr label(engine::Runtime& runtime, const std::string& text, double x, double y) {
    engine::TextOptions options;
    options.text = text;
    options.x = x;
    options.y = y;
    options.fontSize = 16;
    options.align = engine::TextAlign::Center;
    return engine::newText(&runtime.stage(), options);
}

// The rectangle carries the tap listener and the text is drawn over it at the same centre. A tap
// aimed at the text therefore also lies within the 120 by 36 rectangle, and returning true marks
// it as handled.
void button(engine::Runtime& runtime, const std::string& text, double x, double y, std::function<void()> onTap) {
    auto back = engine::newRect(&runtime.stage(), x, y, 120, 36);
    back->setFillColor(engine::Color{0.2f, 0.4f, 0.7f, 1});
    back->addEventListener("tap", Value([onTap](const Args&) {
                               onTap();
                               return Args{Value(true)};
                           }));
    label(runtime, text, x, y);
}

TablePtr image(const char* file, double w, double h) {
    return Table::of({{"name", file}, {"width", w}, {"height", h}});
}

std::shared_ptr<BarsStage> buildBarsStage(engine::Runtime& runtime) {
    engine::Runtime* rt = &runtime;
    // The bar kits publish their events through this hook. Passing them to the runtime is what
    // lets the addEventListener calls below receive them, so it must be in place before a bar
    // starts.
    qv::setRuntimeEventDispatch([rt](const TablePtr& event) { rt->dispatchEvent(event); });
    qv::QVScreenDimensions::load(runtime);
    qv::QVStyle::load();
    // Text style 1, the labelled bar's.
    qv::QVStyle::configureDefaultStyleSheet(Value(Table::of(
        {{"text", Table::list({Table::of({{"size", 16}, {"color", Table::list({1, 1, 1})}})})}})));
    auto stage = std::make_shared<BarsStage>();
    // The runtime and its buttons keep the callbacks, so these hold the stage weakly: they neither
    // prolong its life nor form a cycle with it, and they do nothing once it is gone.
    std::weak_ptr<BarsStage> weak = stage;

    // The bar is 100 units high and centred on y 160, so it runs from 110 to 210 and a value from
    // 0 to 100 maps to one unit of height each.
    stage->power = qv::QVPowerBar::new_(Table::of({{"backgroundImage", image("bar.png", 12, 100)},
                                                   {"markerImage", image("marker.png", 20, 6)}}));
    stage->power->setPosition(60, 160);
    // The name lets centreY find the marker in the driver's dump.
    stage->power->marker->setName("powerMarker");
    runtime.addEventListener(qv::kPowerBarEvent, Value([weak](const Args& a) {
                                 const TablePtr event = a.at(0).asTable();
                                 // Events of other phases are ignored; only the stop carries the
                                 // value the test checks.
                                 if (auto s = weak.lock(); s && event->get("phase") == Value("stop"))
                                     s->stopValue = event->get("value").asNumber();
                                 return Args{};
                             }));
    button(runtime, "Stop", 60, 260, [weak] {
        if (auto s = weak.lock()) s->power->stop();
    });

    stage->life = qv::QVLifeBar::newLabeled(Table::of({{"fillImages", Table::list({image("fill.png", 120, 12)})},
                                                      {"barValue", 100},
                                                      {"totalValue", 100},
                                                      {"mask", false},
                                                      {"labelOffset", Table::of({{"x", 0}, {"y", 24}})}}));
    stage->life->setPosition(260, 80);

    // The reported time is measured against this goal: stopping after 1500 ms gives 1500 - 2000 =
    // -500, and a negative number means too early.
    stage->reaction = qv::QVReactionTimer::new_(Table::of({{"timegoal", 2000}}));
    auto result = label(runtime, "-", 260, 200);
    std::weak_ptr<engine::Text> weakResult = result;
    runtime.addEventListener(qv::kReactionTimerEvent, Value([weakResult, weak](const Args& a) {
                                 const TablePtr event = a.at(0).asTable();
                                 if (event->get("phase") != Value("stop")) return Args{};
                                 const double reaction = event->get("reactionTime").asNumber();
                                 if (auto s = weak.lock()) s->reactionTime = reaction;
                                 // The test formats its expected text with the same function, so
                                 // label and expectation agree to the last digit.
                                 if (auto shown = weakResult.lock()) shown->setText(engine::formatNumber(reaction));
                                 return Args{};
                             }));
    button(runtime, "React", 260, 260, [weak] {
        if (auto s = weak.lock()) s->reaction->stop();
    });
    return stage;
}

// The centre y of the object named `name` in the dump ("bounds=(x1, y1, x2, y2)").
double centreY(const std::string& dump, const std::string& name) {
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("name=\"" + name + "\"") == std::string::npos) continue;
        double x1, y1, x2, y2;
        // The line counts only when all four numbers are read; bounds with y1 = 107 and y2 = 113
        // give 110.
        if (std::sscanf(line.c_str() + line.find("bounds=("), "bounds=(%lf, %lf, %lf, %lf)", &x1, &y1, &x2, &y2) == 4)
            return (y1 + y2) / 2;
    }
    // NAN for a missing object makes the caller's nearness check fail instead of comparing with a
    // made-up position.
    return NAN;
}

class QVBarsHeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::files::configure({dir.path().string(), (dir.path() / "data").string()});
        // The pixel size is of no account, since the image records state the width and height to
        // draw.
        for (const char* file : {"bar.png", "marker.png", "fill.png"})
            graphicstest::writePng(dir.file(file), 8, 8, [](int, int) -> Uint32 { return 0x33AA33FF; });
        qv::QVTimer::installTimerFunctions();
        // Clears the hook and keeps the old one; buildBarsStage installs its own once the runtime
        // exists.
        previous_ = qv::setRuntimeEventDispatch({});
    }
    // Transitions and timers are cancelled before the old hook returns, so nothing left over from
    // this stage can report to it.
    void TearDown() override {
        qv::QVTransitionImproved::cancelAll();
        qv::QVTimer::cancelAll();
        qv::setRuntimeEventDispatch(previous_);
        qv::QVStyle::resetDefaultStyleSheet();
        qv::QVScreenDimensions::unload();
    }
    testsupport::TempDir dir;

private:
    qv::RuntimeEventDispatch previous_;
};

TEST_F(QVBarsHeadlessTest, APlayerStopsThePowerBarFillsTheLifeBarAndReacts) {
    engine::platform::HeadlessOptions options;
    options.screenshotsDir = dir.file("shots");
    engine::platform::HeadlessDriver driver(options);
    // Declared after the driver and so destroyed before it: the bars are released while the
    // runtime still exists.
    std::shared_ptr<BarsStage> stage;
    driver.start([&stage](engine::Runtime& runtime) { stage = buildBarsStage(runtime); });

    // One frame's travel at 0.25 units per ms.
    const double frameTravel = 0.25 * 1000.0 / driver.runtime().fps();
    stage->power->start();
    // 200 ms at 0.25 units per ms brings the marker to 50, the middle of the bar.
    driver.wait(200);
    ASSERT_TRUE(driver.tapText("Stop"));
    EXPECT_NEAR(stage->stopValue, 50, frameTravel * 2) << "the tap's frames move the marker on";
    // Ties the reported value to what is drawn: 50 puts the marker's centre at 160, and 54 puts it
    // at 164. The tolerance is tight because both come from the same stopped position.
    EXPECT_NEAR(centreY(driver.dump(), "powerMarker"), 160 + stage->stopValue - 50, 0.01) << driver.dump();

    stage->life->setValue(37, true);
    // The label is read only after these frames, which gives a gradual change from 100 to 37 time
    // to finish.
    driver.wait(600);
    EXPECT_TRUE(driver.expect("37/100")) << driver.dump();

    stage->reaction->start();
    driver.wait(1500);
    ASSERT_TRUE(driver.tapText("React"));
    const double frame = 1000.0 / driver.runtime().fps();
    // Two frames are about 33 ms at 60 frames per second, so a result near -467 would still pass.
    EXPECT_NEAR(stage->reactionTime, -500, 2 * frame) << "the tap's frames pass before the stop";
    EXPECT_TRUE(driver.expect(engine::formatNumber(stage->reactionTime))) << driver.dump();
    EXPECT_TRUE(driver.screenshot("bars"));
    // Both bars are shut down while the driver and its runtime are still in scope.
    stage->power->removeSelf();
    stage->life->stop();
}

} // namespace
