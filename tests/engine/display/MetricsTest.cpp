/*
 * Checks how a content area of 320 x 480 units is fitted into windows of other sizes.
 * ScreenMetrics is tested on its own with tables of window sizes: its scale, its visible edges and
 * its conversions between content units and window pixels. The last test drives the same numbers
 * through a Runtime, where resize() and setContentSizeReduction() change what metrics() reports.
 * The origin is the content area's top-left corner, so bars to its left or above it have negative
 * coordinates.
 */
#include "engine/display/Runtime.hpp"
#include "engine/display/ScreenMetrics.hpp"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

TEST(ScreenMetricsTest, LetterboxScalesUniformlyAndCentres) {
    struct Case {
        int pw, ph;
        double pixelsPerUnit, contentScale, originX, originY, actualW, actualH;
    };
    // The smaller of pw / 320 and ph / 480 is the scale, and the spare room is split evenly. For
    // 768 x 1024 that is min(2.4, 2.133): 768 / 2.133 gives 360 visible units, 40 more than the
    // content, so the left edge is at -20. contentScale is the inverse of pixelsPerUnit.
    const Case cases[] = {
        {320, 480, 1, 1, 0, 0, 320, 480},
        {640, 960, 2, 0.5, 0, 0, 320, 480},
        {320, 568, 1, 1, 0, -44, 320, 568},
        {768, 1024, 1024.0 / 480, 0.46875, -20, 0, 360, 480},
        {1080, 1920, 3.375, 1 / 3.375, 0, -(1920 / 3.375 - 480) / 2, 320, 1920 / 3.375},
        {1136, 640, 640.0 / 480, 0.75, -266, 0, 852, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pw << "x" << c.ph);
        ScreenMetrics m(320, 480, c.pw, c.ph);
        EXPECT_NEAR(m.pixelsPerUnit(), c.pixelsPerUnit, 1e-9);
        EXPECT_NEAR(m.contentScaleX(), c.contentScale, 1e-9);
        EXPECT_NEAR(m.contentScaleY(), c.contentScale, 1e-9);
        EXPECT_NEAR(m.screenLeft(), c.originX, 1e-9);
        EXPECT_NEAR(m.screenTop(), c.originY, 1e-9);
        EXPECT_NEAR(m.screenWidth(), c.actualW, 1e-9);
        EXPECT_NEAR(m.screenHeight(), c.actualH, 1e-9);
        EXPECT_DOUBLE_EQ(m.centerX(), 160);
        EXPECT_DOUBLE_EQ(m.centerY(), 240);
        EXPECT_DOUBLE_EQ(m.visibleWidth(), 320);
        EXPECT_DOUBLE_EQ(m.visibleHeight(), 480);
        // The window's corners are the visible area's corners.
        Point topLeft = m.pixelToContent(0, 0);
        Point bottomRight = m.pixelToContent(c.pw, c.ph);
        EXPECT_NEAR(topLeft.x, m.screenLeft(), 1e-9);
        EXPECT_NEAR(topLeft.y, m.screenTop(), 1e-9);
        EXPECT_NEAR(bottomRight.x, m.screenRight(), 1e-9);
        EXPECT_NEAR(bottomRight.y, m.screenBottom(), 1e-9);
        // The content area is centred in the window.
        Point contentCentre = m.contentToPixel(160, 240);
        EXPECT_NEAR(contentCentre.x, c.pw / 2.0, 1e-9);
        EXPECT_NEAR(contentCentre.y, c.ph / 2.0, 1e-9);
        // There and back must give the starting point, and the matrix form must agree with the
        // direct conversion, since either may be used to place things.
        Point back = m.pixelToContent(m.contentToPixel(12.5, 400).x, m.contentToPixel(12.5, 400).y);
        EXPECT_NEAR(back.x, 12.5, 1e-9);
        EXPECT_NEAR(back.y, 400, 1e-9);
        Point viaMatrix = m.contentToPixelTransform().apply(Point{12.5, 400});
        EXPECT_NEAR(viaMatrix.x, m.contentToPixel(12.5, 400).x, 1e-9);
        EXPECT_NEAR(viaMatrix.y, m.contentToPixel(12.5, 400).y, 1e-9);
    }
}

TEST(ScreenMetricsTest, TallPhoneEdges) {
    ScreenMetrics m(320, 480, 320, 568);
    // The window is 568 - 480 = 88 units taller than the content, 44 at each end, so the bottom is
    // at 480 + 44.
    EXPECT_DOUBLE_EQ(m.screenTop(), -44);
    EXPECT_DOUBLE_EQ(m.screenBottom(), 524);
    EXPECT_DOUBLE_EQ(m.screenLeft(), 0);
    EXPECT_DOUBLE_EQ(m.screenRight(), 320);
    EXPECT_DOUBLE_EQ(m.screenWidth(), 320);
    EXPECT_DOUBLE_EQ(m.screenHeight(), 568);
}

