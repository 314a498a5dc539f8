/*
 * Builds groups of radio buttons and checks which are selected and which callbacks run, in what
 * order. Every handler appends a line to one shared list, so a single comparison covers both the
 * calls and their sequence. Selection is changed by simulated touches, by the group's own
 * operations and by calling a wrapped handler directly. Button numbers count from one, while the
 * vector of buttons counts from zero.
 */
#include "qvlibrary/QVRadioButtons.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"
#include "tests/support/RuntimeDriving.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVRadioButtons;
using qv::RadioButtonGroupPtr;

// The group stands here; its buttons are 60 x 40 rectangles centred on their positions.
constexpr double kLeft = 60, kTop = 240;

class QVRadioButtonsTest : public qvdisplaytest::DisplayFixture {
protected:
    static TablePtr rect() { return Table::of({{"shape", "rect"}, {"width", 60}, {"height", 40}}); }
    // A pair of looks for radio button i, whose own release handlers record "own <i>".
    TablePtr pair(int i) {
        auto own = Value([this, i](const Args&) {
            calls.push_back("own " + std::to_string(i));
            // The returned text lets a test see whether the group's wrapper passes a handler's
            // result on.
            return Args{Value("result " + std::to_string(i))};
        });
        // Both looks share one handler, so a release records the same line whichever look the
        // button has at that moment.
        TablePtr selected = Table::of({{"style", Value(rect())}, {"label", "on"}, {"onRelease", own}});
        TablePtr unselected = Table::of({{"style", Value(rect())}, {"label", "off"}, {"onRelease", own}});
        return Table::list({Value(selected), Value(unselected)});
    }
    // The group calls back with the button and then its number, so selecting the third one records
    // "select 3".
    Value recorder(const std::string& name) {
        return Value([this, name](const Args& a) {
            calls.push_back(name + " " + a[1].toString());
            EXPECT_TRUE(a[0].asObjectOf<qv::StateButton>()) << "callbacks get the radio button";
            return Args{};
        });
    }
    // Writes the button list and both recorders into the caller's table, so a test can pass other
    // settings in and inspect the same table afterwards.
    RadioButtonGroupPtr make(int count, TablePtr params = nullptr) {
        if (!params) params = Table::make();
        TablePtr list = Table::make();
        for (int i = 1; i <= count; ++i)
            list->push(Value(pair(i)));
        params->set("buttonsParams", Value(list));
        params->set("onSelectButton", recorder("select"));
        params->set("onDeselectButton", recorder("deselect"));
        RadioButtonGroupPtr g = QVRadioButtons::new_(params);
        g->setPosition(kLeft, kTop);
        return g;
    }
    // Joins the numbers of the selected buttons, so "13" means the first and the third. This stays
    // unambiguous for groups of fewer than ten.
    std::string selected(const qv::RadioButtonGroup& g) const {
        std::string out;
        for (int i = 1; i <= int(g.buttons.size()); ++i)
            if (g.isSelected(i)) out += std::to_string(i);
        return out;
    }
    void release(const qv::RadioButtonGroup& g, int i) {
        // Button positions are relative to the group, so its origin is added to get a stage point.
        // With default spacing, button 3 is touched at 60 + 200 = 260 across and 240 down.
        double x = kLeft + g.buttons[std::size_t(i) - 1]->x(), y = kTop + g.buttons[std::size_t(i) - 1]->y();
        testsupport::touchAt(runtime, x, y);
    }

    std::vector<std::string> calls;
};

TEST_F(QVRadioButtonsTest, DefaultsLayOutARowWithTheFirstSelected) {
    TablePtr params = Table::make();
    RadioButtonGroupPtr g = make(3, params);
    ASSERT_EQ(g->buttons.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(g->buttons[std::size_t(i)]->x(), 100.0 * i);
        EXPECT_DOUBLE_EQ(g->buttons[std::size_t(i)]->y(), 0);
    }
    EXPECT_EQ(selected(*g), "1");
    EXPECT_EQ(g->selectedButtonsCount(), 1);
    EXPECT_TRUE(calls.empty()) << "no callback runs during construction";
    // Construction writes the defaults it used back into the caller's table.
    EXPECT_EQ(params->get("initialIndex"), Value(1));
    EXPECT_EQ(params->get("buttonOffset").asTable()->get("x"), Value(100));
}

TEST_F(QVRadioButtonsTest, OffsetsAndInitialIndex) {
    struct Case {
        TablePtr params;
        double dx, dy;
        std::string selected;
    };
    // An axis left out of the offset keeps its default, so giving only y = 40 still spaces the
    // buttons 100 apart across. An initial index of 0 starts the group with nothing selected.
    std::vector<Case> cases{
        {Table::of({{"buttonOffset", Value(Table::of({{"y", 40}}))}}), 100, 40, "1"},
        {Table::of({{"buttonOffset", Value(Table::of({{"x", 0}, {"y", 50}}))}, {"initialIndex", 3}}), 0, 50,
         "3"},
        {Table::of({{"initialIndex", 0}}), 100, 0, ""},
    };
    for (const Case& c : cases) {
        RadioButtonGroupPtr g = make(3, c.params);
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(g->buttons[std::size_t(i)]->x(), c.dx * i);
            EXPECT_DOUBLE_EQ(g->buttons[std::size_t(i)]->y(), c.dy * i);
        }
        EXPECT_EQ(selected(*g), c.selected);
        g->removeSelf();
    }
}

