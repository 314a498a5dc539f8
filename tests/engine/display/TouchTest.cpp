/*
 * Checks the path of a touch from injectTouch() to the listeners: objects under the point hear it
 * from the topmost down, groups after their children and the runtime last, and a true answer ends
 * the walk. An object with focus gets its touch directly, wherever the point lies. A touch that
 * ends where it began also makes a tap, sent as an event of its own. The fixture's helpers write
 * what was heard into events and taps, so the tests compare order as well as content.
 */
#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

class TouchTest : public testing::Test {
protected:
    // Multitouch is switched on so that touches with different ids can be down together. The
    // console setting is global, so the destructor turns it back on for other tests.
    TouchTest() {
        log::setConsoleEnabled(false);
        runtime.setMultitouchEnabled(true);
    }
    ~TouchTest() override { log::setConsoleEnabled(true); }

    // A rect on the stage with a listener that records "<name>:<phase>" and answers `answer`.
    RectPtr touchRect(const std::string& name, double x, double y, double w, double h, bool answer = false) {
        auto r = newRect(nullptr, x, y, w, h);
        r->setName(name);
        // Name and answer are copied into the listener, because it runs after this call has
        // returned.
        r->addEventListener("touch", Value([this, name, answer](const Args& args) {
                                events.push_back(name + ":" + args[0].asTable()->get("phase").asString());
                                return Args{Value(answer)};
                            }));
        return r;
    }
    void listenToRuntime() {
        runtime.addEventListener("touch", Value([this](const Args& args) {
                                     events.push_back("runtime:" +
                                                      args[0].asTable()->get("phase").asString());
                                     return Args{};
                                 }));
    }
    void tapListener(const DisplayObjectPtr& o, const std::string& name, bool answer = false) {
        o->addEventListener("tap", Value([this, name, answer](const Args& args) {
                                taps.push_back(name + ":" + args[0].asTable()->get("numTaps").toString());
                                return Args{Value(answer)};
                            }));
    }

    Runtime runtime;
    std::vector<std::string> events;
    std::vector<std::string> taps;
};

using Events = std::vector<std::string>;

} // namespace

TEST_F(TouchTest, TouchesGoTopmostFirstUntilOneIsTaken) {
    touchRect("bottom", 100, 100, 100, 100);
    auto top = touchRect("top", 120, 120, 100, 100);
    listenToRuntime();
    // Positions are centres: bottom covers 50 to 150 and top 70 to 170, so 110 is inside both, and
    // the 60 used next is in bottom alone. Nil means that nobody took the touch.
    EXPECT_TRUE(runtime.injectTouch("began", 110, 110).isNil());
    EXPECT_EQ(events, (Events{"top:began", "bottom:began", "runtime:began"}));

    // Only what is under the point is hit.
    events.clear();
    runtime.injectTouch("moved", 60, 60);
    EXPECT_EQ(events, (Events{"bottom:moved", "runtime:moved"}));

    // A true answer stops the event: nothing below and not the runtime.
    events.clear();
    auto taker = touchRect("taker", 110, 110, 10, 10, true);
    EXPECT_EQ(runtime.injectTouch("ended", 110, 110), Value(true));
    EXPECT_EQ(events, (Events{"taker:ended"}));
}

TEST_F(TouchTest, EventsCarryPhasePositionsIdTimeAndTarget) {
    auto r = newRect(nullptr, 100, 100, 50, 50);
    std::vector<TablePtr> got;
    r->addEventListener("touch", Value([&](const Args& args) {
                            // A copy is taken while the listener runs, so the record stays as it
                            // was at that moment, whatever happens to the event table later.
                            got.push_back(args[0].asTable()->shallowCopy());
                            return Args{};
                        }));
    // Moves the clock off its start, so that a time left at zero would not match.
    runtime.advance(100);
    runtime.injectTouch("began", 90, 95, 7);
    runtime.injectTouch("moved", 110, 105, 7);
    ASSERT_EQ(got.size(), 2u);
    const TablePtr& e = got[1];
    EXPECT_EQ(e->get("name"), Value("touch"));
    EXPECT_EQ(e->get("phase"), Value("moved"));
    EXPECT_EQ(e->get("x"), Value(110));
    EXPECT_EQ(e->get("y"), Value(105));
    // The start stays at the began point, 90 and 95, while x and y follow the move.
    EXPECT_EQ(e->get("xStart"), Value(90));
    EXPECT_EQ(e->get("yStart"), Value(95));
    EXPECT_EQ(e->get("id"), Value(7));
    EXPECT_EQ(e->get("time"), Value(runtime.clock().now()));
    EXPECT_EQ(e->get("target").asObject().get(), r.get());
}

