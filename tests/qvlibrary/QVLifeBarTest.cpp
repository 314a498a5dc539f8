/*
 * Drives the segmented life bar with a simulated clock: a test builds a bar from a parameter
 * table, calls setValue, advances the runtime and reads where the segments stand. The time steps
 * end just before or just after a step must finish, which pins down both its length and the order
 * of the segments. Counted completion callbacks show that a finished animation reports once and a
 * replaced or stopped one not at all. Running tweens sit in a static stack, so the fixture cancels
 * them after a test.
 */
#include "qvlibrary/QVLifeBar.hpp"

#include "engine/display/Mask.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVLifeBar;

// 20 ms frames, so that fixed step times fall on frame boundaries.
class QVLifeBarTest : public qvdisplaytest::DisplayFixture {
protected:
    QVLifeBarTest() : DisplayFixture(50) {}
    void SetUp() override {
        DisplayFixture::SetUp();
        qvdisplaytest::writePng(resource("mask.png"), 40, 20, [](int, int) -> Uint32 { return 0xFFFFFFFF; });
        // Text style 1, the labelled bar's.
        qv::QVStyle::configureDefaultStyleSheet(Value(Table::of(
            {{"text", Table::list({Table::of({{"size", 12}, {"color", Table::list({1, 1, 1})}})})}})));
    }
    void TearDown() override {
        // The transition stack is static, so a tween left running here would still be there for
        // the next test.
        qv::QVTransitionImproved::cancelAll();
        DisplayFixture::TearDown();
    }
    // Three segments 30 x 10, ten units each, a mask, fixed 200 ms steps unless `extra` says else.
    static TablePtr params(TablePtr extra = nullptr) {
        TablePtr fill = Table::of({{"name", "tile30.png"}, {"width", 30}, {"height", 10}});
        // Each segment gets a table of its own, so that a write to one record cannot show up in
        // the others.
        TablePtr p = Table::of({{"fillImages", Value(Table::list({fill, fill->deepCopy(), fill->deepCopy()}))},
                                {"barValue", 10},
                                {"mask", "mask.png"},
                                {"isFixedTime", true},
                                {"animationTime", 200}});
        // Entries of `extra` are set last and replace the defaults above; a false `mask`, for
        // example, gives a bar without one.
        if (extra)
            for (const auto& [k, v] : *extra)
                p->set(k, v);
        return p;
    }
    // The fraction segment i shows under the move kind (fill width 30, orientation x 1).
    static double fraction(const qv::LifeBar& bar, std::size_t i) { return (bar.fillImages.at(i - 1)->x() + 30) / 30; }
    // Segments count from 1 here. An empty one stands at x -30 and a full one at 0, so x -15 gives
    // (-15 + 30) / 30 = 0.5.
    static std::vector<double> fractions(const qv::LifeBar& bar) {
        return {fraction(bar, 1), fraction(bar, 2), fraction(bar, 3)};
    }
    // The callback holds a reference, so the count must outlive the animation it is given to.
    Value counter(int& count) {
        return Value([&count](const Args&) {
            ++count;
            return Args{};
        });
    }
    void advance(double ms) { runtime.advance(ms); }
};

TEST_F(QVLifeBarTest, RisingThroughThreeSegmentsTakesOneFixedStepEach) {
    auto bar = QVLifeBar::new_(params());
    EXPECT_DOUBLE_EQ(bar->initialX, -30);
    EXPECT_DOUBLE_EQ(bar->finalX, 0);
    EXPECT_EQ(fractions(*bar), (std::vector<double>{0, 0, 0}));

    int completed = 0;
    // 25 units over segments of ten are 1, 1 and 0.5, filled one after another in 3 x 200 = 600
    // ms.
    bar->setValue(25, true, counter(completed));
    advance(220);
    EXPECT_DOUBLE_EQ(fraction(*bar, 1), 1);
    EXPECT_LT(fraction(*bar, 2), 0.5);
    advance(200);
    EXPECT_DOUBLE_EQ(fraction(*bar, 2), 1);
    EXPECT_EQ(completed, 0);
    advance(200);
    EXPECT_EQ(fractions(*bar), (std::vector<double>{1, 1, 0.5}));
    EXPECT_EQ(completed, 1);
    advance(500);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(bar->get("value"), Value(25));
}

