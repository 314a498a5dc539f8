// The slice minigame played headless: which strokes cut (near the dots, long enough, straight
// enough, close enough to the guide), the focus given back after a rejected or cancelled stroke,
// strokes during a pause and after the time-up, grading by the time alone; and the cutting of a
// picture into pieces that together still show the whole of it.

#include "game/Screens/ContentMinigames/ContentMinigameSlice/ContentMinigameSlice.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Utils/Utils.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using engine::Point;
using engine::Value;
using game::ContentMinigameSlice;
namespace rd = game::RecipesData;

// Builds slice steps, plays them up to the first guide and draws strokes at positions taken from
// the guide's own dots, so the tests need not know where the game places it. Reported points
// gather in `ended`, which a test playing several graded games clears itself.
class ContentMinigameSliceTest : public gametest::RecipeRunFixture {
protected:
    // The size is the distance between the two dots: with 100 the end dot lies 100 units to the
    // right of the start dot.
    static rd::SliceGuide horizontal(double size) {
        rd::SliceGuide guide;
        guide.orientation = "horizontal";
        guide.size = size;
        return guide;
    }

    /// A step of one apple with these guides.
    static rd::MinigameStepPtr sliceStep(std::vector<rd::SliceGuide> guides, double failDiff = 20,
                                         double lineMinWidth = 30, rd::TimeLimits limits = {20, 10, 6},
                                         int apples = 1) {
        rd::SliceStep slice;
        slice.timeLimits = limits;
        // `failDiff` is the largest deviation from the guide that still cuts: with 20, a stroke 20
        // off is taken and one 20.5 off is refused.
        slice.resultsForCutDifference = rd::ResultThresholds{5, failDiff};
        // In degrees between stroke and guide, the limit itself included.
        slice.sliceAngleLimit = 15;
        slice.lineMinWidth = lineMinWidth;
        std::vector<rd::SliceItem> items;
        // The apples share the same list of guides, so two apples with two guides need four cuts
        // to finish the step.
        for (int i = 0; i < apples; ++i) {
            rd::SliceItem apple;
            apple.ingredientType = "draw_apple";
            apple.slices = guides;
            items.push_back(apple);
        }
        slice.steps = items;
        return std::make_shared<rd::MinigameStep>("Slice", slice);
    }

    // Sets the end callback before the push and returns without waiting. Tests that look at the
    // slide in, or at a step that has no guide to wait for, start from here.
    std::shared_ptr<ContentMinigameSlice> push(const rd::MinigameStepPtr& step) {
        step->minigameEndCallback = [this](double points) { ended.push_back(points); };
        auto content = stack->pushContentAndStart(Value(ContentMinigameSlice::modulePath()), {Value(step)});
        return std::dynamic_pointer_cast<ContentMinigameSlice>(content);
    }

    /// Pushes the step and waits until its first guide takes strokes.
    std::shared_ptr<ContentMinigameSlice> playing(const rd::MinigameStepPtr& step) {
        // A guide that fails to come is reported but does not end the test, so callers still
        // assert the returned pointer.
        auto game = push(step);
        EXPECT_TRUE(game);
        if (game) {
            EXPECT_TRUE(waitForGuide(*game));
        }
        return game;
    }

    bool waitForGuide(ContentMinigameSlice& game, double maxMs = 3000) {
        // Both conditions are needed: after the time-up the last guide is still set while strokes
        // are no longer taken.
        return waitUntil([&] { return game.strokesEnabled && game.guideLine; }, maxMs);
    }

    // Gives the dot's position on the screen. There must be a guide at this moment, so call it
    // after `waitForGuide`.
    static Point startDot(ContentMinigameSlice& game) { return game.guideLine->getPoint(game.guideLine->startPoint); }
    static Point endDot(ContentMinigameSlice& game) { return game.guideLine->getPoint(game.guideLine->endPoint); }

