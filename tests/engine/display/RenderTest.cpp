/*
 * Draws small scenes and reads the pixels back to check what the display objects, fills, masks,
 * snapshots and renderers put on the screen. A typical test builds a Runtime, adds objects with a
 * null parent so that they land in its stage, draws it through a headless Renderer and probes a
 * few pixels inside and outside the expected shapes. Pictures are written as PNG files into the
 * fixture's temporary resource folder before they are loaded by name. The larger tests draw one
 * scene in two ways and compare the whole pictures, to show that a faster path gives the same
 * result.
 */
#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/ImageFill.hpp"
#include "engine/display/Mask.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Snapshot.hpp"
#include "engine/display/Text.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"

#include <SDL_image.h>
#include <cstring>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using namespace engine;
using Pixel = std::array<std::uint8_t, 4>;

namespace {

// Black is also what a pixel shows where nothing was drawn, so probes outside a shape expect
// kBlack.
constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kWhite{255, 255, 255, 255};

std::string show(const Pixel& p) {
    return "(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
           std::to_string(p[3]) + ")";
}

// Compares the four channels one by one, alpha included. The limit itself still passes: with a
// tolerance of 2, 128 matches 126 but not 125.
bool near(const Pixel& a, const Pixel& b, int tolerance = 2) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > tolerance) return false;
    return true;
}

class RenderTest : public graphicstest::GraphicsFixture {
protected:
    // Places are window pixels, not content units. The two agree in a runtime with the default 320
    // x 480 window, but not in a letterboxed or scaled one.
    struct Probe {
        int x, y;
        Pixel expected;
    };
    // A wrong probe is reported without ending the test, so one run shows the full set of
    // misplaced pixels.
    void expectPixels(Renderer& r, const std::vector<Probe>& probes, int tolerance = 2) {
        for (const Probe& p : probes) {
            Pixel got = r.pixel(p.x, p.y);
            EXPECT_TRUE(near(got, p.expected, tolerance))
                << "pixel " << p.x << "," << p.y << " is " << show(got) << ", expected " << show(p.expected);
        }
    }
    // Makes a headless renderer of the runtime's window size and draws one frame. The renderer is
    // handed back so that the caller can read pixels from it or render the changed scene again.
    std::unique_ptr<Renderer> draw(Runtime& runtime) {
        auto r = Renderer::headless(runtime.metrics().pixelWidth(), runtime.metrics().pixelHeight());
        EXPECT_NE(r, nullptr);
        r->render(runtime);
        return r;
    }
};

// A rectangle's x and y are its centre: the red one covers 40..60 across and 50..70 down, so 41,51
// is inside and 38,60 is outside.
TEST_F(RenderTest, RectsLandAtTheirPlaceWithRotationAndAlpha) {
    Runtime runtime;
    auto red = newRect(nullptr, 50, 60, 20, 20);
    red->setFillColor(Color{1, 0, 0, 1});
    auto bar = newRect(nullptr, 200, 100, 40, 10);
    bar->setFillColor(Color{0, 0, 1, 1});
    bar->setRotation(90);
    // No colour is set here: the default fill is white, and half of 255 over black gives the 128
    // grey expected below.
    auto half = newRect(nullptr, 100, 300, 20, 20);
    half->setAlpha(0.5);
    auto r = draw(runtime);
    expectPixels(*r,
                 {{50, 60, kRed},
                  {41, 51, kRed},
                  {58, 68, kRed},
                  {38, 60, kBlack},
                  {62, 60, kBlack},
                  {200, 85, kBlue}, // turned upright: 10 wide, 40 high
                  {200, 115, kBlue},
                  {215, 100, kBlack},
                  {100, 300, Pixel{128, 128, 128, 255}}},
                 3);
}

TEST_F(RenderTest, ImageQuadShowsThePictureAndItsTintAndAlpha) {
    // Left half green, right half blue.
    graphicstest::writePng(resource("halves.png"), 40, 20,
                           [](int x, int) -> Uint32 { return x < 20 ? 0x00ff00ffu : 0x0000ffffu; });
    Runtime runtime;
    auto image = newImage(nullptr, "halves.png");
    ASSERT_NE(image, nullptr);
    // The 40 x 20 picture is centred here, so it spans 80..120 by 90..110 and changes from green
    // to blue at x 100.
    image->setPosition(100, 100);
    auto tinted = newImage(nullptr, "halves.png");
    tinted->setPosition(100, 200);
    // An image's fill colour is its tint. White leaves the hues alone, and the alpha of 0.5 halves
    // them over black: 255 becomes 128.
    tinted->setFillColor(Color{1, 1, 1, 0.5f});
    auto flipped = newImage(nullptr, "halves.png");
    flipped->setPosition(200, 200);
    // A negative scale mirrors the picture about its centre, which brings blue to the left.
    flipped->setXScale(-1);
    auto r = draw(runtime);
    expectPixels(*r,
                 {{85, 100, kGreen},
                  {115, 100, kBlue},
                  {100, 115, kBlack},
                  {85, 200, Pixel{0, 128, 0, 255}},
                  {115, 200, Pixel{0, 0, 128, 255}},
                  {185, 200, kBlue},
                  {215, 200, kGreen}},
                 3);
}

// A trimmed frame keeps just part of its source picture. Placing and centring must go by the 40 x
// 40 source size, not by the 10 x 10 pixels stored, or the red square would sit in the middle of
// the box.
TEST_F(RenderTest, TrimmedFrameDrawsAtItsOffsetInsideTheUntrimmedBox) {
    graphicstest::writeSolidPng(resource("sheet.png"), 10, 10, 0xff0000ff);
    auto sheet = ImageSheet::load("sheet.png",
                                  Table::of({{"frames", Table::list({Table::of({{"x", 0},
                                                                                {"y", 0},
                                                                                {"width", 10},
                                                                                {"height", 10},
                                                                                {"sourceX", 0},
                                                                                {"sourceY", 0},
                                                                                {"sourceWidth", 40},
                                                                                {"sourceHeight", 40}})})}}));
    Runtime runtime;
    // Frames are counted from 1, so this is the first entry of the table.
    auto image = newImage(nullptr, sheet, 1);
    image->setPosition(100, 100); // box 80..120; picture at its top-left 80..90
    auto r = draw(runtime);
    expectPixels(*r, {{85, 85, kRed}, {100, 100, kBlack}, {95, 85, kBlack}});
}

