/*
 * Builds state buttons from option records, then steps them, sets their states or simulates
 * touches, and checks which inner button shows and which handlers ran. A state button holds one
 * inner button per state and tracks a current state by 1-based index and by an optional value. The
 * fixture's helpers build the records and place the button where tap() touches by default, so a
 * touch lands on whichever state is shown. The second fixture covers the older array-based form,
 * which returns a plain group and switches buttons on release.
 */
#include "qvlibrary/QVStateButton.hpp"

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
using qv::QVStateButton;
using qv::StateButton;
using qv::StateButtonPtr;

constexpr double kX = 160, kY = 240;

// Handlers made by recorder() write into this fixture's `calls`, so a test reads one journal for
// the handlers of several states. The runtime that tap() drives comes from the base fixture.
class QVStateButtonTest : public qvdisplaytest::DisplayFixture {
protected:
    // One state's options: a 60 x 40 rectangle with a label, an optional value and handlers.
    static TablePtr look(const std::string& label, Value state = {}, Value onRelease = {},
                         Value onPress = {}) {
        // The three optional entries are set after the literal, so an omitted argument is stored
        // as a nil value and counts as not given. look("plain") therefore describes a state
        // without a value.
        TablePtr o = Table::of({{"shape", "rect"}, {"width", 60}, {"height", 40}, {"label", label}});
        o->set("state", state);
        o->set("onRelease", onRelease);
        o->set("onPress", onPress);
        return o;
    }

    // The order of `looks` fixes the state indexes: the first look is state 1. A nil initialState
    // leaves the choice to newButton, which then starts at state 1.
    StateButtonPtr make(std::vector<TablePtr> looks, Value initialState = {}) {
        TablePtr states = Table::make();
        for (auto& l : looks)
            states->push(Value(l));
        // The button goes to (160, 240), the same point tap() uses when called without arguments.
        TablePtr params = Table::of({{"states", Value(states)}});
        params->set("initialState", initialState);
        StateButtonPtr button = QVStateButton::newButton(params);
        button->setPosition(kX, kY);
        return button;
    }

    // True is state 1 and false is state 2. The initial value is false, so a fresh toggle starts
    // at index 2 with "Off" showing.
    StateButtonPtr toggle(Value onTrue = {}, Value onFalse = {}) {
        return make({look("On", true, onTrue), look("Off", false, onFalse)}, false);
    }

    // Which states' buttons are visible, as a text of indexes ("2").
    static std::string shown(const StateButton& b) {
        // Indexes are joined without a separator, so "2" means just the second button is visible
        // and "123" means three are. The text stays unambiguous while a test uses fewer than ten
        // states.
        std::string out;
        for (std::size_t i = 0; i < b.buttons().size(); ++i)
            if (b.buttons()[i]->isVisible()) out += std::to_string(i + 1);
        return out;
    }

    // Other coordinates are needed only if the button is moved away from the point chosen in
    // make().
    void tap(double x = kX, double y = kY) { testsupport::touchAt(runtime, x, y); }

    // A handler that records its name in `calls`.
    Value recorder(const std::string& name) {
        // The handler captures the fixture pointer and a copy of the name. It must not be called
        // after the fixture is gone.
        return Value([this, name](const Args&) {
            calls.push_back(name);
            return Args{};
        });
    }

    // Names are appended in call order, so comparing the whole vector checks both which handlers
    // ran and their sequence.
    std::vector<std::string> calls;
};

TEST_F(QVStateButtonTest, ToggleShowsItsInitialValueAndSteps) {
    StateButtonPtr b = toggle();
    EXPECT_EQ(shown(*b), "2");
    EXPECT_EQ(b->currentStateIndex(), 2);
    EXPECT_EQ(b->currentState(), Value(false));
    // The same index is also readable by property name through get().
    EXPECT_EQ(b->get("currentStateIndex"), Value(2));
    EXPECT_EQ(b->currentStateButton(), b->buttons()[1]);

    // With two states each step flips the value: from index 2 the step wraps to 1, and the next
    // one goes back to 2.
    b->goToNextState();
    EXPECT_EQ(shown(*b), "1");
    EXPECT_EQ(b->currentState(), Value(true));
    EXPECT_EQ(b->currentStateIndex(), 1);
    b->goToNextState();
    EXPECT_EQ(shown(*b), "2");
    EXPECT_EQ(b->currentState(), Value(false));

    EXPECT_EQ(b->getButtonForState(false), b->buttons()[1]);
    EXPECT_EQ(b->getButtonForState(true), b->buttons()[0]);
    // The lookup takes a state's value or its index. No state here has the value 1, so 1 selects
    // the first button, while 7 matches neither a value nor an index.
    EXPECT_EQ(b->getButtonForState(1), b->buttons()[0]);
    EXPECT_EQ(b->getButtonForState(7), nullptr);
    EXPECT_EQ(b->getButtonForState("true"), nullptr) << "the text true is not the value true";
}