    /// A stroke from `from` to `to` over 200 ms; gives whether the guide was cut.
    bool stroke(ContentMinigameSlice& game, Point from, Point to) {
        // Remembers the guide from before the drag, so a guide that was cleared and one already
        // replaced by the next both count as cut.
        auto guide = game.guideLine;
        driver->drag(from.x, from.y, to.x, to.y, 200);
        return game.guideLine != guide;
    }

    /// A stroke along the whole guide.
    bool cut(ContentMinigameSlice& game) { return stroke(game, startDot(game), endDot(game)); }
};

TEST_F(ContentMinigameSliceTest, AStrokeCutsOnlyFromNearTheStartDotToNearTheEndDotLongStraightAndCloseEnough) {
    // 15.5 degrees is just over the step's limit of 15.
    const double tan15 = std::tan(15 * std::numbers::pi / 180), tan15half = std::tan(15.5 * std::numbers::pi / 180);
    struct Case {
        const char* what;
        double size, lineMinWidth, failDiff;
        Point begin;   ///< from the start dot
        Point release; ///< from the start dot
        bool cuts;
    };
    // The numbers let one rule decide at a time. The length cases use a guide of 40, because a
    // release after 30 units is then 10 from the end dot and not 70. The angle cases allow a
    // deviation of 30: at 96 across, 15 degrees is 25.7 down and 15.5 degrees is 26.6, both within
    // that and within 30 of the end dot. The deviation cases slant by less than 12 degrees.
    const Case cases[] = {
        {"dot to dot", 100, 30, 20, {0, 0}, {100, 0}, true},
        {"released 29.9 past the end dot", 100, 30, 20, {0, 0}, {129.9, 0}, true},
        {"released exactly 30 past the end dot", 100, 30, 20, {0, 0}, {130, 0}, false},
        {"begun 29 from the start dot (the stroke starts on the dot)", 100, 30, 20, {29, 0}, {100, 0}, true},
        {"begun exactly 30 from the start dot", 100, 30, 20, {30, 0}, {100, 0}, false},
        {"begun on the end dot, towards the start", 100, 30, 20, {100, 0}, {0, 0}, false},
        {"exactly lineMinWidth long", 40, 30, 20, {0, 0}, {30, 0}, false},
        {"just over lineMinWidth", 40, 30, 20, {0, 0}, {30.5, 0}, true},
        {"off by exactly the angle limit", 100, 30, 30, {0, 0}, {96, 96 * tan15}, true},
        {"off by more than the angle limit", 100, 30, 30, {0, 0}, {96, 96 * tan15half}, false},
        {"a deviation of exactly failDiff", 100, 30, 20, {0, 0}, {100, 20}, true},
        {"a deviation above failDiff", 100, 30, 20, {0, 0}, {100, 20.5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second guide keeps a successful cut from being the last one, so the game does not go
        // on to its grade here.
        auto game = playing(sliceStep({horizontal(c.size), horizontal(c.size)}, c.failDiff, c.lineMinWidth));
        ASSERT_TRUE(game && game->guideLine);
        const Point s = startDot(*game);
        // Both offsets are taken from the start dot, so {100, 0} is the end dot of a guide of 100
        // and {0, 0} starts on the dot itself.
        EXPECT_EQ(stroke(*game, {s.x + c.begin.x, s.y + c.begin.y}, {s.x + c.release.x, s.y + c.release.y}), c.cuts);
        EXPECT_FALSE(game->line) << "no stroke stays on screen";
        if (!c.cuts) {
            // The guide stays and takes a good stroke.
            ASSERT_TRUE(game->strokesEnabled);
            // A refused stroke must leave the game ready: the same guide is then cut from dot to
            // dot.
            EXPECT_TRUE(cut(*game));
        }
        stack->popAllContents();
        driver->wait(20);
    }
}

TEST_F(ContentMinigameSliceTest, ARejectedOrCancelledStrokeGivesTheFocusBackSoThePauseButtonPauses) {
    auto game = playing(sliceStep({horizontal(100)}));
    ASSERT_TRUE(game);
    auto& runtime = driver->runtime();
    // The first stroke below is released 60 units left of the end dot and 60 below it, about 85
    // away, where less than 30 is needed.
    const Point s = startDot(*game);
    // Released away from the end dot: rejected, and the focus is back.
    driver->drag(s.x, s.y, s.x + 40, s.y + 60, 200);
    EXPECT_FALSE(runtime.focusOf(0));
    // Cancelled: erased unjudged, and the focus is back.
    driver->touch("began", s.x, s.y, 0);
    // The finger reaches the end dot, so a release here would have cut. That gives the check on
    // the surviving guide its meaning.
    driver->touch("moved", s.x + 100, s.y, 0);
    EXPECT_TRUE(game->line);
    EXPECT_EQ(runtime.focusOf(0), game->touchArea);
    driver->touch("cancelled", s.x + 100, s.y, 0);
    EXPECT_FALSE(game->line);
    EXPECT_FALSE(runtime.focusOf(0));
    EXPECT_TRUE(game->guideLine) << "a cancelled stroke is not judged";

    // While the slicing area holds the finger's focus, touches go to it and not to the button. The
    // tap can pause the game because both strokes above let go of the focus.
    ASSERT_TRUE(driver->tapText("pauseButton"));
    EXPECT_EQ(game->gameObjectState(), Value("kStatePaused"));
}

TEST_F(ContentMinigameSliceTest, AStrokeDuringThePauseIsNotJudgedAndTheGuideWaitsForTheResume) {
    auto game = playing(sliceStep({horizontal(100)}));
    ASSERT_TRUE(game);
    const Point s = startDot(*game), e = endDot(*game);
    driver->touch("began", s.x, s.y, 0);
    // Half way along the guide, so the pause arrives with a stroke under way.
    driver->touch("moved", s.x + 50, s.y, 0);
    post("kPauseMinigameGameObjects");
    EXPECT_FALSE(game->line) << "the stroke in progress is erased";
    EXPECT_FALSE(driver->runtime().focusOf(0));
    // First the old finger finishes its way to the end dot, then a complete new stroke follows.
    // Neither may cut while the game is paused.
    driver->touch("moved", e.x, e.y, 0);
    driver->touch("ended", e.x, e.y, 0);
    driver->drag(s.x, s.y, e.x, e.y, 200);
    EXPECT_TRUE(game->guideLine);
    EXPECT_FALSE(game->line);
    post("kResumeMinigameGameObjects");
    // The same guide must still be there and take an ordinary stroke after the resume.
    EXPECT_TRUE(cut(*game));
}

TEST_F(ContentMinigameSliceTest, AStrokeAfterTheTimeUpIsNotJudgedAndTheEndComesOnce) {
    // The short limits let the countdown run out within the wait below.
    auto game = playing(sliceStep({horizontal(100)}, 20, 30, {2, 1, 0.6}));
    ASSERT_TRUE(game);
    // Read before the time-up, so the stroke drawn afterwards is one that would have cut during
    // play.
    const Point s = startDot(*game), e = endDot(*game);
    ASSERT_TRUE(waitUntil([&] { return game->graded; }, 3000));
    EXPECT_FALSE(game->strokesEnabled);
    driver->drag(s.x, s.y, e.x, e.y, 200);
    EXPECT_TRUE(game->guideLine) << "not cut";
    EXPECT_TRUE(driver->expect("Fail"));
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    // Another second, in which a second end callback would show up as an extra entry in `ended`.
    driver->wait(1000);
    // A time-up reports -1, the points of a failed step.
    EXPECT_EQ(ended, (std::vector<double>{-1}));
}

TEST_F(ContentMinigameSliceTest, AStepWithoutIngredientsGradesPerfectAtOnce) {
    // Built by hand with `steps` left unset, which `sliceStep` cannot do. With nothing to cut the
    // game must reach its grade by itself.
    rd::SliceStep slice;
    slice.timeLimits = rd::TimeLimits{20, 10, 6};
    slice.resultsForCutDifference = rd::ResultThresholds{5, 20};
    slice.sliceAngleLimit = 15;
    // `playing` would wait for a guide that never comes, so the step is pushed directly.
    auto game = push(std::make_shared<rd::MinigameStep>("Slice", slice));
    ASSERT_TRUE(game);
    ASSERT_TRUE(waitUntil([&] { return game->graded; }, 1000));
    driver->wait(250);
    EXPECT_TRUE(driver->expect("Perfect"));
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    EXPECT_EQ(ended, (std::vector<double>{1}));
}

TEST_F(ContentMinigameSliceTest, ThePointsComeFromTheTimeLeftAloneNotFromHowCloseTheStrokesWere) {
    // The same timings with strokes on the guide and strokes 20 units off it.
    std::vector<double> points;
    // 20 is exactly the deviation still accepted, and over a guide of 100 it slants the stroke by
    // about 11 degrees, under the limit of 15. Both runs therefore cut at the first attempt and
    // spend the same time.
    for (double off : {0.0, 20.0}) {
        SCOPED_TRACE(off);
        ended.clear();
        auto game = playing(sliceStep({horizontal(100), horizontal(100)}, 20, 30, {6, 3, 1.8}));
        ASSERT_TRUE(game);
        // Uses up a second of the short countdown so that the points fall below the full score.
        driver->wait(1000);
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(waitForGuide(*game));
            const Point s = startDot(*game), e = endDot(*game);
            // The stroke starts on the dot and ends `off` units below the end dot, so its distance
            // from the guide grows along the way.
            ASSERT_TRUE(stroke(*game, s, {e.x, e.y + off}));
        }
        ASSERT_TRUE(waitUntil([&] { return game->graded; }, 3000));
        // Worked out from the time left on the game after the grade, through the same rule the
        // game's points pass through.
        const double expected = game::Minigames::applyResultRule(game->step.get(), game->getResultsParamsForTime(game->gameTime));
        // Keeps the final comparison meaningful: two runs that both ended on full points or on
        // none would agree whatever the strokes had done.
        EXPECT_GT(expected, 0);
        EXPECT_LT(expected, 0.9);
        ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
        EXPECT_NEAR(ended[0], expected, 1e-9);
        points.push_back(ended[0]);
        stack->popAllContents();
        driver->wait(20);
    }
    ASSERT_EQ(points.size(), 2u);
    // The runs differ in the strokes' accuracy alone, so a difference here would mean that
    // accuracy had entered the points.
    EXPECT_NEAR(points[0], points[1], 1e-9);
}

TEST_F(ContentMinigameSliceTest, TheIngredientsSlideInAndOutAndTheFirstGuideAloneShowsTheHint) {
    auto game = playing(sliceStep({horizontal(100), horizontal(100)}, 20, 30, {20, 10, 6}, 2));
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->handTutorialContent) << "the first guide shows the hint";
    EXPECT_EQ(game->ingredient->x(), 0) << "at home while it is cut";
    // Kept because the game moves on to the next apple while the checks below still follow the
    // first one and its hint.
    auto firstApple = game->ingredient;
    auto hint = game->handTutorialContent;
    ASSERT_TRUE(cut(*game));
    ASSERT_TRUE(waitForGuide(*game));
    EXPECT_EQ(game->handTutorialContent, hint) << "later guides show no hint of their own";
    // An object without a parent is no longer on display.
    EXPECT_FALSE(hint->parent()) << "the first touch removed the hint and still cut";
    ASSERT_TRUE(cut(*game));
    // Long enough for the apple to be on its way out, short enough that it has not been replaced.
    driver->wait(300);
    EXPECT_GT(firstApple->x(), 0) << "leaving to the right";
    ASSERT_TRUE(waitForGuide(*game));
    // `waitForGuide` returns once the second apple is in place, and by then the first must be
    // gone.
    EXPECT_NE(game->ingredient, firstApple);
    EXPECT_FALSE(firstApple->parent()) << "removed once it has left";
    // The second apple's two guides; the last of these cuts completes the step.
    ASSERT_TRUE(cut(*game));
    ASSERT_TRUE(waitForGuide(*game));
    ASSERT_TRUE(cut(*game));
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 4000));
    EXPECT_EQ(ended, (std::vector<double>{1}));
}

