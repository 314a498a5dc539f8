/*
 * Drives the debug overlay on a real runtime: its text line, the frame rate squares, the debug
 * keys, the hidden touch gesture and the simulated navigation bar. Each test starts on a fresh
 * runtime with the screen metrics loaded on it, and sets the global debug flag, without which the
 * overlay creates nothing. Time is moved by stepping the runtime, or by advancing its clock and
 * calling the frame handler directly, which gives exact frame times. The overlay, the metrics and
 * the drawing mode are shared by the whole process, so they are taken down in a fixed order before
 * the runtime goes.
 */
#include "qvlibrary/QVDebug.hpp"

#include "engine/core/Events.hpp"
#include "engine/display/DrawingMode.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/Device.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/support/RuntimeDriving.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <string>

namespace {

// The runtime can be replaced in the middle of a test through `restart`; the dispatch hook and the
// helpers use whichever one is current.
class QVDebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDebug_ = qv::configQV().debug;
        // Library events go to the current runtime. The null test covers the moment in `restart`
        // when the old runtime is gone and the new one does not exist yet.
        previousDispatch_ = qv::setRuntimeEventDispatch([this](const engine::TablePtr& event) {
            if (runtime) runtime->dispatchEvent(event);
        });
        restart(engine::RuntimeOptions{});
    }
    // The overlay goes first, because dropping it gives the content size back to a runtime that
    // must still be alive. The metrics follow, then the runtime, and last the dispatch hook, which
    // captures `this`.
    void TearDown() override {
        qv::QVDebug::resetShared();
        engine::setDrawingMode(engine::DrawingMode::Default);
        qv::configQV().debug = savedDebug_;
        qv::QVScreenDimensions::unload();
        runtime.reset();
        qv::setRuntimeEventDispatch(previousDispatch_);
    }
    /// A fresh overlay on a fresh runtime, the screen metrics loaded on it, resizes counted.
    void restart(const engine::RuntimeOptions& options) {
        qv::QVDebug::resetShared();
        qv::QVScreenDimensions::unload();
        // The old runtime is destroyed before the new one is built, so two do not exist side by
        // side.
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>(options);
        qv::QVScreenDimensions::load(*runtime);
        // Counted from here, so resizes of an earlier runtime do not carry over. The listener has
        // to be added again because it belonged to the old runtime.
        resizes = 0;
        runtime->addEventListener("resize", engine::Value([this](const engine::Args&) {
                                      ++resizes;
                                      return engine::Args{};
                                  }));
    }
    /// A whole touch (began, ended) at a point.
    void touch(double x, double y) { testsupport::touchAt(*runtime, x, y); }
    // Calls the overlay's handler directly and returns whether it consumed the key. The phase
    // defaults to "up" because the keys act on release.
    bool key(const std::string& name, const std::string& phase = "up") {
        return qv::QVDebug::shared().onKey(engine::makeEvent("key", {{"keyName", name}, {"phase", phase}}));
    }
    std::unique_ptr<engine::Runtime> runtime;
    int resizes = 0;
    qvtest::LogCapture log;

private:
    bool savedDebug_ = false;
    qv::RuntimeEventDispatch previousDispatch_;
};

// The small tolerance absorbs the rounding in the conversion from hue to components.
void expectColor(const engine::Color& actual, double r, double g, double b) {
    EXPECT_NEAR(actual.r, r, 1e-5);
    EXPECT_NEAR(actual.g, g, 1e-5);
    EXPECT_NEAR(actual.b, b, 1e-5);
}

TEST_F(QVDebugTest, WithoutTheDebugFlagNothingIsCreated) {
    qv::configQV().debug = false;
    // The stage is counted as well, so an object made but not kept in a member would be noticed.
    const std::size_t before = runtime->stage().numChildren();
    qv::QVDebug::shared().setEnabled(true);
    EXPECT_FALSE(qv::QVDebug::shared().currentDisplayLine);
    EXPECT_FALSE(qv::QVDebug::shared().isEnabled);
    EXPECT_EQ(runtime->stage().numChildren(), before);
}

