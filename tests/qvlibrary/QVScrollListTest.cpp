/*
 * Drives a scrolling list through a simulated runtime: touches are injected, frames are stepped,
 * and positions and events are read back. One helper supplies the item callback and records
 * creation order, focus events and touch phases, a second builds a list around the screen centre,
 * and a third plays a whole gesture. In focus mode a released list settles with an item centred;
 * with disableFocus it coasts freely and its borders limit it. The tests go from loading through
 * focus, touches and inertia to insertion, removal and sections.
 */
#include "qvlibrary/QVScrollList.hpp"

#include "AssertionText.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"
#include "tests/support/TempDir.hpp"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::ScrollListPtr;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using qvtest::assertionOf;

/// A landscape screen, 480 x 320 content units, at 60 frames a second.
engine::RuntimeOptions landscape() {
    engine::RuntimeOptions o;
    o.contentWidth = 480;
    o.contentHeight = 320;
    // Pixels and content units are the same size, so nothing is scaled or letterboxed: the screen
    // centre is (240, 160), and one unit of finger movement is one unit of list movement.
    o.pixelWidth = 480;
    o.pixelHeight = 320;
    return o;
}

class QVScrollListTest : public ::testing::Test {
protected:
    QVScrollListTest() : runtime(landscape()) {}

    void SetUp() override {
        // Sends the engine's file access to a temporary folder, which is where the mask test
        // writes its image.
        engine::files::configure({dir.path().string(), (dir.path() / "data").string()});
        // The list helper reads the screen centre from the published dimensions, so they have to
        // be loaded before a list is made.
        qv::QVScreenDimensions::load(runtime);
    }
    void TearDown() override { qv::QVScreenDimensions::unload(); }

    /// An item callback making w x h rectangles; it records the order items are made in, and every
    /// item logs its "focus" events ("3:got") and the phases of the touch events it receives.
    Value itemsOf(double w, double h) {
        return Value([this, w, h](const Args& a) -> Args {
            const int index = int(a.at(0).asNumber());
            // An index that comes without a section counts as belonging to section 1.
            const int section = a.size() > 1 ? int(a[1].numberOr(1)) : 1;
            auto item = engine::newRect(nullptr, 0, 0, w, h);
            made.push_back(index);
            // Items of section 1 are called "3", those of later sections "2.3", so names stay
            // unique within a sectioned list. The made vector, in contrast, records the bare
            // index.
            const std::string name =
                section == 1 ? std::to_string(index) : std::to_string(section) + "." + std::to_string(index);
            item->setName(name);
            item->addEventListener("focus", Value([this, name](const Args& e) -> Args {
                                       focusEvents.push_back(name + ":" +
                                                             e[0].asTable()->get("phase").asString());
                                       return {};
                                   }));
            item->addEventListener("touch", Value([this, name](const Args& e) -> Args {
                                       touches[name].push_back(e[0].asTable()->get("phase").asString());
                                       return {};
                                   }));
            // This map holds a strong reference to each item. A later list replaces entries of the
            // same name, and a test about freeing items has to clear the map first.
            byName[name] = item;
            return {Value(item)};
        });
    }

    /// A list of `count` items w x h centred on the screen; `extra` adds or replaces parameters.
    ScrollListPtr makeList(bool horizontal, int count, double w, double h,
                           std::initializer_list<std::pair<Value, Value>> extra = {}) {
        TablePtr params = Table::of({{"numItems", count},
                                     {"itemCallback", itemsOf(w, h)},
                                     {"centerX", qv::centerX()},
                                     {"centerY", qv::centerY()}});
        // Applied after the defaults, so an extra such as centerX replaces the one set above.
        for (const auto& [k, v] : extra)
            params->set(k, v);
        return horizontal ? qv::QVScrollList::newHorizontalScrollList(params)
                          : qv::QVScrollList::newVerticalScrollList(params);
    }

    /// A touch from one point to another: down, one move, then up `ms` later.
    Value swipe(double x0, double y0, double x1, double y1, double ms, const char* end = "ended") {
        runtime.injectTouch("began", x0, y0);
        // With 0 ms the clock does not move between down and up, which gives a release without a
        // finite speed.
        if (ms > 0) runtime.advance(ms);
        runtime.injectTouch("moved", x1, y1);
        // The answer to the release tells the caller whether the list took the gesture as a drag.
        return runtime.injectTouch(end, x1, y1);
    }

    // Throws std::out_of_range for an item that has not been made, which can happen with a lazy
    // list.
    DisplayObjectPtr item(const std::string& name) { return byName.at(name); }
    /// Where an item's centre lies on the screen.
    engine::Point onScreen(const std::string& name) { return item(name)->contentBounds().center(); }

    testsupport::TempDir dir;
    engine::Runtime runtime;
    std::vector<int> made;
    std::vector<std::string> focusEvents;
    std::map<std::string, std::vector<std::string>> touches;
    std::map<std::string, DisplayObjectPtr> byName;
};

// ---- construction and lazy loading -----------------------------------------------------------