TEST_F(ContentMinigameSliceTest, APauseDuringTheSlideHoldsItAndTheCountdown) {
    auto game = push(sliceStep({horizontal(100)}));
    ASSERT_TRUE(game);
    // Ingredients come in from the left, from a negative x to 0. Waiting for -200 catches the
    // apple in the middle of its slide, which is why the step is pushed without waiting for a
    // guide.
    ASSERT_TRUE(waitUntil([&] { return game->ingredient && game->ingredient->x() > -200; }, 2000));
    post("kPauseMinigameGameObjects");
    // Both values are read after the pause has been posted, so they are the ones that must hold
    // still.
    const double x = game->ingredient->x();
    const double left = game->gameTime.value_or(0);
    driver->wait(1000);
    // Exact equality: not even a single frame of movement may slip through.
    EXPECT_EQ(game->ingredient->x(), x);
    EXPECT_EQ(game->gameTime.value_or(0), left);
    post("kResumeMinigameGameObjects");
    ASSERT_TRUE(waitForGuide(*game));
    EXPECT_EQ(game->ingredient->x(), 0);
    // The paused second would use up the whole allowance of 1, so this holds only if the countdown
    // stood still and the rest of the slide took less than a second.
    EXPECT_GT(game->gameTime.value_or(0), left - 1) << "the paused second does not count";
}

