/*
 * Checks how a scrolling background lays out a chain of images, moves it and drops or makes images
 * at its ends, on a headless 320 x 480 screen. info() describes one image, params() joins a list
 * of them with direction and speed, and QVMovingBackground::create fills the screen from that
 * table. The tests read positions back from the children, or by entry number through imageOf(),
 * around calls of moveBackground(). Positions are image centres, so an edge lies half a width or
 * height away.
 */
#include "qvlibrary/QVMovingBackground.hpp"

#include "QVMotionFixture.hpp"
#include "qvlibrary/QVAssert.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::MovingBackgroundPtr;
using qv::QVMovingBackground;

namespace {

TablePtr info(double width, double height, std::initializer_list<std::pair<Value, Value>> extra = {}) {
    auto i = Table::of({{"newImage", qvmotiontest::HeadlessScreen::rectBuilder(width, height)}});
    for (const auto& [k, v] : extra)
        i->set(k, v);
    return i;
}

// The images table is shared with the caller, not copied, which lets a test watch the list grow
// while the background is created.
TablePtr params(TablePtr images, double sx, double sy, double velocity) {
    return Table::of(
        {{"images", images}, {"sense", Table::of({{"x", sx}, {"y", sy}})}, {"velocity", velocity}});
}

class QVMovingBackgroundTest : public qvmotiontest::HeadlessScreen {
protected:
    /// The live images' positions along one axis, sorted.
    static std::vector<double> positions(const qv::MovingBackground& background, bool xAxis) {
        std::vector<double> out;
        for (const auto& child : background.children())
            out.push_back(xAxis ? child->x() : child->y());
        // Sorting makes the comparison independent of child order, and lets front() and back()
        // stand for the smallest and the greatest position.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Catches AssertionError alone; an exception of another type escapes and fails the calling
    // test.
    static std::string assertionOf(const TablePtr& p) {
        try {
            QVMovingBackground::create(p);
        } catch (const qv::AssertionError& e) {
            return e.what();
        }
        return "";
    }
};

// The first centre is 320 - 160 = 160 and the next 160 - 320 = -160, whose right edge just touches
// x = 0, so the fill ends there. Entry 1 is the caller's description and has no image; entries 2
// and 3 carry the two images, and entry 4 has none yet.
TEST_F(QVMovingBackgroundTest, InitialFillOfOneScreenSizedImageRunsLeftFromTheRightEdge) {
    auto images = Table::list({Value(info(320, 480))});
    auto background = QVMovingBackground::create(params(images, 1, 0, 1));
    EXPECT_EQ(images->length(), 4u); // the caller's list grew
    EXPECT_EQ(positions(*background, true), (std::vector<double>{-160, 160}));
    EXPECT_DOUBLE_EQ(background->child(1)->y(), 240);
    EXPECT_TRUE(background->imageOf(2));
    EXPECT_TRUE(background->imageOf(3));
    EXPECT_FALSE(background->imageOf(1));
    EXPECT_FALSE(background->imageOf(4));
}

TEST_F(QVMovingBackgroundTest, InitialFillEndsWithAWholePassOfTheList) {
    // Three 200-wide images: 220, 20, -180 (out) from entries 1, 2, 3 of the pass.
    auto images = Table::list({Value(info(200, 480)), Value(info(200, 480)), Value(info(200, 480))});
    // The sense is -1 here, yet the fill still starts at the right edge: 320 - 100 = 220, then
    // steps of 200 down to -180, which spans -280 to -80.
    auto background = QVMovingBackground::create(params(images, -1, 0, 1));
    EXPECT_EQ(positions(*background, true), (std::vector<double>{-180, 20, 220}));
    EXPECT_EQ(images->length(), 3u + 3u + 3u); // idx came back to 1: a further whole pass
}

// A sense of 5 is reduced to 1 in the caller's own table, so the speed comes from velocity alone:
// each move adds 2, not 10.
TEST_F(QVMovingBackgroundTest, VerticalSenseIsNormalisedAndEveryImageMovesAlongIt) {
    auto sense = Table::of({{"x", 0}, {"y", 5}});
    auto p = Table::of({{"images", Table::list({Value(info(320, 300))})}, {"sense", sense}, {"velocity", 2}});
    auto background = QVMovingBackground::create(p);
    EXPECT_EQ(sense->get("y"), Value(1));
    EXPECT_EQ(sense->get("x"), Value(0));
    // Up from the bottom edge: 330, 30, -270 (out).
    EXPECT_EQ(positions(*background, false), (std::vector<double>{-270, 30, 330}));
    auto bottom = background->imageOf(2);
    auto middle = background->imageOf(3);
    auto top = background->imageOf(4); // wholly off screen
    ASSERT_TRUE(bottom && middle && top);
    background->moveBackground();
    EXPECT_DOUBLE_EQ(bottom->y(), 332);
    EXPECT_DOUBLE_EQ(middle->y(), 32);
    EXPECT_DOUBLE_EQ(bottom->x(), 160);
    EXPECT_FALSE(top->parent()); // removed; made again once the middle one has moved far enough
    background->moveBackground();
    ASSERT_TRUE(background->imageOf(4));
    // After two moves the middle image is at 30 + 2 + 2 = 34. The remade one stands at 34 - 300 +
    // 2 = -264, so the two centres are 298 apart, one step less than the image height.
    EXPECT_DOUBLE_EQ(background->imageOf(4)->y(), 34 - 300 + 2);
}

TEST_F(QVMovingBackgroundTest, NewImagesAppearOnTheSideTheMotionLeavesBehind) {
    auto background = QVMovingBackground::create(params(Table::list({Value(info(320, 480))}), 1, 0, 1));
    // Moving right: the image left of the screen keeps coming in; after 200 steps the chain has
    // been extended on the left.
    for (int i = 0; i < 200; ++i)
        background->moveBackground();
    // After 200 steps of 1 the images of the first fill would stand at 360 and 40, so a position
    // below 0 can only belong to an image made during the motion.
    auto xs = positions(*background, true);
    ASSERT_FALSE(xs.empty());
    EXPECT_LT(xs.front(), 0);
    for (double x : xs)
        EXPECT_LT(x, 320 + 160);

    // At -1 the images move left and new ones appear on the right.
    background->moveBackground(0);
    EXPECT_EQ(background->motionSign(), 1);
    for (int i = 0; i < 500; ++i)
        background->moveBackground(-1);
    EXPECT_EQ(background->motionSign(), -1);
    xs = positions(*background, true);
    EXPECT_GT(xs.back(), 160);
    // An image is out on the left once its centre is at -160, and the bound allows one further
    // step of 1.
    for (double x : xs)
        EXPECT_GE(x, -161);
    // The visible area stays covered: some image spans x = 0 and some spans x = 320.
    auto covers = [&](double px) {
        for (const auto& child : background->children())
            if (child->x() - 160 <= px && child->x() + 160 >= px) return true;
        return false;
    };
    EXPECT_TRUE(covers(1));
    EXPECT_TRUE(covers(319));
}

// With velocity 10, 32 moves take the image from 160 to 480, where its left edge is at 320; the
// next move puts it past the edge. The local pointer still reaches the object after removal, so
// its parent can be asked for, while imageOf(2) shows that the entry has let go of it too.
TEST_F(QVMovingBackgroundTest, OffscreenImagesAreRemoved) {
    auto background = QVMovingBackground::create(params(Table::list({Value(info(320, 480))}), 1, 0, 10));
    auto right = background->imageOf(2); // at 160
    for (int i = 0; i < 32; ++i)
        background->moveBackground();
    EXPECT_DOUBLE_EQ(right->x(), 480); // touching the right edge from outside
    background->moveBackground();
    EXPECT_FALSE(right->parent());
    EXPECT_FALSE(background->imageOf(2));
}

// For vertical motion offsetX lies across the path, and its min and max give a range to draw from.
// The first fill ignores it; an image made later is shifted by the offset stored with the entry
// before it. The range is half open: -10 can occur, 10 cannot.
TEST_F(QVMovingBackgroundTest, OffsetRangeShiftsImagesMadeWhileMovingAcrossTheAxis) {
    auto images = Table::list({Value(info(320, 200, {{"offsetX", Table::of({{"min", -10}, {"max", 10}})}}))});
    auto background = QVMovingBackground::create(params(images, 0, 1, 7));
    for (const auto& child : background->children())
        EXPECT_DOUBLE_EQ(child->x(), 160); // the fill sits on the centre line
    int made = 0;
    for (int step = 0; step < 300; ++step) {
        std::vector<engine::DisplayObjectPtr> before;
        for (std::size_t e = 1; e <= background->entries()->length(); ++e)
            before.push_back(background->imageOf(e));
        background->moveBackground();
        const std::size_t m = background->entries()->length();
        for (std::size_t e = 1; e <= m; ++e) {
            auto image = background->imageOf(e);
            // A different object under the same entry number is a newly made image; an empty entry
            // or an unchanged pointer is skipped.
            if (!image || image == before[e - 1]) continue;
            ++made;
            // Entries form a ring, so the one before entry 1 is the last, m.
            std::size_t predecessor = e == 1 ? m : e - 1;
            double shift = image->x() - 160;
            EXPECT_GE(shift, -10);
            EXPECT_LT(shift, 10);
            EXPECT_NEAR(shift, background->offsetsOf(predecessor).x, 1e-9);
        }
    }
    // Keeps the loop from passing without checking anything: 300 steps of 7 cover 2100 units, room
    // for about ten images 200 high.
    EXPECT_GT(made, 3);
}

TEST_F(QVMovingBackgroundTest, ProgrammingErrorsStopWithTheirMessages) {
    EXPECT_EQ(assertionOf(params(Table::make(), 1, 0, 1)), "list of images is empty");
    // Exactly one axis may be non-zero; both set and neither set are refused alike.
    for (auto [sx, sy] : {std::pair{1.0, 1.0}, std::pair{0.0, 0.0}})
        EXPECT_EQ(assertionOf(params(Table::list({Value(info(10, 10))}), sx, sy, 1)),
                  "Sense must be either vertical or horizontal");
    EXPECT_EQ(assertionOf(params(Table::list({Value(Table::of({{"file", "a.png"}}))}), 1, 0, 1)),
              "ERROR: QVMovingBackground - Images info not provided correctly");
    // Velocity and the y sense are left out here; the test asks that creation stops, without
    // fixing the wording.
    EXPECT_NE(assertionOf(Table::of(
                  {{"images", Table::list({Value(info(10, 10))})}, {"sense", Table::of({{"x", 1}})}})),
              "");
}

// The distance between neighbouring centres is half of each image plus the gap. 160 + 160 - 320
// gives 0 and 160 + 160 - 400 gives -80, so the chain would never reach the far edge. A gap of
// -100 leaves 220 and is accepted. The message is compared by its beginning only.
TEST_F(QVMovingBackgroundTest, ImagesThatDoNotAdvanceStopTheFillInsteadOfLoopingForEver) {
    struct Case {
        const char* what;
        TablePtr images;
        double sx, sy;
    };
    const Case cases[] = {
        {"gap cancelling the halves", Table::list({Value(info(320, 480, {{"offsetX", -320}}))}), 1, 0},
        {"negative step", Table::list({Value(info(320, 480, {{"offsetX", -400}}))}), -1, 0},
        {"gap cancelling the halves", Table::list({Value(info(100, 100, {{"offsetY", -100}}))}), 0, 1},
    };
    for (const Case& c : cases) {
        std::string message = assertionOf(params(c.images, c.sx, c.sy, 1));
        EXPECT_EQ(message.rfind("ERROR : QVMovingBackground : initialize - the images do not advance", 0), 0u)
            << c.what << ": " << message;
    }
    // A negative gap smaller than the halves still advances.
    EXPECT_EQ(assertionOf(params(Table::list({Value(info(320, 480, {{"offsetX", -100}}))}), 1, 0, 1)), "");
}

} // namespace
