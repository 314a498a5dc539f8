/*
 * Checks the loading bar from the value down to the pixels: a value becomes a fraction of the
 * range, and the fraction becomes a position or a scale of each fill, set directly or reached by
 * an animation. Durations are worked out as distance over speed and confirmed by advancing a
 * simulated clock to either side of the expected end. A bar's completion waits for its last fill,
 * so several tests count callbacks to show when it comes once and when it never comes. Tests that
 * register animations or leave tweens running rely on TearDown to clear that static state.
 */
#include "qvlibrary/QVLoadingBar.hpp"

#include "engine/display/Mask.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::LoadingBarPtr;
using qv::QVLoadingBar;

class QVLoadingBarTest : public qvdisplaytest::DisplayFixture {
protected:
    void TearDown() override {
        // The transition stack and the table of named animations are both static, so what a test
        // added is taken out here.
        qv::QVTransitionImproved::cancelAll();
        QVLoadingBar::animations().erase("test.halfway");
        DisplayFixture::TearDown();
    }
    // A fill image w x h of a file.
    static TablePtr image(double w, double h) {
        return Table::of({{"name", "tile30.png"}, {"width", w}, {"height", h}});
    }
    static TablePtr fill(double w, double h, Value speed = {}) {
        TablePtr f = Table::of({{"image", Value(image(w, h))}});
        // An empty speed leaves the fill without one: it can still be set directly, but a move
        // cannot be animated.
        f->set("speed", speed);
        return f;
    }
    // A bar of one fill 200 x 20 (or the given fills) with extra parameters.
    static LoadingBarPtr bar(TablePtr extra = nullptr, TablePtr fills = nullptr) {
        TablePtr params =
            Table::of({{"fillImages", Value(fills ? fills : Table::list({Value(fill(200, 20, 1))}))}});
        if (extra)
            for (const auto& [k, v] : *extra)
                params->set(k, v);
        return QVLoadingBar::new_(params);
    }
    // The reference is into an image the bar holds, so the bar has to outlive its use.
    static const engine::DisplayObject& first(const qv::LoadingBar& b) { return *b.fillImages.at(0).image; }
    Value counter(int& count) {
        return Value([&count](const Args&) {
            ++count;
            return Args{};
        });
    }
    void advance(double ms) { runtime.advance(ms); }
};

TEST_F(QVLoadingBarTest, ValuesGiveFractionsOfEitherRange) {
    struct Case {
        double min, max, value, fraction;
    };
    // The rows follow |value - min| / |max - min|. The range may run downwards: |25 - 100| / |0 -
    // 100| = 0.75. A value below the minimum counts by its distance, so -50 gives 0.5, and nothing
    // is capped, so 150 gives 1.5.
    for (const Case& c : std::vector<Case>{{0, 100, 25, 0.25},
                                           {0, 100, -50, 0.5},
                                           {0, 100, 150, 1.5},
                                           {100, 0, 25, 0.75},
                                           {10, 20, 20, 1},
                                           {-10, 10, 0, 0.5}}) {
        LoadingBarPtr b = bar(Table::of({{"minValue", c.min}, {"maxValue", c.max}}));
        b->setValue(c.value);
        EXPECT_DOUBLE_EQ(b->percent, c.fraction) << c.min << ".." << c.max << " at " << c.value;
        // The value is kept as given, even outside the range.
        EXPECT_DOUBLE_EQ(b->value, c.value);
        b->removeSelf();
    }
}

TEST_F(QVLoadingBarTest, AnEmptyRangeShowsZeroWithoutCompletion) {
    LoadingBarPtr b = bar(Table::of({{"minValue", 50}, {"maxValue", 50}}));
    int done = 0;
    // With both ends at 50 there is no range to divide by, so 70 is not kept: value and fraction
    // become 0 and the fill goes to its empty end. The callback is left out although nothing is
    // animated.
    b->setValue(70, false, counter(done));
    EXPECT_DOUBLE_EQ(b->value, 0);
    EXPECT_DOUBLE_EQ(b->percent, 0);
    EXPECT_DOUBLE_EQ(first(*b).x(), -200);
    EXPECT_EQ(done, 0);
}

