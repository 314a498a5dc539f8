/*
 * Checks how the drawing mode changes what a real headless renderer puts on the screen, by reading
 * back single pixels. The mode is global and not part of a runtime or renderer, so each test
 * starts from the default that the fixture restores. Overlays are registered globally too and are
 * drawn over the display in hybrid mode.
 */
#include "engine/display/DrawingMode.hpp"

#include "engine/display/Renderer.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class DrawingModeTest : public ::testing::Test {
protected:
    // Runs even after a failed assertion, so a mode left set cannot leak into the next test.
    void TearDown() override { setDrawingMode(DrawingMode::Default); }

    // A 100 x 100 red square centred at (160, 240) on a 320 x 480 screen.
    void addSquare(Runtime& runtime) {
        // Being centred, the square covers 110..210 in x and 190..290 in y; the sampled pixels are
        // chosen from that.
        auto square = newRect(&runtime.stage(), 160, 240, 100, 100);
        square->setFillColor(Color{1, 0, 0, 1});
    }
    // Allows a little colour noise and ignores alpha.
    static bool isBlack(const std::array<std::uint8_t, 4>& p) { return p[0] < 8 && p[1] < 8 && p[2] < 8; }
};

TEST_F(DrawingModeTest, NamesMapBothWays) {
    for (DrawingMode mode : {DrawingMode::Default, DrawingMode::Wireframe, DrawingMode::Hybrid})
        EXPECT_EQ(drawingModeFromName(drawingModeName(mode)), mode);
    EXPECT_FALSE(drawingModeFromName("physics").has_value());
}

TEST_F(DrawingModeTest, WireframeOutlinesWhatDefaultFills) {
    Runtime runtime;
    addSquare(runtime);
    auto renderer = Renderer::headless(320, 480);

    renderer->render(runtime);
    // Shows that the square is filled by default, so the black pixel below must be due to the
    // mode.
    EXPECT_FALSE(isBlack(renderer->pixel(160, 240)));

    setDrawingMode(DrawingMode::Wireframe);
    renderer->render(runtime);
    EXPECT_TRUE(isBlack(renderer->pixel(160, 240))) << "the inside is not filled";
    bool edgeDrawn = false;
    // The outline may fall on either side of x 110, so a few pixels around it are searched.
    for (int x = 108; x <= 112 && !edgeDrawn; ++x)
        edgeDrawn = !isBlack(renderer->pixel(x, 240));
    EXPECT_TRUE(edgeDrawn) << "the left edge at x 110 is outlined";
}

TEST_F(DrawingModeTest, HybridDrawsTheOverlaysOverTheDisplay) {
    Runtime runtime;
    addSquare(runtime);
    int calls = 0;
    // The callback refers to the local counter and must be removed before the test returns.
    int id = addHybridOverlay([&](Canvas& canvas) {
        ++calls;
        canvas.fillPolygon({{150, 230}, {170, 230}, {170, 250}, {150, 250}}, Color{0, 0, 1, 1},
                           BlendMode::Normal);
    });
    auto renderer = Renderer::headless(320, 480);

    renderer->render(runtime);
    EXPECT_EQ(calls, 0) << "overlays are drawn in hybrid mode only";

    setDrawingMode(DrawingMode::Hybrid);
    renderer->render(runtime);
    EXPECT_EQ(calls, 1);
    auto centre = renderer->pixel(160, 240);
    EXPECT_GT(centre[2], 200) << "the overlay lies over the square";
    // This point lies in the square but left of the overlay, which starts at x 150.
    auto corner = renderer->pixel(120, 250);
    EXPECT_GT(corner[0], 200) << "the square is still drawn";

    removeHybridOverlay(id);
    // The mode is still hybrid, so the unchanged count is due to the removal alone.
    renderer->render(runtime);
    EXPECT_EQ(calls, 1);
}

} // namespace
