// Pictures of sheet frames that stand for their whole untrimmed frame: a trimmed frame placed at a
// point has its untrimmed box centred there, as its size, its bounds and its drawn pixels at the
// source offset, so it is placed once; it turns about the untrimmed centre; a missing frame stops
// with the style factory's assertion.

#include "game/Constants.hpp"
#include "game/Utils/FrameAnchor.hpp"
#include "tests/game/AssetFixture.hpp"
#include "tests/qvlibrary/AssertionText.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;

class FrameAnchorTest : public gametest::AssetFixture {};

struct Trimmed {
    const char* sheetFolder;
    const char* sheetModule;
    const char* frame;
    double sourceX, sourceY, width, height, sourceWidth, sourceHeight;
};

TEST_F(FrameAnchorTest, ATrimmedFrameStandsForItsUntrimmedBoxCentredOnItsPosition) {
    const game::PathGlobals& p = game::paths();
    const std::string hudFolder = p.generalResourcesFolder + "MinigameHud-sheet.png";
    const std::string hudModule = p.generalResourcesPath + "MinigameHud-sheet";
    const std::string blenderFolder = p.minigameTurnOffContentResourcesFolder + "blender-sheet.png";
    const std::string blenderModule = p.minigameTurnOffContentResourcesPath + "blender-sheet";
    const Trimmed cases[] = {{hudFolder.c_str(), hudModule.c_str(), "timer_pointer", 21, 0, 9, 30, 52, 51},
                             {blenderFolder.c_str(), blenderModule.c_str(), "blender3", 6, 4, 150, 146, 162, 154},
                             {blenderFolder.c_str(), blenderModule.c_str(), "blender1", 0, 0, 150, 136, 150, 136}};
    for (const Trimmed& c : cases) {
        auto image = game::newUntrimmedImage(Table::of({{"name", c.frame}, {"imageSheet", c.sheetFolder}, {"sheetInfo", c.sheetModule}}));
        ASSERT_TRUE(image) << c.frame;
        image->setPosition(100, 200);
        EXPECT_DOUBLE_EQ(image->width(), c.sourceWidth) << c.frame;
        EXPECT_DOUBLE_EQ(image->height(), c.sourceHeight) << c.frame;
        const engine::Bounds b = image->contentBounds();
        EXPECT_NEAR(b.xMin, 100 - c.sourceWidth / 2, 1e-9) << c.frame;
        EXPECT_NEAR(b.yMin, 200 - c.sourceHeight / 2, 1e-9) << c.frame;
        EXPECT_NEAR(b.xMax, 100 + c.sourceWidth / 2, 1e-9) << c.frame;
        // The frame's own pixels lie at its source offset inside that box.
        EXPECT_NEAR(image->trimWidth(), c.width, 1e-9) << c.frame;
        EXPECT_NEAR(image->trimHeight(), c.height, 1e-9) << c.frame;
        EXPECT_DOUBLE_EQ(image->currentFrame().untrimmedWidth(), c.sourceWidth) << c.frame;
        EXPECT_DOUBLE_EQ(image->currentFrame().sourceX, c.sourceX) << c.frame;
        // Turned half a turn, the box stays where it was: it turns about the untrimmed centre.
        image->setRotation(180);
        const engine::Bounds turned = image->contentBounds();
        EXPECT_NEAR(turned.xMin, b.xMin, 1e-6) << c.frame;
        EXPECT_NEAR(turned.yMax, b.yMax, 1e-6) << c.frame;
        image->removeSelf();
    }
}

TEST_F(FrameAnchorTest, AFrameTheSheetLacksStopsWithTheStyleFactorysAssertion) {
    EXPECT_EQ(qvtest::assertionOf([] { game::newUntrimmedImage(game::minigameHudFrame("no_such_frame")); }),
              "ERROR : QVStyle : newImage - cant find image no_such_frame");
}

} // namespace
