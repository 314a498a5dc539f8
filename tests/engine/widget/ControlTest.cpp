/*
 * Tests the base that widgets are built on: hit bounds, anchoring, placement, the finalize hook,
 * option reading and checking, and the replaceable button constructor. Most tests build a control
 * around one rect and compare its on-screen box with positions worked out by hand. The Runtime in
 * the fixture lives through the whole test body. The active theme and the button constructor are
 * shared beyond one test, so the fixture's destructor puts both back.
 */
#include "engine/widget/Control.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/widget/Theme.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::widget;

namespace {

class WidgetControlTest : public testing::Test {
protected:
    // Runs after the test body even when an assertion ended it early, and before the runtime
    // member is destroyed, so a theme or constructor set in one test does not reach the next.
    ~WidgetControlTest() override {
        setTheme(nullptr);
        resetButtonConstructor();
    }

    // A control holding one w x h rect whose top-left corner is at the control's origin, as the
    // controls lay out their drawn view.
    ControlPtr controlWithBox(double w, double h, Group* parent = nullptr) {
        ControlPtr control = newControl(parent, ControlOptions{"bt", "button"});
        auto rect = std::make_shared<Rect>(w, h);
        // A rect's position is its centre, so half the size brings the corner to 0, 0: a 100 x 40
        // box sits at 50, 20 and covers 0..100 by 0..40.
        rect->setPosition(w / 2, h / 2);
        control->insert(rect);
        return control;
    }