TEST_F(TouchTest, HiddenObjectsAreHitOnlyWhenTouchableWhileHidden) {
    struct Case {
        bool visible;
        double alpha;
        bool touchableWhileHidden;
        bool hit;
    };
    // Alpha 0 counts as hidden just like visible = false, and touchableWhileHidden lifts both;
    // 0.01 is still a normal hit.
    const Case cases[] = {{true, 1, false, true},  {false, 1, false, false}, {false, 1, true, true},
                          {true, 0, false, false}, {true, 0, true, true},    {true, 0.01, false, true}};
    for (const Case& c : cases) {
        events.clear();
        auto r = touchRect("r", 50, 50, 20, 20);
        r->setVisible(c.visible);
        r->setAlpha(c.alpha);
        r->setTouchableWhileHidden(c.touchableWhileHidden);
        runtime.injectTouch("began", 50, 50);
        runtime.injectTouch("ended", 50, 50);
        EXPECT_EQ(!events.empty(), c.hit) << c.visible << " " << c.alpha << " " << c.touchableWhileHidden;
        // The rects of all cases share one place, so this one has to go before the next is made.
        r->removeSelf();
    }
}

TEST_F(TouchTest, HiddenGroupsHideTheirChildrenAndGroupsHearAfterTheirChildren) {
    auto g = newGroup();
    g->addEventListener("touch", Value([this](const Args&) {
                            events.push_back("group");
                            return Args{};
                        }));
    auto inside = touchRect("inside", 50, 50, 20, 20);
    // touchRect() puts the rect on the stage; inserting it here moves it into the group.
    g->insert(inside);
    auto above = touchRect("above", 50, 50, 20, 20); // on the stage, above the group
    runtime.injectTouch("began", 50, 50);
    EXPECT_EQ(events, (Events{"above:began", "inside:began", "group"}));

    events.clear();
    g->setVisible(false);
    runtime.injectTouch("began", 50, 50);
    EXPECT_EQ(events, (Events{"above:began"}));

    // A point outside every child does not reach the group.
    events.clear();
    g->setVisible(true);
    runtime.injectTouch("began", 200, 200);
    EXPECT_TRUE(events.empty());
}

TEST_F(TouchTest, ContainersClipHits) {
    auto box = newClipGroup(nullptr, 20, 20);
    box->setPosition(100, 100);
    auto wide = touchRect("wide", 0, 0, 200, 200);
    // Inside the box the rect's position counts from the box, so it reaches from 0 to 200 on the
    // stage. The point at 150 is inside the rect but outside a box 20 wide at 100, and goes
    // unheard.
    box->insert(wide);
    runtime.injectTouch("began", 105, 105);
    runtime.injectTouch("began", 150, 150);
    EXPECT_EQ(events, (Events{"wide:began"}));
}

TEST_F(TouchTest, FocusRoutesTheTouchToItsObjectUntilReleased) {
    auto slider = newRect(nullptr, 50, 50, 20, 20);
    auto other = touchRect("other", 200, 200, 50, 50);
    listenToRuntime();
    slider->addEventListener("touch", Value([&](const Args& args) {
                                 const TablePtr& e = args[0].asTable();
                                 std::string phase = e->get("phase").asString();
                                 events.push_back("slider:" + phase);
                                 // Focus is taken for the id in the event, here 3, from within the
                                 // began listener, and given up on ended. The move in between
                                 // therefore reaches the slider although the point is far away,
                                 // while touch 4 is still hit tested.
                                 if (phase == "began")
                                     runtime.setFocus(slider, e->get("id").asInteger().value_or(0));
                                 if (phase == "ended") runtime.setFocus(nullptr);
                                 return Args{Value(true)};
                             }));
    runtime.injectTouch("began", 50, 50, 3);
    runtime.injectTouch("moved", 200, 200, 3); // over `other`, far outside the slider
    runtime.injectTouch("moved", 200, 200, 4); // another touch is not focused
    runtime.injectTouch("ended", 210, 210, 3);
    EXPECT_EQ(events,
              (Events{"slider:began", "slider:moved", "other:moved", "runtime:moved", "slider:ended"}));
    EXPECT_EQ(runtime.focusOf(3), nullptr);

    // Released: the same touch id follows hit testing again.
    events.clear();
    runtime.injectTouch("began", 200, 200, 3);
    EXPECT_EQ(events, (Events{"other:began", "runtime:began"}));
}

