/*
 * Drives a scroll view with injected touches and an advanced clock, then reads back the content
 * position, the drag state and the touch focus. Content positions run from 0 down to a negative
 * minimum, view size minus content size, and drags, direct setting and timed scrolls are held to
 * that range. A touch reaches the content's objects first and starts a drag when they let it
 * through or hand it over. Most tests share one layout, so a screen y is the content y plus 100
 * plus the scroll position.
 */
#include "engine/widget/ScrollView.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Texture.hpp"
#include "engine/files/Files.hpp"
#include "tests/support/TempDir.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::widget;

namespace {

class ScrollViewTest : public testing::Test {
protected:
    // A view 200 x 300 at 20, 100 over content 200 x 900.
    ScrollViewPtr makeView(TablePtr extra = nullptr) {
        auto options =
            Table::of({{"left", 20}, {"top", 100}, {"width", 200}, {"height", 300}, {"scrollHeight", 900}});
        // The extra entries are written after the defaults, so they can replace one of them as
        // well as add new ones.
        if (extra) {
            for (const auto& [k, v] : *extra)
                options->set(k, v);
        }
        return newScrollView(options);
    }

    // A rect in the content whose top-left corner is at x, y of the content, counting its touches.
    RectPtr addItem(ScrollView& view, double x, double y, double w, double h,
                    std::vector<std::string>* touches, bool takesTouches = true) {
        // The rect is placed by its centre, hence the half sizes added to the wanted corner.
        auto rect = std::make_shared<Rect>(w, h);
        rect->setPosition(x + w / 2, y + h / 2);
        // The listener's result decides who gets the touch: true keeps it for the item, false lets
        // it go on to the view. The vector is held by plain pointer and must stay alive while
        // touches are injected.
        rect->addEventListener("touch", Value([touches, takesTouches](const Args& args) {
                                   touches->push_back(args[0].asTable()->get("phase").asString());
                                   return Args{Value(takesTouches)};
                               }));
        view.insert(rect);
        return rect;
    }