TEST_F(QVStateButtonTest, InvalidStatesChangeNothing) {
    StateButtonPtr b = make({look("a", "a"), look("b", "b"), look("c", "c")}, 2);
    // With three states, 0, 4 and -1 lie outside 1 to 3 and 1.5 is not a whole index. "d" and true
    // are values no state carries, and nil names nothing. After each one the shown button, the
    // index and the value must still agree on state 2.
    for (const Value& bad : {Value(0), Value(4), Value(-1), Value(1.5), Value("d"), Value(), Value(true)}) {
        b->setState(bad);
        EXPECT_EQ(shown(*b), "2") << bad.toString();
        EXPECT_EQ(b->currentStateIndex(), 2) << bad.toString();
        EXPECT_EQ(b->currentState(), Value("b")) << bad.toString();
    }
    b->setState("c");
    EXPECT_EQ(shown(*b), "3");
    // The repeated call guards the case where the old and the new state are the same button:
    // hiding the old one after showing the new one would leave nothing visible.
    b->setState(2);
    b->setState(2);
    EXPECT_EQ(shown(*b), "2") << "setting the current state again keeps it shown";
}

TEST_F(QVStateButtonTest, SteppingWrapsBothWays) {
    StateButtonPtr three = make({look("a", "a"), look("b", "b"), look("c", "c")});
    EXPECT_EQ(three->currentStateIndex(), 1) << "the default initial state is state 1";
    // The walk crosses the ends in both directions: 1 back to 3, back to 2, forward to 3, then
    // forward to 1.
    three->goToPreviousState();
    EXPECT_EQ(three->currentStateIndex(), 3);
    three->goToPreviousState();
    EXPECT_EQ(three->currentStateIndex(), 2);
    three->goToNextState();
    EXPECT_EQ(three->currentStateIndex(), 3);
    three->goToNextState();
    EXPECT_EQ(three->currentStateIndex(), 1);
    EXPECT_EQ(shown(*three), "1");

    // A lone state is its own successor and predecessor, so stepping must land on index 1 and
    // leave the button visible.
    StateButtonPtr one = make({look("only", "only")});
    one->goToNextState();
    EXPECT_EQ(one->currentStateIndex(), 1);
    one->goToPreviousState();
    EXPECT_EQ(one->currentStateIndex(), 1);
    EXPECT_EQ(shown(*one), "1");
}

TEST_F(QVStateButtonTest, StateWithoutValueClearsCurrentState) {
    StateButtonPtr b = make({look("a", "a"), look("plain")});
    EXPECT_EQ(b->currentState(), Value("a"));
    // The second state has no value, so its index is the only key that can select it. The old
    // value "a" must be dropped, not kept from the previous state.
    b->setState(2);
    EXPECT_TRUE(b->currentState().isNil());
    EXPECT_EQ(b->currentStateIndex(), 2);
    EXPECT_EQ(b->states()->size(), 1u) << "a state without a value has no entry in the value map";
    EXPECT_EQ(b->stateOf(*b->buttons()[0]), Value("a"));
    EXPECT_TRUE(b->stateOf(*b->buttons()[1]).isNil());
}

TEST_F(QVStateButtonTest, InitialStateNamingNoStateLeavesEveryLookAndNoCurrent) {
    // "missing" matches neither a value nor an index, so no state is selected and no button is
    // hidden. The given value can still be read back through initialState().
    StateButtonPtr b = make({look("a", "a"), look("b", "b"), look("c", "c")}, "missing");
    EXPECT_EQ(shown(*b), "123");
    EXPECT_FALSE(b->currentStateIndex());
    EXPECT_EQ(b->currentStateButton(), nullptr);
    EXPECT_EQ(b->initialState(), Value("missing"));
    // Stepping from no state starts at either end.
    b->goToNextState();
    EXPECT_EQ(b->currentStateIndex(), 1);
    EXPECT_EQ(shown(*b), "1");

    // Index 9 is beyond the three states, which again leaves no current state. Stepping back from
    // there picks the last state, 3.
    StateButtonPtr c = make({look("a", "a"), look("b", "b"), look("c", "c")}, 9);
    c->goToPreviousState();
    EXPECT_EQ(c->currentStateIndex(), 3);
}

