/*
 * Renders display objects, the whole stage or a rectangle of it into PNG files, textures or
 * images, and checks the size and a few chosen pixels. Files are read back through SDL_image and
 * converted to a fixed byte order before pixels are compared. Expected sizes follow from the
 * runtime options: content units times the window's pixel density, times any capture scale, after
 * clipping to the window. A captured object keeps a transparent background, while captures of the
 * stage are opaque.
 */
#include "engine/display/Capture.hpp"

#include "engine/display/Group.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

class CaptureTest : public graphicstest::GraphicsFixture {
protected:
    // The surface must have 4 bytes per pixel in R, G, B, A order, and x and y must lie inside it.
    // Rows are stepped by pitch rather than width * 4, since SDL may pad them.
    std::array<Uint8, 4> pixelOf(SDL_Surface* s, int x, int y) {
        const Uint8* p =
            static_cast<const Uint8*>(s->pixels) + std::size_t(y) * s->pitch + std::size_t(x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(CaptureTest, OneObjectOverItsBoundsOnATransparentBackground) {
    Runtime runtime;
    auto dish = newGroup(nullptr);
    dish->setPosition(100, 100);
    auto plate = newRect(dish.get(), 0, 0, 30, 20);
    plate->setFillColor(Color{1, 0, 0, 1});
    auto garnish = newCircle(dish.get(), 20, 0, 5); // pokes out to the right: bounds 45 wide
    garnish->setFillColor(Color{0, 1, 0, 1});
    newRect(nullptr, 100, 100, 300, 300); // another object on the stage is not captured

    const std::string path = dir.file("dish.png");
    ASSERT_TRUE(captureObject(*dish, path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The plate spans x -15 to 15 and the garnish 15 to 25, so together they are 40 wide; the
    // plate's 20 sets the height.
    EXPECT_EQ(s->w, 40);
    EXPECT_EQ(s->h, 20);
    EXPECT_EQ(pixelOf(s, 5, 10), (std::array<Uint8, 4>{255, 0, 0, 255}));
    // The picture starts at x -15 and y -10 of the group, so pixel (35, 10) is the garnish's
    // centre at (20, 0).
    EXPECT_EQ(pixelOf(s, 35, 10), (std::array<Uint8, 4>{0, 255, 0, 255}));
    EXPECT_EQ(pixelOf(s, 37, 1)[3], 0); // outside both shapes: transparent
    SDL_FreeSurface(s);
    SDL_FreeSurface(loaded);

    // Scaled capture.
    TexturePtr half = captureObjectTexture(*dish, 0.5);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->width(), 20);
    EXPECT_EQ(half->height(), 10);
}

TEST_F(CaptureTest, CaptureFollowsTheDisplayDensity) {
    Runtime runtime(RuntimeOptions{320, 480, 640, 960, 60});
    auto box = newRect(nullptr, 50, 50, 10, 10);
    ASSERT_TRUE(captureObject(*box, dir.file("box.png"), 0.65));
    SDL_Surface* loaded = IMG_Load(dir.file("box.png").c_str());
    ASSERT_NE(loaded, nullptr);
    // 640 pixels over 320 units is 2 pixels a unit, so 10 units at scale 0.65 give 10 * 2 * 0.65 =
    // 13.
    EXPECT_EQ(loaded->w, 13);
    SDL_FreeSurface(loaded);
}

TEST_F(CaptureTest, WholeScreenIsOpaqueAtThePixelSize) {
    Runtime runtime(RuntimeOptions{320, 480, 640, 1136, 60});
    auto r = newRect(nullptr, 160, 240, 320, 480);
    r->setFillColor(Color{0, 0, 1, 0.5f});
    ASSERT_TRUE(captureStage(runtime, dir.file("screen.png")));
    SDL_Surface* loaded = IMG_Load(dir.file("screen.png").c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(s->w, 640);
    EXPECT_EQ(s->h, 1136);
    // The middle of the window, which shows the rectangle's centre. Blue at half opacity over
    // black gives about 128, with a tolerance of 2 for rounding, and the result must still be
    // opaque.
    auto p = pixelOf(s, 320, 568);
    EXPECT_NEAR(p[2], 128, 2);
    EXPECT_EQ(p[3], 255);
    // The window is 568 units high and the content 480, which leaves 44 units, or 88 pixels, above
    // it. Row 10 lies in that strip, where the rectangle does not reach.
    EXPECT_EQ(pixelOf(s, 320, 10), (std::array<Uint8, 4>{0, 0, 0, 255}));
    SDL_FreeSurface(s);
    SDL_FreeSurface(loaded);
}

TEST_F(CaptureTest, NothingToCaptureOrNowhereToWrite) {
    Runtime runtime;
    auto empty = newGroup(nullptr);
    // A group without children has no area to draw, so the capture fails instead of writing an
    // empty picture.
    EXPECT_FALSE(captureObject(*empty, dir.file("empty.png")));
    auto box = newRect(nullptr, 50, 50, 10, 10);
    EXPECT_FALSE(captureObject(*box, dir.file("missing/dir/box.png")));
    EXPECT_TRUE(warned("box.png"));
}

TEST_F(CaptureTest, AContentRectangleOfTheScreenIsCutAtThePixelDensityAndClippedToTheWindow) {
    Runtime runtime(RuntimeOptions{320, 480, 640, 1136, 60}); // 2 pixels a unit, 44 units above the content
    auto plate = newRect(nullptr, 100, 100, 40, 20);
    plate->setFillColor(Color{1, 0, 0, 1});
    struct Case {
        const char* name;
        Bounds bounds;
        int width, height;
        int redX, redY; // a pixel of the plate, or -1
    };
    // The first area is 60 by 40 units, so 120 by 80 pixels, and pixel (60, 40) is the plate's
    // centre. The second is cut to start at (0, -44), which leaves 90 by 139 units, or 180 by 278
    // pixels; its pixel (176, 276) is content point (88, 94), inside the plate's corner.
    const std::vector<Case> cases = {
        {"around the plate", {70, 80, 130, 120}, 120, 80, 60, 40},
        {"over the window's top-left corner", {-100, -100, 90, 95}, 180, 278, 176, 276},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".png");
        ASSERT_TRUE(captureStageArea(runtime, c.bounds, path));
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        EXPECT_EQ(s->w, c.width);
        EXPECT_EQ(s->h, c.height);
        EXPECT_EQ(pixelOf(s, c.redX, c.redY), (std::array<Uint8, 4>{255, 0, 0, 255}));
        EXPECT_EQ(pixelOf(s, 1, 1), (std::array<Uint8, 4>{0, 0, 0, 255})) << "opaque where nothing is drawn";
        SDL_FreeSurface(s);
        SDL_FreeSurface(loaded);
    }
    // Nothing of the rectangle on the window, or an empty one: no file.
    EXPECT_FALSE(captureStageArea(runtime, {400, 0, 500, 10}, dir.file("outside.png")));
    EXPECT_FALSE(captureStageArea(runtime, Bounds{}, dir.file("empty.png")));
}

TEST_F(CaptureTest, AContentRectangleAsAnImageLiesOverWhatItShows) {
    Runtime runtime(RuntimeOptions{320, 480, 640, 1136, 60}); // 2 pixels a unit, 44 units above the content
    auto plate = newRect(nullptr, 100, 100, 40, 20);
    plate->setFillColor(Color{1, 0, 0, 1});

    ImagePtr image = captureBoundsImage(runtime, {70, 80, 130, 120});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->parent().get(), static_cast<Group*>(&runtime.stage()));
    // The texture has the window's pixels, 120 by 80, while the image measures 60 by 40 units.
    // Drawn at 2 pixels a unit, it therefore matches the screen pixel for pixel.
    EXPECT_EQ(image->texture()->width(), 120);
    EXPECT_EQ(image->texture()->height(), 80);
    EXPECT_DOUBLE_EQ(image->width(), 60);
    EXPECT_DOUBLE_EQ(image->height(), 40);
    // With the anchor at the top-left corner, x and y below are the captured rectangle's own
    // corner.
    EXPECT_DOUBLE_EQ(image->anchorX(), 0);
    EXPECT_DOUBLE_EQ(image->anchorY(), 0);
    EXPECT_DOUBLE_EQ(image->x(), 70);
    EXPECT_DOUBLE_EQ(image->y(), 80);
    SDL_Surface* pixels = image->texture()->surface();
    EXPECT_EQ(pixelOf(pixels, 60, 40), (std::array<Uint8, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixelOf(pixels, 1, 1), (std::array<Uint8, 4>{0, 0, 0, 255})) << "opaque where nothing is drawn";

    // With the plate gone, the image alone draws the same pixels at the same place.
    plate->removeSelf();
    const std::string path = dir.file("again.png");
    ASSERT_TRUE(captureStageArea(runtime, {70, 80, 130, 120}, path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* again = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The first two points lie on the plate and the last two outside it: pixel (30, 30) is content
    // point (85, 95) and (110, 70) is (125, 115).
    for (auto [x, y] : {std::pair{60, 40}, std::pair{30, 30}, std::pair{110, 70}, std::pair{1, 1}})
        EXPECT_EQ(pixelOf(again, x, y), pixelOf(pixels, x, y)) << x << "," << y;
    SDL_FreeSurface(again);
    SDL_FreeSurface(loaded);

    // Past the window's corner the image covers the part on the window and starts at its corner.
    ImagePtr clipped = captureBoundsImage(runtime, {-100, -100, 90, 95});
    ASSERT_NE(clipped, nullptr);
    EXPECT_EQ(clipped->texture()->width(), 180);
    EXPECT_EQ(clipped->texture()->height(), 278);
    EXPECT_DOUBLE_EQ(clipped->x(), 0);
    // The window's top edge is 44 units above the content, so the clipped image starts at a
    // negative y.
    EXPECT_DOUBLE_EQ(clipped->y(), -44);
    EXPECT_EQ(captureBoundsImage(runtime, {400, 0, 500, 10}), nullptr);
}

} // namespace
