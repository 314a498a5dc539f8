/*
 * Drives QVTableView lists on a simulated display: a test builds a list from a parameter table,
 * injects touches, steps frames and checks where the rows stand and what they show. Row n sits at
 * (n - 1) * rowSize inside the rows group, and scrolling moves that group while a small set of row
 * objects is refilled with other data. A drag moves the group at once, whereas inertia, settling
 * and scrollTo advance with the frames. The current list, the stepping state and the selection
 * flag belong to the class rather than to one list, so they are reset around each test.
 */
#include "qvlibrary/QVTableView.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVTableView;
using qv::RecyclingList;
using qv::RecyclingListPtr;
using qv::RecyclingListRow;
using qv::RecyclingListRowPtr;

// Supplies lists of known geometry, ways to touch their rows and a record of the taps. With the
// default top 20 and bottom 48 on a display 480 high, the view is 412 high and a row takes 60.
class QVTableViewTest : public qvdisplaytest::DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        // A list or selection flag left in the class by an earlier test would otherwise carry over
        // into this one.
        QVTableView::reset();
        qvdisplaytest::writePng(resource("row.png"), 320, 60, [](int, int) -> Uint32 { return 0x204080FF; });
        qvdisplaytest::writePng(resource("rowOver.png"), 320, 60,
                                [](int, int) -> Uint32 { return 0xFFA000FF; });
    }
    void TearDown() override {
        QVTableView::reset();
        DisplayFixture::TearDown();
    }

    // Items are plain strings counted from 1, so the text of a row can be checked against its id.
    // A count of 0 gives an empty table.
    static TablePtr names(int count) {
        TablePtr data = Table::make();
        for (int i = 1; i <= count; ++i)
            data->push("Row " + std::to_string(i));
        return data;
    }

    // A list of `count` named rows with both background images; taps are recorded by row id.
    TablePtr params(int count) {
        // A new table is built on each call because newList writes its defaults into the caller's
        // record; a shared one would carry values from one list to the next.
        return Table::of({{"data", names(count)},
                          {"default", "row.png"},
                          {"over", "rowOver.png"},
                          {"bgWidth", 320},
                          {"bgHeight", 60},
                          {"onRelease", Value([this](const Args& a) {
                               // A target that is not a row is recorded as -1, so it shows up as a
                               // wrong id instead of passing unnoticed. The returned "tapped" lets
                               // a test see that the answer travels back through the touch
                               // handler.
                               auto row = a[0].asTable()->get("target").asObjectOf<RecyclingListRow>();
                               taps.push_back(row ? row->id() : -1);
                               return Args{Value("tapped")};
                           })}});
    }

    RecyclingListPtr makeList(int count) { return QVTableView::newList(params(count)); }

    // At 60 frames per second one step is about 16.7 ms, so 9 frames stand for 150 ms and 60 for a
    // second.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime.step();
    }

    // The result is used directly as a touch position. It follows the row's content, text
    // included, so it has to be taken again after the list has moved.
    static engine::Point centreOf(const engine::DisplayObject& o) {
        engine::Bounds b = o.contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }

    // Keeps the order in which the list holds its rows, so a comparison with range() checks order
    // and gaps as well as membership.
    static std::vector<int> ids(const RecyclingList& list) {
        std::vector<int> out;
        for (const auto& row : list.rows())
            out.push_back(row->id());
        return out;
    }

    // Both ends are included, and a "to" below "from" gives an empty vector: range(1, 0) is what a
    // list without rows must match.
    static std::vector<int> range(int from, int to) {
        std::vector<int> out;
        for (int i = from; i <= to; ++i)
            out.push_back(i);
        return out;
    }

    // The cast yields null both for missing content and for content that is not text, so either
    // reads as an empty string.
    static std::string contentText(const RecyclingListRow& row) {
        auto text = std::dynamic_pointer_cast<engine::Text>(row.content());
        return text ? text->text() : "";
    }

    // Puts the rows group at y and lets the rows follow, as a drag there would.
    static void placeAt(RecyclingList& list, double y) {
        // Moving the group does not by itself give the rows new data; refill does. At y = -3000,
        // fifty rows lie above the start of the view, and the list then holds rows from 50 on, one
        // of them spare above the view.
        list.listItems()->setY(y);
        list.refill();
    }

    // A touch that begins and ends at the centre of a row without moving: it leaves the list
    // to its inertia with no speed.
    Value touchAndRelease(const RecyclingListRow& row) {
        engine::Point p = centreOf(row);
        runtime.injectTouch("began", p.x, p.y);
        return runtime.injectTouch("ended", p.x, p.y);
    }

    // The steps run from an enterFrame listener on the runtime, so its absence shows that a list
    // at rest costs nothing per frame.
    bool hasFrameListener() { return runtime.events().hasEventListener("enterFrame"); }

    // Row ids in the order of their taps, filled by the onRelease function from params().
    std::vector<int> taps;
};