TEST_F(QVLifeBarTest, ANewValueDropsTheRunningOneAndRunsEvenOnAPausedBar) {
    auto bar = QVLifeBar::new_(params());
    int first = 0, second = 0;
    bar->setValue(25, true, counter(first));
    advance(100);
    bar->pause();
    advance(100);
    // The fall is measured from the value 25 set before, not from the picture, which had got only
    // part of the way through segment 1. Three steps make 600 ms, and 640 leaves two frames to
    // spare.
    bar->setValue(5, true, counter(second));
    // Falling from 25 to 5: segments 3 and 2 empty in turn, then segment 1 halves; not paused.
    advance(640);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(fractions(*bar), (std::vector<double>{0.5, 0, 0}));

    // The same value again runs the falling sequence: segments 3 and 2 each take a step though
    // they are empty, then the target segment.
    int again = 0;
    bar->setValue(5, true, counter(again));
    advance(500);
    EXPECT_EQ(again, 0);
    advance(200);
    EXPECT_EQ(again, 1);

    // Not animated, onComplete runs before setValue returns; values past the top fill all.
    int atOnce = 0;
    bar->setValue(45, false, counter(atOnce));
    EXPECT_EQ(atOnce, 1);
    EXPECT_EQ(fractions(*bar), (std::vector<double>{1, 1, 1}));
    bar->setValue(-3);
    EXPECT_EQ(fractions(*bar), (std::vector<double>{0, 0, 0}));
}

TEST_F(QVLifeBarTest, StopLeavesTheSegmentsWhereTheyStandAndNoTweenBehind) {
    auto bar = QVLifeBar::new_(params());
    int completed = 0;
    bar->setValue(30, true, counter(completed));
    // Halfway through the second step: segment 1 is full and segment 2 is on its way.
    advance(300);
    bar->stop();
    const auto stopped = fractions(*bar);
    EXPECT_TRUE(qv::QVTransitionImproved::transitionStack().empty());
    advance(1000);
    EXPECT_EQ(fractions(*bar), stopped);
    EXPECT_EQ(completed, 0);

    // A bar dropped while a step runs: the step's object lives on, the completion does nothing.
    bar->setValue(0, true, counter(completed));
    bar->removeSelf();
    bar.reset();
    advance(1000);
    EXPECT_EQ(completed, 0);
}

TEST_F(QVLifeBarTest, EachKindSetsItsOwnTarget) {
    struct Case {
        const char* kind;
        double value;
        std::function<double(const qv::LifeBar&)> read;
        double expected;
    };
    auto mask = [](const qv::LifeBar& b) {
        return std::dynamic_pointer_cast<engine::ImageMask>(b.fillGroup->mask());
    };
    // Value 5 is half of the first ten-unit segment. Scaling works along x only: half of fillScale
    // 2 is 1 and half of maskScale 0.5 is 0.25, while the y scales 3 and 4 stay as given. An empty
    // fill keeps a scale of 0.00001 instead of 0. Rotation reaches half of finalAngle, 45.
    const std::vector<Case> cases = {
        // Scaled by 2 the fill is 60 wide: it travels from -60 to 0.
        {qv::kLifeBarAnimationMove, 5, [](const qv::LifeBar& b) { return b.fillImages[0]->x(); }, -30},
        {qv::kLifeBarAnimationMoveMask, 5, [&](const qv::LifeBar& b) { return mask(b)->maskX; }, -30},
        {qv::kLifeBarAnimationScaleFill, 5, [](const qv::LifeBar& b) { return b.fillImages[0]->xScale(); }, 1},
        {qv::kLifeBarAnimationScaleFill, 5, [](const qv::LifeBar& b) { return b.fillImages[0]->yScale(); }, 3},
        {qv::kLifeBarAnimationScaleFill, 0, [](const qv::LifeBar& b) { return b.fillImages[0]->xScale(); }, 0.00001},
        {qv::kLifeBarAnimationScaleMask, 5, [&](const qv::LifeBar& b) { return mask(b)->maskScaleX; }, 0.25},
        {qv::kLifeBarAnimationScaleMask, 5, [&](const qv::LifeBar& b) { return mask(b)->maskScaleY; }, 4},
        {qv::kLifeBarAnimationRotate, 5, [](const qv::LifeBar& b) { return b.fillImages[0]->rotation(); }, 45},
    };
    for (const auto& c : cases) {
        auto bar = QVLifeBar::new_(params(Table::of({{"animation", c.kind},
                                                     {"fillScale", Table::of({{"x", 2}, {"y", 3}})},
                                                     {"maskScale", Table::of({{"x", 0.5}, {"y", 4}})},
                                                     {"finalAngle", 90}})));
        bar->setValue(c.value);
        EXPECT_DOUBLE_EQ(c.read(*bar), c.expected) << c.kind << " at " << c.value;
        bar->removeSelf();
    }

    // A kind function of the caller's gets the segment and the fraction of every step.
    std::vector<std::string> calls;
    auto own = QVLifeBar::new_(params(Table::of({{"animation", Value([&calls](const Args& a) {
                                                     calls.push_back(a.at(1).toString() + ":" + a.at(2).toString());
                                                     // Reports the step as done at once, so all three
                                                     // steps run inside setValue and no advance is
                                                     // needed.
                                                     a.at(4).call();
                                                     return Args{};
                                                 })}})));
    calls.clear();
    own->setValue(15, true);
    // For 15 the segment above the target is emptied first, then the one below is filled, and the
    // target, segment 2, comes last with 0.5.
    EXPECT_EQ(calls, (std::vector<std::string>{"3:0", "1:1", "2:0.5"}));
}

