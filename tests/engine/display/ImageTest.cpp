/*
 * Checks images made from single files and from sheets, and the caching behind both. Each test
 * writes its own solid PNG files into the resource folder, loads them by name and compares sizes,
 * fields and frame regions; nothing is rendered. Frames count from 1, and failures are reported as
 * null, with a warning where a file or its options are bad. Load counts are compared as absolute
 * numbers, so the texture cache must start empty in each test.
 */
#include "engine/display/Image.hpp"

#include "engine/display/Runtime.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using graphicstest::writeSolidPng;

namespace {

class ImageTest : public graphicstest::GraphicsFixture {
protected:
    // The first frame is trimmed: a 50 x 40 cut-out that belongs at (4, 10) in a 64 x 64 original.
    // The second has no source fields and so counts as untrimmed. Together they fit the 128 x 64
    // picture that the tests write.
    TablePtr trimmedSheetOptions() {
        return Table::of(
            {{"frames", Table::list({
                            Table::of({{"x", 0},
                                       {"y", 0},
                                       {"width", 50},
                                       {"height", 40},
                                       {"sourceX", 4},
                                       {"sourceY", 10},
                                       {"sourceWidth", 64},
                                       {"sourceHeight", 64},
                                       {"name", "pan"}}),
                            Table::of({{"x", 64}, {"y", 0}, {"width", 64}, {"height", 64}, {"name", "pot"}}),
                        })}});
    }
};

TEST_F(ImageTest, ImageFromTheResourceFolderAtNaturalOrGivenSize) {
    writeSolidPng(resource("tomato.png"), 30, 20, 0xff0000ff);
    Runtime runtime;
    auto natural = newImage(nullptr, "tomato.png");
    ASSERT_NE(natural, nullptr);
    EXPECT_DOUBLE_EQ(natural->width(), 30);
    EXPECT_DOUBLE_EQ(natural->height(), 20);
    EXPECT_EQ(natural->parent().get(), &runtime.stage());
    auto sized = newSizedImage(nullptr, resource("tomato.png"), 60, 10); // absolute path kept
    ASSERT_NE(sized, nullptr);
    EXPECT_DOUBLE_EQ(sized->width(), 60);
    EXPECT_DOUBLE_EQ(sized->height(), 10);
    // The bare name and the absolute path must lead to the same cache entry, so the file is read
    // once for both images.
    EXPECT_EQ(TextureCache::instance().loadCount(), 1u);
}

TEST_F(ImageTest, MissingImageGivesNothingAndAWarning) {
    Runtime runtime;
    EXPECT_EQ(newImage(nullptr, "nowhere.png"), nullptr);
    EXPECT_EQ(newSizedImage(nullptr, "nowhere.png", 10, 10), nullptr);
    EXPECT_TRUE(warned("nowhere.png"));
    // A failed image must not leave an empty object on the stage.
    EXPECT_EQ(runtime.stage().numChildren(), 0);
}

TEST_F(ImageTest, TrimmedFrameReportsItsUntrimmedSize) {
    writeSolidPng(resource("sheet.png"), 128, 64, 0xffffffff);
    auto sheet = ImageSheet::load("sheet.png", trimmedSheetOptions());
    ASSERT_NE(sheet, nullptr);
    auto trimmed = newImage(nullptr, sheet, 1);
    ASSERT_NE(trimmed, nullptr);
    // The size is that of the original before trimming, so frames trimmed differently still line
    // up.
    EXPECT_DOUBLE_EQ(trimmed->width(), 64);
    EXPECT_DOUBLE_EQ(trimmed->height(), 64);
    EXPECT_DOUBLE_EQ(trimmed->trimWidth(), 50);
    EXPECT_DOUBLE_EQ(trimmed->trimHeight(), 40);
    EXPECT_EQ(trimmed->get("trimWidth"), Value(50));
    EXPECT_EQ(trimmed->get("sourceX"), Value(4));
    EXPECT_EQ(trimmed->get("sourceHeight"), Value(64));
    trimmed->setXScale(2);
    EXPECT_NEAR(trimmed->contentWidth(), 128, 1e-9);
    trimmed->setXScale(1);
    trimmed->setRotation(45);
    // The bounds are taken from the untrimmed 64 x 64 box as well; using the cut-out would give
    // (50 + 40) / sqrt(2).
    EXPECT_NEAR(trimmed->contentWidth(), 64 * std::sqrt(2.0), 1e-9);

    auto plain = newImage(nullptr, sheet, 2);
    ASSERT_NE(plain, nullptr);
    EXPECT_DOUBLE_EQ(plain->width(), 64);
    EXPECT_DOUBLE_EQ(plain->trimWidth(), 64);
    // An untrimmed frame has no source fields, so they read as nil and not as 0.
    EXPECT_TRUE(plain->get("sourceX").isNil());

    // At a given size the trimmed picture scales with the box.
    auto big = newSizedImage(nullptr, sheet, 1, 128, 128);
    // The box doubles from 64 to 128, so the cut-out doubles with it, from 50 x 40 to 100 x 80.
    EXPECT_DOUBLE_EQ(big->trimWidth(), 100);
    EXPECT_DOUBLE_EQ(big->trimHeight(), 80);
}

TEST_F(ImageTest, FramesAreFoundByNameAndOutOfRangeGivesNothing) {
    writeSolidPng(resource("sheet.png"), 128, 64, 0xffffffff);
    auto sheet = ImageSheet::load("sheet.png", trimmedSheetOptions());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->frameCount(), 2);
    EXPECT_EQ(sheet->frameIndex("pot"), 2);
    // An unknown name gives 0, which is no valid frame number; passed on to newImage it yields
    // null, as below.
    EXPECT_EQ(sheet->frameIndex("lid"), 0);
    EXPECT_EQ(newImage(nullptr, sheet, 0), nullptr);
    EXPECT_EQ(newImage(nullptr, sheet, 3), nullptr);
}