TEST_F(RenderTest, ImageFillCoversTheShapeAndRepeatsOnRequest) {
    graphicstest::writePng(resource("halves.png"), 8, 8,
                           [](int x, int) -> Uint32 { return x < 4 ? 0x00ff00ffu : 0x0000ffffu; });
    Runtime runtime;
    // Repeat has to be set on the fill because a new fill clamps to its edge by default. A missing
    // file gives a null fill, which is passed on as it is.
    auto repeating = [](const char* file) {
        ImageFillPtr fill = newImageFill(file);
        if (fill) fill->wrap = {TextureWrap::Repeat, TextureWrap::Repeat};
        return fill;
    };
    // At scale 1 the 8 x 8 picture is stretched over the full 40 x 40 rectangle, so no second copy
    // shows even though the fill repeats.
    auto once = newRect(nullptr, 100, 100, 40, 40); // 80..120
    once->setFillPaint(repeating("halves.png"));
    // 180..220: the picture 20 wide, centred (190..210), repeating on both sides.
    auto tiled = newRect(nullptr, 200, 100, 40, 40);
    auto fill = repeating("halves.png");
    ASSERT_NE(fill, nullptr);
    tiled->setFillPaint(fill);
    // The scale is relative to the shape: 0.5 of 40 makes the picture 20 units wide. Copies on
    // both sides fill the rest, so 185 shows the blue end of the copy before it.
    EXPECT_TRUE(tiled->set("fill.scaleX", 0.5));
    EXPECT_EQ(tiled->get("fill.scaleX"), Value(0.5));
    auto mirrored = newRect(nullptr, 100, 200, 40, 40);
    mirrored->setFillPaint(repeating("halves.png"));
    EXPECT_TRUE(mirrored->set("fill.scaleX", -1));
    // The texture offset a quarter on: the picture moves a quarter left (170..210) and its green
    // half wraps in at the right.
    auto shifted = newRect(nullptr, 200, 200, 40, 40);
    shifted->setFillPaint(repeating("halves.png"));
    // The offset is a share of the picture's width: 0.25 of 40 is 10 units. Green then covers
    // 170..190, blue 190..210, and the next green starts at 210.
    EXPECT_TRUE(shifted->set("fill.x", 0.25));
    // Mirrored (blue left, green right), the same offset moves the picture a quarter right
    // (290..330): the green half of the copy before it wraps in at the left.
    auto mirroredShifted = newRect(nullptr, 300, 200, 40, 40);
    mirroredShifted->setFillPaint(repeating("halves.png"));
    EXPECT_TRUE(mirroredShifted->set("fill.scaleX", -1));
    EXPECT_TRUE(mirroredShifted->set("fill.x", 0.25));
    auto r = draw(runtime);
    expectPixels(*r, {{85, 100, kGreen},
                      {115, 100, kBlue},
                      {60, 100, kBlack},
                      {185, 100, kBlue},
                      {195, 100, kGreen},
                      {205, 100, kBlue},
                      {215, 100, kGreen},
                      {85, 200, kBlue},
                      {115, 200, kGreen},
                      {185, 200, kGreen},
                      {195, 200, kBlue},
                      {215, 200, kGreen},
                      {285, 200, kGreen},
                      {295, 200, kBlue},
                      {315, 200, kGreen}});
    // A file that cannot be found gives no fill and leaves a warning that names it.
    EXPECT_EQ(newImageFill("nofill.png"), nullptr);
    EXPECT_TRUE(warned("nofill.png"));
}

// A picture of four coloured quarters shrunk to half of a 40 x 40 rectangle (90..110 each way),
// probed left, right, above and below it and beyond its top-left corner.
class ImageFillWrapTest : public RenderTest {
protected:
    void SetUp() override {
        // The base class sets up the resource folder first, since quarters.png is written into it
        // below.
        RenderTest::SetUp();
        // The default wrap is shared by the whole program, so the value found here is kept and put
        // back in TearDown(). Without that, a test that changes it would alter the fills of later
        // tests.
        programDefault = defaultTextureWrap();
        graphicstest::writePng(resource("quarters.png"), 8, 8, [](int x, int y) -> Uint32 {
            if (y < 4) return x < 4 ? 0xff0000ffu : 0x00ff00ffu;
            return x < 4 ? 0x0000ffffu : 0xffffffffu;
        });
    }
    void TearDown() override {
        setDefaultTextureWrap(programDefault);
        RenderTest::TearDown();
    }
    /// The shrunk picture in a rectangle at 100, 100, with the fill made under `modes` as the
    /// program's default (the default left as it was found).
    RectPtr shrunkQuarters(std::optional<TextureWrapModes> modes) {
        // A fill takes the default modes at the moment it is made, so the default needs to be
        // changed just around newImageFill(). It is put back before the null check, so that the
        // early return leaves it unchanged too.
        const TextureWrapModes before = defaultTextureWrap();
        if (modes) setDefaultTextureWrap(*modes);
        ImageFillPtr fill = newImageFill("quarters.png");
        setDefaultTextureWrap(before);
        if (!fill) return nullptr;
        // Half of the 40 unit rectangle leaves a picture of 20 units, 90..110, with a border of 10
        // units where the wrap mode decides the colour.
        fill->scaleX = fill->scaleY = 0.5;
        auto rect = newRect(nullptr, 100, 100, 40, 40);
        rect->setFillPaint(fill);
        return rect;
    }

    // The default modes as they were before the test.
    TextureWrapModes programDefault;
};