TEST_F(QVStateButtonTest, DefaultsAreFilledIntoTheCallersRecord) {
    // The empty record has neither states nor an initial state. newButton writes the defaults, an
    // empty list and 1, into this same table, and the button has no current state because index 1
    // does not exist.
    TablePtr params = Table::make();
    StateButtonPtr b = QVStateButton::newButton(params);
    EXPECT_EQ(params->get("initialState"), Value(1));
    ASSERT_TRUE(params->get("states").isTable());
    EXPECT_EQ(params->get("states").asTable()->length(), 0u);
    EXPECT_TRUE(b->buttons().empty());
    EXPECT_FALSE(b->currentStateIndex());
    b->goToNextState(); // nothing to step to
    EXPECT_FALSE(b->currentStateIndex());

    // false is a state value that was given, not an absent key.
    TablePtr falseFirst =
        Table::of({{"states", Value(Table::list({Value(look("t", true)), Value(look("f", false))}))},
                   {"initialState", false}});
    // The initial value false belongs to the second look, hence index 2. Were false treated as
    // absent, the default of 1 would be taken.
    EXPECT_EQ(QVStateButton::newButton(falseFirst)->currentStateIndex(), 2);
}

TEST_F(QVStateButtonTest, TouchesReachTheShownStateOnly) {
    // The game's toggle: each release advances to the next state and reads the new state.
    std::vector<Value> seen;
    // The event's target is the touched inner button, not the group. StateButton::of leads from it
    // to the state button that has to be stepped.
    auto advance = Value([&seen](const Args& a) {
        auto button = a[0].asTable()->get("target").asObjectOf<engine::DisplayObject>();
        StateButtonPtr owner = StateButton::of(*button);
        owner->goToNextState();
        seen.push_back(owner->currentState());
        return Args{};
    });
    // Both states get the same handler because each release is handled by the button shown at that
    // moment. Starting from false, three taps read true, false and true, which ends on index 1.
    StateButtonPtr b = toggle(advance, advance);
    tap();
    tap();
    tap();
    EXPECT_EQ(seen, (std::vector<Value>{true, false, true}));
    EXPECT_EQ(shown(*b), "1");
}

TEST_F(QVStateButtonTest, EachStateKeepsItsOwnHandlers) {
    StateButtonPtr b = make({look("a", "a", recorder("release a"), recorder("press a")),
                             look("b", "b", recorder("release b"), recorder("press b"))});
    // The first tap reaches state a and the second reaches state b, each giving a press followed
    // by a release. A handler shared between states would show up as a wrong name in the journal.
    tap();
    b->setState("b");
    tap();
    EXPECT_EQ(calls, (std::vector<std::string>{"press a", "release a", "press b", "release b"}));
    calls.clear();
    b->setState("a");
    EXPECT_TRUE(calls.empty()) << "changing the state calls no handler";
}

TEST_F(QVStateButtonTest, RemoveTouchListenersDetachesEveryStatesHandlers) {
    StateButtonPtr b = make({look("a", "a", recorder("release a"), recorder("press a")),
                             look("b", "b", recorder("release b"), recorder("press b"))});
    // The listeners are removed while b is still hidden, so the second tap, made after switching
    // to b, proves that hidden states were detached too.
    b->removeTouchListeners();
    tap();
    b->setState(2);
    tap();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(b->buttons()[1]->getState(), "default") << "the look is released after the touch";
}

TEST_F(QVStateButtonTest, GroupIsAnchoredAsOneBlock) {
    StateButtonPtr b = make({look("a", "a")});
    // With the anchor at (0, 0) the position is the top left corner of the block. The look is 60
    // wide, so x runs from 10 to 70.
    b->setAnchor(0, 0);
    b->setPosition(10, 20);
    engine::Bounds box = b->contentBounds();
    EXPECT_DOUBLE_EQ(box.xMin, 10);
    EXPECT_DOUBLE_EQ(box.yMin, 20);
    EXPECT_DOUBLE_EQ(box.xMax, 70);
}