TEST_F(QVLoadingBarTest, MoveFillEndPoints) {
    struct Case {
        TablePtr extra;
        double fraction, x, y;
    };
    // An empty fill lies its own size back against the orientation and a full one at 0: width 200
    // runs from -200 to 0, and 1.5 goes on to 100. The left inset is taken off the empty end, -200
    // + 3 = -197; the right inset is added at the full end, giving x 4. With orientation y 1 the
    // height counts instead, from -20 to 0.
    std::vector<Case> cases{
        {nullptr, 0, -200, 0},
        {nullptr, 1, 0, 0},
        {nullptr, 1.5, 100, 0},
        {Table::of({{"fillInsetLeft", -3}}), 0, -197, 0},
        {Table::of({{"orientation", Value(Table::of({{"x", -1}}))}}), 0, 200, 0},
        {Table::of({{"orientation", Value(Table::of({{"x", -1}}))}}), 1, 0, 0},
        {Table::of({{"orientation", Value(Table::of({{"x", 0}, {"y", 1}}))}, {"fillInsetRight", 4}}), 0, 0,
         -20},
        {Table::of({{"orientation", Value(Table::of({{"x", 0}, {"y", 1}}))}, {"fillInsetRight", 4}}), 1, 4,
         0},
    };
    for (const Case& c : cases) {
        LoadingBarPtr b = bar(c.extra);
        b->setPercent(c.fraction);
        EXPECT_DOUBLE_EQ(first(*b).x(), c.x) << c.fraction;
        EXPECT_DOUBLE_EQ(first(*b).y(), c.y) << c.fraction;
        b->removeSelf();
    }
    // A fill's own inset replaces the bar's.
    TablePtr own = fill(200, 20);
    // -200 - 10 = -210. If the two insets were added up, 10 - 3 = 7 would give -207.
    own->set("fillInsetLeft", 10);
    LoadingBarPtr b = bar(Table::of({{"fillInsetLeft", -3}}), Table::list({Value(own)}));
    EXPECT_DOUBLE_EQ(first(*b).x(), -210);
}

TEST_F(QVLoadingBarTest, ScaleFillEndPoints) {
    struct Case {
        double orientationX, fraction, xScale;
    };
    // An empty scaled fill keeps 0.001 instead of 0. Orientation -1 turns the scale round, so it
    // shrinks as the fraction grows, and orientation 0 leaves the axis at 1 whatever the fraction.
    for (const Case& c :
         std::vector<Case>{{1, 0, 0.001}, {1, 1, 1}, {-1, 0, 1}, {-1, 1, 0.001}, {0, 0.3, 1}}) {
        LoadingBarPtr b = bar(Table::of({{"animation", qv::kLoadingBarAnimationScale},
                                         {"orientation", Value(Table::of({{"x", c.orientationX}}))}}));
        b->setPercent(c.fraction);
        EXPECT_DOUBLE_EQ(first(*b).xScale(), c.xScale) << c.orientationX << " at " << c.fraction;
        EXPECT_DOUBLE_EQ(first(*b).yScale(), 1) << "the y axis does not fill";
        EXPECT_DOUBLE_EQ(first(*b).x(), 0) << "a scaled fill stays in place";
        b->removeSelf();
    }
}

TEST_F(QVLoadingBarTest, AnimatedMoveLastsDistanceOverSpeed) {
    // The bar's speed goes before the fill's own 1, which would make the move last 50 ms instead
    // of 500.
    LoadingBarPtr b = bar(Table::of({{"speed", 0.1}}), Table::list({Value(fill(100, 20, 1))}));
    int done = 0;
    b->setValue(50, true, counter(done)); // from x -100 to x -50: 50 units at 0.1 per ms
    auto running = b->qvtransitions();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_DOUBLE_EQ(running[0].second->time(), 500);
    // Half the time has passed, but only a place strictly between the two ends is asked for, so
    // the check holds whatever the easing.
    advance(250);
    EXPECT_EQ(done, 0);
    EXPECT_GT(first(*b).x(), -100);
    EXPECT_LT(first(*b).x(), -50);
    advance(300);
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(first(*b).x(), -50);
}

TEST_F(QVLoadingBarTest, AnimatedScaleLastsItsScaledDistanceOverSpeed) {
    // The bar has no speed here, so the fill's 2 is used. The scale grows from 0.001 to 1, which
    // is 0.999 of 200 units: 199.8 / 2 = 99.9 ms.
    LoadingBarPtr b = bar(Table::of({{"animation", qv::kLoadingBarAnimationScale}}),
                          Table::list({Value(fill(200, 20, 2))}));
    int done = 0;
    b->setPercent(1, true, counter(done));
    auto running = b->qvtransitions();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_NEAR(running[0].second->time(), 200 * 0.999 / 2, 1e-9);
    advance(200);
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(first(*b).xScale(), 1);
}