// Across and down are wrapped independently. The corner probe tells the mixed modes apart, because
// it lies beyond the picture in both directions.
TEST_F(ImageFillWrapTest, EachDirectionClampsToTheEdgeOrRepeatsAsItsModeSays) {
    constexpr auto clamp = TextureWrap::ClampToEdge;
    constexpr auto repeat = TextureWrap::Repeat;
    struct Case {
        const char* name;
        std::optional<TextureWrapModes> modes; // none: the program's default
        Pixel left, right, above, below, beyondCorner;
    };
    // The quarters are red and green above blue and white. Left of the picture, clamping goes on
    // with the red edge, while repeating shows the right end of the copy before it, which is
    // green. At the corner, repeating across picks the right column and clamping down keeps the
    // top row, so "repeated across only" gives green, and "repeated down only" gives blue.
    const Case cases[] = {
        {"the default", std::nullopt, kRed, kGreen, kRed, kBlue, kRed},
        {"clamped both ways", TextureWrapModes{clamp, clamp}, kRed, kGreen, kRed, kBlue, kRed},
        {"repeated both ways", TextureWrapModes{repeat, repeat}, kGreen, kRed, kBlue, kRed, kWhite},
        {"repeated across only", TextureWrapModes{repeat, clamp}, kGreen, kRed, kRed, kBlue, kGreen},
        {"repeated down only", TextureWrapModes{clamp, repeat}, kRed, kGreen, kBlue, kRed, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        auto rect = shrunkQuarters(c.modes);
        ASSERT_NE(rect, nullptr);
        // The picture itself must look the same under the five settings. The probe at 125 lies
        // outside the rectangle, which ends at 120, so no mode may paint there.
        auto r = draw(runtime);
        expectPixels(*r, {{95, 95, kRed},
                          {105, 105, kWhite},
                          {85, 95, c.left},
                          {115, 95, c.right},
                          {95, 85, c.above},
                          {95, 115, c.below},
                          {85, 85, c.beyondCorner},
                          {125, 100, kBlack}});
    }
}

TEST_F(ImageFillWrapTest, AFillKeepsTheModesItWasMadeWith) {
    EXPECT_EQ(defaultTextureWrap(), (TextureWrapModes{TextureWrap::ClampToEdge, TextureWrap::ClampToEdge}))
        << "clamp to edge until the program sets another default";
    // The two defaults used here are opposites, so a fill that looked up the current default
    // instead of keeping its own modes would be caught.
    setDefaultTextureWrap({TextureWrap::Repeat, TextureWrap::ClampToEdge});
    ImageFillPtr made = newImageFill("quarters.png");
    ASSERT_NE(made, nullptr);
    setDefaultTextureWrap({TextureWrap::ClampToEdge, TextureWrap::Repeat});
    EXPECT_EQ(made->wrap, (TextureWrapModes{TextureWrap::Repeat, TextureWrap::ClampToEdge}));
    EXPECT_EQ(newImageFill("quarters.png")->wrap, (TextureWrapModes{TextureWrap::ClampToEdge, TextureWrap::Repeat}));

    // Turning a mode into its name and back must give the same mode. A name that is not known
    // gives no value rather than a default mode.
    for (TextureWrap mode : {TextureWrap::ClampToEdge, TextureWrap::Repeat})
        EXPECT_EQ(textureWrapNamed(textureWrapName(mode)), mode);
    EXPECT_EQ(textureWrapName(TextureWrap::Repeat), "repeat");
    EXPECT_EQ(textureWrapName(TextureWrap::ClampToEdge), "clampToEdge");
    EXPECT_EQ(textureWrapNamed("mirroredRepeat"), std::nullopt);
}

// Clamping has to stop at the frame's edge, not at the edge of the sheet's texture. Otherwise the
// area right of the red frame would go on into the blue one next to it.
TEST_F(ImageFillWrapTest, AClampedSheetFrameGoesOnWithItsOwnEdgeNotItsNeighbour) {
    // Frame 1 red (0..7), frame 2 blue (8..15), side by side in one sheet.
    graphicstest::writePng(resource("pair.png"), 16, 8,
                           [](int x, int) -> Uint32 { return x < 8 ? 0xff0000ffu : 0x0000ffffu; });
    auto frame = [](int x) { return Table::of({{"x", x}, {"y", 0}, {"width", 8}, {"height", 8}}); };
    auto sheet = ImageSheet::load("pair.png", Table::of({{"frames", Table::list({frame(0), frame(8)})}}));
    ASSERT_NE(sheet, nullptr);
    Runtime runtime;
    auto rect = newRect(nullptr, 100, 100, 40, 40);
    ImageFillPtr fill = newImageFill(sheet, 1);
    ASSERT_NE(fill, nullptr);
    // A quarter of 40 is 10 units, so the probes at 82 and 118 are well beyond the picture and
    // show its stretched edge. No mode is set, so the default clamp applies.
    fill->scaleX = fill->scaleY = 0.25; // 95..105
    rect->setFillPaint(fill);
    auto r = draw(runtime);
    expectPixels(*r, {{100, 100, kRed}, {118, 100, kRed}, {82, 100, kRed}, {100, 118, kRed}, {118, 118, kRed}});
}

TEST_F(RenderTest, BlendModesAddAndMultiply) {
    Runtime runtime;
    // The background is grey because multiplying with black would give black whatever the colour
    // on top. 0.5 is drawn as 128.
    auto grey = newRect(nullptr, 160, 240, 320, 480);
    grey->setFillColor(Color{0.5f, 0.5f, 0.5f, 1});
    auto add = newRect(nullptr, 50, 50, 20, 20);
    add->setFillColor(Color{0.25f, 0, 0, 1});
    // Added, red becomes 128 + 64 = 192, and green and blue stay at 128.
    add->setBlendMode(BlendMode::Add);
    auto mul = newRect(nullptr, 100, 50, 20, 20);
    mul->setFillColor(Color{1, 0, 0.5f, 1});
    // Multiplied, 128 times 1, 0 and 0.5 gives 128, 0 and 64.
    mul->setBlendMode(BlendMode::Multiply);
    auto r = draw(runtime);
    expectPixels(*r, {{50, 50, Pixel{192, 128, 128, 255}}, {100, 50, Pixel{128, 0, 64, 255}}}, 3);
}

TEST_F(RenderTest, ContainerClipsItsChildren) {
    Runtime runtime;
    // The group shows 20 x 20 units around its position, 190..210 each way. The child reaches from
    // 150 to 250, so 225,200 and 200,185 would be green without the clipping.
    auto box = newClipGroup(nullptr, 20, 20);
    box->setPosition(200, 200);
    auto big = newRect(box.get(), 0, 0, 100, 100);
    big->setFillColor(Color{0, 1, 0, 1});
    auto r = draw(runtime);
    expectPixels(*r, {{200, 200, kGreen}, {191, 191, kGreen}, {225, 200, kBlack}, {200, 185, kBlack}});
}

TEST_F(RenderTest, LetterboxDrawsOverTheWholeWindow) {
    // 640 x 1136 pixels: 2 pixels a unit, content area 88 pixels (44 units) below the top.
    Runtime runtime(RuntimeOptions{320, 480, 640, 1136, 60});
    ASSERT_DOUBLE_EQ(runtime.metrics().screenTop(), -44);
    // This covers units 0..10, that is pixels 0..20 across and 88..108 down. The probe at y 86 is
    // the bar just above it, and the one at 1,89 shows that the corner starts where it should.
    auto corner = newRect(nullptr, 5, 5, 10, 10);
    corner->setFillColor(Color{1, 0, 0, 1});
    // Unit -30 lies (-30 + 44) * 2 = 28 pixels from the top of the window.
    auto inBar = newRect(nullptr, 160, -30, 20, 10); // above the content area, still on screen
    inBar->setFillColor(Color{0, 0, 1, 1});
    auto r = draw(runtime);
    EXPECT_EQ(r->pixelWidth(), 640);
    expectPixels(*r, {{10, 98, kRed}, {1, 89, kRed}, {10, 86, kBlack}, {320, 28, kBlue}});
}

TEST_F(RenderTest, MaskLuminanceMultipliesWhatIsDrawn) {
    // 40 x 40 mask: white left half, black right half, grey bottom-left quarter.
    graphicstest::writePng(resource("mask.png"), 40, 40, [](int x, int y) -> Uint32 {
        // The mask's brightness is what counts here, so black hides although its alpha is full.
        // Grey 0x80 lets 128 of 255 through.
        if (x >= 20) return 0x000000ffu;
        return y >= 20 ? 0x808080ffu : 0xffffffffu;
    });
    Runtime runtime;
    auto group = newGroup(nullptr);
    group->setPosition(100, 100);
    // The rectangle is larger than the mask and spans 50..150. Probes such as 130,100 are
    // therefore black because of the mask and not because nothing is drawn there.
    auto white = newRect(group.get(), 0, 0, 100, 100);
    auto mask = newMask("mask.png");
    ASSERT_NE(mask, nullptr);
    group->setMask(mask);
    auto r = draw(runtime);
    expectPixels(*r,
                 {{90, 90, kWhite},  // white part of the mask
                  {110, 90, kBlack}, // black part
                  {90, 110, Pixel{128, 128, 128, 255}},
                  {130, 100, kBlack}, // outside the mask image
                  {60, 60, kBlack}},
                 3);
    // Mask fields move it: shifted 20 right, the white part is now right of centre.
    EXPECT_TRUE(group->set("maskX", 20));
    EXPECT_EQ(group->get("maskX"), Value(20));
    // The mask now spans 100..140, with its white quarter at 100..120 by 80..100. The group itself
    // has not moved.
    r = draw(runtime);
    expectPixels(*r, {{90, 90, kBlack}, {110, 90, kWhite}});
    // Touches only where the mask shows.
    EXPECT_TRUE(mask->hits(Point{10, -10}));
    // Points are relative to the group and the mask's shift counts: before it, -10,-10 lay in the
    // white quarter, and now it is outside the mask.
    EXPECT_FALSE(mask->hits(Point{-10, -10}));
}

TEST_F(RenderTest, MaskTurnsAndScales) {
    // 40 x 20 mask: white top half, black bottom half.
    graphicstest::writePng(resource("bar.png"), 40, 20,
                           [](int, int y) -> Uint32 { return y < 10 ? 0xffffffffu : 0x000000ffu; });
    Runtime runtime;
    auto white = newRect(nullptr, 100, 100, 100, 100);
    auto mask = newMask("bar.png");
    ASSERT_NE(mask, nullptr);
    white->setMask(mask);
    // Turned 90 degrees clockwise the white half is on the right; scaled 2 x 0.5 it spans
    // 10 units across (x 100..105 white) and 80 down.
    EXPECT_TRUE(white->set("maskRotation", 90));
    // The scale works along the mask's own axes, before the turn: 40 x 20 becomes 80 x 10 and then
    // stands upright at 95..105 by 60..140. Turning first would give a box of 40 x 20, and the
    // probes at y 70 and 130 would be black.
    EXPECT_TRUE(white->set("maskScaleX", 2));
    EXPECT_TRUE(white->set("maskScaleY", 0.5));
    EXPECT_EQ(white->get("maskScaleY"), Value(0.5));
    auto r = draw(runtime);
    expectPixels(
        *r,
        {{97, 70, kBlack}, {102, 70, kWhite}, {102, 130, kWhite}, {102, 145, kBlack}, {108, 100, kBlack}});
}

// Here the renderer draws through an SDL_Renderer that the test made and also destroys. The
// software renderer stands for a window and draws into the target surface.
TEST_F(RenderTest, WindowRendererIsDrawnAndReadBack) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 320, 480, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr);
    {
        // The block ends the lives of the runtime, its objects and the Renderer before the SDL
        // renderer they draw with is destroyed.
        Runtime runtime;
        auto red = newRect(nullptr, 30, 40, 10, 10);
        red->setFillColor(Color{1, 0, 0, 1});
        Renderer renderer(sdl);
        EXPECT_EQ(renderer.pixelWidth(), 320);
        // There is no surface to hand out in this mode; pixel() and savePng() still have to work.
        EXPECT_EQ(renderer.surface(), nullptr);
        renderer.render(runtime);
        expectPixels(renderer, {{30, 40, kRed}, {50, 40, kBlack}});
        EXPECT_TRUE(renderer.savePng(resource("window.png")));
    }
    // The surface goes last, since the software renderer draws into it.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