TEST_F(QVDebugTest, TheLineShowsTheDocumentedTextsAndRefreshesOnFrames) {
    qv::configQV().debug = true;
    auto& debug = qv::QVDebug::shared();
    debug.setEnabled(true);
    debug.setEnabled(true); // subscribed once
    ASSERT_TRUE(debug.currentDisplayLine);
    EXPECT_TRUE(debug.currentDisplayLine->isVisible());
    // These are the texts before any frame has run; the frame rate has nothing to show yet and is
    // just its unit.
    EXPECT_EQ(debug.buildText->text(), "Simulator");
    EXPECT_EQ(debug.textureText->text(), "T: 150.50 MiB");
    EXPECT_EQ(debug.heapText->text(), "L: 0 KiB");
    EXPECT_EQ(debug.fpsText->text(), "fps");
    runtime->step();
    // Each of the three numbers has at least two digits, so a single digit is padded with a zero.
    EXPECT_TRUE(std::regex_match(debug.fpsText->text(), std::regex("[0-9]{2,}/[0-9]{2,}/[0-9]{2,} fps")))
        << debug.fpsText->text();
    EXPECT_TRUE(std::regex_match(debug.textureText->text(), std::regex("T: [0-9]+\\.[0-9]{2} MiB")));
    EXPECT_TRUE(std::regex_match(debug.heapText->text(), std::regex("L: [0-9]+\\.[0-9]{2} KiB")));
    // Switching off hides the line but keeps the object.
    debug.setEnabled(false);
    EXPECT_FALSE(debug.currentDisplayLine->isVisible());
}

TEST_F(QVDebugTest, DebugKeysSwitchTheDrawingModesOnRelease) {
    qv::configQV().debug = true;
    qv::QVDebug::shared().setEnabled(true);
    // The device's keys: the volume keys on Android, "v" and "n" elsewhere; "m" everywhere.
    const auto& mapping = qv::QVDebug::shared().keyMapping();
    const std::string v = mapping->get("wireframe").toString(), n = mapping->get("physicsHybrid").toString();
    EXPECT_EQ(v, qv::platform().android ? "volumeUp" : "v");
    EXPECT_EQ(n, qv::platform().android ? "volumeDown" : "n");
    // The press is neither consumed nor acted on.
    EXPECT_FALSE(key(v, "down"));
    EXPECT_EQ(engine::drawingMode(), engine::DrawingMode::Default);
    // A key switches its own mode on, even straight from the other mode, and pressing it again
    // goes back to Default: v gives Wireframe, n Hybrid, and n once more Default.
    EXPECT_TRUE(key(v));
    EXPECT_EQ(engine::drawingMode(), engine::DrawingMode::Wireframe);
    EXPECT_TRUE(key(n));
    EXPECT_EQ(engine::drawingMode(), engine::DrawingMode::Hybrid);
    EXPECT_TRUE(key(n));
    EXPECT_EQ(engine::drawingMode(), engine::DrawingMode::Default);
    // A key outside the mapping is left for others to handle.
    EXPECT_FALSE(key("x"));
    // Through the runtime's key event.
    runtime->dispatchEvent(engine::makeEvent("key", {{"keyName", v}, {"phase", "up"}}));
    // The mode was Default before the event, so the change shows that the overlay listens on the
    // runtime itself.
    EXPECT_EQ(engine::drawingMode(), engine::DrawingMode::Wireframe);
    // The same key makes the bar and removes it; the pointer is null while there is none.
    EXPECT_TRUE(key("m"));
    EXPECT_TRUE(qv::QVDebug::shared().fakeNavigationBar);
    EXPECT_TRUE(key("m"));
    EXPECT_FALSE(qv::QVDebug::shared().fakeNavigationBar);
}