// ---- cutting ---------------------------------------------------------------------------------

class SliceCuttingTest : public gametest::RecipeRunFixture {
protected:
    // Puts an uncut apple on the stage with its centre at (240, 220) and starts it by hand, as no
    // minigame runs it here. The picture of 174 by 179 then covers x from 153 to 327 and y from
    // 130.5 to 309.5, the edges the cutting tests use.
    std::shared_ptr<game::Slice::Ingredient> apple() {
        auto a = game::Slice::Ingredient::new_("draw_apple", 240, 220);
        driver->runtime().stage().insert(a);
        a->gameObject_start();
        return a;
    }
};

TEST_F(SliceCuttingTest, TwoVerticalAndTwoHorizontalFullCutsLeaveNinePiecesShowingTheWholePicture) {
    auto a = apple();
    EXPECT_EQ(a->imageWidth, 174);
    EXPECT_EQ(a->imageHeight, 179);
    const rd::SliceOffsets none;
    // The cuts run well past the picture on both sides. They leave columns of 47, 80 and 47 and
    // rows of 59.5, 60 and 59.5, while the count of pieces goes 2, 3, 6, 9.
    a->checkSlice({200, 100}, {200, 340}, none, "vertical");
    a->checkSlice({280, 100}, {280, 340}, none, "vertical");
    a->checkSlice({100, 190}, {380, 190}, none, "horizontal");
    a->checkSlice({100, 250}, {380, 250}, none, "horizontal");
    ASSERT_EQ(a->polygons.size(), 9u);
    double area = 0;
    for (const auto& piece : a->polygons) {
        // Starts empty and grows to take in the corners. The pieces are rectangles, so the box has
        // the area of the piece.
        engine::Bounds box;
        for (const Point& v : piece.vertexes) box.include(v);
        area += box.width() * box.height();
        EXPECT_GE(box.xMin, 153);
        EXPECT_LE(box.xMax, 327);
        EXPECT_GE(box.yMin, 130.5);
        EXPECT_LE(box.yMax, 309.5);
        // The corner order top-left, top-right, bottom-right, bottom-left.
        EXPECT_EQ(piece.vertexes[0].x, box.xMin);
        EXPECT_EQ(piece.vertexes[0].y, box.yMin);
        EXPECT_EQ(piece.vertexes[2].x, box.xMax);
        EXPECT_EQ(piece.vertexes[2].y, box.yMax);
        // Each piece's fill puts the whole picture, at its own size, on the ingredient's centre.
        auto* fill = dynamic_cast<const engine::ImageFill*>(piece.polygon->fill().custom.get());
        ASSERT_TRUE(fill);
        // For the top left piece the box is 47 wide with its centre at x 176.5. The horizontal
        // scale is 174 / 47 and the offset (176.5 - 240) / 174, about -0.365; taking 0.365
        // pictures of 174 back off gives 240 again.
        const Point c = box.center();
        // The texture offset is in pictures: the picture's centre lies that many of its own
        // sizes before the box's centre.
        EXPECT_NEAR(c.x - fill->x * fill->scaleX * box.width(), 240, 1e-9);
        EXPECT_NEAR(c.y - fill->y * fill->scaleY * box.height(), 220, 1e-9);
        EXPECT_NEAR(fill->scaleX * box.width(), 174, 1e-9);
        EXPECT_NEAR(fill->scaleY * box.height(), 179, 1e-9);
        // The pieces belong to the ingredient, so they move with it.
        EXPECT_EQ(piece.polygon->parent().get(), a.get());
    }
    // A piece lost or a gap between pieces would leave the sum short of the full 31146.
    EXPECT_DOUBLE_EQ(area, 174 * 179);
}