TEST_F(QVScrollListTest, LazyListMakesTheFocusedItemAndWhatFollowsFirstThenFillsInFront) {
    ScrollListPtr list = makeList(true, 4, 200, 100, {{"xOffset", 50}, {"initialFocus", 3}});
    auto items = list->itemsGroup();

    EXPECT_THAT(made, ElementsAre(3, 4, 2, 1));
    // Items loaded in front were put before item 3 without moving items 3 and 4.
    EXPECT_DOUBLE_EQ(item("3")->x(), 150);
    // Items are 200 wide with 50 between them, so their centres lie 250 apart. Item 3 was loaded
    // first and stands at 50 + 100 = 150; from there 150 + 250 = 400, 150 - 250 = -100 and -100 -
    // 250 = -350.
    EXPECT_DOUBLE_EQ(item("4")->x(), 400);
    EXPECT_DOUBLE_EQ(item("2")->x(), -100);
    EXPECT_DOUBLE_EQ(item("1")->x(), -350);
    EXPECT_EQ(list->getItems(), (std::vector<DisplayObjectPtr>{item("1"), item("2"), item("3"), item("4")}));
    EXPECT_EQ(items->indexOfItem(item("2").get()), 2);
    EXPECT_EQ(items->lowestItemLoaded, 1);
    EXPECT_EQ(items->numItemsLoaded, 4);
    // All four items were loaded during construction, so nothing is left to load on demand and the
    // flag has gone off.
    EXPECT_FALSE(items->lazy);
    // Item 3 is centred and is the only item told it has the focus.
    EXPECT_DOUBLE_EQ(onScreen("3").x, 240);
    EXPECT_THAT(focusEvents, ElementsAre("3:got"));
    EXPECT_EQ(list->getFocusedItem(), item("3"));
    // The overlay covers every item and is the items group's last child.
    EXPECT_EQ(items->child(items->numChildren()), items->touchOverlay());
    EXPECT_EQ(items->touchOverlay()->contentBounds(), items->contentBounds());
}

TEST_F(QVScrollListTest, LazyListLoadsOnlyNearTheVisibleAreaAndTheRestOnDemand) {
    ScrollListPtr list = makeList(true, 20, 100, 100, {{"initialFocus", 10}});
    auto items = list->itemsGroup();
    // Half a screen plus 100 units beyond each edge, not the whole list.
    EXPECT_LT(items->numLoadedItems(), 20);
    EXPECT_TRUE(items->lazy);
    EXPECT_THAT(focusEvents, ElementsAre("10:got"));
    EXPECT_DOUBLE_EQ(onScreen("10").x, 240);

    // A far index loads what lies between, and the item ends centred.
    list->focusOnItem(20);
    EXPECT_EQ(list->getFocusedItem(), item("20"));
    EXPECT_DOUBLE_EQ(onScreen("20").x, 240);
    list->focusOnItem(1);
    EXPECT_EQ(list->getFocusedItem(), item("1"));
    EXPECT_DOUBLE_EQ(onScreen("1").x, 240);
    // Focusing 20 and then 1 has forced everything between them to load, so the list is complete
    // and no longer lazy.
    EXPECT_EQ(items->numLoadedItems(), 20);
    EXPECT_FALSE(items->lazy);
    // Items in front were loaded after later ones, yet the order of positions has to match the
    // item numbers.
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(items->indexOfItem(items->itemAt(i).get()), i) << "position " << i;
}

TEST_F(QVScrollListTest, VerticalLazyListKeepsTheClosestItemRightAfterLoadingInFront) {
    ScrollListPtr list = makeList(false, 12, 100, 100, {{"initialFocus", 8}});
    auto items = list->itemsGroup();
    EXPECT_EQ(made.front(), 8);
    EXPECT_GT(items->lowestItemLoaded, 1); // loading in front stopped 100 units past the top
    EXPECT_LT(items->lowestItemLoaded, 8);
    // Compares the item and not its position, because the lowest items are not loaded yet and a
    // position need not equal the item's own number.
    EXPECT_EQ(items->itemAt(items->getClosestItem()), item("8"));
    EXPECT_DOUBLE_EQ(onScreen("8").y, 160);
    list->focusOnItem(2);
    EXPECT_EQ(items->itemAt(items->getClosestItem()), item("2"));
}

TEST_F(QVScrollListTest, MissingRequiredParametersStop) {
    for (const char* key : {"numItems", "itemCallback", "centerX", "centerY"}) {
        TablePtr params = Table::of(
            {{"numItems", 3}, {"itemCallback", itemsOf(50, 50)}, {"centerX", 240}, {"centerY", 160}});
        // Takes one of the four keys out of an otherwise complete record, so the error can be
        // traced to that key.
        params->remove(key);
        EXPECT_EQ(assertionOf([&] { qv::QVScrollList::newHorizontalScrollList(params); }),
                  "Error: missing input arguments!")
            << key;
    }
}

TEST_F(QVScrollListTest, PositionalFormWritesIntoTheParameterRecord) {
    TablePtr params = Table::of({{"centerX", 240}, {"centerY", 160}, {"disableLazy", true}});
    // The count, the callback and the final true, which stands for disableFocus, are written into
    // the caller's record together with the orientation and the defaults. A caller that uses the
    // record again will find them there.
    ScrollListPtr list = qv::QVScrollList::newVerticalScrollList(3, itemsOf(50, 40), Value(), params, true);
    EXPECT_EQ(params->get("numItems"), Value(3));
    EXPECT_EQ(params->get("disableFocus"), Value(true));
    EXPECT_EQ(params->get("orientation").asTable()->get("y"), Value(1));
    EXPECT_EQ(params->get("initialFocus"), Value(1)); // defaults completed in place
    EXPECT_TRUE(list->itemsGroup()->disableFocus);
    EXPECT_EQ(list->getItems().size(), 3u);
    // No offset is given, so the 40 high items touch: the first is centred at 20 and the second at
    // 40 + 20 = 60.
    EXPECT_DOUBLE_EQ(item("2")->y(), 60);
    EXPECT_DOUBLE_EQ(item("2")->x(), 0);
    EXPECT_THAT(
        assertionOf([&] { qv::QVScrollList::newHorizontalScrollList(3, itemsOf(5, 5), Value(), nullptr); }),
        HasSubstr("QVScrollList"));
}