TEST_F(QVStateButtonTest, BadStatesListStops) {
    // The first entry is valid and the second is a number, so construction fails partway. The
    // message has to name the 1-based position 2, and whatever was made for the first entry must
    // not stay on the stage.
    TablePtr params = Table::of({{"states", Value(Table::list({Value(look("a")), Value(3)}))}});
    try {
        QVStateButton::newButton(params);
        FAIL() << "expected an error";
    } catch (const qv::AssertionError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "ERROR : QVStateButton : newButton - state 2 expected a table, got number");
    }
    EXPECT_EQ(runtime.stage().numChildren(), 0) << "nothing is left on the stage";
}

// ---- the older form ------------------------------------------------------------------------------

class QVStateButtonOldFormTest : public QVStateButtonTest {
protected:
    // Builds the older record with parallel arrays, where entry i of the images, the pressed
    // images and the handlers belongs to button i. The handler tables are passed on even when
    // null, which the test of required parameters depends on.
    engine::GroupPtr row(int count, Value defaultVisible, TablePtr onPress, TablePtr onRelease) {
        TablePtr images = Table::make(), overs = Table::make();
        for (int i = 0; i < count; ++i) {
            images->push("tile30.png");
            overs->push("edge.png");
        }
        TablePtr params = Table::of({{"buttons", Value(images)},
                                     {"buttonsOver", Value(overs)},
                                     {"onPressArray", Value(onPress)},
                                     {"onReleaseArray", Value(onRelease)}});
        params->set("defaultVisible", defaultVisible);
        engine::GroupPtr g = QVStateButton::new_(params);
        g->setPosition(kX, kY);
        return g;
    }
    // Reads visibility from the group's children, numbered from 1, since this form hands out a
    // plain group without a buttons() list.
    static std::string shownChildren(const engine::Group& g) {
        std::string out;
        for (int i = 1; i <= g.numChildren(); ++i)
            if (g.child(i)->isVisible()) out += std::to_string(i);
        return out;
    }
};

TEST_F(QVStateButtonOldFormTest, ReleasesCycleThroughTheButtonsAndHandlersRunAfterTheSwitch) {
    // Declared before the handlers because they capture it by reference. It is assigned only when
    // row() returns, and the handlers read it later, during the taps.
    engine::GroupPtr g;
    std::vector<std::string> shownAtRelease;
    auto onRelease = Table::make();
    // Each handler copies its own i, as the loop variable no longer exists when the handler runs.
    for (int i = 1; i <= 3; ++i)
        onRelease->set(i, Value([&, i](const Args& a) {
                           EXPECT_TRUE(a.empty()) << "handlers get no arguments";
                           shownAtRelease.push_back(std::to_string(i) + ">" + shownChildren(*g));
                           return Args{};
                       }));
    auto onPress = Table::make();
    onPress->set(2, recorder("press 2")); // entries may be missing
    g = row(3, 1, onPress, onRelease);
    EXPECT_EQ(shownChildren(*g), "1");
    // Each tap releases the visible button. "1>2" means that button 1's handler already saw button
    // 2 shown, and the last entry, "3>1", shows the wrap to the start. Only the second tap meets
    // button 2, so its press handler runs once.
    tap();
    tap();
    tap();
    EXPECT_EQ(shownAtRelease, (std::vector<std::string>{"1>2", "2>3", "3>1"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"press 2"}));
}

// There is no button 5 in a row of two, so both are created but stay hidden. This differs from the
// newer form, where an unmatched initial state hides nothing.
TEST_F(QVStateButtonOldFormTest, NoMatchingDefaultShowsNone) {
    engine::GroupPtr g = row(2, 5, Table::make(), Table::make());
    EXPECT_EQ(shownChildren(*g), "");
    EXPECT_EQ(g->numChildren(), 2);
}

TEST_F(QVStateButtonOldFormTest, RequiredParameters) {
    // A single button is too few for this form, even with the other parameters in order.
    EXPECT_THROW(row(1, 1, Table::make(), Table::make()), qv::AssertionError);
    // EXPECT_THROW discards the exception, so the call is repeated here to read its text.
    try {
        row(1, 1, Table::make(), Table::make());
    } catch (const qv::AssertionError& e) {
        EXPECT_EQ(std::string(e.what()), "assertion failed!");
    }
    // Two buttons are enough, so the null handler table is what causes the error in these two
    // calls. Single entries may be missing, but the tables themselves may not.
    EXPECT_THROW(row(2, 1, nullptr, Table::make()), qv::AssertionError);
    EXPECT_THROW(row(2, 1, Table::make(), nullptr), qv::AssertionError);
    EXPECT_THROW(QVStateButton::new_(nullptr), qv::AssertionError);
}

} // namespace