    Runtime runtime;
};

TEST_F(ScrollViewTest, TheViewIsABoxAtLeftAndTopWhoseContentStartsAtItsCorner) {
    ScrollViewPtr view = makeView();
    Bounds box = view->contentBounds();
    EXPECT_DOUBLE_EQ(box.xMin, 20);
    EXPECT_DOUBLE_EQ(box.yMin, 100);
    EXPECT_DOUBLE_EQ(box.xMax, 220);
    EXPECT_DOUBLE_EQ(box.yMax, 400);
    std::vector<std::string> touches;
    RectPtr item = addItem(*view, 0, 0, 50, 50, &touches);
    // Inserting into the view puts the object in its content group, so it moves with the scroll
    // position and not as a direct child of the view.
    EXPECT_EQ(item->parent(), view->content());
    Bounds itemBox = item->contentBounds();
    EXPECT_DOUBLE_EQ(itemBox.xMin, 20);
    EXPECT_DOUBLE_EQ(itemBox.yMin, 100);
    EXPECT_EQ(view->getContentPosition(), (Point{0, 0}));
}

TEST_F(ScrollViewTest, ContentOutsideTheViewIsClippedAndNotHit) {
    ScrollViewPtr view = makeView();
    std::vector<std::string> inside, below;
    addItem(*view, 10, 10, 50, 50, &inside);
    addItem(*view, 10, 350, 50, 50, &below); // content y 350..400: below the 300-high box
    // Screen 40, 130 is content 20, 30, inside the first item's 10..60 on both axes.
    runtime.injectTouch("began", 40, 130);   // on the first item
    runtime.injectTouch("ended", 40, 130);
    runtime.injectTouch("began", 40, 470); // where the second item lies, outside the box
    runtime.injectTouch("ended", 40, 470);
    EXPECT_EQ(inside, (std::vector<std::string>{"began", "ended"}));
    EXPECT_TRUE(below.empty());
    EXPECT_FALSE(view->isDragging());

    // Scrolled up by 100, the second item comes inside the box and takes touches there.
    view->setContentPosition(0, -100);
    runtime.injectTouch("began", 40, 370);
    runtime.injectTouch("ended", 40, 370);
    EXPECT_EQ(below, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(ScrollViewTest, ADragMovesTheContentWithTheFingerAndHoldsTheFocus) {
    ScrollViewPtr view = makeView();
    std::vector<std::string> touches;
    RectPtr item = addItem(*view, 0, 0, 200, 250, &touches, false); // lets touches through
    EXPECT_TRUE(runtime.injectTouch("began", 100, 300).truthy());
    EXPECT_TRUE(view->isDragging());
    EXPECT_EQ(runtime.focusOf(0), view);
    runtime.injectTouch("moved", 100, 250);
    EXPECT_EQ(view->getContentPosition(), (Point{0, -50}));
    EXPECT_DOUBLE_EQ(item->contentBounds().yMin, 50);
    // Outside the box the focus keeps the drag going; across moves nothing (no scroll width).
    runtime.injectTouch("moved", 400, 20);
    EXPECT_EQ(view->getContentPosition(), (Point{0, -280}));
    // The closing phase carries a position too, and it is applied before the drag ends: 60 - 300 =
    // -240.
    runtime.injectTouch("ended", 400, 60);
    EXPECT_EQ(view->getContentPosition(), (Point{0, -240}));
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(runtime.focusOf(0), nullptr);
    EXPECT_EQ(touches, (std::vector<std::string>{"began"})); // the later phases went to the view

    // A new drag starts from where the last one left the content.
    runtime.injectTouch("began", 100, 300);
    runtime.injectTouch("moved", 100, 310);
    EXPECT_EQ(view->getContentPosition(), (Point{0, -230}));
    // A cancelled touch ends the drag like a finished one. The content stays where the finger last
    // was, -240 + 20 = -220, and does not jump back to the start.
    runtime.injectTouch("cancelled", 100, 320);
    EXPECT_EQ(view->getContentPosition(), (Point{0, -220}));
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, TheContentStopsAtItsEdges) {
    ScrollViewPtr view = makeView(Table::of({{"scrollWidth", 500}}));
    // The lower limits are view size minus scroll size: 200 - 500 = -300 across and 300 - 900 =
    // -600 down.
    EXPECT_DOUBLE_EQ(view->minContentX(), -300);
    EXPECT_DOUBLE_EQ(view->minContentY(), -600);
    struct Case {
        double dx, dy;
        Point expected;
    };
    const std::vector<Case> cases = {
        {-100, -100, {-100, -100}}, {50, 50, {0, 0}},           {-1000, -1000, {-300, -600}},
        {-300, -600, {-300, -600}}, {-299, -599, {-299, -599}}, {1000, -50, {0, -50}},
    };
    for (const Case& c : cases) {
        // Starts each case from the corner, since the position left by the one before would shift
        // the expected result.
        view->setContentPosition(0, 0);
        runtime.injectTouch("began", 100, 200);
        runtime.injectTouch("moved", 100 + c.dx, 200 + c.dy);
        EXPECT_EQ(view->getContentPosition(), c.expected) << c.dx << ", " << c.dy;
        runtime.injectTouch("ended", 100 + c.dx, 200 + c.dy);
    }
    // Going past an edge and back: the content follows the finger again from the same point.
    view->setContentPosition(0, 0);
    runtime.injectTouch("began", 100, 200);
    runtime.injectTouch("moved", 100, 260);
    EXPECT_EQ(view->getContentPosition(), (Point{0, 0}));
    // The position is worked out from the touch's start, not added up move by move: 180 - 200 =
    // -20. Adding the step of -80 to the held position would give -80 and lose contact with the
    // finger.
    runtime.injectTouch("moved", 100, 180);
    EXPECT_EQ(view->getContentPosition(), (Point{0, -20}));
    runtime.injectTouch("ended", 100, 180);

    // Content no taller than the view does not scroll; without scroll sizes the content's own
    // extent is the limit.
    ScrollViewPtr small = newScrollView(Table::of({{"width", 100}, {"height", 100}}));
    EXPECT_DOUBLE_EQ(small->minContentY(), 0);
    std::vector<std::string> touches;
    addItem(*small, 0, 0, 100, 250, &touches, false);
    EXPECT_DOUBLE_EQ(small->minContentY(), -150);
    EXPECT_DOUBLE_EQ(small->minContentX(), 0);
    small->setContentPosition(-50, -1000);
    EXPECT_EQ(small->getContentPosition(), (Point{0, -150}));
}

TEST_F(ScrollViewTest, AButtonInTheContentKeepsItsTouchAndAHandedOverMoveStartsTheDrag) {
    ScrollViewPtr view = makeView();
    std::vector<std::string> touches;
    RectPtr button = addItem(*view, 0, 0, 200, 100, &touches);
    runtime.injectTouch("began", 100, 150);
    runtime.injectTouch("moved", 100, 120);
    EXPECT_EQ(view->getContentPosition(), (Point{0, 0})); // the button took the touch
    EXPECT_FALSE(view->isDragging());
    runtime.injectTouch("ended", 100, 120);

    // A content object hands the touch over as a "moved" phase: the drag counts from the
    // touch's start point and the view takes the focus for that touch.
    runtime.injectTouch("began", 100, 150);
    // Built by hand as a content object would pass it on. The start point matters: 140 - 150 = -10
    // is the drag so far, and the id tells the view which touch to take the focus for.
    auto handed = makeEvent(
        "touch", {{"phase", "moved"}, {"x", 100}, {"y", 140}, {"xStart", 100}, {"yStart", 150}, {"id", 0}});
    EXPECT_TRUE(view->dispatchEvent(handed).truthy());
    EXPECT_TRUE(view->isDragging());
    EXPECT_EQ(view->getContentPosition(), (Point{0, -10}));
    EXPECT_EQ(runtime.focusOf(0), view);
    // Now goes straight to the view through the focus, which is why the item's list below ends
    // with "began" and has no second "moved".
    runtime.injectTouch("moved", 100, 100);
    EXPECT_EQ(view->getContentPosition(), (Point{0, -50}));
    runtime.injectTouch("ended", 100, 100);
    EXPECT_EQ(touches, (std::vector<std::string>{"began", "moved", "ended", "began"}));
}

TEST_F(ScrollViewTest, OneTouchDragsAtATime) {
    // The default touch id is not enough here: two fingers with ids 1 and 2 must be down at once.
    runtime.setMultitouchEnabled(true);
    ScrollViewPtr view = makeView();
    runtime.injectTouch("began", 100, 300, 1);
    runtime.injectTouch("began", 150, 300, 2);
    // The second finger moves 200 up but does not own the drag, so the content stays put. Its end
    // must not stop the first finger's drag either.
    runtime.injectTouch("moved", 150, 100, 2);
    EXPECT_EQ(view->getContentPosition(), (Point{0, 0}));
    runtime.injectTouch("moved", 100, 280, 1);
    EXPECT_EQ(view->getContentPosition(), (Point{0, -20}));
    runtime.injectTouch("ended", 150, 100, 2);
    EXPECT_TRUE(view->isDragging());
    runtime.injectTouch("ended", 100, 280, 1);
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, ScrollToPositionMovesOverTimeAndCallsBack) {
    ScrollViewPtr view = makeView();
    int completed = 0;
    // Captures the counter and the view by reference; both outlive the scrolls that call it. The
    // event names the view as its target.
    Value onComplete([&](const Args& args) {
        ++completed;
        EXPECT_EQ(args.at(0).asTable()->get("target"), Value(view));
        return Args{};
    });
    TransitionHandlePtr handle =
        view->scrollToPosition(Table::of({{"y", -400}, {"time", 400}, {"onComplete", onComplete}}));
    ASSERT_NE(handle, nullptr);
    runtime.advance(200);
    // Half the time has passed, yet the check asks just for somewhere between the ends, so it does
    // not depend on the easing curve.
    double midway = view->getContentPosition().y;
    EXPECT_LT(midway, 0);
    EXPECT_GT(midway, -400);
    EXPECT_EQ(completed, 0);
    // Brings the total to 450 ms, past the 400 asked for, so the scroll has landed exactly on its
    // goal and called back once.
    runtime.advance(250);
    EXPECT_EQ(view->getContentPosition(), (Point{0, -400}));
    EXPECT_EQ(completed, 1);

    // Without a time it moves at once, held within the limits.
    EXPECT_EQ(view->scrollToPosition(Table::of({{"y", -5000}, {"x", -10}, {"onComplete", onComplete}})),
              nullptr);
    EXPECT_EQ(view->getContentPosition(), (Point{0, -600}));
    EXPECT_EQ(completed, 2);

    // A touch ends a running scroll where it is.
    view->scrollToPosition(Table::of({{"y", 0}, {"time", 400}, {"onComplete", onComplete}}));
    runtime.advance(100);
    runtime.injectTouch("began", 100, 300);
    double stoppedAt = view->getContentPosition().y;
    // Runs well past the planned end: the stopped scroll must neither move the content again nor
    // report completion, so the count stays at 2.
    runtime.advance(500);
    EXPECT_DOUBLE_EQ(view->getContentPosition().y, stoppedAt);
    EXPECT_EQ(completed, 2);
    runtime.injectTouch("ended", 100, 300);
}

TEST_F(ScrollViewTest, OptionsGiveTheBackgroundAndWrongTypesFallBack) {
    // A height of the wrong type and a negative scroll width do not raise errors: the first takes
    // the default, the second becomes 0. A scroll height that is absent stays unset, which differs
    // from 0 because the content's extent then decides.
    ScrollViewOptions o = scrollViewOptions(Table::of({{"width", 120},
                                                       {"height", "tall"},
                                                       {"bgColor", Table::list({1, 0, 0})},
                                                       {"hideBackground", true},
                                                       {"scrollWidth", -5}}));
    EXPECT_EQ(o.width, 120);
    EXPECT_EQ(o.height, 480); // the runtime's content height
    EXPECT_EQ(o.backgroundColor, (Color{1, 0, 0, 1}));
    EXPECT_TRUE(o.hideBackground);
    EXPECT_EQ(o.scrollWidth, 0);
    EXPECT_FALSE(o.scrollHeight.has_value());

    // A hidden background still lets the view take drags on its empty area.
    ScrollViewPtr view = makeView(Table::of({{"hideBackground", true}, {"bgColor", Table::list({0, 0, 1})}}));
    // The background belongs to the view itself and not to the content, so it keeps the view's
    // size and place while the content scrolls.
    auto background = std::dynamic_pointer_cast<Rect>(view->child(1));
    ASSERT_NE(background, nullptr);
    EXPECT_FALSE(background->isVisible());
    EXPECT_EQ(background->fill().color, (Color{0, 0, 1, 1}));
    EXPECT_DOUBLE_EQ(background->width(), 200);
    EXPECT_DOUBLE_EQ(background->height(), 300);
    runtime.injectTouch("began", 100, 300);
    EXPECT_TRUE(view->isDragging());
    runtime.injectTouch("ended", 100, 300);
}

TEST_F(ScrollViewTest, AMaskFileMasksTheViewAndAMissingOneIsLeftOut) {
    testsupport::TempDir dir;
    files::configure({dir.path().string(), (dir.path() / "data").string()});
    // A texture cached under the same name by an earlier test would otherwise hide what is in this
    // test's folder.
    TextureCache::instance().clear();
    log::setConsoleEnabled(false);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 300, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    // With each byte at 255 the pixel is opaque white whatever the channel order.
    SDL_FillRect(s, nullptr, 0xffffffffu);
    ASSERT_EQ(IMG_SavePNG(s, dir.file("mask.png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);

    EXPECT_NE(makeView(Table::of({{"maskFile", "mask.png"}}))->mask(), nullptr);
    EXPECT_EQ(makeView(Table::of({{"maskFile", "absent.png"}}))->mask(), nullptr);
    EXPECT_EQ(makeView()->mask(), nullptr);
    log::setConsoleEnabled(true);
}

} // namespace