TEST_F(QVLoadingBarTest, CompletionRunsOnceAfterTheLastFill) {
    TablePtr fills = Table::list({Value(fill(200, 20)), Value(fill(100, 20))});
    LoadingBarPtr b = bar(nullptr, fills);
    std::vector<double> secondAtCompletion;
    // A list instead of a count lets one comparison check both how often the callback ran and that
    // the second fill stood at 0, its full end, when it did.
    b->setPercent(1, false, Value([&](const Args&) {
                      secondAtCompletion.push_back(b->fillImages[1].image->x());
                      return Args{};
                  }));
    EXPECT_EQ(secondAtCompletion, (std::vector<double>{0})) << "once, with the second fill already set";

    // Animated: the later of the two fills completes it.
    TablePtr timed = Table::list({Value(fill(200, 20, 1)), Value(fill(100, 20, 1))});
    LoadingBarPtr c = bar(nullptr, timed);
    int done = 0;
    c->setPercent(1, true, counter(done));
    advance(110);
    EXPECT_EQ(done, 0) << "the 100-unit fill is done, the 200-unit one is not";
    advance(100);
    EXPECT_EQ(done, 1);
    advance(500);
    EXPECT_EQ(done, 1);
}

TEST_F(QVLoadingBarTest, FillsThatCannotAnimateNeverComplete) {
    // One counter serves all three bars, so the final 0 covers each of them.
    int done = 0;
    LoadingBarPtr noSpeed = bar(nullptr, Table::list({Value(fill(200, 20))}));
    noSpeed->setPercent(1, true, counter(done));
    advance(2000);
    EXPECT_DOUBLE_EQ(first(*noSpeed).x(), -200) << "a move fill without speed stays where it is";
    // With speed 0 the time, distance over speed, has no finite value, and the completion never
    // comes.
    LoadingBarPtr zero = bar(nullptr, Table::list({Value(fill(200, 20, 0))}));
    zero->setPercent(1, true, counter(done));
    // Without fills there is no last fill to report, so even a direct setting does not complete.
    LoadingBarPtr empty = bar(nullptr, Table::make());
    empty->setPercent(1, false, counter(done));
    advance(2000);
    EXPECT_EQ(done, 0);
}

TEST_F(QVLoadingBarTest, AnimationsByNameByFunctionOrUnknown) {
    // A named animation is handed the fill's record. It has to move the image itself and report
    // through `completion`, because the bar counts the reports of its fills.
    QVLoadingBar::animations()["test.halfway"] = [](qv::LoadingBar&, qv::LoadingBarFill& f, double fraction,
                                                    bool, std::function<void()> completion) {
        f.image->setX(fraction / 2);
        completion();
        completion(); // a second report counts once
    };
    std::vector<std::string> seen;
    TablePtr byFunction = fill(50, 10);
    // A function from the parameter table gets the bar, the image, the fraction, the animated flag
    // and the completion, in that order. Unlike a named animation it receives the image and not
    // the fill record.
    byFunction->set("animation", Value([&seen](const Args& a) {
                        seen.push_back(a[0].asObjectOf<qv::LoadingBar>() ? "bar" : "?");
                        seen.push_back(a[1].asObjectOf<engine::DisplayObject>() ? "image" : "?");
                        seen.push_back(a[2].toString());
                        seen.push_back(a[3].toString());
                        a[4].call();
                        return Args{};
                    }));
    TablePtr byName = fill(50, 10);
    byName->set("animation", "test.halfway");
    TablePtr unknown = fill(50, 10);
    unknown->set("animation", "no such animation");
    LoadingBarPtr b = bar(nullptr, Table::list({Value(byFunction), Value(byName), Value(unknown)}));
    // Building the bar shows its starting value and so runs the animations already; only the call
    // made by setPercent is wanted below.
    seen.clear();
    int done = 0;
    b->setPercent(0.5, true, counter(done));
    EXPECT_EQ(seen, (std::vector<std::string>{"bar", "image", "0.5", "true"}));
    EXPECT_DOUBLE_EQ(b->fillImages[1].image->x(), 0.25);
    EXPECT_DOUBLE_EQ(b->fillImages[2].image->x(), 0) << "an unknown animation leaves the fill";
    // One callback for three fills: the double report adds nothing, and the fill with the unknown
    // animation does not hold the others up.
    EXPECT_EQ(done, 1);
}