TEST_F(QVTableViewTest, MakesOnlyTheRowsThatFillTheViewPlusTwo) {
    struct Case {
        int count;
        double top, bottom, rowSize;
        double viewSize;
        int numRender;
    };
    // The view is the display height less top and bottom: 480 - 20 - 48 = 412. The row count is
    // the smaller of the data count and the rounded-up quotient plus two, so 400 / 100 gives 4 + 2
    // = 6.
    const std::vector<Case> cases{
        {100, 20, 48, 60, 412, 9}, // ceil(412 / 60) + 2
        {5, 20, 48, 60, 412, 5},   // never more than the data rows
        {100, 0, 0, 60, 480, 10},  // 480 / 60 exactly
        {100, 40, 40, 100, 400, 6}, {0, 20, 48, 60, 412, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + ", rowSize " + std::to_string(c.rowSize));
        TablePtr p = params(c.count);
        p->set("top", c.top);
        p->set("bottom", c.bottom);
        p->set("rowSize", c.rowSize);
        RecyclingListPtr list = QVTableView::newList(p);
        EXPECT_DOUBLE_EQ(list->viewSize(), c.viewSize);
        EXPECT_EQ(list->numRender(), c.numRender);
        EXPECT_EQ(list->listItems()->numChildren(), c.numRender);
        EXPECT_EQ(ids(*list), range(1, c.numRender));
        for (const auto& row : list->rows())
            EXPECT_DOUBLE_EQ(row->y(), (row->id() - 1) * c.rowSize);
        // The list stands at y = top with the rows group as its only child.
        EXPECT_DOUBLE_EQ(list->y(), c.top);
        // Child indices start at 1, as the next check shows, while rows() is a vector counted from
        // 0.
        EXPECT_EQ(list->numChildren(), 1);
        EXPECT_EQ(list->child(1), list->listItems());
        EXPECT_EQ(list->itemCount(), c.count);
        list->removeSelf();
    }
}

TEST_F(QVTableViewTest, DataRowsAndTheCallersRecordAreFilledIn) {
    TablePtr p = params(3);
    RecyclingListPtr list = QVTableView::newList(p);
    // None of these keys was in the record from params(); newList put the defaults there, where
    // the caller can read them back.
    EXPECT_DOUBLE_EQ(p->get("top").asNumber(), 20);
    EXPECT_DOUBLE_EQ(p->get("bottom").asNumber(), 48);
    EXPECT_DOUBLE_EQ(p->get("rowSize").asNumber(), 60);
    EXPECT_TRUE(p->get("callback").isFunction());
    ASSERT_EQ(list->itemData()->length(), 3u);
    TablePtr third = list->itemData()->get(3).asTable();
    EXPECT_EQ(third->get("objectData"), Value("Row 3"));
    EXPECT_EQ(third->get("typeData"), Value("data"));
    EXPECT_EQ(third->get("xInit"), Value(0));
    // Positions are fixed by the place in the data: the third entry starts at (3 - 1) * 60 = 120,
    // whether or not a row object shows it.
    EXPECT_EQ(third->get("yInit"), Value(120));
    EXPECT_EQ(list->renderParams()->get("default"), Value("row.png"));
    EXPECT_EQ(list->get("numRender"), Value(3));
    EXPECT_TRUE(list->get("c").asTable()->empty());
    EXPECT_EQ(QVTableView::currentList(), list);
    EXPECT_TRUE(list->isOnDisplay());
}

TEST_F(QVTableViewTest, ConstructionErrorsNameWhatIsWrong) {
    const std::string prefix = "ERROR : QVTableView : newList - ";
    struct Case {
        const char* key;
        Value value;
        std::string what;
    };
    // Each case spoils one key of an otherwise valid record, so the message can only come from
    // that key. For data and callback the message names the type found, for rowSize the value
    // itself.
    const std::vector<Case> cases{
        {"data", Value(), "data list expected, got nil"},
        {"data", Value("Row 1"), "data list expected, got string"},
        {"onRelease", Value(), "onRelease function expected, got nil"},
        {"rowSize", Value(0), "rowSize must be a positive number, got 0"},
        {"rowSize", Value(-60), "rowSize must be a positive number, got -60"},
        {"rowSize", Value("tall"), "rowSize must be a positive number, got tall"},
        {"callback", Value(7), "callback function expected, got number"},
    };
    for (const auto& c : cases) {
        TablePtr p = params(4);
        p->set(c.key, c.value);
        // If newList accepts the value, this text stays and the comparison below fails with a
        // readable message.
        std::string message = "no error";
        try {
            QVTableView::newList(p);
        } catch (const qv::AssertionError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, prefix + c.what) << c.key;
    }
    // A refused record must not leave a half-built list on the stage.
    EXPECT_EQ(runtime.stage().numChildren(), 0);
}