TEST_F(QVScrollListTest, ItemCallbackThatGivesNoDisplayObjectStopsWithAClearError) {
    TablePtr params = Table::of({{"numItems", 2},
                                 {"itemCallback", Value([](const Args&) -> Args { return {}; })},
                                 {"centerX", 240},
                                 {"centerY", 160}});
    // Items are made while the list is being built, so the error comes out of the factory call
    // itself.
    EXPECT_THAT(assertionOf([&] { qv::QVScrollList::newHorizontalScrollList(params); }),
                HasSubstr("ERROR : QVScrollList : itemCallback"));
}

TEST_F(QVScrollListTest, EmptyListAndInitialFocusBeyondTheEnd) {
    ScrollListPtr empty = makeList(true, 0, 100, 100);
    EXPECT_TRUE(empty->getItems().empty());
    EXPECT_EQ(empty->getFocusedItem(), nullptr);
    // Positions start at 1, so 0 means that there was no item to lock on.
    EXPECT_EQ(empty->itemsGroup()->lockOnClosestItem(), 0);

    ScrollListPtr list = makeList(true, 3, 100, 100, {{"initialFocus", 9}});
    // An initial focus of 9 in a list of three is brought down to the last item instead of
    // stopping.
    EXPECT_EQ(list->getFocusedItem(), item("3"));
}

TEST_F(QVScrollListTest, MaskIsPlacedOnTheCentrePoint) {
    graphicstest::writeSolidPng(dir.file("mask.png"), 64, 32, 0xFFFFFFFF);
    ScrollListPtr list = makeList(true, 3, 100, 100, {{"scrollMaskFile", "mask.png"}, {"centerX", 200}});
    ASSERT_NE(list->mask(), nullptr);
    // The mask follows the list's own centre point, here moved to 200, and not the screen centre
    // at 240.
    EXPECT_EQ(list->get("maskX"), Value(200));
    EXPECT_EQ(list->get("maskY"), Value(160));
    ScrollListPtr plain = makeList(true, 3, 100, 100);
    EXPECT_EQ(plain->mask(), nullptr);
}

// ---- focus -------------------------------------------------------------------------------------

TEST_F(QVScrollListTest, AnimatedFocusTellsBothItemsAtOnceAndSlidesFor100Ms) {
    ScrollListPtr list = makeList(true, 4, 200, 100, {{"xOffset", 50}, {"initialFocus", 3}});
    auto items = list->itemsGroup();
    // Drops the "3:got" that construction logged, so the expectations below see the change of
    // focus alone.
    focusEvents.clear();
    const double start = items->x();

    list->focusOnItem(4, true);
    EXPECT_THAT(focusEvents, ElementsAre("3:lost", "4:got"));
    EXPECT_EQ(items->lastFocus(), item("3"));
    // Both items have been told already, but the group has not moved yet: the slide happens in the
    // frames that follow. Neighbours lie 250 apart, so it will end at start - 250.
    EXPECT_DOUBLE_EQ(items->x(), start);
    runtime.advance(50);
    EXPECT_GT(items->x(), start - 250);
    EXPECT_LT(items->x(), start);
    // 50 + 60 = 110 ms is past the 100 ms of the slide, so the group stands exactly on its target.
    runtime.advance(60);
    EXPECT_DOUBLE_EQ(items->x(), start - 250);
    EXPECT_DOUBLE_EQ(onScreen("4").x, 240);

    list->focusOnItem(4);
    // Item 4 already has the focus, so asking for it again sends no further events.
    EXPECT_THAT(focusEvents, ElementsAre("3:lost", "4:got"));

    // A number is a time in milliseconds.
    list->focusOnItem(2, 300);
    // After 200 of 300 ms the slide is still under way; 200 + 120 = 320 ms is past its end.
    runtime.advance(200);
    EXPECT_NE(onScreen("2").x, 240);
    runtime.advance(120);
    EXPECT_DOUBLE_EQ(onScreen("2").x, 240);
}

TEST_F(QVScrollListTest, ListAndItemsAreFreedOnceRemovedAfterAFinishedFocusSlide) {
    ScrollListPtr list = makeList(true, 4, 200, 100, {{"xOffset", 50}, {"initialFocus", 3}});
    list->focusOnItem(4, true);
    // Lets the 100 ms slide run out first, since the test is about what a finished slide leaves
    // behind.
    runtime.advance(110);
    std::weak_ptr<qv::ScrollListItems> items = list->itemsGroup();
    std::weak_ptr<engine::DisplayObject> four = item("4");

    list->removeSelf();
    list.reset();
    // The map is the fixture's own strong reference to the items. Once it is empty, a weak pointer
    // that has not expired would mean that something else still holds on to them.
    byName.clear();
    EXPECT_TRUE(items.expired());
    EXPECT_TRUE(four.expired());
}

TEST_F(QVScrollListTest, NumbersOutsideTheListStop) {
    ScrollListPtr list = makeList(true, 4, 200, 100, {{"xOffset", 50}, {"initialFocus", 3}});
    for (int n : {0, 5, -1})
        EXPECT_EQ(assertionOf([&] { list->focusOnItem(n); }), " Index out of bounds") << n;
    // Removing an item leaves the counted range as it was; a number past the remaining items
    // still stops instead of reaching the header group or the overlay.
    list->removeItemFromList(1);
    EXPECT_EQ(assertionOf([&] { list->focusOnItem(4); }), " Index out of bounds");
    EXPECT_EQ(assertionOf([&] { list->focusOnItem(engine::newRect(nullptr, 0, 0, 5, 5)); }),
              "ERROR : QVScrollList : focusOnItem - the object to focus is not a loaded item of the list");
}