    Runtime runtime;
};

// Counts _finalize calls.
class CountingControl : public Control {
public:
    // The counter is borrowed, not owned, so the caller's int must outlive the control; the tests
    // declare it before the control for that reason.
    explicit CountingControl(int* count) : Control(ControlOptions{"counted", "button"}), count_(count) {}
    void _finalize() override { ++*count_; }

private:
    int* count_;
};

TEST_F(WidgetControlTest, TheBoundsTestTakesTheObjectsOnScreenBoxEdgesIncluded) {
    // A 20 x 10 rect at 5, 0 in a group moved to 100, 100 and scaled by 2: on screen it spans
    // x 90..130 and y 90..110.
    GroupPtr parent = newGroup();
    // The group's scale applies to the rect's offset as well as its size: the centre goes to 100 +
    // 2 * 5 = 110, and the half width of 10 becomes 20.
    parent->setPosition(100, 100);
    parent->scale(2, 2);
    auto rect = std::make_shared<Rect>(20, 10);
    rect->setPosition(5, 0);
    parent->insert(rect);
    struct Case {
        double x, y;
        bool inside;
    };
    const std::vector<Case> cases = {
        {110, 100, true},   {90, 90, true},      {130, 110, true},   {130, 90, true},
        {89.9, 100, false}, {130.1, 100, false}, {110, 89.9, false}, {110, 110.1, false},
        {100, 100, true},   {0, 0, false},       {5, 0, false}, // the rect's own coordinates
    };
    for (const Case& c : cases)
        EXPECT_EQ(withinBounds(*rect, c.x, c.y), c.inside) << c.x << ", " << c.y;

    EXPECT_TRUE(withinBounds(*rect, makeEvent("touch", {{"x", 120}, {"y", 95}})));
    // An event that lacks a coordinate, or no event at all, counts as outside and raises no error.
    EXPECT_FALSE(withinBounds(*rect, makeEvent("touch", {{"x", 120}})));
    EXPECT_FALSE(withinBounds(*rect, TablePtr()));
    // The whole group counts for a group.
    EXPECT_TRUE(withinBounds(*parent, 130, 110));
    EXPECT_FALSE(withinBounds(*parent, 131, 110));
}

TEST_F(WidgetControlTest, AControlStartsAtItsParentsOriginAndAnchorsItsContentAsOneBlock) {
    ControlPtr control = controlWithBox(100, 40);
    EXPECT_EQ(control->x(), 0);
    EXPECT_EQ(control->y(), 0);
    EXPECT_EQ(control->id(), "bt");
    EXPECT_EQ(control->kind(), "button");
    EXPECT_EQ(control->get("kind"), Value("button"));

    // Centred by default.
    control->setPosition(160, 240);
    Bounds box = control->contentBounds();
    EXPECT_DOUBLE_EQ(box.center().x, 160);
    EXPECT_DOUBLE_EQ(box.center().y, 240);

    // Anchored at 0, 0.5: the left edge stands at x and the vertical middle at y.
    control->setAnchor(0, 0.5);
    control->setPosition(30, 200);
    box = control->contentBounds();
    EXPECT_DOUBLE_EQ(box.xMin, 30);
    EXPECT_DOUBLE_EQ(box.xMax, 130);
    EXPECT_DOUBLE_EQ(box.center().y, 200);
}

TEST_F(WidgetControlTest, PlacementPutsTheTopLeftCornerAtLeftAndTopOrTheAnchorAtXAndY) {
    struct Case {
        const char* what;
        TablePtr options;
        double xMin, yMin;
    };
    // Without an anchor set, x and y name the centre, so x 100 gives a left edge of 100 - 50 = 50
    // and y 50 a top edge of 50 - 20 = 30. The two axes are settled separately, as "x with top"
    // shows.
    const std::vector<Case> cases = {
        {"nothing", Table::make(), 0, 0},
        {"left and top", Table::of({{"left", 10}, {"top", 20}}), 10, 20},
        {"x and y", Table::of({{"x", 100}, {"y", 50}}), 50, 30},
        {"x with top", Table::of({{"x", 100}, {"top", 20}}), 50, 20},
        {"x and y win over left and top", Table::of({{"x", 100}, {"y", 50}, {"left", 7}, {"top", 7}}), 50,
         30},
        {"null options", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        ControlPtr control = controlWithBox(100, 40);
        Point at = placement(*control, c.options);
        control->setPosition(at.x, at.y);
        Bounds box = control->contentBounds();
        EXPECT_DOUBLE_EQ(box.xMin, c.xMin) << c.what;
        EXPECT_DOUBLE_EQ(box.yMin, c.yMin) << c.what;
        control->removeSelf();
    }
    // The anchor and scale in force are taken into account.
    ControlPtr control = controlWithBox(100, 40);
    // With the anchor at the top right and a scale of 2, the box is 200 x 80 and hangs to the left
    // of x. A left of 10 therefore needs x = 210, while top 20 is already y.
    control->setAnchor(1, 0);
    control->scale(2, 2);
    Point at = placement(*control, Table::of({{"left", 10}, {"top", 20}}));
    control->setPosition(at.x, at.y);
    EXPECT_DOUBLE_EQ(control->contentBounds().xMin, 10);
    EXPECT_DOUBLE_EQ(control->contentBounds().yMin, 20);
}

TEST_F(WidgetControlTest, FinalizeRunsOnceWhenTheControlLeavesTheDisplay) {
    int count = 0;
    auto control = std::make_shared<CountingControl>(&count);
    GroupPtr holder = newGroup();
    holder->insert(control);
    bool listenerSawIt = false;
    // The lambda holds count and listenerSawIt by reference, which works because both live until
    // the end of the test. Reading count here proves the order of listener and hook.
    control->addEventListener("finalize", Value([&](const Args&) {
                                  listenerSawIt = true;
                                  EXPECT_EQ(count, 0); // the listeners come first
                                  return Args{};
                              }));
    // Inserting into a second group takes the control out of the first. That must not finalize it,
    // or a control could not change parents and stay usable.
    GroupPtr other = newGroup();
    other->insert(control); // a move is not a removal
    EXPECT_EQ(count, 0);
    other->removeSelf(); // the group's removal takes the control with it
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(listenerSawIt);
    // The control was already finalized along with its group, so a second removal must leave the
    // count at 1.
    control->removeSelf();
    EXPECT_EQ(count, 1);

    int second = 0;
    auto direct = std::make_shared<CountingControl>(&second);
    runtime.stage().insert(direct);
    direct->removeSelf();
    EXPECT_EQ(second, 1);
}

TEST_F(WidgetControlTest, ControlOptionsComeFromTheOptionsRecord) {
    ControlOptions o = controlOptions(
        Table::of({{"id", "btPlay"}, {"left", 12}, {"top", 34}, {"baseDir", "Documents"}}), "button");
    EXPECT_EQ(o.id, "btPlay");
    EXPECT_EQ(o.kind, "button");
    EXPECT_EQ(o.left, 12);
    EXPECT_EQ(o.top, 34);
    EXPECT_EQ(o.baseDir, files::Folder::Documents);

    // A numeric id is turned into text, and an unknown baseDir name falls back to the resource
    // folder instead of failing.
    ControlOptions d = controlOptions(Table::of({{"id", 3}, {"baseDir", "elsewhere"}}), "button");
    EXPECT_EQ(d.id, "3");
    EXPECT_EQ(d.baseDir, files::Folder::Resource);
    EXPECT_EQ(controlOptions(nullptr, "button").id, kDefaultControlId);
}

TEST_F(WidgetControlTest, TheOptionsCheckRefusesSizesAndPositionsThatAreNotNumbers) {
    EXPECT_NO_THROW(checkOptions(nullptr, nullptr));
    // A numeric label passes, since the check does not insist on text there. The theme record is
    // checked as well as the options: the third case below fails on a height found in the theme
    // alone.
    EXPECT_NO_THROW(checkOptions(Table::of({{"x", 1}, {"width", 10}, {"id", "b"}, {"label", 5}}),
                                 Table::of({{"font", "DejaVuSans"}})));
    struct Case {
        TablePtr options, theme;
        std::string message;
    };
    const std::vector<Case> cases = {
        {Table::of({{"width", "wide"}}), nullptr,
         "ERROR: widget.newButton: width expected number, got string"},
        {Table::of({{"top", true}}), nullptr, "ERROR: widget.newButton: top expected number, got boolean"},
        {nullptr, Table::of({{"height", Table::make()}}),
         "ERROR: widget.newButton: height expected number, got table"},
        {Table::of({{"id", Table::make()}}), nullptr,
         "ERROR: widget.newButton: id expected string, got table"},
    };
    for (const Case& c : cases) {
        // The message is compared in full, so the exception is caught by hand. The ADD_FAILURE
        // line is reached when nothing is thrown; without it a check that accepts bad input would
        // pass unnoticed.
        try {
            checkOptions(c.options, c.theme);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST_F(WidgetControlTest, ThePublishedButtonConstructorHandsOverTheThemesButtonRecord) {
    // No constructor has been published at this point, and calling through must raise an error,
    // not return null.
    EXPECT_THROW(newButton(Table::make()), std::logic_error);

    auto buttonTheme = Table::of({{"width", 180}});
    setTheme(Table::of({{"button", buttonTheme}}));
    TablePtr gotOptions, gotTheme;
    // Captures this test's locals by reference, so it must not be called once the body has ended;
    // the fixture's destructor replaces it in time.
    buttonConstructor() = [&](const TablePtr& options, const TablePtr& theme) -> DisplayObjectPtr {
        gotOptions = options;
        gotTheme = theme;
        return newControl(nullptr, controlOptions(options, "button"));
    };
    auto options = Table::of({{"id", "btOk"}});
    DisplayObjectPtr button = newButton(options);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(gotOptions, options);
    EXPECT_EQ(gotTheme, buttonTheme);
    EXPECT_EQ(button->get("id"), Value("btOk"));

    setTheme(nullptr);
    newButton(nullptr);
    ASSERT_NE(gotOptions, nullptr); // an empty record in place of none
    EXPECT_TRUE(gotOptions->empty());
    EXPECT_EQ(gotTheme, nullptr);
}

} // namespace