TEST_F(RenderTest, AWindowRendererThatWaitsForPicturesDrawsThemAsAHeadlessOneDoes) {
    // A window's frame may leave out a picture whose pixels a worker is still decoding; a counted
    // run, whose last frame is compared with a headless screenshot, waits for it instead.
    graphicstest::writeSolidPng(resource("waited.png"), 20, 20, 0x00ff00ffu);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 320, 480, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr);
    {
        Runtime runtime;
        auto image = newImage(nullptr, "waited.png");
        ASSERT_NE(image, nullptr);
        image->setPosition(100, 100);
        Renderer renderer(sdl);
        // This must come before render(): the single frame drawn here is the one probed, so a
        // picture left out of it would fail the test.
        renderer.setWaitsForPictures(true);
        renderer.render(runtime);
        // The picture spans 90..110, so 120 is beside it.
        expectPixels(renderer, {{100, 100, kGreen}, {120, 100, kBlack}});
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

// The caller gets null instead of an empty mask, and the fixture's log catcher must have seen a
// warning with the file's name.
TEST_F(RenderTest, MissingMaskFileGivesNothing) {
    EXPECT_EQ(newMask("nomask.png"), nullptr);
    EXPECT_TRUE(warned("nomask.png"));
}

TEST_F(RenderTest, SnapshotKeepsItsPictureUntilInvalidated) {
    Runtime runtime;
    auto snap = newGroupSnapshot(nullptr, 40, 40);
    snap->setPosition(100, 100);
    // Places inside the snapshot are relative to its centre, so this square covers 90..110 of the
    // screen. The rest of the 40 x 40 snapshot is transparent, which leaves 115,100 black.
    auto inside = newRect(snap->group().get(), 0, 0, 20, 20);
    inside->setFillColor(Color{1, 0, 0, 1});
    auto r = draw(runtime);
    expectPixels(*r, {{100, 100, kRed}, {115, 100, kBlack}});
    inside->setFillColor(Color{0, 0, 1, 1});
    // The child is blue by now, but the stored picture is drawn again, so the probe still finds
    // red. The same renderer is used throughout, so its stored picture is what gets tested.
    r->render(runtime);
    expectPixels(*r, {{100, 100, kRed}});
    // After a change to a child, invalidate() is what makes the next render() draw the group anew.
    snap->invalidate();
    r->render(runtime);
    expectPixels(*r, {{100, 100, kBlue}});
}

/// A fill that counts how often it is drawn (and draws the outline in magenta).
class CountingPaint : public CustomPaint {
public:
    void fill(Canvas& canvas, const std::vector<Point>& outline, const Bounds&, const DrawState& state,
              BlendMode mode) const override {
        // Counted once a call, whether or not the outline reaches a visible pixel, so a count of 0
        // means that the shape was skipped altogether.
        ++fills;
        std::vector<Point> points;
        for (const Point& p : outline)
            points.push_back(state.transform.apply(p));
        // The outline comes in the shape's own coordinates. The canvas is given points already
        // moved by the state's transform.
        canvas.fillPolygon(points, Color{1, 0, 1, 1}, mode);
    }
    // Mutable because fill() is const in the base class.
    mutable int fills = 0;
};

// The renderer may leave out what lies under a rectangle that hides the whole window. The fill
// counters show whether it did, and a second drawing with nothing left out shows that the picture
// is unaffected.
TEST_F(RenderTest, WhatAWholePictureCoverHidesIsNotDrawnAndThePixelsStayTheSame) {
    graphicstest::writePng(resource("pattern.png"), 12, 8, [](int x, int y) -> Uint32 {
        return Uint32(x * 20) << 24 | Uint32(y * 30) << 16 | 0x80ffu;
    });
    // `change` alters the finished scene, and `hides` says whether the cover should then let the
    // renderer skip what is below it. The window is the default one unless a case gives its own.
    struct Case {
        const char* name;
        std::function<void(Rect& cover, Group& layer)> change;
        bool hides;
        RuntimeOptions window{};
    };
    // The window letterboxes the 320 x 480 content area: 40 units of bar above and below it.
    const RuntimeOptions letterboxed{320, 480, 320, 560, 60};
    // The cover counts when it is visible, opaque, upright, of one flat colour, blended normally,
    // not clipped and reaches over the whole window. The cases expected not to hide break one of
    // these conditions, because something below could then show.
    const Case cases[] = {
        {"opaque, over the whole picture", [](Rect&, Group&) {}, true},
        {"larger than the picture, off its centre",
         [](Rect& cover, Group&) {
             // The width becomes 480 around x 200, so it spans -40..440. The height becomes 576
             // around 240, so it spans -48..528. Both go past the window's edges.
             cover.setXScale(1.5);
             cover.setYScale(1.2);
             cover.setX(200);
         },
         true},
        {"in a moved and scaled group",
         [](Rect&, Group& layer) {
             // Scaled about the group's origin, the cover spans 0..640 by 0..960, so the test of
             // its size has to include the transforms of its parents.
             layer.setXScale(2);
             layer.setYScale(2);
         },
         true},
        {"nearly opaque: drawn as opaque", [](Rect& cover, Group&) { cover.setAlpha(0.999); }, true},
        {"translucent", [](Rect& cover, Group&) { cover.setAlpha(0.9); }, false},
        {"in a translucent group", [](Rect&, Group& layer) { layer.setAlpha(0.5); }, false},
        {"a unit short of the right edge", [](Rect& cover, Group&) { cover.setWidth(319); }, false},
        {"turned", [](Rect& cover, Group&) { cover.setRotation(0.5); }, false},
        {"added", [](Rect& cover, Group&) { cover.setBlendMode(BlendMode::Add); }, false},
        {"a gradient", [](Rect& cover, Group&) { cover.setFillGradient(Gradient{{0, 0, 0, 1}, {1, 1, 1, 1}}); },
         false},
        {"hidden", [](Rect& cover, Group&) { cover.setVisible(false); }, false},
        {"in a container, which clips it",
         [](Rect& cover, Group& layer) {
             // At four times its size the cover is far larger than the window, but the box lets
             // just 200 x 200 units of it through.
             auto box = newClipGroup(&layer, 200, 200);
             box->setPosition(160, 240);
             box->insert(cover.self());
             cover.setXScale(4);
             cover.setYScale(4);
         },
         false},
        {"the content area of a letterboxed window", [](Rect&, Group&) {}, false, letterboxed},
        {"the whole letterboxed window", [](Rect& cover, Group&) { cover.setHeight(560); }, true, letterboxed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime(c.window);
        // Under the cover: a rectangle, a picture, a text and a counted fill; over it, in its group
        // and in the stage, more of them.
        auto below = newRect(nullptr, 60, 60, 80, 80);
        // A strong red, so that anything wrongly shown or wrongly left out under the cover changes
        // many pixels.
        below->setFillColor(Color{1, 0, 0, 1});
        ASSERT_NE(newImage(nullptr, "pattern.png"), nullptr);
        TextOptions words;
        words.text = "Under the cover";
        newText(nullptr, words)->setPosition(160, 300);
        // The test keeps its own pointer to the paint to read the count later. The rectangle
        // itself is not kept here, as the stage holds it.
        auto hidden = std::make_shared<CountingPaint>();
        newRect(nullptr, 160, 400, 40, 40)->setFillPaint(hidden);
        auto layer = newGroup(nullptr);
        // Centred at 160,240 with the size of the content area, the cover spans exactly 0..320 by
        // 0..480. The green rectangle added to the same group after it is drawn on top.
        auto cover = newRect(layer.get(), 160, 240, 320, 480);
        cover->setFillColor(Color{0.2f, 0.3f, 0.4f, 1});
        newRect(layer.get(), 100, 100, 30, 30)->setFillColor(Color{0, 1, 0, 1});
        // Added to the stage after the cover's group, so it is drawn on top and must be filled
        // once in all the cases.
        auto shown = std::make_shared<CountingPaint>();
        newRect(nullptr, 250, 250, 40, 40)->setFillPaint(shown);
        c.change(*cover, *layer);

        // The size is taken from the runtime, as two of the cases have a window of 320 x 560.
        const int width = runtime.metrics().pixelWidth(), height = runtime.metrics().pixelHeight();
        auto r = Renderer::headless(width, height);
        ASSERT_NE(r, nullptr);
        // Reads the whole window row by row, so pixel x, y is at index y * width + x.
        auto picture = [&] {
            std::vector<Pixel> px;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    px.push_back(r->pixel(x, y));
            return px;
        };
        r->render(runtime);
        const std::vector<Pixel> rendered = picture();
        // The counts are checked before the second drawing below, which fills both shapes again.
        EXPECT_EQ(hidden->fills, c.hides ? 0 : 1);
        EXPECT_EQ(shown->fills, 1);
        // Everything drawn, bottom to top, as the stage draws itself.
        SDL_SetRenderDrawColor(r->sdlRenderer(), 0, 0, 0, 255);
        // The second drawing uses the same renderer, so the first picture is wiped to the opaque
        // black that a frame starts from. Otherwise translucent parts would be blended over it.
        SDL_RenderClear(r->sdlRenderer());
        {
            SdlCanvas canvas(r->sdlRenderer(), width, height, contentToPixels(runtime));
            // Rendering the stage directly passes by the renderer's decision about covers, so
            // everything under the cover is drawn here.
            runtime.stage().render(canvas, DrawState{});
        }
        const std::vector<Pixel> whole = picture();
        ASSERT_EQ(whole.size(), rendered.size());
        int differing = 0;
        for (std::size_t i = 0; i < whole.size(); ++i)
            differing += whole[i] != rendered[i] ? 1 : 0;
        // No tolerance is given: both pictures come from the same drawing code and must be equal.
        EXPECT_EQ(differing, 0) << "pixels unlike those of drawing everything";
    }
}

TEST_F(RenderTest, TextDrawsInsideItsBox) {
    Runtime runtime;
    TextOptions o;
    o.text = "MMMM";
    o.x = 160;
    o.y = 240;
    o.fontSize = 30;
    auto text = newText(nullptr, o);
    text->setFillColor(Color{1, 1, 0, 1});
    auto r = draw(runtime);
    // The box is in content units. At 320 x 480 pixels one unit is one pixel, so it can be
    // compared with pixel places directly.
    Bounds b = text->contentBounds();
    int lit = 0, outside = 0;
    // A sample every second pixel each way is enough to find letter strokes of this size.
    for (int y = 0; y < 480; y += 2)
        for (int x = 0; x < 320; x += 2) {
            Pixel p = r->pixel(x, y);
            // Counts clearly yellow pixels. Dim ones at the smoothed edges of the letters are left
            // out, so they count neither as lit nor as outside.
            if (p[0] > 128 && p[1] > 128 && p[2] < 64) {
                if (b.contains(Point{double(x), double(y)}))
                    ++lit;
                else
                    ++outside;
            }
        }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(outside, 0);
}

TEST_F(RenderTest, SameInputsSamePixelsAndOpaquePng) {
    graphicstest::writePng(resource("pattern.png"), 16, 16,
                           [](int x, int y) -> Uint32 { return ((x + y) % 2) ? 0xff8000c0u : 0x2040ff80u; });
    // Builds a new runtime and scene in each call and returns the raw bytes of the picture.
    // Turned, translucent and overlapping shapes are used because their result depends on rounding
    // and on drawing order.
    auto once = [&]() {
        Runtime runtime;
        for (int i = 0; i < 20; ++i) {
            auto img = newImage(nullptr, "pattern.png");
            img->setPosition(20 + i * 13, 30 + i * 19);
            img->setRotation(i * 17);
            img->setAlpha(0.3 + i * 0.03);
            auto c = newCircle(nullptr, 300 - i * 11, 100 + i * 7, 9);
            c->setFillColor(Color{0.2f, 0.9f, 0.4f, 0.6f});
        }
        auto r = draw(runtime);
        SDL_Surface* s = r->surface();
        // pitch is the length of a row in bytes, which may be more than 4 * w, so pitch * h takes
        // in the whole surface.
        return std::string(static_cast<const char*>(s->pixels), std::size_t(s->pitch) * s->h);
    };
    const std::string first = once();
    EXPECT_EQ(first, once());

    Runtime runtime;
    // The stage is empty, so the saved picture holds nothing but the background.
    auto r = draw(runtime);
    const std::string path = resource("shot.png");
    ASSERT_TRUE(r->savePng(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 320);
    EXPECT_EQ(loaded->h, 480);
    // In RGBA32 the bytes are in the order R, G, B, A on every platform, so byte 3 is the alpha of
    // the first pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(static_cast<const Uint8*>(rgba->pixels)[3], 255);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    // A folder that does not exist makes savePng() report failure.
    EXPECT_FALSE(r->savePng(resource("no/such/folder/shot.png")));
}

TEST_F(RenderTest, ConcavePolygonAndStrokeDraw) {
    Runtime runtime;
    // An L shape: the notch at its top right stays empty.
    auto l = newPolygon(nullptr, 100, 100, {0, 0, 20, 0, 20, 20, 40, 20, 40, 40, 0, 40});
    // The filled part leaves out x 100..120, y 80..100. A fill that took the polygon for convex
    // would paint 115,85 too.
    l->setFillColor(Color{1, 0, 0, 1});
    auto framed = newRect(nullptr, 200, 300, 40, 40);
    // With a transparent fill the middle stays black, so the green probes at x 180 and y 280 come
    // from the stroke.
    framed->setFillColor(Color{0, 0, 0, 0});
    framed->setStrokeColor(Color{0, 1, 0, 1});
    framed->setStrokeWidth(4);
    auto r = draw(runtime);
    // The polygon's box is centred on 100,100: it spans 80..120.
    expectPixels(*r, {{85, 85, kRed},
                      {115, 85, kBlack},
                      {115, 115, kRed},
                      {85, 115, kRed},
                      {200, 280, kGreen},
                      {180, 300, kGreen},
                      {200, 300, kBlack}});
}

// A translucent upright rounded rectangle drawn as rectangle fills with triangles at the corners
// covers the very pixels its triangles cover, each once: a pixel covered twice or missed shows
// through the blending. A gradient fill is always drawn as triangles, so a gradient of one
// colour is the reference.
TEST_F(RenderTest, RoundedRectMiddleCoversThePixelsOfItsTrianglesOnce) {
    struct Case {
        const char* name;
        int pixelWidth, pixelHeight;
        double x, y, width, height, radius, xScale, yScale, rotation;
    };
    // The scale is the smaller of the two window ratios: for 437 x 655 it is 655 / 480 = 1.3646,
    // which puts edges between pixels. Unequal scales such as -1 and 0.6 make the corners
    // elliptical. The quarter and half turns keep the edges upright, so the shape can still be
    // made of rectangles.
    const Case cases[] = {
        {"whole units", 320, 480, 100, 200, 80, 40, 10, 1, 1, 0},
        {"fractional place and size", 320, 480, 100.3, 200.7, 81.4, 40.6, 10.2, 1, 1, 0},
        {"letterbox scale 1.5", 480, 720, 160.25, 240.5, 200.3, 120.7, 24, 1, 1, 0},
        {"odd letterbox scale", 437, 655, 150.6, 220.1, 97.3, 61.9, 7.3, 1, 1, 0},
        {"mirrored, elliptical corners", 320, 480, 120.4, 140.8, 90.5, 50.2, 14, -1, 0.6, 0},
        {"quarter turn", 480, 720, 200.2, 260.3, 70.7, 30.9, 9.5, 1, 1, 90},
        {"half turn, flipped", 320, 480, 60.5, 300.5, 50.5, 80.5, 20.25, 1, -1, 180},
        {"partly off the screen", 320, 480, 10.7, 5.2, 70.1, 50.3, 12, 1, 1, 0},
    };
    // Half transparent, so that double covering shows. Over the 0.2 red of the background, 0.9 red
    // gives 0.55 when blended once and 0.725 when blended twice, about 45 steps of 255 apart.
    const Color fill{0.9f, 0.3f, 0.1f, 0.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Draws the same shape over the same background with either a flat colour or the
        // one-colour gradient, and returns the window row by row.
        auto pixelsOf = [&](bool asTriangles) {
            Runtime runtime(RuntimeOptions{320, 480, c.pixelWidth, c.pixelHeight, 60});
            newRect(nullptr, 160, 240, 320, 480)->setFillColor(Color{0.2f, 0.4f, 0.6f, 1});
            auto shape = newRect(nullptr, c.x, c.y, c.width, c.height, c.radius);
            shape->setXScale(c.xScale);
            shape->setYScale(c.yScale);
            shape->setRotation(c.rotation);
            if (asTriangles)
                shape->setFillGradient(Gradient{fill, fill});
            else
                shape->setFillColor(fill);
            auto r = draw(runtime);
            std::vector<Pixel> px;
            for (int y = 0; y < c.pixelHeight; ++y)
                for (int x = 0; x < c.pixelWidth; ++x)
                    px.push_back(r->pixel(x, y));
            return px;
        };
        const std::vector<Pixel> fast = pixelsOf(false), reference = pixelsOf(true);
        ASSERT_EQ(fast.size(), reference.size());
        const Pixel background = reference.back(); // the bottom right corner, away from every shape
        int covered = 0, wrong = 0;
        for (std::size_t i = 0; i < fast.size(); ++i) {
            // A pixel must be covered in both pictures or in neither, so a gap and an extra pixel
            // both count as wrong, even when the colour differs by no more than the tolerance.
            const bool shows = reference[i] != background;
            covered += shows ? 1 : 0;
            // The rectangle fill rounds its blend a little differently from the triangles.
            if ((fast[i] != background) == shows && near(fast[i], reference[i])) continue;
            // Five pixels are described at most; the total is checked after the loop.
            if (++wrong <= 5)
                ADD_FAILURE() << "pixel " << i % std::size_t(c.pixelWidth) << ","
                              << i / std::size_t(c.pixelWidth) << " is " << show(fast[i])
                              << ", with triangles " << show(reference[i]);
        }
        EXPECT_EQ(wrong, 0);
        // Guards against a test that passes because nothing was drawn. Even the shape partly off
        // the screen shows roughly 45 x 30 pixels.
        EXPECT_GT(covered, 1000);
    }
}

// The split into a middle and corners takes upright rounded rectangles only, and its pieces
// cover the outline's area once.
TEST_F(RenderTest, FlatMiddleSplitsUprightRoundedRectsOnly) {
    // The shoelace formula: the cross products of neighbouring points are summed, with j starting
    // at the last point to close the outline. The corners 0,0, 1,0 and 1,1 give 1 / 2. The
    // absolute value is needed because a mirrored outline runs the other way round and sums to a
    // negative number.
    auto area = [](const std::vector<Point>& p) {
        double a = 0;
        for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
            a += p[j].x * p[i].y - p[i].x * p[j].y;
        return std::abs(a) / 2;
    };
    auto placed = [](const std::vector<Point>& local, const Affine& m) {
        std::vector<Point> out;
        for (const Point& p : local)
            out.push_back(m.apply(p));
        return out;
    };
    const Affine letterbox = Affine::translation(3.5, 7.25) * Affine::scaling(1.37, 1.37);
    struct Case {
        const char* name;
        double width, height, radius;
        Affine transform;
        bool splits;
    };
    // A split needs upright edges, round corners and a straight piece left on each side. With a
    // radius of 20, the corners of a shape 40 high meet halfway, so its sides have no straight
    // part.
    const Case cases[] = {
        {"upright", 80.3, 40.6, 10.2, letterbox * Affine::translation(100.3, 200.7), true},
        {"mirrored", 80, 40, 10, letterbox * Affine::scaling(-1, 0.5), true},
        {"quarter turn", 80, 40, 10, letterbox * Affine::rotationDegrees(90), true},
        {"turned 30 degrees", 80, 40, 10, letterbox * Affine::rotationDegrees(30), false},
        {"no straight side edges (a pill)", 80, 40, 20, letterbox, false},
        {"no corners (a rectangle)", 80, 40, 0, letterbox, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Point> outline =
            placed(RoundedRect(c.width, c.height, c.radius).outline(), c.transform);
        std::array<Bounds, 3> rects;
        std::vector<Point> corners;
        // The function sees just the finished outline points, not the width, radius or transform
        // they came from. Its answer is checked first, and its output is looked at only after a
        // split.
        ASSERT_EQ(splitFlatMiddle(outline, rects, corners), c.splits);
        if (!c.splits) continue;
        double pieces = 0;
        for (const Bounds& r : rects)
            pieces += r.width() * r.height();
        // The corner pieces are a flat list of triangles, three points for each.
        ASSERT_EQ(corners.size() % 3, 0u);
        for (std::size_t i = 0; i < corners.size(); i += 3)
            pieces += area({corners[i], corners[i + 1], corners[i + 2]});
        // An overlap would make the sum larger than the outline's area, and a gap would make it
        // smaller. The tolerance is a millionth of the area, so it grows with the shape.
        EXPECT_NEAR(pieces, area(outline), 1e-6 * area(outline));
    }
}

} // namespace

// A group draws its image children in its own loop; the pixels are those of the image's own
// render() under the same parent state, over places between pixels, scales, turns, alpha, tints,
// anchors, trimmed frames, the brightness effect, blend modes and letterbox scales.
TEST_F(RenderTest, GroupDrawsImageChildrenAsTheirOwnRenderDoes) {
    // Every third column has an alpha of 0x60 and the others are opaque, so blending matters even
    // in cases with full alpha.
    graphicstest::writePng(resource("pattern.png"), 12, 8, [](int x, int y) -> Uint32 {
        return Uint32(x * 20) << 24 | Uint32(y * 30) << 16 | 0x8000u | Uint32(x % 3 == 0 ? 0x60 : 0xff);
    });
    // Cuts 8 x 6 pixels from inside the picture and places them at 3,2 in a box of 14 x 11. The
    // margins differ above and below, so an offset or an anchor taken from the wrong size moves
    // the pixels.
    auto sheet = ImageSheet::load("pattern.png",
                                  Table::of({{"frames", Table::list({Table::of({{"x", 2},
                                                                                {"y", 1},
                                                                                {"width", 8},
                                                                                {"height", 6},
                                                                                {"sourceX", 3},
                                                                                {"sourceY", 2},
                                                                                {"sourceWidth", 14},
                                                                                {"sourceHeight", 11}})})}}));
    ASSERT_NE(sheet, nullptr);
    struct Case {
        const char* name;
        int pixelWidth, pixelHeight;
        double x, y, xScale, yScale, rotation, alpha, anchorX, anchorY;
        bool trimmed, brightness;
        Color tint;
        BlendMode mode;
        double groupRotation, groupScale, groupAlpha; // the group's own transform and alpha
        bool shows;
    };
    const Color plain{1, 1, 1, 1};
    // The cases change several properties at once, so that errors in combining them show, such as
    // an anchor in a trimmed, turned frame under a turned group. The last one is transparent and
    // must leave the background untouched.
    const Case cases[] = {
        {"whole units", 320, 480, 100, 200, 1, 1, 0, 1, 0.5, 0.5, false, false, plain, BlendMode::Normal, 0,
         1, 1, true},
        {"between pixels, scaled", 320, 480, 100.37, 200.81, 3.3, 2.6, 0, 1, 0.5, 0.5, false, false, plain,
         BlendMode::Normal, 0, 1, 1, true},
        {"turned, translucent", 320, 480, 150.2, 90.6, 4, 4, 33.5, 0.6, 0.5, 0.5, false, false, plain,
         BlendMode::Normal, 0, 1, 1, true},
        {"anchored at a corner, mirrored", 320, 480, 60.5, 70.25, -5, 3, 0, 1, 0, 1, false, false, plain,
         BlendMode::Normal, 0, 1, 1, true},
        {"tinted, odd anchor, added", 320, 480, 200.1, 300.9, 6, 6, 200, 0.8, 0.3, 0.85, false, false,
         Color{0.4f, 0.9f, 0.2f, 0.7f}, BlendMode::Add, 0, 1, 1, true},
        {"trimmed frame, letterbox 1.5", 480, 720, 120.4, 160.7, 5, 5, 12, 1, 0.5, 0.5, true, false, plain,
         BlendMode::Normal, 0, 1, 1, true},
        {"brightness, odd letterbox", 437, 655, 90.3, 250.6, 4.5, 4.5, 0, 0.9, 0.5, 0.5, false, true, plain,
         BlendMode::Normal, 0, 1, 1, true},
        {"in a turned, scaled, translucent group", 320, 480, 40.5, -20.25, 3, 3, 17, 0.9, 0.2, 0.6, true,
         false, plain, BlendMode::Multiply, 28, 1.7, 0.5, true},
        {"transparent", 320, 480, 100, 200, 4, 4, 0, 0, 0.5, 0.5, false, false, plain, BlendMode::Normal, 0,
         1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime(RuntimeOptions{320, 480, c.pixelWidth, c.pixelHeight, 60});
        auto group = newGroup(nullptr);
        group->setPosition(160, 240);
        // A group that is neither turned nor scaled stays at the origin, so the image's x and y
        // are places in the content area. In the other case they are relative to the group at the
        // centre.
        if (c.groupRotation == 0 && c.groupScale == 1) group->setPosition(0, 0);
        group->setRotation(c.groupRotation);
        group->setXScale(c.groupScale);
        group->setYScale(c.groupScale);
        group->setAlpha(c.groupAlpha);
        ImagePtr image = c.trimmed ? newImage(group.get(), sheet, 1) : newImage(group.get(), "pattern.png");
        ASSERT_NE(image, nullptr);
        image->setPosition(c.x, c.y);
        image->setXScale(c.xScale);
        image->setYScale(c.yScale);
        image->setRotation(c.rotation);
        image->setAlpha(c.alpha);
        image->setAnchor(c.anchorX, c.anchorY);
        image->setFillColor(c.tint);
        image->setBlendMode(c.mode);
        if (c.brightness) {
            ASSERT_TRUE(image->setFillEffect("filter.brightness"));
            image->setBrightness(0.45);
        }
        auto pixelsOf = [&](const std::function<void(Canvas&)>& body) {
            auto r = Renderer::headless(c.pixelWidth, c.pixelHeight);
            EXPECT_NE(r, nullptr);
            SDL_Renderer* sdl = r->sdlRenderer();
            // The background is neither black nor white, so that Multiply and Add both have
            // something to change. Over black, a multiplied image would leave no trace.
            SDL_SetRenderDrawColor(sdl, 30, 60, 90, 255);
            SDL_RenderClear(sdl);
            {
                SdlCanvas canvas(sdl, c.pixelWidth, c.pixelHeight, contentToPixels(runtime));
                body(canvas);
            }
            std::vector<Pixel> px;
            for (int y = 0; y < c.pixelHeight; ++y)
                for (int x = 0; x < c.pixelWidth; ++x)
                    px.push_back(r->pixel(x, y));
            return px;
        };
        // The group draws its children with the default state as the parent, so its own transform
        // and alpha are the ones that apply.
        const std::vector<Pixel> byGroup =
            pixelsOf([&](Canvas& canvas) { group->render(canvas, DrawState{}); });
        const std::vector<Pixel> byItself = pixelsOf([&](Canvas& canvas) {
            // Builds by hand the state the group passes on: the parent's transform times the
            // group's own, and the product of the alphas. The image adds its own place, turn and
            // alpha to it.
            image->render(canvas,
                          DrawState{Affine::identity() * group->localTransform(), 1 * group->alpha()});
        });
        ASSERT_EQ(byGroup.size(), byItself.size());
        const Pixel background{30, 60, 90, 255};
        int covered = 0, wrong = 0;
        for (std::size_t i = 0; i < byGroup.size(); ++i) {
            // Counted in the image's own drawing, the reference, so a group that draws nothing
            // cannot hide behind an empty comparison.
            covered += byItself[i] != background ? 1 : 0;
            // The pixels must be equal without tolerance, since the group's loop is meant to give
            // the same result as render(), rounding included.
            if (byGroup[i] == byItself[i]) continue;
            if (++wrong <= 5)
                ADD_FAILURE() << "pixel " << i % std::size_t(c.pixelWidth) << ","
                              << i / std::size_t(c.pixelWidth) << " is " << show(byGroup[i])
                              << ", drawn by itself " << show(byItself[i]);
        }
        EXPECT_EQ(wrong, 0);
        // The smallest visible case is the unscaled 12 x 8 picture with 96 pixels, well above 50.
        // With an alpha of 0 not a single pixel may change.
        if (c.shows)
            EXPECT_GT(covered, 50);
        else
            EXPECT_EQ(covered, 0);
    }
}