TEST_F(QVScrollListTest, FreeModeFocusStaysBetweenTheBorders) {
    ScrollListPtr list =
        makeList(false, 6, 100, 60,
                 {{"disableLazy", true}, {"disableFocus", true}, {"topBorder", 90}, {"bottomBorder", 270}});
    auto items = list->itemsGroup();
    const double height = items->contentHeight();
    // The content has to be taller than the 270 - 90 = 180 units between the borders, otherwise
    // the range checked below would be empty.
    ASSERT_GT(height, 180);
    for (int n : {1, 3, 6}) {
        list->focusOnItem(n);
        // The top edge may not come down past 90 and the bottom edge may not go up past 270, so y
        // has to stay between 270 - height and 90.
        EXPECT_LE(items->y(), 90) << n;
        EXPECT_GE(items->y(), 270 - height) << n;
        EXPECT_EQ(list->getFocusedItem(), item(std::to_string(n)));
    }
    // Six items of 60 make 360 units and item 6 is centred at 330. Centring it on 160 would need y
    // = -170, but the bottom border holds the group at 270 - 360 = -90.
    list->focusOnItem(6);
    EXPECT_DOUBLE_EQ(items->y(), 270 - height);
}

TEST_F(QVScrollListTest, ClosestItemPrefersTheLaterOfTwoEqualDistances) {
    ScrollListPtr list = makeList(true, 3, 100, 100, {{"disableLazy", true}});
    auto items = list->itemsGroup();
    struct Case {
        double groupX;
        int closest;
    };
    // Items stand at 50, 150 and 250 in the items group; the centre point is at 240.
    for (const Case& c :
         {Case{140, 2}, Case{190, 1}, Case{141, 1}, Case{90, 2}, Case{40, 3}, Case{-500, 3}}) {
        // At 140 items 1 and 2 stand at 190 and 290, both 50 from the centre point, and the later
        // one wins. At 141 the distances are 49 and 51, so item 1 is the closest.
        items->setX(c.groupX);
        EXPECT_EQ(items->getClosestItem(), c.closest) << c.groupX;
    }
}

// ---- touches -----------------------------------------------------------------------------------

TEST_F(QVScrollListTest, ShortTouchIsATapAndLongerOneADrag) {
    struct Case {
        double move;
        bool drag;
    };
    // The limit is 10 units: a movement of exactly 10 is still a tap, while 11 in either direction
    // is a drag.
    for (const Case& c : {Case{8, false}, Case{10, false}, Case{11, true}, Case{-11, true}}) {
        SCOPED_TRACE(c.move);
        focusEvents.clear();
        touches.clear();
        byName.clear();
        ScrollListPtr list = makeList(true, 4, 200, 100, {{"xOffset", 50}, {"initialFocus", 3}});
        auto items = list->itemsGroup();
        const double start = items->x();
        focusEvents.clear();

        runtime.injectTouch("began", 240, 160);
        Value answer = runtime.injectTouch("moved", 240 + c.move, 160);
        // The list claims the touch for a drag and lets it pass for a tap, so the answer tells the
        // two apart.
        EXPECT_EQ(answer.truthy(), c.drag);
        if (c.drag) {
            EXPECT_DOUBLE_EQ(items->x(), start + c.move);
            // The focus is given up as soon as the drag begins, so no item has it while the finger
            // is moving the list.
            EXPECT_THAT(focusEvents, ElementsAre("3:lost"));
            EXPECT_EQ(list->getFocusedItem(), nullptr);
        } else {
            EXPECT_DOUBLE_EQ(items->x(), start);
            EXPECT_TRUE(focusEvents.empty());
        }
        Value released = runtime.injectTouch("ended", 240 + c.move, 160);
        EXPECT_EQ(released.truthy(), c.drag);
        if (!c.drag) {
            // The item under the finger gets the release itself (its "began" came from the engine).
            EXPECT_THAT(touches["3"], ElementsAre("began", "ended"));
            // A tap on the focused item leaves the group exactly where it was.
            EXPECT_DOUBLE_EQ(items->x(), start);
        }
        // Takes the list off the display, so the touches of the next case meet that case's list
        // alone.
        list->removeSelf();
    }
}

TEST_F(QVScrollListTest, TapOutsideEveryItemReachesNoItem) {
    ScrollListPtr list = makeList(true, 2, 100, 100, {{"xOffset", 50}, {"disableLazy", true}});
    // Between the two items: inside the overlay, on no item.
    const double gapX = (item("1")->contentBounds().xMax + item("2")->contentBounds().xMin) / 2;
    // The gap is 50 wide, so its middle is 25 units from either item. Moving 3 units keeps the
    // touch in the gap and under the drag limit, which makes it a tap on nothing.
    swipe(gapX, 160, gapX + 3, 160, 0);
    EXPECT_TRUE(touches["1"].empty());
    EXPECT_TRUE(touches["2"].empty());
    (void)list;
}

TEST_F(QVScrollListTest, VerticalListIgnoresHorizontalMovement) {
    ScrollListPtr list = makeList(false, 4, 100, 100, {{"initialFocus", 2}});
    auto items = list->itemsGroup();
    const engine::Point start{items->x(), items->y()};
    focusEvents.clear();
    runtime.injectTouch("began", 240, 160);
    // 50 units would be well past the drag limit, but movement counts only along the list's own
    // axis. The 2 units downwards that follow are too few, so the gesture ends as a tap on item 2.
    EXPECT_FALSE(runtime.injectTouch("moved", 290, 160).truthy());
    EXPECT_FALSE(runtime.injectTouch("moved", 190, 162).truthy());
    EXPECT_FALSE(runtime.injectTouch("ended", 190, 162).truthy());
    EXPECT_DOUBLE_EQ(items->x(), start.x);
    EXPECT_DOUBLE_EQ(items->y(), start.y);
    EXPECT_TRUE(focusEvents.empty());
    EXPECT_EQ(touches["2"].back(), "ended");
}