TEST_F(QVTableViewTest, RowsHoldColourImagesAndContentInOrder) {
    TablePtr p = params(2);
    p->set("offsetX", 5);
    // Three components are enough for a colour; the fill checked below has full opacity.
    p->set("backgroundColor", Table::list({1, 0, 0}));
    RecyclingListPtr list = QVTableView::newList(p);
    RecyclingListRowPtr row = list->rows().at(0);
    // Order decides what covers what: the colour lies at the bottom, then the two images, then the
    // content on top.
    ASSERT_EQ(row->numChildren(), 4);
    auto rect = std::dynamic_pointer_cast<engine::Rect>(row->child(1));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->fill().color, (engine::Color{1, 0, 0, 1}));
    // As large as the row was before it: the images (-30 to 30) and the text hanging below them.
    auto label = std::dynamic_pointer_cast<engine::Text>(row->content());
    ASSERT_NE(label, nullptr);
    // The row reaches from -30, the top of the images, down to 30 or to the lower edge of the
    // text, whichever is lower. A label 18 high centred at 24 ends at 33, which makes the row 63
    // high.
    const double rowHeight = std::max(30.0, 24 + label->height() / 2) + 30;
    EXPECT_DOUBLE_EQ(rect->height(), rowHeight);
    EXPECT_DOUBLE_EQ(rect->y(), rowHeight / 2);
    EXPECT_EQ(row->child(2), row->defaultImage());
    EXPECT_EQ(row->child(3), row->overImage());
    EXPECT_EQ(row->child(4), row->content());
    EXPECT_DOUBLE_EQ(row->defaultImage()->x(), 165); // half its width plus offsetX
    EXPECT_DOUBLE_EQ(row->defaultImage()->y(), 0);
    EXPECT_TRUE(row->defaultImage()->isVisible());
    EXPECT_FALSE(row->overImage()->isVisible());
    EXPECT_DOUBLE_EQ(row->offsetX(), 5);

    // The default content: the item as white bold text of size 16.
    auto text = std::dynamic_pointer_cast<engine::Text>(row->content());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Row 1");
    EXPECT_EQ(text->font(), engine::kSystemFontBold);
    EXPECT_DOUBLE_EQ(text->fontSize(), 16);
    EXPECT_EQ(text->fillColor(), (engine::Color{1, 1, 1, 1}));
    // The left edge of the text lands about 20 from the row's edge. The floor keeps the offset
    // whole: a width of 51 gives 25 + 20 = 45.
    EXPECT_DOUBLE_EQ(text->x(), std::floor(text->width() / 2) + 20);
    EXPECT_DOUBLE_EQ(text->y(), 24);
}

TEST_F(QVTableViewTest, ScrollingToTheEndReusesTheSameRowObjects) {
    // Record items with a callback of their own: each refill must hand it the right record.
    TablePtr data = Table::make();
    for (int i = 1; i <= 100; ++i)
        data->push(Value(Table::of({{"name", "Dish " + std::to_string(i)}})));
    // The empty data from params(0) is replaced on the next line; the call is wanted for the
    // images and onRelease.
    TablePtr p = params(0);
    p->set("data", data);
    p->set("callback", Value([](const Args& a) {
               engine::TextOptions options;
               options.text = a[0].asTable()->get("name").asString();
               auto text = engine::newText(nullptr, options);
               text->setPosition(100, 24);
               return Args{Value(text)};
           }));
    RecyclingListPtr list = QVTableView::newList(p);
    ASSERT_EQ(list->numRender(), 9);
    // Raw pointers are enough because they are compared by address only: after the scroll the list
    // must still hold these very objects.
    std::set<RecyclingListRow*> rowObjects;
    std::set<engine::Image*> images;
    for (const auto& row : list->rows()) {
        rowObjects.insert(row.get());
        images.insert(row->defaultImage().get());
    }

    runtime.injectTouch("began", 160, 300);
    double finger = 300;
    // 200 moves of 50 make 10000 units of finger travel, well beyond the 6000 units of content, so
    // the drag runs into the end even though steps are halved there.
    for (int i = 0; i < 200; ++i) {
        finger -= 50;
        runtime.injectTouch("moved", 160, finger);
        std::vector<int> now = ids(*list);
        // Nine consecutive ids after each move mean that no row was skipped or shown twice while
        // recycling.
        ASSERT_EQ(now, range(now.front(), now.front() + 8)) << "after move " << i;
    }
    runtime.injectTouch("ended", 160, finger);
    frames(60);

    EXPECT_EQ(ids(*list), range(92, 100));
    EXPECT_EQ(list->listItems()->numChildren(), 9);
    for (const auto& row : list->rows()) {
        EXPECT_TRUE(rowObjects.count(row.get()));
        EXPECT_TRUE(images.count(row->defaultImage().get()));
        // Two images and one content. A fourth child would mean that a refill added new content
        // without taking the old one away.
        EXPECT_EQ(row->numChildren(), 3);
        EXPECT_DOUBLE_EQ(row->y(), (row->id() - 1) * 60.0);
        EXPECT_EQ(contentText(*row), "Dish " + std::to_string(row->id()));
        // A reused row must still answer touches after it has been given another record.
        EXPECT_TRUE(row->hasEventListener("touch"));
    }
    // Thrown far past the end, it settles on the end position: the last row ends at the view's bottom.
    EXPECT_DOUBLE_EQ(list->listItems()->y(), 412 - 6000);
    // The finger travelled far beyond the limit for a tap, so letting go must not call onRelease.
    EXPECT_TRUE(taps.empty());
}