TEST_F(QVLoadingBarTest, StopPauseAndResume) {
    LoadingBarPtr b = bar(nullptr, Table::list({Value(fill(200, 20, 1))}));
    int done = 0;
    b->setPercent(1, true, counter(done));
    // The whole move is 200 units at speed 1, or 200 ms, so about half is left at the pause.
    // Paused time does not count, and the 300 ms after resume are enough.
    advance(100);
    b->pause();
    double paused = first(*b).x();
    advance(1000);
    EXPECT_DOUBLE_EQ(first(*b).x(), paused);
    b->resume();
    advance(300);
    EXPECT_EQ(done, 1);

    b->setPercent(0, true, counter(done));
    advance(50);
    // Unlike pause, stop ends the animation for good, so the count stays at the 1 of the first
    // run.
    b->stop();
    double stopped = first(*b).x();
    advance(1000);
    EXPECT_DOUBLE_EQ(first(*b).x(), stopped);
    EXPECT_EQ(done, 1);
}

TEST_F(QVLoadingBarTest, ConstructionLayersPlacementAndDefaults) {
    qvdisplaytest::writePng(resource("mask.png"), 40, 10, [](int, int) -> Uint32 { return 0xFFFFFFFF; });
    TablePtr params = Table::of({{"fillImages", Value(Table::list({Value(fill(200, 20))}))},
                                 {"backgroundImage", Value(image(220, 30))},
                                 {"foregroundImage", Value(image(230, 30))},
                                 {"fillOffsetX", 7},
                                 {"fillOffsetY", -2},
                                 {"fillReferencePoint", qv::kTopLeftReferencePoint},
                                 {"fillAnchorX", 1},
                                 {"mask", "mask.png"},
                                 {"maskProperties", Value(Table::of({{"maskX", 12}}))},
                                 {"initialValue", 50}});
    LoadingBarPtr b = QVLoadingBar::new_(params);
    // Children count from 1 and a later child lies above an earlier one, so the fills are drawn
    // between background and foreground.
    EXPECT_EQ(b->child(1), b->background);
    EXPECT_EQ(b->child(2), b->fillGroup);
    EXPECT_EQ(b->child(3), b->foreground);
    // No position was given, so these are the defaults: centred across the screen, at its top
    // edge.
    EXPECT_DOUBLE_EQ(b->x(), qv::QVStyle::loadedMetrics().centerX);
    EXPECT_DOUBLE_EQ(b->y(), qv::QVStyle::loadedMetrics().screenTop);
    // The offset moves the inner group, while the mask is set on the outer fillGroup.
    EXPECT_DOUBLE_EQ(b->fillImagesGroup->x(), 7);
    EXPECT_DOUBLE_EQ(b->fillImagesGroup->y(), -2);
    EXPECT_DOUBLE_EQ(first(*b).anchorX(), 0) << "the reference point wins over the anchors";
    EXPECT_DOUBLE_EQ(first(*b).anchorY(), 0);
    EXPECT_DOUBLE_EQ(first(*b).x(), -100) << "the initial value is shown at once";
    auto mask = std::dynamic_pointer_cast<engine::ImageMask>(b->fillGroup->mask());
    ASSERT_TRUE(mask);
    EXPECT_DOUBLE_EQ(mask->maskX, 12);
    EXPECT_DOUBLE_EQ(mask->maskScaleX, 1);
    // The caller's record gained the defaults.
    EXPECT_EQ(params->get("maxValue"), Value(100));
    // Defaults are filled into the nested record too, where the caller gave only maskX.
    EXPECT_EQ(params->get("maskProperties").asTable()->get("maskScaleY"), Value(1));
    EXPECT_EQ(params->get("animation"), Value(qv::kLoadingBarAnimationMove));
}

TEST_F(QVLoadingBarTest, MissingFillsStop) {
    int before = runtime.stage().numChildren();
    EXPECT_THROW(QVLoadingBar::new_(Table::make()), qv::AssertionError);
    // An entry without an image is refused like a missing list, and neither failure may leave a
    // child on the stage.
    EXPECT_THROW(QVLoadingBar::new_(Table::of({{"fillImages", Value(Table::list({Value(Table::make())}))}})),
                 qv::AssertionError);
    EXPECT_EQ(runtime.stage().numChildren(), before);
}

} // namespace