TEST_F(QVLifeBarTest, ASpeedTimedStepLastsItsDistanceOverTheSpeed) {
    // 0.1 units per ms: a whole segment (30 units) moves in 300 ms.
    auto bar = QVLifeBar::new_(params(Table::of({{"isFixedTime", false}, {"speed", 0.1}})));
    int completed = 0;
    bar->setValue(10, true, counter(completed));
    advance(280);
    EXPECT_EQ(completed, 0);
    advance(40);
    EXPECT_EQ(completed, 1);
    // Changing the fields changes later animations: falling to 0 takes three fixed steps.
    bar->isFixedTime = true;
    bar->setValue(0, true, counter(completed));
    advance(580);
    EXPECT_EQ(completed, 1);
    advance(60);
    EXPECT_EQ(completed, 2);
}

TEST_F(QVLifeBarTest, TheLabelCountsToTheUnclampedValueOverTheMoveGeometry) {
    auto bar = QVLifeBar::newLabeled(params(Table::of({{"totalValue", 100}, {"barValue", 40}, {"speed", 0.1}})));
    ASSERT_TRUE(bar->label);
    EXPECT_EQ(bar->label->text(), "0/100");
    // Three segments of 40 hold 120, more than totalValue; the label shows the value as given,
    // even above its total.
    bar->setValue(37);
    EXPECT_EQ(bar->label->text(), "37/100");
    bar->setValue(120);
    EXPECT_EQ(bar->label->text(), "120/100");

    // From 120 down to 60: dx = -60 x 30 / 40 = -45 units, counted over 45 / 0.15 = 300 ms.
    bar->setValue(60, true);
    advance(200);
    EXPECT_NE(bar->label->text(), "60/100");
    advance(120);
    EXPECT_EQ(bar->label->text(), "60/100");

    // By the same sum, 60 to 80 is 15 units or 100 ms, so 500 ms would be ample if stop had not
    // ended the counting.
    bar->setValue(80, true);
    bar->stop();
    advance(500);
    EXPECT_NE(bar->label->text(), "80/100");
}

TEST_F(QVLifeBarTest, ABarNeedsAFillImageAndTheMaskKindsAMask) {
    EXPECT_THROW(QVLifeBar::new_(Table::of({{"barValue", 10}})), qv::AssertionError);
    EXPECT_THROW(QVLifeBar::new_(params(Table::of({{"mask", false}, {"animation", qv::kLifeBarAnimationScaleMask}}))),
                 qv::AssertionError);
    auto unmasked = QVLifeBar::new_(params(Table::of({{"mask", false}})));
    EXPECT_FALSE(unmasked->fillGroup->mask());
    EXPECT_FALSE(unmasked->fillGroupMaskScaleX.has_value());
    // The kind can be changed on a finished bar, so the need for a mask is checked again when a
    // value is set.
    unmasked->animation = Value(qv::kLifeBarAnimationMoveMask);
    EXPECT_THROW(unmasked->setValue(5), qv::AssertionError);
}

} // namespace

namespace {

TEST(QVLifeBarNames, LoadingPublishesTheFiveKinds) {
    QVLifeBar::publishGlobals();
    for (const char* kind : {qv::kLifeBarAnimationMove, qv::kLifeBarAnimationMoveMask, qv::kLifeBarAnimationScaleFill,
                             qv::kLifeBarAnimationScaleMask, qv::kLifeBarAnimationRotate}) {
        EXPECT_EQ(qv::getGlobal(kind), Value(kind));
        // Globals outlast the test, so each name is cleared again.
        qv::setGlobal(kind, Value());
    }
}

} // namespace
