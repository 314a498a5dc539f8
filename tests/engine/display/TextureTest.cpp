/*
 * Checks how pictures are read, cached, decoded and handed to SDL. The tests write small PNG
 * files, load them through the shared TextureCache and compare identity, size, read count or
 * pixels. Loading gives a texture that knows its size, and surface() then gives the pixels, so
 * damage behind the header shows up at that second step. The expected read counts rely on the
 * cache being empty when a test begins. The last tests cover the choice of larger artwork by pixel
 * scale and the textures tied to one renderer.
 */
#include "engine/display/Texture.hpp"

#include "engine/display/Image.hpp"
#include "engine/display/Runtime.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"

#include <SDL_image.h>
#include <cstring>
#include <gtest/gtest.h>

using namespace engine;
using graphicstest::readBinary;
using graphicstest::writePng;
using graphicstest::writeSolidPng;

namespace {

class TextureTest : public graphicstest::GraphicsFixture {};

TEST_F(TextureTest, ImageIsLoadedOncePerPath) {
    writeSolidPng(resource("a.png"), 8, 4, 0xff0000ff);
    auto first = TextureCache::instance().load(resource("a.png"));
    auto second = TextureCache::instance().load(resource("a.png"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(TextureCache::instance().loadCount(), 1u);
    EXPECT_EQ(first->width(), 8);
    EXPECT_EQ(first->height(), 4);
    // Memory is counted as width times height times 4 bytes, here 8 * 4 * 4 = 128, and once
    // although the picture was loaded twice.
    EXPECT_EQ(TextureCache::instance().byteSize(), 8u * 4u * 4u);
}

TEST_F(TextureTest, AForgottenPathIsReadAgainWithTheFileWrittenSince) {
    writeSolidPng(resource("a.png"), 8, 4, 0xff0000ff);
    writeSolidPng(resource("b.png"), 2, 2, 0xff0000ff);
    auto old = TextureCache::instance().load(resource("a.png"));
    auto other = TextureCache::instance().load(resource("b.png"));
    // The new file has another size, so the width tells which version a load returned.
    writeSolidPng(resource("a.png"), 6, 6, 0x00ff00ff);
    EXPECT_EQ(TextureCache::instance().load(resource("a.png")), old) << "cached until forgotten";
    TextureCache::instance().forget(resource("a.png"));
    auto fresh = TextureCache::instance().load(resource("a.png"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->width(), 6);
    EXPECT_EQ(TextureCache::instance().load(resource("b.png")), other) << "other paths stay cached";
    // Three reads: a.png, b.png and a.png once more; the two loads answered from the cache do not
    // count.
    EXPECT_EQ(TextureCache::instance().loadCount(), 3u);
}

TEST_F(TextureTest, UnreadableFilesGiveNothingAndAWarningNamingThem) {
    testsupport::writeFile(resource("broken.png"), "this is not a picture");
    for (const char* name : {"missing.png", "broken.png"}) {
        warnings.clear();
        EXPECT_EQ(TextureCache::instance().load(resource(name)), nullptr) << name;
        EXPECT_TRUE(warned(resource(name))) << name;
    }
    EXPECT_EQ(TextureCache::instance().loadCount(), 0u);
}

TEST_F(TextureTest, PngPixelsDecodedInTheBackgroundMatchTheImageLoaders) {
    // Every kind of PNG the art may hold: RGBA, RGB, a palette with transparency, grey. The
    // cache knows the size at once and delivers the same RGBA pixels as the image loader.
    auto rgba = [](int x, int y) { return Uint32((x * 40) << 24 | (y * 60) << 16 | 0x8000 | (x + y) * 30); };
    // The four bytes of a pixel are x * 40, y * 60, 0x80 and (x + y) * 30. At the last pixel, 5
    // and 3, they are 200, 180, 128 and 240, so none runs over into its neighbour.
    writePng(resource("rgba.png"), 6, 4, rgba);
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 10, 200, 30));
    ASSERT_EQ(IMG_SavePNG(rgb, resource("rgb.png").c_str()), 0);
    SDL_FreeSurface(rgb);
    SDL_Surface* palette = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 8, SDL_PIXELFORMAT_INDEX8);
    const SDL_Color colours[2] = {{250, 10, 10, 255}, {0, 0, 255, 0}};
    SDL_SetPaletteColors(palette->format->palette, colours, 0, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            static_cast<Uint8*>(palette->pixels)[y * palette->pitch + x] = Uint8((x + y) % 2);
    // Entry 1 becomes the colour key, so that the saved palette carries a transparent colour.
    SDL_SetColorKey(palette, SDL_TRUE, 1);
    ASSERT_EQ(IMG_SavePNG(palette, resource("palette.png").c_str()), 0);
    SDL_FreeSurface(palette);

    for (const char* name : {"rgba.png", "rgb.png", "palette.png"}) {
        SCOPED_TRACE(name);
        SDL_Surface* loaded = IMG_Load(resource(name).c_str());
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        auto texture = TextureCache::instance().load(resource(name));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width(), expected->w);
        EXPECT_EQ(texture->height(), expected->h);
        // Called before the isDecoded() check, because this is the call that must have the pixels
        // ready. The surface stays with the texture and is not freed here, unlike expected.
        SDL_Surface* got = texture->surface();
        ASSERT_NE(got, nullptr);
        EXPECT_TRUE(texture->isDecoded());
        ASSERT_EQ(got->format->format, Uint32(SDL_PIXELFORMAT_RGBA32));
        // Row by row, because two surfaces of one size may still pad their rows differently.
        for (int y = 0; y < expected->h; ++y)
            EXPECT_EQ(std::memcmp(static_cast<Uint8*>(got->pixels) + y * got->pitch,
                                  static_cast<Uint8*>(expected->pixels) + y * expected->pitch,
                                  std::size_t(expected->w) * 4),
                      0)
                << "row " << y;
        SDL_FreeSurface(expected);
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(TextureTest, APngWhosePixelsDoNotDecodeKeepsItsSizeShowsNothingAndIsReported) {
    writeSolidPng(resource("whole.png"), 8, 4, 0xff0000ff);
    // A PNG signature takes 8 bytes and the header chunk 25, so the 40 bytes kept hold the size
    // and just the start of what follows.
    std::string bytes = readBinary(resource("whole.png"));
    // The header stays; the compressed pixels are cut short.
    testsupport::writeFile(resource("cut.png"), bytes.substr(0, 40));
    auto texture = TextureCache::instance().load(resource("cut.png"));
    ASSERT_NE(texture, nullptr) << "the header gives the size";
    EXPECT_EQ(texture->width(), 8);
    EXPECT_EQ(texture->height(), 4);
    // The warning is looked for after the pixels were asked for, since decoding them is what
    // fails. A surface still comes back, and its fourth byte is the alpha of the first pixel.
    SDL_Surface* pixels = texture->surface();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(static_cast<Uint8*>(pixels->pixels)[3], 0) << "transparent";
    EXPECT_TRUE(warned(resource("cut.png")));
}

TEST_F(TextureTest, ArtworkVariantFollowsThePixelScaleWhenTheFileExists) {
    struct Case {
        double scale;
        std::vector<std::string> present; // variant files on disk
        std::string expected;             // suffix chosen
        // Scale of the file picked, not the scale asked for: 6.0 with an -ipadhd file gives 4, and
        // the plain file gives 1.
        double chosen;
    };
    // The largest variant that exists and does not exceed the asked scale wins, with -ipad at 1.5
    // and -ipadhd at 4. So 1.49 stays plain, 2.0 with just -ipadhd stays plain too, and 4.0
    // without -ipadhd steps down to -ipad.
    const std::vector<Case> cases = {
        {1.0, {"-ipad", "-ipadhd"}, "", 1}, {1.49, {"-ipad"}, "", 1},
        {1.5, {"-ipad"}, "-ipad", 1.5},     {1.5, {}, "", 1},
        {2.0, {"-ipadhd"}, "", 1},          {4.0, {"-ipad", "-ipadhd"}, "-ipadhd", 4},
        {4.0, {"-ipad"}, "-ipad", 1.5},     {6.0, {"-ipadhd"}, "-ipadhd", 4},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new stem for each case keeps the variant files of earlier cases from being found.
        const std::string stem = resource("pic" + std::to_string(n++));
        writeSolidPng(stem + ".png", 2, 2, 0xffffffff);
        for (const auto& suffix : c.present)
            writeSolidPng(stem + suffix + ".png", 2, 2, 0xffffffff);
        double chosen = 0;
        EXPECT_EQ(TextureCache::variantFor(stem + ".png", c.scale, &chosen), stem + c.expected + ".png")
            << "scale " << c.scale;
        EXPECT_EQ(chosen, c.chosen) << "scale " << c.scale;
    }
}

TEST_F(TextureTest, ImageRectTakesTheIpadFileAtPixelScaleOneAndAHalf) {
    writeSolidPng(resource("button.png"), 10, 10, 0xff0000ff);
    writeSolidPng(resource("button-ipad.png"), 15, 15, 0x00ff00ff);
    // 480 / 320 and 720 / 480 are both 1.5. The runtime has to exist before the image, as the
    // scale comes from it and is not passed to newSizedImage().
    Runtime runtime(RuntimeOptions{320, 480, 480, 720, 60});
    EXPECT_DOUBLE_EQ(artworkPixelScale(), 1.5);
    auto image = newSizedImage(nullptr, "button.png", 10, 10);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->texture()->name(), resource("button-ipad.png"));
    EXPECT_EQ(image->texture()->width(), 15);
    // Still shown at the size asked for.
    EXPECT_DOUBLE_EQ(image->width(), 10);
    // A natural-size image keeps the plain file.
    auto plain = newImage(nullptr, "button.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->texture()->name(), resource("button.png"));
}

TEST_F(TextureTest, RendererTexturesAreMadeLazilyAndReleasedWithTheRenderer) {
    auto texture = Texture::blank(4, 4, "blank");
    ASSERT_NE(texture, nullptr);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    SDL_Texture* t = texture->textureFor(renderer);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(texture->textureFor(renderer), t);
    // Released before the renderer goes: SDL_DestroyRenderer also destroys the renderer's
    // textures, so a pointer kept past it would dangle. The surface is freed last because the
    // software renderer draws into it.
    Texture::releaseRenderer(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

} // namespace