// The expected hues follow fps / content rate / 3, modulo 1. At 60 of 60 that is 1/3, green; at 30
// it is 1/6, yellow; at 200 it is 10/9, which wraps to 1/9. For hue 1/9 the green part is 0.09 +
// 0.81 * 2/3 = 0.63.
TEST_F(QVDebugTest, FrameRateColoursRunFromGreenThroughYellowToRed) {
    struct Case {
        double fps;
        double r, g, b;
    };
    // Saturation and value 0.9: the weakest component is 0.09.
    const Case cases[] = {
        {60, 0.09, 0.9, 0.09},  // full speed: green
        {30, 0.9, 0.9, 0.09},   // half speed: yellow
        {20, 0.9, 0.63, 0.09},  // hue 1/9: orange
        {0, 0.9, 0.09, 0.09},   // stalled: red
        {180, 0.9, 0.09, 0.09}, // hue 1, taken modulo 1
        {200, 0.9, 0.63, 0.09}, // over three times the content rate: hue 1/9 again
        {90, 0.09, 0.9, 0.9},   // hue 1/2: cyan
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        expectColor(qv::frameRateColor(c.fps, 60), c.r, c.g, c.b);
    }
}

TEST_F(QVDebugTest, WithoutTextualDisplayTheSquaresShowAverageSlowestAndCurrentFrame) {
    qv::configQV().debug = true;
    auto& debug = qv::QVDebug::shared();
    // An interval of 1 refreshes the squares on each frame, so one call to the handler is enough
    // to see a result.
    debug.showFPS(engine::Table::of({{"textualDisplay", false}, {"updateInterval", 1}}));
    ASSERT_TRUE(debug.fpsSquaresGroup);
    EXPECT_FALSE(debug.fpsText->isVisible());
    EXPECT_TRUE(debug.fpsSquaresGroup->isVisible());
    // fontSize 8: squares of 8 centred on half the 12-unit line at 5, 15 and 25.
    for (std::size_t i = 0; i < debug.fpsSquares.size(); ++i) {
        SCOPED_TRACE(i);
        // Each place is 10 wide and the centre is half way: 5, 15 and 25.
        EXPECT_DOUBLE_EQ(debug.fpsSquares[i]->x(), (i + 0.5) * 10);
        EXPECT_DOUBLE_EQ(debug.fpsSquares[i]->y(), 6);
        EXPECT_DOUBLE_EQ(debug.fpsSquares[i]->width(), 8);
        EXPECT_DOUBLE_EQ(debug.fpsSquares[i]->height(), 8);
    }
    runtime->step(); // one frame at the content rate
    for (const auto& square : debug.fpsSquares)
        expectColor(square->fill().color, 0.09, 0.9, 0.09);
    // Moving the clock by hand and then calling the handler gives a frame of exactly 50 ms, which
    // `step` would not.
    runtime->clock().advance(50); // a 50 ms frame: 20 fps
    debug.onFrame();
    // The first frame lasted 16.7 ms, so the average is (16.7 + 50) / 2 = 33.3 ms. The squares run
    // average, slowest, current, the reverse of the order in the text.
    expectColor(debug.fpsSquares[0]->fill().color, 0.9, 0.9, 0.09);  // average 33.3 ms: 30 fps
    expectColor(debug.fpsSquares[1]->fill().color, 0.9, 0.63, 0.09); // slowest: 20 fps
    expectColor(debug.fpsSquares[2]->fill().color, 0.9, 0.63, 0.09); // current: 20 fps
    runtime->clock().advance(5);                                     // 200 fps: still a colour
    debug.onFrame();
    // 200 fps has the same hue as 20 fps, as the wheel has gone round once: 200 / 60 / 3 = 1.11.
    expectColor(debug.fpsSquares[2]->fill().color, 0.9, 0.63, 0.09);
    EXPECT_EQ(debug.fpsText->text(), "fps"); // the text is not refreshed
}