TEST_F(QVTableViewTest, ATapIsATravelOfLessThanTenUnits) {
    struct Case {
        double travel;
        bool taps;
    };
    // The limit applies to the distance in either direction and is strict: 9.5 is still a tap, 10
    // is not.
    const std::vector<Case> cases{{0, true},   {9, true},    {-9, true}, {9.5, true},
                                  {10, false}, {-10, false}, {25, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("travel " + std::to_string(c.travel));
        taps.clear();
        RecyclingListPtr list = makeList(100);
        RecyclingListRowPtr row = list->rows().at(2);
        engine::Point p = centreOf(*row);
        EXPECT_EQ(runtime.injectTouch("began", p.x, p.y), Value(true));
        // The rows follow the finger, so the release below still falls inside the touched row and
        // the travel alone decides the result.
        EXPECT_EQ(runtime.injectTouch("moved", p.x, p.y + c.travel), Value(true));
        Value answer = runtime.injectTouch("ended", p.x, p.y + c.travel);
        // The handler answers what onRelease answered after a tap, true otherwise.
        EXPECT_EQ(answer, c.taps ? Value("tapped") : Value(true));
        EXPECT_EQ(taps, c.taps ? std::vector<int>{3} : std::vector<int>{});
        // Focus goes to the row when the touch begins and must be given up at its end, whether or
        // not it was a tap.
        EXPECT_EQ(runtime.focusOf(0), nullptr);
        // Without this the list of one case would still be on the display and could catch the
        // touches of the next.
        list->cleanUp();
        list->removeSelf();
    }
}

TEST_F(QVTableViewTest, AReleaseOutsideTheRowIsNoTap) {
    RecyclingListPtr list = makeList(100);
    RecyclingListRowPtr row = list->rows().at(0);
    engine::Point p = centreOf(*row);
    // The row holds the focus from here on, which is why the release at x = 400 still reaches it
    // although the images end at 320.
    runtime.injectTouch("began", p.x, p.y);
    // Sideways off the row: no vertical travel, but the release point lies outside it.
    runtime.injectTouch("ended", 400, p.y);
    EXPECT_TRUE(taps.empty());
    EXPECT_EQ(runtime.focusOf(0), nullptr);
}

TEST_F(QVTableViewTest, AThrowingOnReleaseStillEndsThePress) {
    TablePtr p = params(100);
    p->set("onRelease", Value([](const Args&) -> Args { throw std::runtime_error("order lost"); }));
    RecyclingListPtr list = QVTableView::newList(p);
    std::vector<std::string> errors;
    // An exception from onRelease comes out of the touch handler and is passed on as this event;
    // returning true marks it as handled.
    runtime.addEventListener("unhandledError", Value([&errors](const Args& a) {
                                 errors.push_back(a[0].asTable()->get("errorMessage").asString());
                                 return Args{Value(true)};
                             }));
    RecyclingListRowPtr row = list->rows().at(1);
    engine::Point at = centreOf(*row);
    runtime.injectTouch("began", at.x, at.y);
    frames(9); // pressed
    runtime.injectTouch("ended", at.x, at.y);
    EXPECT_EQ(errors, std::vector<std::string>{"order lost"});
    // If the exception skipped the clean-up, the focus would stay on this row and the next touch
    // would go to it instead of the row under the finger.
    EXPECT_EQ(runtime.focusOf(0), nullptr);
    EXPECT_TRUE(row->defaultImage()->isVisible());
    EXPECT_FALSE(row->overImage()->isVisible());
    // The next touch reaches the row it lands on.
    engine::Point other = centreOf(*list->rows().at(3));
    EXPECT_EQ(runtime.injectTouch("began", other.x, other.y), Value(true));
    EXPECT_EQ(runtime.focusOf(0), list->rows().at(3));
}

TEST_F(QVTableViewTest, DraggingPastTheStartMovesTheRowsByHalfTheStep) {
    RecyclingListPtr list = makeList(100);
    runtime.injectTouch("began", 160, 100);
    std::vector<double> seen;
    // Steps of 10, 20, 20 and 20. The second starts from y = 10, not yet beyond top, and counts in
    // full to 30; the later two start beyond top and count 10 each.
    for (double finger : {110.0, 130.0, 150.0, 170.0}) {
        runtime.injectTouch("moved", 160, finger);
        seen.push_back(list->listItems()->y());
    }
    // Whole steps until the rows group's y exceeds top (20), half steps after.
    EXPECT_EQ(seen, (std::vector<double>{10, 30, 40, 50}));
    // Moving back up into the list follows the finger one to one again.
    runtime.injectTouch("moved", 160, 100);
    runtime.injectTouch("moved", 160, 60);
    // The move back by 70 begins beyond top and is halved, 50 - 35 = 15. From there the next 40
    // count in full, which ends at -25.
    EXPECT_DOUBLE_EQ(list->listItems()->y(), 50 - 35 - 40);
}

TEST_F(QVTableViewTest, AHeldRowShowsItsPressedImageAfterTheDelay) {
    struct Case {
        const char* name;
        int heldFrames; // 60 frames per second
        bool moveWhileHeld;
        bool pressedWhileHeld;
    };
    // The delay lies somewhere between 5 and 9 frames. A move of 2 units is enough to cancel the
    // pressed image, although it is far below the limit that rules out a tap.
    const std::vector<Case> cases{
        {"held 150 ms", 9, false, true},
        {"held 83 ms", 5, false, false},
        {"moved before the delay", 9, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecyclingListPtr list = makeList(100);
        RecyclingListRowPtr row = list->rows().at(1);
        engine::Point p = centreOf(*row);
        runtime.injectTouch("began", p.x, p.y);
        if (c.moveWhileHeld) runtime.injectTouch("moved", p.x, p.y + 2);
        frames(c.heldFrames);
        EXPECT_EQ(row->overImage()->isVisible(), c.pressedWhileHeld);
        EXPECT_EQ(row->defaultImage()->isVisible(), !c.pressedWhileHeld);
        runtime.injectTouch("ended", p.x, p.y);
        // Without the selection flag the row shows its default image again on release.
        EXPECT_FALSE(row->overImage()->isVisible());
        EXPECT_TRUE(row->defaultImage()->isVisible());
        // Long enough for a delay still pending at release to run out; it must not switch the row
        // to its pressed image afterwards.
        frames(30);
        EXPECT_FALSE(row->overImage()->isVisible());
        list->cleanUp();
        list->removeSelf();
    }
}

TEST_F(QVTableViewTest, WithSelectionTheLastTappedRowStaysPressed) {
    RecyclingListPtr list = makeList(100);
    // Called on a list, but the flag is read from the class on the next line.
    list->enableSelected();
    EXPECT_TRUE(QVTableView::isSelectionEnabled());
    RecyclingListRowPtr first = list->rows().at(0), second = list->rows().at(1), third = list->rows().at(2);
    // Both images are checked because exactly one of them may show at a time.
    auto pressed = [](const RecyclingListRow& r) {
        return r.overImage()->isVisible() && !r.defaultImage()->isVisible();
    };

    // Held past the delay.
    engine::Point p = centreOf(*first);
    runtime.injectTouch("began", p.x, p.y);
    frames(9);
    runtime.injectTouch("ended", p.x, p.y);
    EXPECT_TRUE(pressed(*first));

    // Held on another row: the previous selection returns to its default image.
    p = centreOf(*second);
    runtime.injectTouch("began", p.x, p.y);
    frames(9);
    EXPECT_TRUE(pressed(*second));
    EXPECT_FALSE(pressed(*first));
    runtime.injectTouch("ended", p.x, p.y);
    EXPECT_TRUE(pressed(*second));

    // A quick tap selects too.
    touchAndRelease(*third);
    // No frame passes between touch and release, so the delay cannot have shown the pressed image;
    // the tap itself has to do it and also has to clear the earlier selection.
    EXPECT_TRUE(pressed(*third));
    EXPECT_FALSE(pressed(*second));
    EXPECT_EQ(taps, (std::vector<int>{1, 2, 3}));
}

TEST_F(QVTableViewTest, AQuickFirstTapSelectsItsRow) {
    RecyclingListPtr list = makeList(100);
    list->enableSelected();
    RecyclingListRowPtr row = list->rows().at(3);
    // Unlike the quick tap in the test above, this one finds no earlier selection to return to its
    // default image.
    touchAndRelease(*row);
    EXPECT_TRUE(row->overImage()->isVisible());
    EXPECT_FALSE(row->defaultImage()->isVisible());
}

TEST_F(QVTableViewTest, ReleasedPastAnEndTheListSettlesOrStays) {
    struct Case {
        const char* name;
        double placedAt;
        double restsAt;
    };
    // The resting place at which the last row ends at the bottom of the view: 412 - 6000 = -5588.
    const double endPosition = 412 - 100 * 60;
    // Half a row is 30 units. At 40 beyond the end the list goes back to -5588; at 12 beyond it
    // stays at -5600. Past the start it returns to 0.
    const std::vector<Case> cases{
        {"past the start", 60, 0},
        {"more than half a row past the end", endPosition - 40, endPosition},
        {"less than half a row past the end", endPosition - 12, endPosition - 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecyclingListPtr list = makeList(100);
        placeAt(*list, c.placedAt);
        touchAndRelease(*list->rows().at(4));
        frames(13); // 200 ms: a settle is under way
        const double midway = list->listItems()->y();
        if (c.restsAt != c.placedAt) {
            // Part of the way, neither at the start nor arrived, shows a gradual movement that is
            // faster at first. From 60 to 0 more than 30 but less than 60 units must be covered by
            // now.
            EXPECT_GT(std::fabs(midway - c.placedAt), std::fabs(c.restsAt - c.placedAt) / 2);
            EXPECT_LT(std::fabs(midway - c.placedAt), std::fabs(c.restsAt - c.placedAt));
        }
        frames(13); // 400 ms and more
        EXPECT_DOUBLE_EQ(list->listItems()->y(), c.restsAt);
        // Reaching the position is not enough: the steps must also end and take their frame
        // listener with them.
        EXPECT_FALSE(QVTableView::isStepping());
        EXPECT_FALSE(hasFrameListener());
        list->cleanUp();
        list->removeSelf();
    }
}

TEST_F(QVTableViewTest, AThrownListKeepsMovingAndSlowsDown) {
    RecyclingListPtr list = makeList(100);
    runtime.injectTouch("began", 160, 300);
    double finger = 300;
    for (int i = 0; i < 5; ++i) {
        finger -= 20;
        runtime.injectTouch("moved", 160, finger);
        // A frame between moves lets time pass, without which there would be no speed to measure
        // for the throw.
        frames(1);
    }
    runtime.injectTouch("ended", 160, finger);
    const double released = list->listItems()->y();
    EXPECT_DOUBLE_EQ(released, -100);
    // 20 units a frame is 1.2 units per ms; each frame the friction takes a tenth of it.
    std::vector<double> steps;
    double previous = released;
    for (int i = 0; i < 3; ++i) {
        frames(1);
        // The list moves towards negative y, so the subtraction this way round gives positive step
        // lengths.
        steps.push_back(previous - list->listItems()->y());
        previous = list->listItems()->y();
    }
    // Friction is taken before the first step: 20 * 0.9 = 18, then 16.2, then 14.58. The tolerance
    // of 1 leaves room for rounding to whole units.
    EXPECT_NEAR(steps[0], 18, 1);
    EXPECT_NEAR(steps[1], 16.2, 1);
    EXPECT_NEAR(steps[2], 14.6, 1);
    // Five seconds, enough for the speed to die away. The full steps add up to 18 / (1 - 0.9) =
    // 180 units.
    frames(300);
    EXPECT_FALSE(QVTableView::isStepping());
    EXPECT_FALSE(hasFrameListener());
    const double rest = list->listItems()->y();
    // About 180 units further; the floor of every inertia frame adds up to a unit a frame.
    EXPECT_LT(rest, released - 180);
    EXPECT_GT(rest, released - 250);
    std::vector<int> now = ids(*list);
    // Inertia has to recycle rows as a drag does, so the nine ids are still consecutive.
    EXPECT_EQ(now, range(now.front(), now.front() + 8));
}

TEST_F(QVTableViewTest, ScrollToBringsTheListBackToTheStart) {
    RecyclingListPtr list = makeList(100);
    placeAt(*list, -3000);
    // Confirms that the list has really left the start; otherwise the checks after scrollTo would
    // pass without any movement.
    ASSERT_EQ(ids(*list).front(), 50);
    list->scrollTo();
    // The target can be read at once, while the rows group gets there over the following frames.
    EXPECT_EQ(list->yVal(), Value(0));
    frames(60);
    EXPECT_DOUBLE_EQ(list->listItems()->y(), 0);
    // The way back passes all the earlier data, so both the ids and the texts must have been
    // refilled to match.
    EXPECT_EQ(ids(*list), range(1, 9));
    for (const auto& row : list->rows())
        EXPECT_EQ(contentText(*row), "Row " + std::to_string(row->id()));
    EXPECT_FALSE(hasFrameListener());
}

TEST_F(QVTableViewTest, CleanUpStopsTheStepsAndRemovesTheRows) {
    RecyclingListPtr list = makeList(100);
    placeAt(*list, 60);
    touchAndRelease(*list->rows().at(0));
    frames(3); // settling
    list->cleanUp();
    // Taken after cleanUp, so a settle that was still running would show up as a difference 30
    // frames later. The list object keeps the group alive although it is off the display.
    const double y = list->listItems()->y();
    frames(30);
    EXPECT_DOUBLE_EQ(list->listItems()->y(), y);
    EXPECT_FALSE(list->listItems()->isOnDisplay());
    EXPECT_EQ(list->numChildren(), 0);
    EXPECT_EQ(QVTableView::currentList(), nullptr);
    EXPECT_FALSE(hasFrameListener());
}

TEST_F(QVTableViewTest, ANewListTakesOverFromTheOldOne) {
    RecyclingListPtr old = makeList(100);
    // Thrown, then replaced while its inertia runs.
    runtime.injectTouch("began", 160, 300);
    runtime.injectTouch("moved", 160, 260);
    frames(1);
    runtime.injectTouch("moved", 160, 220);
    frames(1);
    runtime.injectTouch("ended", 160, 220);
    frames(1);
    const double oldY = old->listItems()->y();
    RecyclingListPtr fresh = makeList(100);
    EXPECT_EQ(QVTableView::currentList(), fresh);
    // The steps belong to the class, so making a new list has to end those of the old one;
    // otherwise they would go on moving it or act on the new list.
    EXPECT_FALSE(QVTableView::isStepping());
    frames(30);
    EXPECT_DOUBLE_EQ(old->listItems()->y(), oldY);
    EXPECT_DOUBLE_EQ(fresh->listItems()->y(), 0);

    // The old list's rows take no touch any more, and its scrollTo moves nothing.
    fresh->setX(1000);
    engine::Point p = centreOf(*old->rows().at(1));
    // Nil means that nothing handled the touch, where a live row answers true.
    EXPECT_EQ(runtime.injectTouch("began", p.x, p.y), Value());
    runtime.injectTouch("moved", p.x, p.y - 50);
    runtime.injectTouch("ended", p.x, p.y - 50);
    touchAndRelease(*old->rows().at(1));
    old->scrollTo(0);
    frames(30);
    EXPECT_TRUE(taps.empty());
    EXPECT_DOUBLE_EQ(old->listItems()->y(), oldY);
    EXPECT_DOUBLE_EQ(fresh->listItems()->y(), 0);
    EXPECT_EQ(runtime.focusOf(0), nullptr);

    // Cleaning the old list up leaves the new one working.
    fresh->setX(0);
    // By now the class state belongs to the new list, and cleaning up the old one must leave it
    // alone. The settle and the tap that follow need it.
    old->cleanUp();
    placeAt(*fresh, 60);
    touchAndRelease(*fresh->rows().at(0));
    frames(30);
    EXPECT_DOUBLE_EQ(fresh->listItems()->y(), 0);
    EXPECT_EQ(taps, std::vector<int>{1});
}

TEST_F(QVTableViewTest, ATouchUnderWayWhenANewListIsMadeIsDropped) {
    RecyclingListPtr old = makeList(100);
    RecyclingListRowPtr row = old->rows().at(1);
    engine::Point p = centreOf(*row);
    runtime.injectTouch("began", p.x, p.y);
    frames(9); // pressed
    // Making the list has to drop the press of the old one completely: its focus, its pending
    // movement and its pressed image.
    RecyclingListPtr fresh = makeList(100);
    // Out of the way, so that the rest of the touch cannot reach the new rows by position.
    fresh->setX(1000);
    runtime.injectTouch("moved", p.x, p.y - 40);
    frames(5);
    runtime.injectTouch("ended", p.x, p.y - 40);
    frames(30);
    EXPECT_DOUBLE_EQ(old->listItems()->y(), 0);
    EXPECT_DOUBLE_EQ(fresh->listItems()->y(), 0);
    EXPECT_TRUE(taps.empty());
    // A focus left on the old row would draw later touches to a list that no longer responds.
    EXPECT_EQ(runtime.focusOf(0), nullptr);
    EXPECT_FALSE(hasFrameListener());
    // The dropped press does not leave the old row looking pressed.
    EXPECT_TRUE(row->defaultImage()->isVisible());
    EXPECT_FALSE(row->overImage()->isVisible());
}

TEST_F(QVTableViewTest, ARemovedListStopsTheSteps) {
    struct Case {
        const char* name;
        bool dropped; // the last reference goes too
    };
    for (const Case& c : {Case{"removed", false}, Case{"removed and dropped", true}}) {
        SCOPED_TRACE(c.name);
        RecyclingListPtr list = makeList(100);
        placeAt(*list, -5000);
        // From -5000 the way back takes many frames, so the list is certainly still moving when it
        // is removed.
        list->scrollTo();
        frames(1);
        // Without running steps the checks below would prove nothing.
        ASSERT_TRUE(hasFrameListener());
        // Done without cleanUp: the class has to notice by itself that its list has left the
        // display, even while the test still holds a reference to it.
        list->removeSelf();
        if (c.dropped) list.reset();
        frames(30);
        EXPECT_FALSE(hasFrameListener());
        EXPECT_FALSE(QVTableView::isStepping());
        EXPECT_EQ(QVTableView::currentList(), nullptr);
    }
}

TEST_F(QVTableViewTest, ListsOfFewerThanTwoRows) {
    // With no rows the touch lands on nothing; with one it drags that row by 60 units. Either way
    // the list must end at 0 and scrollTo must cope with it.
    for (int count : {0, 1}) {
        SCOPED_TRACE(count);
        RecyclingListPtr list = makeList(count);
        EXPECT_EQ(list->numRender(), count);
        runtime.injectTouch("began", 160, 20);
        runtime.injectTouch("moved", 160, 80);
        frames(2);
        runtime.injectTouch("ended", 160, 80);
        list->scrollTo();
        frames(60);
        EXPECT_DOUBLE_EQ(list->listItems()->y(), 0);
        EXPECT_EQ(ids(*list), range(1, count));
        list->cleanUp();
        list->removeSelf();
    }
}

TEST_F(QVTableViewTest, AListShorterThanTheViewSettlesBackToItsStart) {
    // Four rows take 240 of the 412 units. The end position would be 412 - 240 = 172, so settling
    // there would push the list down; the start has to win.
    RecyclingListPtr list = makeList(4);
    runtime.injectTouch("began", 160, 100);
    runtime.injectTouch("moved", 160, 20);
    runtime.injectTouch("ended", 160, 20);
    EXPECT_DOUBLE_EQ(list->listItems()->y(), -40); // half steps: the last data row is rendered
    frames(30);
    EXPECT_DOUBLE_EQ(list->listItems()->y(), 0);
}

// Data records {name, kind} shown by their name; categories shown by their value.
TablePtr dishes(const std::vector<std::pair<std::string, std::string>>& items) {
    TablePtr data = Table::make();
    for (const auto& [name, kind] : items) {
        TablePtr record = Table::of({{"name", name}});
        // An empty kind leaves the key out altogether, which is what makes a record uncategorised.
        if (!kind.empty()) record->set("kind", kind);
        data->push(Value(record));
    }
    return data;
}

// The callback serves rows and headers alike: a row passes its data record, a header the category
// value, which is a plain string.
Value nameCallback() {
    return Value([](const Args& a) {
        engine::TextOptions options;
        options.text = a[0].isTable() ? a[0].asTable()->get("name").asString() : a[0].asString();
        return Args{Value(engine::newText(nullptr, options))};
    });
}

// Accepts null, which is what a category's own row has as content.
std::string textOf(const engine::DisplayObjectPtr& object) {
    auto text = std::dynamic_pointer_cast<engine::Text>(object);
    return text ? text->text() : "";
}

TEST_F(QVTableViewTest, CategoriesGroupTheRowsUnderTheirHeaders) {
    TablePtr p = params(0);
    p->set("data", dishes({{"Tea", "drink"},
                           {"Soup", "starter"},
                           {"Bread", ""},
                           {"Cake", "dessert"},
                           {"Broth", "starter"},
                           {"Juice", "drink"}}));
    p->set("cat", "kind");
    // "salad" matches no dish and must not get a header; "drink" is not listed and comes after the
    // listed ones.
    p->set("order", Table::list({"starter", "salad", "dessert"}));
    p->set("categoryBackground", "header.png");
    p->set("callback", nameCallback());
    RecyclingListPtr list = QVTableView::newList(p);

    // Uncategorised first; then the order given (an empty category left out), then first appearance.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"data", "Bread"},     {"category", "starter"}, {"data", "Soup"},
        {"data", "Broth"},     {"category", "dessert"}, {"data", "Cake"},
        {"category", "drink"}, {"data", "Tea"},         {"data", "Juice"}};
    // Six dishes and three categories make nine entries, since a category takes up a slot of its
    // own.
    ASSERT_EQ(list->itemCount(), int(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        TablePtr entry = list->itemData()->get(double(i + 1)).asTable();
        EXPECT_EQ(entry->get("typeData"), Value(expected[i].first)) << i;
        Value object = entry->get("objectData");
        EXPECT_EQ(object.isTable() ? object.asTable()->get("name") : object, Value(expected[i].second)) << i;
        // Headers count in the spacing, so Soup in the third slot starts at 120 although it is the
        // second dish.
        EXPECT_EQ(entry->get("yInit"), Value(double(i) * 60));
    }
    // A category's own row object stays hidden; its header shows the category.
    ASSERT_EQ(list->numRender(), 9);
    for (const auto& row : list->rows()) {
        // Row ids start at 1, the expected entries at 0.
        const bool category = expected[row->id() - 1].first == "category";
        EXPECT_EQ(row->isVisible(), !category) << row->id();
        EXPECT_EQ(row->content() == nullptr, category) << row->id();
        if (!category) {
            EXPECT_EQ(textOf(row->content()), expected[row->id() - 1].second);
        }
    }
    ASSERT_EQ(list->headers().size(), 3u);
    // The slots are 2, 5 and 7, hence (2 - 1) * 60 = 60, 240 and 360.
    const std::vector<std::pair<std::string, double>> headers{
        {"starter", 60}, {"dessert", 240}, {"drink", 360}};
    TablePtr c = list->get("c").asTable();
    ASSERT_EQ(c->length(), 3u);
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const auto& h = list->headers()[i];
        EXPECT_EQ(textOf(h.object->child(1)), headers[i].first);
        EXPECT_DOUBLE_EQ(h.yInit, headers[i].second);
        EXPECT_DOUBLE_EQ(h.object->y(), headers[i].second);
        // A header belongs to the list and not to the scrolling group, which is what allows it to
        // stay put while the rows move under it.
        EXPECT_EQ(h.object->parent(), list);
        EXPECT_EQ(c->get(double(i + 1)).asTable()->get("yInit"), Value(headers[i].second));
    }

    // The slot under a header takes no tap; the data rows do.
    runtime.injectTouch("began", 160, 20 + 60);
    runtime.injectTouch("ended", 160, 20 + 60);
    EXPECT_TRUE(taps.empty());
    // The third row, Soup, directly below that header.
    touchAndRelease(*list->rows().at(2));
    EXPECT_EQ(taps, std::vector<int>{3});

    list->cleanUp();
    // The header entries can still be read after cleanUp, but their objects must have left the
    // display.
    for (const auto& h : list->headers())
        EXPECT_FALSE(h.object->isOnDisplay());
}

TEST_F(QVTableViewTest, HeadersStickAtTheTopUntilTheNextPushesThem) {
    std::vector<std::pair<std::string, std::string>> items;
    for (const char* kind : {"A", "B", "C"})
        for (int i = 1; i <= 10; ++i)
            items.push_back({std::string(kind) + std::to_string(i), kind});
    TablePtr p = params(0);
    p->set("data", dishes(items));
    p->set("cat", "kind");
    p->set("callback", nameCallback());
    RecyclingListPtr list = QVTableView::newList(p);
    // Each kind takes one header and ten rows, 11 slots or 660 units, so two headers are never
    // near each other until the list has scrolled that far.
    ASSERT_EQ(list->headers().size(), 3u); // slots 1, 12 and 23: y 0, 660 and 1320
    auto placed = [&list] {
        std::vector<double> ys;
        for (const auto& h : list->headers())
            ys.push_back(h.object->y());
        return ys;
    };
    EXPECT_EQ(placed(), (std::vector<double>{0, 660, 1320}));

    struct Step {
        double finger;
        std::vector<double> headers;
    };
    // The group stands at finger - 300. At -350 that is -650, which brings the second header to 10
    // and pushes the first to 10 - 24 = -14. At -400 the second would be at -40 and is held at 0,
    // with the first fully out at -24.
    const std::vector<Step> steps{
        {200, {0, 560, 1220}},  // the first header holds at the top
        {-350, {-14, 10, 670}}, // the second comes within 24 units and pushes it up
        {-400, {-24, 0, 620}},  // and holds at the top in its turn
        {-1100, {-24, -24, 0}}, // the third has taken over
    };
    runtime.injectTouch("began", 160, 300);
    for (const auto& step : steps) {
        runtime.injectTouch("moved", 160, step.finger);
        frames(1); // the header pass runs every frame of a drag
        EXPECT_EQ(placed(), step.headers) << "finger at " << step.finger;
    }
    // Dragged back past the start and released: the headers follow the settle.
    runtime.injectTouch("moved", 160, 300);
    frames(1);
    runtime.injectTouch("moved", 160, 400);
    frames(1);
    runtime.injectTouch("ended", 160, 400);
    frames(40);
    EXPECT_DOUBLE_EQ(list->listItems()->y(), 0);
    // The pushed headers must come back to their first places, not stay at -24 where the drag left
    // them.
    EXPECT_EQ(placed(), (std::vector<double>{0, 660, 1320}));
    // At rest the header pass stops with the settle.
    EXPECT_FALSE(QVTableView::isStepping());
    EXPECT_FALSE(hasFrameListener());
}

} // namespace