TEST_F(TouchTest, FocusWithoutIdTakesEveryTouchAndNullReleasesEverything) {
    auto a = touchRect("a", 50, 50, 20, 20);
    auto b = touchRect("b", 200, 200, 20, 20);
    runtime.setFocus(a);
    runtime.setFocus(b, 9);
    // The points are crossed on purpose: touch 1 is over b but goes to a, which holds the focus
    // for ids without their own, and touch 9 is over a but goes to b.
    runtime.injectTouch("began", 200, 200, 1);
    runtime.injectTouch("began", 50, 50, 9);
    EXPECT_EQ(events, (Events{"a:began", "b:began"}));
    EXPECT_EQ(runtime.focusOf(2), a);

    runtime.setFocus(nullptr, 9); // releases touch 9 only
    // Without an entry of its own, touch 9 falls back to the focus set without an id.
    EXPECT_EQ(runtime.focusOf(9), a);
    runtime.setFocus(nullptr);
    EXPECT_EQ(runtime.focusOf(9), nullptr);
    EXPECT_EQ(runtime.focusOf(1), nullptr);

    // The stage and the objects forward to the runtime's focus.
    a->setFocus(5);
    EXPECT_EQ(runtime.focusOf(5), a);
    runtime.stage().setFocus(nullptr);
    EXPECT_EQ(runtime.focusOf(5), nullptr);
}

TEST_F(TouchTest, AnObjectLeavingTheDisplayLosesItsFocus) {
    auto a = touchRect("a", 50, 50, 20, 20);
    auto b = touchRect("b", 200, 200, 20, 20);
    runtime.setFocus(a, 0);
    a->removeSelf();
    EXPECT_EQ(runtime.focusOf(0), nullptr);
    runtime.injectTouch("began", 200, 200);
    EXPECT_EQ(events, (Events{"b:began"}));

    // Taken off without finalizing (moved out of the display): no focus either.
    auto loose = std::make_shared<Group>();
    runtime.setFocus(b, 1);
    loose->insert(b);
    EXPECT_EQ(runtime.focusOf(1), nullptr);
}

TEST_F(TouchTest, TapsFollowTouchesThatEndOnTheObjectTheyBeganOn) {
    auto a = newRect(nullptr, 50, 50, 40, 40);
    auto b = newRect(nullptr, 200, 200, 40, 40);
    tapListener(a, "a");
    tapListener(b, "b");
    runtime.addEventListener("tap", Value([this](const Args&) {
                                 taps.push_back("runtime");
                                 return Args{};
                             }));

    // The rect covers 30 to 70, so a move inside it does not spoil the tap. No tap listener here
    // answers true, so the runtime hears the tap too.
    runtime.injectTouch("began", 50, 50);
    runtime.injectTouch("moved", 60, 60);
    runtime.injectTouch("ended", 55, 55);
    EXPECT_EQ(taps, (Events{"a:1", "runtime"}));

    // A second tap soon after counts as a double tap; a late one starts again.
    taps.clear();
    // After 100 ms numTaps goes on to 2, and after a further 500 it is back at 1; the limit lies
    // somewhere between.
    runtime.advance(100);
    runtime.injectTouch("began", 52, 52);
    runtime.injectTouch("ended", 52, 52);
    runtime.advance(500);
    runtime.injectTouch("began", 52, 52);
    runtime.injectTouch("ended", 52, 52);
    EXPECT_EQ(taps, (Events{"a:2", "runtime", "a:1", "runtime"}));

    // Began on a, ended on b: a tap of neither (the stage holds both ends).
    taps.clear();
    runtime.advance(500);
    runtime.injectTouch("began", 50, 50);
    runtime.injectTouch("ended", 200, 200);
    EXPECT_EQ(taps, (Events{"runtime"}));

    // Cancelled touches make no tap.
    taps.clear();
    runtime.injectTouch("began", 200, 200);
    runtime.injectTouch("cancelled", 200, 200);
    EXPECT_TRUE(taps.empty());
}