TEST_F(QVDebugTest, ThreeQuickTouchesOnTheLineFlipItsVisibilityWithoutTakingTheTouches) {
    qv::configQV().debug = true;
    auto& debug = qv::QVDebug::shared();
    debug.setEnabled(true);
    // Counts the touches that get past the line to a listener on the runtime.
    int below = 0;
    runtime->addEventListener("touch", engine::Value([&below](const engine::Args& args) {
                                  if (args[0].asTable()->get("phase") == engine::Value("began")) ++below;
                                  return engine::Args{};
                              }));
    const auto line = debug.currentDisplayLine;
    touch(2, 2);
    touch(2, 2);
    EXPECT_TRUE(line->isVisible());
    touch(2, 2);
    EXPECT_FALSE(line->isVisible());
    // The third touch flips the line and sets the count back, so the next flip needs three more.
    EXPECT_EQ(debug.touchCount, 0);
    EXPECT_EQ(below, 3) << "the touches go on to what lies below";
    EXPECT_TRUE(debug.isEnabled) << "the handlers stay subscribed";
    // Hidden, the line still takes touches.
    touch(2, 2);
    touch(2, 2);
    // Half a second is within the limit, so the count of two survives and the next touch completes
    // it.
    runtime->advance(500);
    touch(2, 2);
    EXPECT_TRUE(line->isVisible());
    // A pause of more than a second starts the count again.
    touch(2, 2);
    touch(2, 2);
    runtime->advance(1100);
    EXPECT_EQ(debug.touchCount, 0);
    // With the count back at zero these two are the first and second, and the line stays as it is;
    // the old two would have made the first of them a third.
    touch(2, 2);
    touch(2, 2);
    EXPECT_TRUE(line->isVisible());
    touch(2, 2);
    EXPECT_FALSE(line->isVisible());
    // Touches elsewhere do not count.
    for (int i = 0; i < 3; ++i)
        touch(160, 300);
    EXPECT_FALSE(line->isVisible());
    // The touches were well inside the screen but off the line, so not even a partial count is
    // left.
    EXPECT_EQ(debug.touchCount, 0);
}

TEST_F(QVDebugTest, TheSimulatedNavigationBarTakesItsStripOffTheScreenMetrics) {
    // The bar's size and the edges that remain are in content units, the window in pixels.
    struct Case {
        const char* what;
        int pixelWidth, pixelHeight;
        double barWidth, barHeight;
        double right, bottom; // screen edges with the bar on
    };
    // 320 x 568 portrait: the visible area is 320 x 568 from y = -44. 1136 x 640 landscape: it
    // is 852 x 480 from x = -266.
    const Case cases[] = {
        {"portrait: a strip along the bottom", 320, 568, 320, 30, 320, 494},
        {"landscape: a strip along the right", 1136, 640, 30, 480, 556, 480},
    };
    qv::configQV().debug = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::RuntimeOptions options;
        options.pixelWidth = c.pixelWidth;
        options.pixelHeight = c.pixelHeight;
        restart(options);
        // Copied before the bar appears, since the live metrics change with it.
        const qv::ScreenDimensions own = qv::screenDimensions();
        auto& debug = qv::QVDebug::shared();
        debug.toggleFakeNavigationBar();
        ASSERT_TRUE(debug.fakeNavigationBar);
        // Holds on to the object, because the overlay clears its own pointer when the bar is
        // removed.
        const auto bar = debug.fakeNavigationBar;
        EXPECT_TRUE(bar->isOnDisplay());
        // The last child of the stage is drawn on top of the others.
        EXPECT_EQ(runtime->stage().child(static_cast<int>(runtime->stage().numChildren())), bar);
        EXPECT_DOUBLE_EQ(bar->width(), c.barWidth);
        EXPECT_DOUBLE_EQ(bar->height(), c.barHeight);
        // Anchored by its bottom right corner at the original screen corner, so it covers just the
        // strip taken off the metrics.
        EXPECT_DOUBLE_EQ(bar->x(), own.screenRight);
        EXPECT_DOUBLE_EQ(bar->y(), own.screenBottom);
        EXPECT_DOUBLE_EQ(bar->anchorX(), 1);
        EXPECT_DOUBLE_EQ(bar->anchorY(), 1);
        expectColor(bar->fill().color, 0.5, 0.5, 0.5);
        // The change is announced as a resize, which lets layouts react as they would to a real
        // one; removing the bar sends a second.
        EXPECT_EQ(resizes, 1);
        EXPECT_DOUBLE_EQ(qv::screenRight(), c.right);
        EXPECT_DOUBLE_EQ(qv::screenBottom(), c.bottom);
        EXPECT_DOUBLE_EQ(qv::screenLeft(), own.screenLeft);
        EXPECT_DOUBLE_EQ(qv::screenTop(), own.screenTop);
        EXPECT_DOUBLE_EQ(qv::screenWidth(), c.right - own.screenLeft);
        EXPECT_DOUBLE_EQ(qv::screenHeight(), c.bottom - own.screenTop);
        // Drawing and touches keep the window's own letterbox.
        EXPECT_DOUBLE_EQ(runtime->pixelToContent(0, 0).x, own.screenLeft);
        // The pixel mapping must not follow the reduced metrics, or touches would land beside what
        // is drawn.
        EXPECT_DOUBLE_EQ(runtime->pixelToContent(0, 0).y, own.screenTop);
        debug.toggleFakeNavigationBar();
        EXPECT_FALSE(debug.fakeNavigationBar);
        EXPECT_FALSE(bar->isOnDisplay());
        EXPECT_EQ(resizes, 2);
        EXPECT_DOUBLE_EQ(qv::screenRight(), own.screenRight);
        EXPECT_DOUBLE_EQ(qv::screenBottom(), own.screenBottom);
        EXPECT_DOUBLE_EQ(qv::centerY(), own.centerY);
    }
}