TEST_F(QVRadioButtonsTest, ReleasingAnUnselectedButtonMovesTheSelection) {
    RadioButtonGroupPtr g = make(3);
    release(*g, 3);
    // The old button is reported first, then the new one, and the button's own handler runs last.
    EXPECT_EQ(calls, (std::vector<std::string>{"deselect 1", "select 3", "own 3"}));
    EXPECT_EQ(selected(*g), "3");
    EXPECT_EQ(g->selectedButtonsCount(), 1);
}

TEST_F(QVRadioButtonsTest, ReleasingTheSelectedButtonRunsOnlyItsOwnHandler) {
    RadioButtonGroupPtr g = make(3);
    release(*g, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"own 1"}));
    EXPECT_EQ(selected(*g), "1");
}

TEST_F(QVRadioButtonsTest, WrappedHandlersReplaceTheCallersAndPassResultsOn) {
    TablePtr p = pair(2);
    TablePtr params = Table::of({{"buttonsParams", Value(Table::list({Value(pair(1)), Value(p)}))}});
    // Taken before the group is built, because construction replaces the handler inside this very
    // record.
    Value original = p->get(2).asTable()->get("onRelease");
    RadioButtonGroupPtr g = QVRadioButtons::new_(params);
    Value wrapped = p->get(2).asTable()->get("onRelease");
    EXPECT_NE(wrapped, original) << "the caller's record holds the wrapped handler";
    // Calling the handler without any touch still selects button 2, so the selection logic lives
    // in the wrapper itself.
    Args results = wrapped.call({Value(Table::make())});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], Value("result 2"));
    EXPECT_EQ(selected(*g), "2");
}

TEST_F(QVRadioButtonsTest, SelectAndDeselectOperations) {
    RadioButtonGroupPtr g = make(3, Table::of({{"initialIndex", 2}}));
    g->selectButton(2);
    // Selecting the current button through the operation reports both steps again, whereas
    // releasing it by touch reports neither.
    EXPECT_EQ(calls, (std::vector<std::string>{"deselect 2", "select 2"}));
    EXPECT_EQ(selected(*g), "2");

    calls.clear();
    g->deselectButton(2);
    EXPECT_TRUE(calls.empty()) << "the only selected button stays selected";
    EXPECT_EQ(selected(*g), "2");
    g->deselectButton(3, true);
    EXPECT_TRUE(calls.empty()) << "an unselected button is not reported again";
    // The second argument set to true lifts the rule that one button stays selected, and so the
    // group can end up empty.
    g->deselectButton(2, true);
    EXPECT_EQ(calls, (std::vector<std::string>{"deselect 2"}));
    EXPECT_EQ(selected(*g), "");

    // With none selected a release selects.
    calls.clear();
    release(*g, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"select 1", "own 1"}));

    // A button given as a display object.
    calls.clear();
    g->selectButton(Value(g->buttons[2]));
    EXPECT_EQ(calls, (std::vector<std::string>{"deselect 1", "select 3"}));
}

TEST_F(QVRadioButtonsTest, DeselectAllReportsEachSelectedButtonInOrder) {
    RadioButtonGroupPtr g = make(3);
    // Setting the state on the button itself bypasses the group, which would otherwise have
    // deselected button 1. State 1 is the selected look, the first of the pair.
    g->buttons[2]->setState(1); // two selected by hand
    g->deselectAllButtons();
    EXPECT_EQ(calls, (std::vector<std::string>{"deselect 1", "deselect 3"}));
    EXPECT_EQ(g->selectedButtonsCount(), 0);
}

TEST_F(QVRadioButtonsTest, ForeignButtonsAndBadIndexesChangeNothing) {
    RadioButtonGroupPtr g = make(2);
    RadioButtonGroupPtr other = make(2);
    // For a group of two, 0 and 3 are out of range and 1.5 is not whole. The fourth value is a
    // button of another group, and the text "1" is not accepted as a number.
    for (const Value& bad : {Value(0), Value(3), Value(1.5), Value(other->buttons[1]), Value("1")}) {
        g->selectButton(bad);
        g->deselectButton(bad, true);
        EXPECT_EQ(selected(*g), "1") << bad.toString();
    }
    // Both groups record into the same list, so this also shows that the other group was left
    // alone.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(logged("WARNING : QVRadioButtons : selectButton - no radio button 0 in the group"));
}

TEST_F(QVRadioButtonsTest, AbsentParametersAndBadEntries) {
    RadioButtonGroupPtr empty = QVRadioButtons::new_(nullptr);
    EXPECT_TRUE(empty->buttons.empty());
    EXPECT_EQ(empty->selectedButtonsCount(), 0);
    // Entry 1 is valid and entry 2 is not, so the error can come after work has begun. The same
    // count afterwards shows that nothing half built stays on the stage.
    int before = runtime.stage().numChildren();
    TablePtr bad =
        Table::of({{"buttonsParams", Value(Table::list({Value(pair(1)), Value(Table::list({Value(1)}))}))}});
    try {
        QVRadioButtons::new_(bad);
        FAIL() << "expected an error";
    } catch (const qv::AssertionError& e) {
        EXPECT_EQ(
            std::string(e.what()),
            "ERROR : QVRadioButtons : new - buttonsParams entry 2 expected a pair of look records (selected, "
            "unselected)");
    }
    EXPECT_EQ(runtime.stage().numChildren(), before);
}

} // namespace
