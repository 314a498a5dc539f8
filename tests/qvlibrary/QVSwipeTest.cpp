// The swipe listener: the speed rule at a touch's end, the travel limits while it moves, one
// swipe per touch, and the listener's installation.

#include "qvlibrary/QVSwipe.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

using Directions = std::vector<std::string>;

struct Step {
    const char* phase;
    double dx, dy;     // from the start point (100, 200)
    double after = 0;  // ms that pass before the event
};

class QVSwipeTest : public ::testing::Test {
protected:
    // 10 ms frames, so times are exact.
    static engine::RuntimeOptions options() {
        engine::RuntimeOptions o;
        o.fps = 100;
        return o;
    }
    void SetUp() override {
        engine::log::setConsoleEnabled(false);
        below = engine::newRect(nullptr, 160, 240, 320, 480);
        below->addEventListener("touch", Value([this](const Args& args) {
                                    belowPhases.push_back(args[0].asTable()->get("phase").asString());
                                    return Args{};
                                }));
        object = engine::newRect(nullptr, 160, 240, 300, 400);
        object->addEventListener("swipe", Value([this](const Args& args) {
                                     swipes.push_back(args[0].asTable());
                                     directions.push_back(args[0].asTable()->get("direction").asString());
                                     return Args{};
                                 }));
    }
    void TearDown() override {
        qv::QVSwipe::removeSwipeEventListener(object);
        engine::log::setConsoleEnabled(true);
    }

    void play(const std::vector<Step>& steps, int id = 0) {
        for (const auto& s : steps) {
            runtime.advance(s.after);
            runtime.injectTouch(s.phase, 100 + s.dx, 200 + s.dy, id);
        }
    }

    engine::Runtime runtime{options()};
    engine::RectPtr below;
    engine::RectPtr object;
    std::vector<TablePtr> swipes;
    Directions directions;
    std::vector<std::string> belowPhases;
};

TEST_F(QVSwipeTest, SwipesOfOneTouch) {
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        TablePtr params;
        std::vector<Step> steps;
        Directions expected;
    };
    const std::vector<Case> cases{
        {"60 right in 0.4 s swipes right at the end",
         nullptr,
         {{"began", 0, 0}, {"moved", 30, 0, 200}, {"ended", 60, 0, 200}},
         {"right"}},
        {"60 right in 0.8 s is too slow", nullptr, {{"began", 0, 0}, {"ended", 60, 0, 800}}, {}},
        {"60 right and 60 down in 0.3 s: right, then down", nullptr, {{"began", 0, 0}, {"ended", 60, 60, 300}},
         {"right", "down"}},
        {"a speed equal to speedSensitivity swipes", nullptr, {{"began", 0, 0}, {"ended", -50, 0, 500}}, {"left"}},
        {"just under it does not", nullptr, {{"began", 0, 0}, {"ended", -50, 0, 510}}, {}},
        {"up, fast", Table::of({{"speedSensitivity", 20}}), {{"began", 0, 0}, {"ended", 0, -30, 1000}}, {"up"}},
        {"a travel equal to xLimit does not swipe",
         Table::of({{"xLimit", 50}}),
         {{"began", 0, 0}, {"moved", 50, 0, 2000}, {"ended", 50, 0, 2000}},
         {}},
        {"a vertical limit swipes while moving", Table::of({{"yLimit", 20}}),
         {{"began", 0, 0}, {"moved", 0, 21, 1000}},
         {"down"}},
        {"ending in the millisecond it began: every axis it travelled, none it did not",
         nullptr,
         {{"began", 0, 0}, {"ended", 1, 0}},
         {"right"}},
        {"no travel in no time is no swipe", nullptr, {{"began", 0, 0}, {"ended", 0, 0}}, {}},
        {"a cancelled touch swipes nothing", nullptr, {{"began", 0, 0}, {"cancelled", 60, 0, 100}}, {}},
        {"infinite limits never swipe while moving", Table::of({{"xLimit", infinity}}),
         {{"began", 0, 0}, {"moved", 5000, 0, 10000}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        directions.clear();
        qv::QVSwipe::addSwipeEventListener(object, c.params);
        play(c.steps);
        EXPECT_EQ(directions, c.expected);
        runtime.injectTouch("ended", 100, 200, 0);
        qv::QVSwipe::removeSwipeEventListener(object);
    }
}

TEST_F(QVSwipeTest, ALimitSwipesAtOnceAndTheRestOfThatTouchIsSilent) {
    qv::QVSwipe::addSwipeEventListener(object, Table::of({{"xLimit", 50}}));
    play({{"began", 0, 0}, {"moved", 50, 0, 10}});
    EXPECT_TRUE(directions.empty());
    play({{"moved", 51, 0, 10}});
    EXPECT_EQ(directions, Directions{"right"});
    // The swipe event is the touch event, renamed, with its direction.
    const TablePtr& swipe = swipes.front();
    EXPECT_EQ(swipe->get("name"), Value("swipe"));
    EXPECT_EQ(swipe->get("phase"), Value("moved"));
    EXPECT_EQ(swipe->get("x"), Value(151));
    EXPECT_EQ(swipe->get("xStart"), Value(100));
    play({{"moved", 200, 0, 10}, {"moved", -200, 0, 10}, {"ended", 200, 200, 10}});
    EXPECT_EQ(directions, Directions{"right"});

    // The next touch can swipe again.
    play({{"began", 0, 0}, {"moved", -51, 0, 10}});
    EXPECT_EQ(directions, (Directions{"right", "left"}));
}

TEST_F(QVSwipeTest, ASecondListenerKeepsTheFirstParameters) {
    TablePtr first = Table::of({{"xLimit", 50}});
    qv::QVSwipe::addSwipeEventListener(object, first);
    const Value installed = qv::QVSwipe::swipeEventListener(*object);
    qv::QVSwipe::addSwipeEventListener(object, Table::of({{"xLimit", 10}}));
    EXPECT_EQ(qv::QVSwipe::swipeEventListener(*object), installed);
    EXPECT_EQ(object->events().eventListeners("touch").size(), 1u);
    // The caller's record received the defaults.
    EXPECT_EQ(first->get("speedSensitivity"), Value(100));

    play({{"began", 0, 0}, {"moved", 20, 0, 1000}});
    EXPECT_TRUE(directions.empty());
    play({{"moved", 51, 0, 10}});
    EXPECT_EQ(directions, Directions{"right"});
    play({{"ended", 51, 0, 10}});

    qv::QVSwipe::removeSwipeEventListener(object);
    EXPECT_TRUE(qv::QVSwipe::swipeEventListener(*object).isNil());
    EXPECT_FALSE(object->hasEventListener("touch"));
    play({{"began", 0, 0}, {"ended", 60, 0, 10}});
    EXPECT_EQ(directions, Directions{"right"});
}

TEST_F(QVSwipeTest, TouchEventsAreNeverConsumed) {
    qv::QVSwipe::addSwipeEventListener(object);
    play({{"began", 0, 0}});
    EXPECT_EQ(belowPhases, std::vector<std::string>{"began"});
    // The later phases of the touch have the object's focus; the focus goes with the end.
    EXPECT_EQ(runtime.focusOf(0), object);
    play({{"ended", 60, 0, 100}});
    EXPECT_EQ(directions, Directions{"right"});
    EXPECT_EQ(runtime.focusOf(0), nullptr);
}

} // namespace