TEST_F(ImageTest, SheetsAreCachedPerImagePathWhileAlive) {
    writeSolidPng(resource("sheet.png"), 128, 64, 0xffffffff);
    auto first = ImageSheet::load("sheet.png", trimmedSheetOptions());
    // Same path, other options: the living sheet, built from the first options.
    auto second = ImageSheet::load("sheet.png", Table::of({{"width", 8}, {"height", 8}, {"numFrames", 4}}));
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->frameCount(), 2);
    EXPECT_EQ(TextureCache::instance().loadCount(), 1u);
    // The weak pointer shows that the cache itself does not keep a sheet alive. Both strong
    // pointers have to go before it expires.
    std::weak_ptr<ImageSheet> weak = first;
    first.reset();
    second.reset();
    EXPECT_TRUE(weak.expired());
    auto third = ImageSheet::load("sheet.png", Table::of({{"width", 8}, {"height", 8}, {"numFrames", 4}}));
    ASSERT_NE(third, nullptr);
    // With the old sheet gone, the new options take effect: four frames instead of two.
    EXPECT_EQ(third->frameCount(), 4);
    EXPECT_EQ(TextureCache::instance().loadCount(), 1u); // the picture itself stays cached
}

TEST_F(ImageTest, ScaledSheetMapsFramesIntoTheLargerPicture) {
    writeSolidPng(resource("big.png"), 256, 128, 0xffffffff);
    auto sheet = ImageSheet::load(
        "big.png",
        Table::of({{"frames", Table::list({Table::of({{"x", 64}, {"y", 0}, {"width", 32}, {"height", 16}})})},
                   {"sheetContentWidth", 128},
                   {"sheetContentHeight", 64}}));
    ASSERT_NE(sheet, nullptr);
    TextureRegion r = sheet->regionOf(*sheet->frame(1));
    // The picture is 256 wide for a content width of 128, so frame coordinates are doubled: x 64
    // becomes 128, and 32 x 16 becomes 64 x 32.
    EXPECT_DOUBLE_EQ(r.x, 128);
    EXPECT_DOUBLE_EQ(r.width, 64);
    EXPECT_DOUBLE_EQ(r.height, 32);
    auto image = newImage(nullptr, sheet, 1);
    EXPECT_DOUBLE_EQ(image->width(), 32); // content units, not pixels
}

TEST_F(ImageTest, GridSheetsAndBadOptions) {
    writeSolidPng(resource("grid.png"), 64, 32, 0xffffffff);
    auto grid = ImageSheet::load(
        "grid.png", Table::of({{"width", 16}, {"height", 16}, {"numFrames", 6}, {"sheetContentWidth", 64}}));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->frameCount(), 6);
    // A row holds 64 / 16 = 4 frames, so the fifth is the first of the second row.
    EXPECT_DOUBLE_EQ(grid->frame(5)->x, 0);
    EXPECT_DOUBLE_EQ(grid->frame(5)->y, 16);

    writeSolidPng(resource("other.png"), 8, 8, 0xffffffff);
    auto bad = ImageSheet::load("other.png", Table::of({{"frames", Table::list({Table::of({{"x", 0}})})}}));
    // The frame has an x but no y, width or height, and one incomplete frame is enough to refuse
    // the sheet.
    EXPECT_EQ(bad, nullptr);
    EXPECT_TRUE(warned("other.png"));
    EXPECT_EQ(ImageSheet::load("absent.png", trimmedSheetOptions()), nullptr);
    EXPECT_TRUE(warned("absent.png"));
}

TEST_F(ImageTest, TintAndFieldsByName) {
    writeSolidPng(resource("tomato.png"), 4, 4, 0xffffffff);
    auto image = newImage(nullptr, "tomato.png");
    ASSERT_NE(image, nullptr);
    // The vector type is spelled out to pick the overload that takes a list of numbers.
    EXPECT_TRUE(image->setFillColor(std::vector<double>{1, 0.5, 0}));
    EXPECT_FLOAT_EQ(image->fillColor().g, 0.5f);
    EXPECT_FALSE(image->setFillColor(std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(image->set("width", 12));
    EXPECT_DOUBLE_EQ(image->width(), 12);
    // The trimmed size follows from the frame and the image's size, so it cannot be written.
    EXPECT_FALSE(image->set("trimWidth", 3));
}

} // namespace
