#include "engine/display/ScreenMetrics.hpp"

#include <gtest/gtest.h>

using namespace engine;

TEST(ScreenMetricsTest, LetterboxScalesUniformlyAndCentres) {
    struct Case {
        int pw, ph;
        double pixelsPerUnit, contentScale, originX, originY, actualW, actualH;
    };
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
        EXPECT_NEAR(m.screenOriginX(), c.originX, 1e-9);
        EXPECT_NEAR(m.screenOriginY(), c.originY, 1e-9);
        EXPECT_NEAR(m.actualContentWidth(), c.actualW, 1e-9);
        EXPECT_NEAR(m.actualContentHeight(), c.actualH, 1e-9);
        EXPECT_DOUBLE_EQ(m.centerX(), 160);
        EXPECT_DOUBLE_EQ(m.centerY(), 240);
        EXPECT_DOUBLE_EQ(m.viewableContentWidth(), 320);
        EXPECT_DOUBLE_EQ(m.viewableContentHeight(), 480);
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
    EXPECT_DOUBLE_EQ(m.screenTop(), -44);
    EXPECT_DOUBLE_EQ(m.screenBottom(), 524);
    EXPECT_DOUBLE_EQ(m.screenLeft(), 0);
    EXPECT_DOUBLE_EQ(m.screenRight(), 320);
    EXPECT_DOUBLE_EQ(m.screenWidth(), 320);
    EXPECT_DOUBLE_EQ(m.screenHeight(), 568);
}

TEST(ScreenMetricsTest, MissingSizesFallBackToTheContentArea) {
    ScreenMetrics m(320, 480, 0, -3);
    EXPECT_EQ(m.pixelWidth(), 320);
    EXPECT_EQ(m.pixelHeight(), 480);
    EXPECT_DOUBLE_EQ(m.pixelsPerUnit(), 1);
    ScreenMetrics bad(0, -1, 640, 960);
    EXPECT_DOUBLE_EQ(bad.contentWidth(), 320);
    EXPECT_DOUBLE_EQ(bad.pixelsPerUnit(), 2);
}