TEST_F(QVScrollListTest, FocusModeReleaseSettlesOnAnItem) {
    struct Case {
        const char* name;
        bool horizontal;
        int initialFocus;
        double move; // along the axis; negative: left or up
        double ms;
        const char* focused;
    };
    // Centres lie 100 apart. A drag of 40 leaves item 3 the closest, 40 against 60 units away, so
    // time decides: released after 200 ms the list goes one item on, after 600 ms it returns. A
    // drag of 70 makes item 4 the closest, 30 against 70, and a quick release then adds no further
    // step. At either end a flick outwards has no item to go to and stays.
    const Case cases[] = {
        {"quick flick left advances", true, 3, -40, 200, "4"},
        {"slow drag locks on the closest", true, 3, -40, 600, "3"},
        {"quick flick right goes back", true, 3, 40, 200, "2"},
        {"quick flick on the last item stays", true, 5, -40, 200, "5"},
        {"quick flick on the first item stays", true, 1, 40, 200, "1"},
        {"long drag past half an item settles on the next", true, 3, -70, 600, "4"},
        {"quick drag past half an item settles there, not beyond", true, 3, -70, 200, "4"},
        {"quick upward flick advances", false, 2, -40, 200, "3"},
        {"quick downward flick goes back", false, 2, 40, 200, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a name could lead to an item of the previous case's list.
        byName.clear();
        ScrollListPtr list = makeList(c.horizontal, 5, 100, 100, {{"initialFocus", c.initialFocus}});
        const double dx = c.horizontal ? c.move : 0, dy = c.horizontal ? 0 : c.move;
        EXPECT_TRUE(swipe(240, 160, 240 + dx, 160 + dy, c.ms).truthy());
        EXPECT_EQ(list->getFocusedItem(), item(c.focused));
        runtime.advance(120); // the 100 ms slide
        const engine::Point centre = onScreen(c.focused);
        EXPECT_DOUBLE_EQ(centre.x, 240);
        EXPECT_DOUBLE_EQ(centre.y, 160);
        // The list of this case must be gone before the next one is touched at the same place.
        list->removeSelf();
    }
}

TEST_F(QVScrollListTest, BordersRefuseADragThatWouldReachThem) {
    struct Case {
        double move;
        bool moves;
    };
    // The content's top edge lies 15 units above the top border's reach of a downward drag.
    for (const Case& c : {Case{20, false}, Case{15, false}, Case{12, true}, Case{-30, true}}) {
        SCOPED_TRACE(c.move);
        ScrollListPtr list = makeList(false, 6, 100, 60, {{"disableLazy", true}, {"disableFocus", true}});
        auto items = list->itemsGroup();
        // Puts the border 15 units below the content's present top edge. Moving down by 12 stays
        // short of it; 15 would touch it and 20 would pass it, and both are refused as a whole,
        // not shortened.
        items->border.top = items->contentBounds().yMin + 15;
        const double start = items->y();
        runtime.injectTouch("began", 240, 160);
        EXPECT_TRUE(runtime.injectTouch("moved", 240, 160 + c.move).truthy()); // a drag either way
        EXPECT_DOUBLE_EQ(items->y(), c.moves ? start + c.move : start);
        runtime.injectTouch("cancelled", 240, 160 + c.move);
        // Ends any coasting that the end of the touch may have started before the list is taken
        // away.
        items->stopMovementWithSpeed();
        list->removeSelf();
    }
}

TEST_F(QVScrollListTest, FreeModeReleaseStartsAnInertiaThatDecays) {
    ScrollListPtr list = makeList(true, 10, 100, 100, {{"disableLazy", true}, {"disableFocus", true}});
    auto items = list->itemsGroup();
    const double start = items->x();
    EXPECT_TRUE(swipe(400, 160, 200, 160, 250).truthy());
    EXPECT_DOUBLE_EQ(items->x(), start - 200);
    ASSERT_TRUE(items->isMovingWithFriction());
    // The starting speed is the distance over the time, times 20: -200 / 250 x 20 = -16 units a
    // frame.
    EXPECT_NEAR(items->inertiaSpeed()->first, -16, 1e-9);
    EXPECT_DOUBLE_EQ(items->inertiaSpeed()->second, 0);

    runtime.step();
    // A frame first moves the group by the current speed and then multiplies the speed by 0.9, so
    // 200 + 16 = 216 units are covered and -14.4 is left for the next frame.
    EXPECT_NEAR(items->x(), start - 216, 1e-9);
    EXPECT_NEAR(items->inertiaSpeed()->first, -14.4, 1e-9);
    for (int i = 2; i <= 42; ++i)
        runtime.step();
    // 42 steps of 16 x 0.9^k: about 158 units.
    EXPECT_NEAR((start - 200) - items->x(), 16 * (1 - std::pow(0.9, 42)) / 0.1, 1e-6);
    EXPECT_TRUE(items->isMovingWithFriction());
    // The speed is down to 16 x 0.9^42, about 0.19, after 42 steps and the list still coasts; the
    // 43rd step ends it.
    runtime.step();
    EXPECT_FALSE(items->isMovingWithFriction());
    const double rest = items->x();
    runtime.advance(100);
    EXPECT_DOUBLE_EQ(items->x(), rest);
}

TEST_F(QVScrollListTest, InertiaLandsExactlyOnTheBorder) {
    ScrollListPtr list =
        makeList(true, 10, 100, 100,
                 {{"disableLazy", true}, {"disableFocus", true}, {"leftBorder", 40}, {"rightBorder", 440}});
    auto items = list->itemsGroup();
    // At the start the content's left edge stands on the left border (the focus clamp).
    EXPECT_DOUBLE_EQ(items->contentBounds().xMin, 40);
    swipe(400, 160, 300, 160, 100); // a flick to the left at 20 units a frame
    ASSERT_TRUE(items->isMovingWithFriction());
    runtime.advance(2000);
    EXPECT_FALSE(items->isMovingWithFriction());
    // The content is 1000 wide, so its right edge starts at 1040. The drag takes 100 and a coast
    // from 20 units a frame can add at most 20 / 0.1 = 200, which leaves the edge at 740 or more,
    // well short of the border.
    EXPECT_GT(items->contentBounds().xMax, 440);

    swipe(100, 160, 400, 160, 50); // a hard flick to the right: held by the left border
    runtime.advance(2000);
    EXPECT_NEAR(items->contentBounds().xMin, 40, 1e-9);
    // A direct move is held by the borders as well: however large the shift to the left, the right
    // edge stops at 440.
    list->moveGroup(-100000, 0);
    EXPECT_NEAR(items->contentBounds().xMax, 440, 1e-9);
}

TEST_F(QVScrollListTest, InertiaOfContentBetweenItsBordersEndsAtOnce) {
    ScrollListPtr list = makeList(true, 3, 50, 50, {{"disableLazy", true}, {"disableFocus", true}});
    auto items = list->itemsGroup();
    // The three items are 150 wide together and lie wholly between these two borders, so neither
    // border has an edge of the content to hold.
    items->border.left = -1000;
    items->border.right = 2000;
    const double start = items->x();
    swipe(250, 160, 310, 160, 100);
    ASSERT_TRUE(items->isMovingWithFriction());
    runtime.step();
    EXPECT_FALSE(items->isMovingWithFriction());
    // The group is back at, or never left, its starting place: neither the 60 units of the drag
    // nor the inertia leaves a shift behind.
    EXPECT_DOUBLE_EQ(items->x(), start);
}

TEST_F(QVScrollListTest, TouchDownStopsTheInertiaAndAnInstantReleaseStartsNone) {
    ScrollListPtr list = makeList(true, 10, 100, 100, {{"disableLazy", true}, {"disableFocus", true}});
    auto items = list->itemsGroup();
    swipe(400, 160, 200, 160, 250);
    runtime.advance(50);
    ASSERT_TRUE(items->isMovingWithFriction());
    // Remembers where the coast had got to; the held finger must keep the list at this very place.
    const double held = items->x();
    runtime.injectTouch("began", 240, 160);
    EXPECT_FALSE(items->isMovingWithFriction());
    runtime.advance(100);
    EXPECT_DOUBLE_EQ(items->x(), held);
    // Ends the held touch, so that the next gesture starts from a clean state.
    runtime.injectTouch("cancelled", 240, 160);

    swipe(400, 160, 200, 160, 0); // no time between down and up: no finite speed
    EXPECT_FALSE(items->isMovingWithFriction());
}

TEST_F(QVScrollListTest, InertiaEndsWhenTheListLeavesTheDisplay) {
    ScrollListPtr list = makeList(true, 10, 100, 100, {{"disableLazy", true}, {"disableFocus", true}});
    auto items = list->itemsGroup();
    swipe(400, 160, 200, 160, 250);
    ASSERT_TRUE(items->isMovingWithFriction());
    list->removeSelf();
    // The local pointer keeps the items group alive after the list has been removed, and the next
    // frame has to find that it is off the display and end the coast.
    runtime.step();
    EXPECT_FALSE(items->isMovingWithFriction());
}

// ---- insertion and removal ---------------------------------------------------------------------

TEST_F(QVScrollListTest, AnimatedRemovalShrinksTheItemThenSlidesTheRestBackAndLocksOnce) {
    ScrollListPtr list =
        makeList(true, 4, 100, 100, {{"disableLazy", true}, {"xOffset", 10}, {"initialFocus", 2}});
    auto items = list->itemsGroup();
    DisplayObjectPtr removed = item("2"), third = item("3"), fourth = item("4");
    // Items are 100 wide with an offset of 10, so closing the gap means a shift of 110 for
    // everything after it.
    const double x3 = third->x(), x4 = fourth->x();
    const double overlayWidth = items->touchOverlay()->width();
    focusEvents.clear();

    list->removeItemFromList(2, true); // index 2, section 1, animated
    EXPECT_EQ(list->getFocusedItem(), nullptr);
    // At 120 ms the item is still shrinking, at 260 ms it is gone and the others are on their way,
    // and at 520 ms they have arrived.
    runtime.advance(120);
    EXPECT_GT(removed->xScale(), 0);
    EXPECT_LT(removed->xScale(), 1);
    EXPECT_TRUE(removed->isOnDisplay());
    runtime.advance(140);
    EXPECT_FALSE(removed->isOnDisplay());
    EXPECT_EQ(items->indexOfItem(third.get()), 2);
    EXPECT_EQ(items->indexOfItem(fourth.get()), 3);
    EXPECT_DOUBLE_EQ(items->touchOverlay()->width(), overlayWidth - 110);
    // The recorded positions already hold the final places while the items are still sliding, so
    // they run ahead of what x() gives.
    EXPECT_THAT(items->itemsXPositions, ElementsAre(item("1")->x(), x3 - 110, x4 - 110));
    EXPECT_LT(third->x(), x3);
    EXPECT_GT(third->x(), x3 - 110);
    EXPECT_TRUE(focusEvents.empty());
    runtime.advance(260);
    EXPECT_DOUBLE_EQ(third->x(), x3 - 110);
    EXPECT_DOUBLE_EQ(fourth->x(), x4 - 110);
    // The focused item was removed, so it got no "lost"; the closest one got the focus once.
    EXPECT_THAT(focusEvents, ElementsAre("3:got"));
    // Waits past the end of the slides: two items moved, but the list may lock on the closest item
    // one time only.
    runtime.advance(200);
    EXPECT_THAT(focusEvents, ElementsAre("3:got"));
    EXPECT_DOUBLE_EQ(onScreen("3").x, 240);
}

TEST_F(QVScrollListTest, RemovingTheLastItemStillLocksOnTheClosest) {
    ScrollListPtr list = makeList(true, 4, 100, 100, {{"disableLazy", true}, {"initialFocus", 4}});
    focusEvents.clear();
    list->removeItemFromList(4, true);
    // No item follows the removed one, so nothing has to slide back. The focus must still go to
    // the closest item once the shrinking is over.
    runtime.advance(270);
    EXPECT_THAT(focusEvents, ElementsAre("3:got"));
    EXPECT_EQ(list->getItems().size(), 3u);
}

TEST_F(QVScrollListTest, RemovalWithoutAnimationAndOfAnUnknownIndex) {
    ScrollListPtr list = makeList(true, 4, 100, 100, {{"disableLazy", true}, {"initialFocus", 1}});
    auto items = list->itemsGroup();
    const double x3 = item("3")->x();
    focusEvents.clear();
    list->removeItemFromList(2);
    EXPECT_FALSE(item("2")->isOnDisplay());
    // Without an offset the items touch, so the shift is the bare width of 100. It happens within
    // the call, with no frame needed.
    EXPECT_DOUBLE_EQ(item("3")->x(), x3 - 100);
    EXPECT_EQ(list->getFocusedItem(), item("1"));
    EXPECT_TRUE(focusEvents.empty());
    // The list has neither an index 7 nor a section 2, so this call and the next change nothing
    // and three items remain.
    list->removeItemFromList(7);
    list->removeItemFromList(1, 2);
    EXPECT_EQ(items->numLoadedItems(), 3);

    // A caller's animation decides when the removal completes.
    std::function<void()> finish;
    // Index 3 now means item 4, because the removal above moved the later items down by one.
    list->removeItemFromList(3, true, [&](const DisplayObjectPtr& it, std::function<void()> done) {
        EXPECT_EQ(it, item("4"));
        finish = std::move(done);
    });
    // A full second passes and the item stays, because a removal with a caller's animation
    // completes when the done function is called and not after a set time.
    runtime.advance(1000);
    EXPECT_TRUE(item("4")->isOnDisplay());
    ASSERT_TRUE(finish);
    finish();
    EXPECT_FALSE(item("4")->isOnDisplay());
}

TEST_F(QVScrollListTest, InsertedItemTakesThePlaceOfTheItemWithItsIndex) {
    ScrollListPtr list = makeList(true, 3, 100, 100, {{"disableLazy", true}, {"xOffset", 10}});
    auto items = list->itemsGroup();
    const double x2 = item("2")->x(), x3 = item("3")->x();
    DisplayObjectPtr old2 = item("2"), old3 = item("3");
    auto added = engine::newRect(nullptr, 0, 0, 100, 100);
    focusEvents.clear();

    list->addItemToList(2, added, true);
    // The new item stands at once where item 2 was; items 2 and 3 then slide on by 100 + 10 = 110.
    EXPECT_DOUBLE_EQ(added->x(), x2);
    EXPECT_EQ(list->getFocusedItem(), added); // focus mode focuses it at once
    // The added rectangle did not come from the fixture's callback and has no listener that logs,
    // so its own "got" does not appear here.
    EXPECT_THAT(focusEvents, ElementsAre("1:lost"));
    runtime.advance(120);
    EXPECT_GT(old2->x(), x2);
    EXPECT_LT(old2->x(), x2 + 110);
    runtime.advance(150);
    EXPECT_DOUBLE_EQ(old2->x(), x2 + 110);
    EXPECT_DOUBLE_EQ(old3->x(), x3 + 110);
    EXPECT_EQ(items->indexOfItem(added.get()), 2);
    EXPECT_EQ(items->indexOfItem(old2.get()), 3);
    EXPECT_EQ(items->indexOfItem(old3.get()), 4);
    EXPECT_EQ(list->getItems(), (std::vector<DisplayObjectPtr>{item("1"), added, old2, old3}));
    std::vector<double> xs, ys;
    for (const auto& it : list->getItems()) {
        xs.push_back(it->x());
        ys.push_back(it->y());
    }
    // Once the slides are over, the recorded positions and the real ones must agree for all four
    // items.
    EXPECT_EQ(items->itemsXPositions, xs);
    EXPECT_EQ(items->itemsYPositions, ys);
    // The touch overlay has to grow with the list, or touches on the item that was pushed outwards
    // would miss it.
    EXPECT_DOUBLE_EQ(items->touchOverlay()->contentBounds().xMax, old3->contentBounds().xMax);

    // The list now holds four items: the fourth can be focused by its number.
    list->focusOnItem(4);
    EXPECT_EQ(list->getFocusedItem(), old3);
}

TEST_F(QVScrollListTest, ItemAddedAtTheEndStandsAfterTheLastOne) {
    ScrollListPtr list =
        makeList(false, 2, 100, 40, {{"disableLazy", true}, {"yOffset", 5}, {"disableFocus", true}});
    auto added = engine::newRect(nullptr, 0, 0, 100, 60);
    list->addItemToList(3, added);
    // The distance between the centres is half of the last item, half of the new one and the
    // offset: 20 + 30 + 5.
    EXPECT_DOUBLE_EQ(added->y(), item("2")->y() + 20 + 30 + 5);
    EXPECT_DOUBLE_EQ(added->x(), 0);
    EXPECT_EQ(list->getFocusedItem(), item("1")); // free mode leaves the focus
    EXPECT_EQ(list->itemsGroup()->indexOfItem(added.get()), 3);
}

// ---- sections ----------------------------------------------------------------------------------

TEST_F(QVScrollListTest, SectionedListPlacesHeadersAndHandsThemTaps) {
    std::vector<std::string> headerTaps;
    std::vector<DisplayObjectPtr> headers;
    Value headerCallback([&](const Args& a) -> Args {
        auto header = engine::newRect(nullptr, 0, 0, 100, 50);
        const int section = int(a[0].asNumber());
        header->addEventListener("touch", Value([&headerTaps, section](const Args& e) -> Args {
                                     const std::string phase = e[0].asTable()->get("phase").asString();
                                     // The engine delivers "began" to the header itself; what
                                     // matters here is the release that the list hands on.
                                     if (phase != "began")
                                         headerTaps.push_back(std::to_string(section) + ":" + phase);
                                     return {};
                                 }));
        headers.push_back(header);
        return {Value(header)};
    });
    // Gives 3 for any section, so numItems = 2 now means two sections with three items each, six
    // items in all.
    Value sizeCallback([](const Args&) -> Args { return {Value(3)}; });
    ScrollListPtr list = makeList(false, 2, 100, 100,
                                  {{"disableLazy", true},
                                   {"sectionHeaderCallback", headerCallback},
                                   {"sectionSizeCallback", sizeCallback}});
    auto items = list->itemsGroup();
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(items->headers(), headers);
    // Headers are 50 high. Header 1 is centred at 25 and item 1 at 50 + 50 = 100; the section ends
    // at 50 + 300 = 350, so header 2 is centred at 375 and item 2.1 at 400 + 50 = 450.
    EXPECT_DOUBLE_EQ(headers[0]->y(), 25);
    EXPECT_DOUBLE_EQ(item("1")->y(), 100);
    EXPECT_DOUBLE_EQ(headers[1]->y(), 375);
    EXPECT_DOUBLE_EQ(item("2.1")->y(), 450);
    EXPECT_EQ(items->sectionOfItem(item("2.3").get()), 2);
    EXPECT_EQ(items->indexOfItem(item("2.3").get()), 3);
    // In a sectioned list this counts the sections and not the six items.
    EXPECT_EQ(items->targetNumItems, 2);

    const engine::Point h = headers[0]->contentBounds().center();
    // Moving 2 units stays under the drag limit, so the header receives a tap.
    swipe(h.x, h.y, h.x, h.y + 2, 0);
    EXPECT_THAT(headerTaps, ElementsAre("1:ended"));

    // Settling on a position past the section count needs no number check.
    items->setY(160 - item("2.2")->y());
    // Positions run on across sections without counting headers: item 2.2 comes after the three
    // items of section 1, so it is 3 + 2 = 5.
    EXPECT_EQ(items->lockOnClosestItem(), 5);
    EXPECT_EQ(list->getFocusedItem(), item("2.2"));

    // Removing an item of section 1 moves only the headers of later sections.
    const double header1 = headers[0]->y(), header2 = headers[1]->y();
    list->removeItemFromList(2, 1);
    EXPECT_DOUBLE_EQ(headers[0]->y(), header1);
    EXPECT_DOUBLE_EQ(headers[1]->y(), header2 - 100);
    // Indexes count within a section: item 3 moves down to 2 in section 1, while item 2.1 keeps
    // its 1.
    EXPECT_EQ(items->indexOfItem(item("3").get()), 2);
    EXPECT_EQ(items->indexOfItem(item("2.1").get()), 1);
}

TEST_F(QVScrollListTest, InsertingIntoASectionMovesOnlyTheHeadersOfLaterSections) {
    std::vector<DisplayObjectPtr> headers;
    Value headerCallback([&](const Args&) -> Args {
        auto header = engine::newRect(nullptr, 0, 0, 100, 50);
        headers.push_back(header);
        return {Value(header)};
    });
    Value sizeCallback([](const Args&) -> Args { return {Value(2)}; });
    ScrollListPtr list = makeList(false, 2, 100, 100,
                                  {{"disableLazy", true},
                                   {"disableFocus", true},
                                   {"sectionHeaderCallback", headerCallback},
                                   {"sectionSizeCallback", sizeCallback}});
    auto items = list->itemsGroup();
    ASSERT_EQ(headers.size(), 2u);
    // Edges are compared instead of centres, because headers are 50 high and items 100, and
    // neighbours here have to touch.
    auto top = [](const DisplayObjectPtr& o) { return o->contentBounds().yMin; };
    auto bottom = [](const DisplayObjectPtr& o) { return o->contentBounds().yMax; };
    const double header1 = top(headers[0]), header2 = top(headers[1]);

    // A new first item of section 2 takes the place of its first item, after its header.
    auto first = engine::newRect(nullptr, 0, 0, 100, 100);
    list->addItemToList(1, 2, first);
    EXPECT_DOUBLE_EQ(top(headers[0]), header1);
    EXPECT_DOUBLE_EQ(top(headers[1]), header2);
    EXPECT_DOUBLE_EQ(top(first), bottom(headers[1]));
    EXPECT_DOUBLE_EQ(top(item("2.1")), bottom(first));
    EXPECT_EQ(items->indexOfItem(item("2.1").get()), 2);
    EXPECT_EQ(items->indexOfItem(item("2").get()), 2); // section 1 keeps its numbers

    // A new last item of section 1 stands after that section's last item, before the header of
    // section 2, which moves on with everything that follows.
    auto last = engine::newRect(nullptr, 0, 0, 100, 100);
    // Section 1 holds two items, so index 3 is one past its end and appends to that section.
    list->addItemToList(3, 1, last);
    EXPECT_DOUBLE_EQ(top(headers[0]), header1);
    EXPECT_DOUBLE_EQ(top(last), bottom(item("2")));
    EXPECT_DOUBLE_EQ(top(headers[1]), bottom(last));
    EXPECT_DOUBLE_EQ(top(first), bottom(headers[1]));
    EXPECT_EQ(items->indexOfItem(last.get()), 3);
    EXPECT_EQ(items->sectionOfItem(last.get()), 1);
    std::vector<double> ys;
    for (const auto& it : list->getItems())
        ys.push_back(it->y());
    // The recorded positions have to match the real ones after both insertions, in display order
    // across the two sections.
    EXPECT_EQ(items->itemsYPositions, ys);
}

} // namespace
