/*
 * Checks the layer that guides a player to one spot of the screen: a darkening overlay with a lit
 * window over the target, and a touch swallower that lets touches through there alone. The first
 * fixture sets up a small display with a made-up mask and checks the overlay's geometry and the
 * passing of touches by number. The second lays the game's real masks over the kitchen lobby,
 * draws the stage with and without the overlay, and compares pixels. The screen is 480 by 320 in
 * both, so positions on the stage can be used as pixel positions.
 */
#include "game/Managers/TutorialManager.hpp"

#include "engine/display/ImageFill.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "engine/display/Texture.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/game/Screens/ContentLobby/LobbyFixture.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <utility>

using engine::Args;
using engine::Table;
using engine::Value;
using game::TutorialManager;

namespace {

// The members are built before SetUp runs and destroyed in reverse order, so the runtime goes
// first, while the log capture and the temporary directory still exist.
class TutorialOverlayTest : public ::testing::Test {
protected:
    // Content and pixel sizes are equal, so nothing is scaled between them and the expected
    // numbers can be read off directly.
    static engine::RuntimeOptions landscape() {
        engine::RuntimeOptions o;
        o.contentWidth = 480;
        o.contentHeight = 320;
        o.pixelWidth = 480;
        o.pixelHeight = 320;
        return o;
    }
    void SetUp() override {
        // File lookup has to point at the temporary directory before a texture is asked for by
        // name, since mask.png is written there.
        engine::files::configure({dir.path().string(), (dir.path() / "data").string()});
        // The texture cache is shared by the whole process. Clearing it keeps a mask.png loaded by
        // an earlier test from standing in for this one.
        engine::TextureCache::instance().clear();
        qv::QVScreenDimensions::load(runtime);
        qvdisplaytest::writePng(dir.file("mask.png"), 64, 64, [](int, int) -> Uint32 { return 0x000000C0; });
        // The sheet has a single frame that covers the whole 64 by 64 image.
        auto frames = Table::list({Value(Table::of({{"name", "mask"}, {"x", 0}, {"y", 0}, {"width", 64}, {"height", 64}}))});
        auto descriptor = qvdisplaytest::makeDescriptor(frames, 64, 64);
        // The overlay gets its sheet by module name, so the descriptor is registered as a module.
        // The loader holds its own reference to it, which keeps it alive after SetUp returns.
        qv::ModuleRegistry::shared().registerModule("test.maskSheet",
                                                    [descriptor](const std::string&) { return Value(descriptor); });
    }
    void TearDown() override {
        // Both steps are needed: the first drops the loaded module, the second its loader. The
        // registry is shared, so either one left behind would reach the next test.
        qv::unrequire("test.maskSheet");
        qv::ModuleRegistry::shared().unregisterModule("test.maskSheet");
        qv::QVScreenDimensions::unload();
        engine::TextureCache::instance().clear();
    }
    testsupport::TempDir dir;
    qvtest::LogCapture log;
    engine::Runtime runtime{landscape()};
};

TEST_F(TutorialOverlayTest, TheOverlayCoversTheScreenWithTheWindowOverTheTarget) {
    // The target lies at 340,160, off centre horizontally but not vertically, so the two axes give
    // different offsets below.
    auto rect = TutorialManager::newTouchSwallowerOverlay(qv::centerX() + 100, qv::centerY(), 204, 46,
                                                          Value("mask.png"), Value("test.maskSheet"));
    EXPECT_DOUBLE_EQ(rect->width(), 480);
    EXPECT_DOUBLE_EQ(rect->height(), 320);
    // The overlay itself stays centred on the screen at 240,160. The window reaches the target by
    // shifting the fill, not by moving the rectangle.
    EXPECT_DOUBLE_EQ(rect->x(), 240);
    EXPECT_DOUBLE_EQ(rect->y(), 160);
    // The cast gives null for another kind of fill, and the assertion then stops the test before
    // the pointer is used.
    auto fill = std::dynamic_pointer_cast<engine::ImageFill>(rect->fill().custom);
    ASSERT_TRUE(fill);
    // The scale is the window's size over the screen's, negated on both axes: -204 / 480 = -0.425
    // and -46 / 320 = -0.14375.
    EXPECT_DOUBLE_EQ(fill->scaleX, -204.0 / 480);
    EXPECT_DOUBLE_EQ(fill->scaleY, -46.0 / 320);
    // The shift is counted in window widths, not pixels: 100 / 204, about 0.49. A window of
    // another width needs another value for the same target.
    EXPECT_DOUBLE_EQ(fill->x, 100.0 / 204);
    EXPECT_DOUBLE_EQ(fill->y, 0);
}

TEST_F(TutorialOverlayTest, TheSwallowerPassesOnlyTouchesThatBeginInItsArea) {
    // This rectangle fills the screen and counts the touch events that get past the swallower. It
    // is created first so that the swallower, inserted later, lies above it.
    auto below = engine::newRect(&runtime.stage(), 240, 160, 480, 320);
    int reached = 0;
    below->addEventListener("touch", Value([&](const Args&) {
                                ++reached;
                                return Args{Value(true)};
                            }));
    // The area is given by its centre and size, so it reaches from 80 to 120 on both axes. That is
    // why the touch at 105,95 counts as inside.
    auto swallower = TutorialManager::newTouchSwallower({100, 100, 40, 40, Value()});
    runtime.stage().insert(swallower);

    runtime.injectTouch("began", 300, 200, 1); // outside the area
    runtime.injectTouch("ended", 300, 200, 1);
    EXPECT_EQ(reached, 0);
    runtime.injectTouch("began", 105, 95, 2); // inside: this touch goes through, wherever it moves
    runtime.injectTouch("moved", 300, 200, 2);
    runtime.injectTouch("ended", 300, 200, 2);
    // All three events of the second touch arrive, though two of them happen at 300,200. Where a
    // touch began decides, and touches are told apart by their number.
    EXPECT_EQ(reached, 3);
}

} // namespace