TEST_F(TouchTest, AnInvisibleTouchableLockSwallowsTouchesAndTaps) {
    auto below = touchRect("below", 160, 240, 100, 100);
    tapListener(below, "below");
    listenToRuntime();
    // 336 by 496 around 160, 240 reaches from -8 to 328 and from -8 to 488, a little past a 320 by
    // 480 screen on each side.
    auto lock = newRect(nullptr, 160, 240, 336, 496);
    lock->setVisible(false);
    lock->setTouchableWhileHidden(true);
    auto swallow = Value([](const Args&) { return Args{Value(true)}; });
    // Touch and tap are separate events with separate listeners, so the lock answers true to both.
    lock->addEventListener("touch", swallow);
    lock->addEventListener("tap", swallow);
    runtime.injectTouch("began", 160, 240);
    runtime.injectTouch("ended", 160, 240);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(taps.empty());

    lock->removeSelf();
    runtime.injectTouch("began", 160, 240);
    runtime.injectTouch("ended", 160, 240);
    EXPECT_EQ(events, (Events{"below:began", "runtime:began", "below:ended", "runtime:ended"}));
    // The count starts at 1: the swallowed touches just before, at the same clock time, did not
    // add to this rect's taps.
    EXPECT_EQ(taps, (Events{"below:1"}));
}

TEST_F(TouchTest, RemovingObjectsDuringADispatchIsSafe) {
    auto bottom = touchRect("bottom", 50, 50, 20, 20);
    auto top = newRect(nullptr, 50, 50, 20, 20);
    // top is captured by reference. A copy of the pointer would make the rect own a listener that
    // owns the rect, which could keep it alive.
    top->addEventListener("touch", Value([&](const Args&) {
                              top->removeSelf();
                              bottom->removeSelf();
                              return Args{};
                          }));
    runtime.injectTouch("began", 50, 50);
    // The hit list was made before: the bottom rect still hears this event, then never again.
    EXPECT_EQ(events, (Events{"bottom:began"}));
    runtime.injectTouch("began", 50, 50);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(TouchTest, UnknownPhasesAreIgnored) {
    touchRect("r", 50, 50, 20, 20);
    std::vector<std::string> lines;
    auto old = log::setSink([&](log::Level, std::string_view line) { lines.emplace_back(line); });
    EXPECT_TRUE(runtime.injectTouch("hover", 50, 50).isNil());
    // The old sink returns before the asserts, because the one in place writes to the local lines,
    // and a failed ASSERT leaves the test at once.
    log::setSink(old);
    EXPECT_TRUE(events.empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("hover"), std::string::npos);
}

TEST_F(TouchTest, WithMultitouchOffOnlyOneTouchIsDeliveredAtATime) {
    runtime.setMultitouchEnabled(false);
    touchRect("r", 50, 50, 100, 100);
    runtime.injectTouch("began", 50, 50, 1);
    // While touch 1 is down, touch 2 is dropped whole, its moved and ended included; it can begin
    // once 1 has ended.
    EXPECT_TRUE(runtime.injectTouch("began", 60, 60, 2).isNil());
    runtime.injectTouch("moved", 60, 60, 2);
    runtime.injectTouch("ended", 60, 60, 2);
    runtime.injectTouch("ended", 55, 55, 1);
    runtime.injectTouch("began", 60, 60, 2); // the first one has ended
    EXPECT_EQ(events, (Events{"r:began", "r:ended", "r:began"}));
    runtime.setMultitouchEnabled(true);
    // Touch 2 is still down, yet with multitouch on again touch 3 gets through, which makes four
    // events.
    runtime.injectTouch("began", 50, 50, 3);
    EXPECT_EQ(events.back(), "r:began");
    EXPECT_EQ(events.size(), 4u);
}