TEST_F(QVDebugTest, DroppingTheOverlayGivesTheRuntimeItsContentSizeBack) {
    qv::configQV().debug = true;
    qv::QVDebug::shared().toggleFakeNavigationBar();
    // 480 - 30 = 450. An ASSERT, because the restoring below proves nothing unless the bar took
    // effect.
    ASSERT_DOUBLE_EQ(qv::screenBottom(), 450);
    // The bar is still on. Dropping the overlay has to undo its effect on the metrics, as they
    // belong to the runtime and stay in use.
    qv::QVDebug::resetShared();
    EXPECT_DOUBLE_EQ(runtime->metrics().contentHeight(), 480);
    EXPECT_DOUBLE_EQ(qv::screenBottom(), 480);
}

TEST_F(QVDebugTest, SetEnabledFalseWhileOffOnlyMakesTheLineHidden) {
    qv::configQV().debug = true;
    auto& debug = qv::QVDebug::shared();
    debug.setEnabled(false);
    ASSERT_TRUE(debug.currentDisplayLine) << "the line is made first";
    EXPECT_FALSE(debug.currentDisplayLine->isVisible());
    EXPECT_FALSE(debug.isEnabled);
    // A marker text: a subscribed frame handler would overwrite it within the 500 ms.
    debug.heapText->setText("stale");
    runtime->advance(500);
    EXPECT_EQ(debug.heapText->text(), "stale") << "no frame handler was subscribed";
    EXPECT_FALSE(key("m", "down"));
    // On twice, off once: the handlers are gone.
    debug.setEnabled(true);
    // If the second call subscribed again, the one `setEnabled(false)` below would leave a handler
    // behind and the marker would be replaced.
    debug.setEnabled(true);
    runtime->step();
    EXPECT_NE(debug.heapText->text(), "stale");
    debug.setEnabled(false);
    debug.heapText->setText("stale");
    runtime->advance(500);
    EXPECT_EQ(debug.heapText->text(), "stale");
    // Sent through the runtime, because calling the handler directly would not show whether it is
    // still subscribed.
    runtime->dispatchEvent(engine::makeEvent("key", {{"keyName", "m"}, {"phase", "up"}}));
    EXPECT_FALSE(debug.fakeNavigationBar);
}