TEST(ScreenMetricsTest, MissingSizesFallBackToTheContentArea) {
    // A pixel size of zero or less is replaced by the content size, which gives scale 1.
    ScreenMetrics m(320, 480, 0, -3);
    EXPECT_EQ(m.pixelWidth(), 320);
    EXPECT_EQ(m.pixelHeight(), 480);
    EXPECT_DOUBLE_EQ(m.pixelsPerUnit(), 1);
    // A content size of zero or less becomes 320 x 480, so 640 pixels across still make 2 pixels a
    // unit.
    ScreenMetrics bad(0, -1, 640, 960);
    EXPECT_DOUBLE_EQ(bad.contentWidth(), 320);
    EXPECT_DOUBLE_EQ(bad.pixelsPerUnit(), 2);
}

TEST(ScreenMetricsTest, AReducedContentSizeKeepsTheLetterbox) {
    struct Case {
        const char* what;
        int pw, ph;
        double dw, dh, contentW, contentH;
    };
    const Case cases[] = {
        {"portrait, bottom bar", 320, 568, 0, 30, 320, 450},
        {"landscape, side bar", 1136, 640, 30, 0, 290, 480},
        {"negative and NaN amounts count as 0", 640, 960, -5, std::nan(""), 320, 480},
        {"never below one unit", 320, 480, 1000, 0, 1, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenMetrics own(320, 480, c.pw, c.ph);
        // reducedBy() returns new metrics. Just the reported content size and its centre shrink:
        // 480 - 30 leaves 450, centred at 225.
        const ScreenMetrics m = own.reducedBy(c.dw, c.dh);
        EXPECT_DOUBLE_EQ(m.contentWidth(), c.contentW);
        EXPECT_DOUBLE_EQ(m.contentHeight(), c.contentH);
        EXPECT_DOUBLE_EQ(m.centerX(), c.contentW / 2);
        EXPECT_DOUBLE_EQ(m.centerY(), c.contentH / 2);
        // Pixels, scale and origin are those of the own content area: drawing and touches stay put.
        EXPECT_EQ(m.pixelWidth(), own.pixelWidth());
        EXPECT_EQ(m.pixelHeight(), own.pixelHeight());
        EXPECT_DOUBLE_EQ(m.pixelsPerUnit(), own.pixelsPerUnit());
        EXPECT_DOUBLE_EQ(m.screenLeft(), own.screenLeft());
        EXPECT_DOUBLE_EQ(m.screenTop(), own.screenTop());
        EXPECT_DOUBLE_EQ(m.contentToPixel(100, 200).x, own.contentToPixel(100, 200).x);
        EXPECT_DOUBLE_EQ(m.contentToPixel(100, 200).y, own.contentToPixel(100, 200).y);
    }
}

TEST(ScreenMetricsTest, TheRuntimeReportsItsReducedContentSizeUntilItIsGivenBack) {
    RuntimeOptions options;
    options.pixelWidth = 640;
    options.pixelHeight = 960;
    Runtime runtime(options);
    int resizes = 0;
    runtime.addEventListener("resize", Value([&resizes](const Args&) {
                                 ++resizes;
                                 return Args{};
                             }));
    runtime.setContentSizeReduction(0, 30);
    EXPECT_DOUBLE_EQ(runtime.metrics().contentHeight(), 450);
    EXPECT_DOUBLE_EQ(runtime.metrics().contentWidth(), 320);
    EXPECT_DOUBLE_EQ(runtime.contentHeightReduction(), 30);
    // The free function takes no runtime, yet has to follow the reduction as well.
    EXPECT_DOUBLE_EQ(displayContentHeight(), 450);
    EXPECT_EQ(resizes, 0); // the caller decides when readers recompute
    // A new window size keeps the reduction; the letterbox follows the own content area.
    runtime.resize(320, 568);
    EXPECT_DOUBLE_EQ(runtime.metrics().contentHeight(), 450);
    EXPECT_DOUBLE_EQ(runtime.metrics().screenTop(), -44);
    EXPECT_DOUBLE_EQ(runtime.options().contentHeight, 480);
    // The amounts replace the earlier ones and are not added to them, so zeros give the full 480
    // back while the window stays at 320 x 568.
    runtime.setContentSizeReduction(0, 0);
    EXPECT_DOUBLE_EQ(runtime.metrics().contentHeight(), 480);
    EXPECT_DOUBLE_EQ(runtime.metrics().screenTop(), -44);
    EXPECT_EQ(runtime.metrics().pixelHeight(), 568);
}