TEST_F(SliceCuttingTest, AGuideMustReachAcrossAPieceEndsIncludedAndItsPiecesMoveAcrossTheCut) {
    const rd::SliceOffsets none;
    {
        SCOPED_TRACE("ends exactly on the picture's edges: a crossing at the corners counts");
        auto a = apple();
        // The ends are the left and right edges themselves, x 153 and 327.
        a->checkSlice({153, 220}, {327, 220}, none, "horizontal");
        EXPECT_EQ(a->polygons.size(), 2u);
    }
    {
        SCOPED_TRACE("one unit short of the right edge, or outside the picture: nothing is cut");
        auto a = apple();
        a->checkSlice({153, 220}, {326, 220}, none, "horizontal");
        a->checkSlice({100, 400}, {380, 400}, none, "horizontal");
        // This line crosses the whole picture as a vertical cut would; it cuts nothing because of
        // its orientation.
        a->checkSlice({240, 100}, {240, 340}, none, "diagonal");
        // The one remaining piece is the uncut picture.
        EXPECT_EQ(a->polygons.size(), 1u);
    }
    {
        SCOPED_TRACE("primaryYOffset -20: the upper piece rises 20 in 200 ms, its x where its parent was");
        auto a = apple();
        rd::SliceOffsets up;
        up.primaryYOffset = -20;
        a->checkSlice({100, 220}, {380, 220}, up, "horizontal");
        ASSERT_EQ(a->polygons.size(), 2u);
        // The upper part of a horizontal cut comes first in the list and the lower part second.
        auto upper = a->polygons[0].polygon;
        // The upper piece runs from 130.5 to 220, so its centre starts at 175.25 and ends at
        // 155.25.
        const double homeY = (130.5 + 220) / 2;
        // Checked before any frame has passed: the cut leaves the piece at home and the offset is
        // applied over time.
        EXPECT_EQ(upper->y(), homeY);
        EXPECT_EQ(upper->x(), 240);
        driver->wait(250);
        EXPECT_EQ(upper->y(), homeY - 20);
        EXPECT_EQ(upper->x(), 240);
        EXPECT_EQ(a->polygons[1].polygon->y(), (220 + 309.5) / 2) << "the lower piece stays";
        // The displacement is stored with the piece as well as shown, since later cuts have to
        // know where the piece would lie without it.
        EXPECT_EQ(a->polygons[0].yOffset, -20);
    }
    {
        SCOPED_TRACE("an offset of minus the screen's height with hidePrimary: off the top, then hidden");
        auto a = apple();
        rd::SliceOffsets away;
        away.primaryYOffset = -qv::screenHeight();
        away.hidePrimary = true;
        a->checkSlice({100, 220}, {380, 220}, away, "horizontal");
        auto upper = a->polygons[0].polygon;
        // Hiding waits for the end of the movement, so the piece is seen leaving.
        EXPECT_TRUE(upper->isVisible());
        driver->wait(250);
        EXPECT_LT(upper->contentBounds().yMax, qv::screenTop());
        EXPECT_FALSE(upper->isVisible());
        // A hidden piece stays and a later cut through its undisplaced place splits it, its parts
        // keeping its displacement.
        a->checkSlice({240, 100}, {240, 340}, none, "vertical");
        // The cut splits the hidden upper piece and the lower one alike, 2 into 4. The parts of
        // the upper piece take its place at the front of the list, so the first two carry its
        // offset.
        ASSERT_EQ(a->polygons.size(), 4u);
        EXPECT_EQ(a->polygons[0].yOffset, -qv::screenHeight());
        EXPECT_EQ(a->polygons[1].yOffset, -qv::screenHeight());
    }
}