TEST_F(QVDebugTest, EachPlatformHasItsOwnDebugKeys) {
    struct Case {
        const char* platform;
        const char* wireframe;
        const char* hybrid;
        const char* otherWireframe; // the other platforms' key: not consumed here
    };
    const Case cases[] = {
        {"android", "volumeUp", "volumeDown", "v"},
        {"iphone os", "v", "n", "volumeUp"},
    };
    // Device settings are global, so they are copied here and put back after the loop.
    const engine::device::DeviceSettings saved = engine::device::settings();
    qv::configQV().debug = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        engine::device::DeviceSettings settings = saved;
        settings.platform = c.platform;
        engine::device::configure(settings);
        // Order matters: the device data is read again after the settings change, and the overlay
        // is made anew after that, so that it takes the keys of this platform.
        qv::QVDevices::reload();
        restart(engine::RuntimeOptions{});
        qv::QVDebug::shared().setEnabled(true);
        // Wireframe and Hybrid are toggles, so each round has to start from Default.
        engine::setDrawingMode(engine::DrawingMode::Default);
        EXPECT_FALSE(key(c.otherWireframe));
        EXPECT_EQ(engine::drawingMode(), engine::DrawingMode::Default);
        EXPECT_TRUE(key(c.wireframe));
        EXPECT_EQ(engine::drawingMode(), engine::DrawingMode::Wireframe);
        EXPECT_TRUE(key(c.hybrid));
        EXPECT_EQ(engine::drawingMode(), engine::DrawingMode::Hybrid);
        EXPECT_TRUE(key("m")) << "\"m\" toggles the bar everywhere";
        EXPECT_TRUE(qv::QVDebug::shared().fakeNavigationBar);
        // The second press takes the bar away again before the next round.
        EXPECT_TRUE(key("m"));
    }
    engine::device::configure(saved);
    qv::QVDevices::reload();
}

TEST_F(QVDebugTest, TheTextualFrameRateCoversTheFramesStoredSoFarAndKeepsTheLastOnes) {
    engine::RuntimeOptions options;
    // A rate other than the usual one shows that the ring size is taken from the runtime.
    options.fps = 30;
    restart(options);
    qv::configQV().debug = true;
    auto& debug = qv::QVDebug::shared();
    EXPECT_EQ(debug.displayConfig()->get("maxSavedTimes"), engine::Value(30))
        << "as many frame times as the content frame rate";
    debug.showFPS(engine::Table::of(
        {{"showFrameTimeAsFPS", false}, {"updateInterval", 1}, {"maxSavedTimes", 3}, {"unknownKey", 1}}));
    // Keys that the overlay does not know are dropped from the configuration.
    EXPECT_FALSE(debug.displayConfig()->has("unknownKey"));
    struct Step {
        double frameMs;
        const char* text; // current/slowest/average
    };
    // The ring holds three times. After 10, 40 and 16 the average is 66 / 3 = 22; then 4 replaces
    // the 10 and gives 60 / 3 = 20; then 7 replaces the 40, leaving 27 / 3 = 9 with 16 as the
    // slowest. Numbers below ten are padded to two digits.
    const Step steps[] = {
        {10, "10/10/10 ms"}, {40, "40/40/25 ms"},
        {16, "16/40/22 ms"}, {4, "04/40/20 ms"}, // the ring is full: the 10 ms frame has gone
        {7, "07/16/09 ms"},                      // and now the 40 ms one
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        runtime->clock().advance(step.frameMs);
        debug.onFrame();
        EXPECT_EQ(debug.fpsText->text(), step.text);
    }
    // Only the named key changes; the ring of three and the interval of one stay in force.
    debug.setDisplayConfig(engine::Table::of({{"showFrameTimeAsFPS", true}}));
    runtime->clock().advance(20);
    // The average is 31 / 3 = 10.33 ms, and 1000 / 10.33 = 96.8, so the figure is cut down to 96
    // and not rounded to 97.
    debug.onFrame(); // 20, 7 and 4 ms: the current and slowest frame 50 fps, the average 96
    EXPECT_EQ(debug.fpsText->text(), "50/50/96 fps");
    // A smaller ring drops the frames beyond it.
    debug.setDisplayConfig(engine::Table::of({{"maxSavedTimes", 1}, {"showFrameTimeAsFPS", false}}));
    runtime->clock().advance(5);
    debug.onFrame();
    // With room for a single time, the current, slowest and average values are all the 5 ms just
    // measured.
    EXPECT_EQ(debug.fpsText->text(), "05/05/05 ms");
}