// Each of the game's four tutorial masks (the generated art) laid over the kitchen lobby at the
// Cook button with the size its guided screen gives it: the lit window shows the lobby as it is,
// the rest of the screen is darkened.
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// Weighted brightness from 0 to 255 with the usual video weights for red, green and blue. Alpha is
// left out; pure red gives 0.299 * 255, about 76.
double luminance(const Pixel& p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

std::string show(const Pixel& p) {
    return "(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + ")";
}

class TutorialMaskOverLobbyTest : public gametest::LobbyFixture {
protected:
    /// The stage drawn headless at the visible area's size.
    std::unique_ptr<engine::Renderer> drawn() {
        // The renderer can be null, in which case nothing is drawn. Callers have to check the
        // result before they read pixels.
        auto renderer = engine::Renderer::headless(480, 320);
        if (renderer) renderer->render(runtime);
        return renderer;
    }
};

TEST_F(TutorialMaskOverLobbyTest, TheTargetShowsAtFullBrightnessAndTheRestIsDarkened) {
    tutorialDone(); // the lobby without its own hint
    auto lobby = pushLobby();
    ASSERT_TRUE(lobby);
    runtime.advance(500); // the fade from black is over
    const game::TouchArea target = lobby->cookPassThroughArea();
    // The picture to compare with is taken before an overlay is on the stage, and one serves for
    // all masks.
    auto plain = drawn();
    ASSERT_TRUE(plain);

    struct Case {
        const char* sheet;
        double width, height; // the lit window
    };
    const Case cases[] = {
        {"RecipeBookButtonTutorial", 100, 100}, // the lobby's Cook button
        {"RecipeButtonTutorial", 204, 46},      // a recipe row of book selection
        {"CellButtonTutorial", 75, 147},        // an ingredient card's button on the recipe page
        {"NextButtonTutorial", 100, 50},        // the recipe page's Make
    };
    const game::PathGlobals& p = game::paths();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        // The image is named by its file path and the sheet by its module path. The two share the
        // mask's name and differ in folder and ending.
        auto overlay = TutorialManager::newTouchSwallowerOverlay(
            target.x, target.y, c.width, c.height,
            Value(p.tutorialContentResourcesFolder + c.sheet + "-sheet.png"),
            Value(p.tutorialContentResourcesPath + c.sheet + "-sheet"));
        ASSERT_TRUE(overlay);
        runtime.stage().insert(overlay);
        auto over = drawn();
        // The overlay is taken off as soon as it is drawn. Otherwise the next mask would be laid
        // over this one and its window would look dark.
        overlay->removeSelf();
        ASSERT_TRUE(over);

        // Rounds to the nearest pixel, because the window's quarters and halves need not be whole
        // numbers: 147 / 4 is 36.75.
        auto at = [&](double x, double y) {
            return std::pair<int, int>{int(std::lround(x)), int(std::lround(y))};
        };
        // Lit: the target's centre and halfway from it to the window's sides.
        const double cx = target.x, cy = target.y, w = c.width, h = c.height;
        // For the window of 204 by 46 these points lie 51 pixels left and right of the centre and
        // 11.5 above and below it, clear of the mask's edge.
        for (auto [x, y] : {at(cx, cy), at(cx - w / 4, cy), at(cx + w / 4, cy), at(cx, cy - h / 4), at(cx, cy + h / 4)}) {
            const Pixel below = plain->pixel(x, y), seen = over->pixel(x, y);
            // Red, green and blue may each differ by 3 to allow for rounding when the mask is
            // blended.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(seen[k], below[k], 3) << "lit at " << x << "," << y << ": " << show(seen) << " over "
                                                  << show(below);
        }
        // Darkened: the screen's corners and just beyond each side of the window.
        for (auto [x, y] : {at(3, 3), at(476, 3), at(3, 316), at(476, 316), at(cx - w / 2 - 8, cy),
                            at(cx + w / 2 + 8, cy), at(cx, cy - h / 2 - 8), at(cx, cy + h / 2 + 8)}) {
            const Pixel below = plain->pixel(x, y), seen = over->pixel(x, y);
            // A spot that is nearly black already could not show a darkening reliably, so the
            // lobby must be bright enough there. A pixel of brightness 100 then has to fall below
            // 70.
            ASSERT_GT(luminance(below), 20) << "the lobby is too dark at " << x << "," << y << " to show it";
            EXPECT_LT(luminance(seen), 0.7 * luminance(below))
                << "darkened at " << x << "," << y << ": " << show(seen) << " over " << show(below);
        }
    }
}

} // namespace