TEST_F(SliceCuttingTest, StrokeAndGuideAnglesIgnoreDirectionAndAStrokeNeedsMoreThanItsMinimum) {
    using game::Slice::slopeAngle;
    EXPECT_EQ(slopeAngle({0, 0}, {0, 10}), 90);
    EXPECT_EQ(slopeAngle({0, 10}, {0, 0}), 90);
    EXPECT_EQ(slopeAngle({0, 0}, {10, 0}), 0);
    EXPECT_DOUBLE_EQ(slopeAngle({0, 0}, {-10, -10}), slopeAngle({0, 0}, {10, 10}));
    // Slants up and down read the same too, so the angle tells how steep a line is but not which
    // way it leans.
    EXPECT_DOUBLE_EQ(slopeAngle({0, 0}, {10, -10}), 45);

    // Without a minimum of its own the line uses the default.
    auto line = game::Slice::Line::new_({10, 10}, std::nullopt);
    line->update({30, 10});
    EXPECT_FALSE(line->validLine()) << "exactly the default minimum of 20";
    line->update({30.5, 10});
    EXPECT_TRUE(line->validLine());
    // Straight down by 30 with the horizontal part taken as 0.02 gives about 89.96 degrees, hence
    // the loose comparison.
    line->update({10, 40});
    const double upright = line->rotation();
    EXPECT_NEAR(upright, 90, 0.05) << "dx 0 counts as 0.02";
    line->update({10, 10});
    EXPECT_EQ(line->rotation(), upright) << "a stroke whose end equals its start keeps its last rotation";
    line->update({-10, 10});
    // The rotation keeps the stroke's direction, so leftwards is 180 here, while `slopeAngle`
    // would call the same stroke 0.
    EXPECT_EQ(line->rotation(), 180);

    rd::SliceGuide vertical;
    vertical.orientation = "vertical";
    vertical.size = 120;
    auto guide = game::Slice::GuideLine::new_(vertical);
    // The position is the middle of the guide, so a size of 120 puts the dots 60 above and 60
    // below y 160.
    guide->setPosition(240, 160);
    driver->runtime().stage().insert(guide);
    EXPECT_EQ(guide->getPoint(guide->startPoint).y, 100) << "a vertical guide starts at the top";
    EXPECT_EQ(guide->getPoint(guide->endPoint).y, 220);
    EXPECT_EQ(guide->getPoint(guide->endPoint).x, 240);
    EXPECT_EQ(guide->calculateAngle(), 90);
}

} // namespace