TEST_F(QVDebugTest, TheLineLaysOutItsVisibleTextsFiveUnitsApart) {
    testsupport::TempDir dir;
    engine::files::configure({dir.path().string(), (dir.path() / "data").string()});
    testsupport::writeFile(engine::files::pathFor("QVBuildSettings.json", engine::files::Folder::Resource),
                           R"({"buildName":"Nightly","parseEnvironment":"staging"})");
    // The settings are loaded before the line is made, since its build and environment texts come
    // from them.
    qv::QVBuildSettingsInfo::reload();
    qv::configQV().debug = true;
    auto& debug = qv::QVDebug::shared();
    debug.setEnabled(true);
    const auto& line = debug.currentDisplayLine;
    EXPECT_DOUBLE_EQ(line->x(), qv::screenLeft());
    EXPECT_DOUBLE_EQ(line->y(), qv::screenTop());
    ASSERT_TRUE(debug.parseText);
    EXPECT_EQ(debug.buildText->text(), "Nightly");
    EXPECT_EQ(debug.parseText->text(), "staging");
    runtime->step();
    // The first child is the background; a null result from the cast would mean that the order of
    // the children has changed.
    auto background = std::dynamic_pointer_cast<engine::Rect>(line->child(1));
    ASSERT_TRUE(background);
    EXPECT_DOUBLE_EQ(background->height(), 12);
    // The frame rate is measured through its parent, a group that takes part in the layout in
    // place of the text.
    const engine::DisplayObjectPtr texts[] = {debug.buildText, debug.parseText, debug.textureText,
                                              debug.heapText, debug.fpsText->parent()};
    double x = 0;
    for (const auto& text : texts) {
        EXPECT_DOUBLE_EQ(text->x(), x);
        x += text->width() + 5;
    }
    // After the loop x is 5 past the end of the last text, so the background reaches 3 beyond that
    // text.
    EXPECT_DOUBLE_EQ(background->width(), x - 2);
    // The file is deleted before the reload, so the names made up here do not stay in the shared
    // settings.
    std::filesystem::remove(engine::files::pathFor("QVBuildSettings.json", engine::files::Folder::Resource));
    qv::QVBuildSettingsInfo::reload();
}

TEST_F(QVDebugTest, TextureMemoryIsRoundedUpToHundredths) {
    struct Case {
        std::size_t bytes;
        const char* text;
    };
    // A hundredth is 10,000 bytes here: one byte already shows 0.01, and 1,100,001 gives 1.11.
    // Exact multiples such as 70,000 must not go up to 0.08, which a ceiling taken on 0.07 * 100
    // in floating point would do.
    const Case cases[] = {
        {0, "T: 0.00 MiB"},       {1, "T: 0.01 MiB"},
        {70000, "T: 0.07 MiB"},   {1100000, "T: 1.10 MiB"},
        {1100001, "T: 1.11 MiB"}, {150500000, "T: 150.50 MiB"},
        {2180000, "T: 2.18 MiB"}, {999999999, "T: 1000.00 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(qv::textureMemoryText(c.bytes), c.text);
    }
}

} // namespace
