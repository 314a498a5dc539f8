/*
 * Checks a button that swaps its whole look with its state. Each state key maps to a builder;
 * setState calls it, puts the new look in place of the old one and shows it pressed or released
 * according to whether a finger is down. The looks here are stubs whose hooks write to one shared
 * log, so a test can assert which look was called, in what order, and whether the hook received
 * the look or the button itself. Tests empty that log with take() between steps.
 */
#include "qvlibrary/QVWidget/ButtonMultiState.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVWidget/ButtonBasic.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

class ButtonMultiStateTest : public ::testing::Test {
protected:
    void TearDown() override { qv::QVBackKeyListeners::resetShared(); }

    /// A builder of looks tagged `tag` whose hooks log "<tag>.<hook>:<who>", who being "look"
    /// or "msb" by the object they get.
    Value builder(const std::string& tag, bool withTouch = false) {
        // `tag` and `withTouch` are captured by value because the builder runs long after this
        // function has returned, at each state change.
        return Value([this, tag, withTouch](const Args&) {
            auto config = Table::make();
            auto graphics = Table::make();
            auto action = Table::make();
            auto logger = [this, tag](const std::string& name) {
                return Value([this, tag, name](const Args& args) {
                    // `button` is read when the hook runs, not when it is built, because the
                    // fixture's pointer is assigned only once new_ has returned.
                    const bool isMsb = args[0].asObject().get() == static_cast<engine::Object*>(button.get());
                    calls.push_back(tag + "." + name + ":" + (isMsb ? "msb" : "look"));
                    return Args{};
                });
            };
            for (const char* n : {"pressed", "released"})
                graphics->set(n, logger(n));
            for (const char* n : {"onPress", "onReleaseInBounds"})
                action->set(n, logger(n));
            config->set("graphics", graphics);
            config->set("action", action);
            config->set("contents", Value([](const Args&) {
                            return Args{Value(std::make_shared<engine::Rect>(10, 10))};
                        }));
            // Counts builder runs, so a test can tell a rebuilt look from a reused one.
            ++built;
            // A ButtonBasic brings its own `qvbutton`, which a look must not have; the plain group
            // below has none and is accepted.
            if (withTouch) return Args{Value(qv::ButtonBasic::new_(config))};
            auto look = std::make_shared<qv::ButtonGroup>();
            look->config = config;
            return Args{Value(look)};
        });
    }
    void make(const Value& initial) {
        // Keys are booleans as well as strings, so false has to work as a real state and not as
        // "no state given".
        auto builders = Table::make();
        builders->set(false, builder("buy"));
        builders->set(true, builder("hurry"));
        builders->set("claim", builder("claim"));
        builders->set("touchy", builder("touchy", true));
        button = qv::ButtonMultiState::new_(Table::of(
            {{"width", 60}, {"height", 60}, {"initialState", initial}, {"stateBuilders", builders}}));
        button->setPosition(100, 100);
        runtime.stage().insert(button);
    }
    // Returns the log and leaves it empty, so each assertion sees just the calls made since the
    // last take().
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    engine::Runtime runtime;
    qv::MultiStateButtonPtr button;
    std::vector<std::string> calls;
    int built = 0;
};

using Calls = std::vector<std::string>;

TEST_F(ButtonMultiStateTest, FalseIsAStateAndTheFirstLookShowsReleased) {
    make(false);
    EXPECT_EQ(button->currentState, Value(false));
    EXPECT_EQ(take(), (Calls{"buy.released:look"}));
    ASSERT_TRUE(button->current);
    // The link from look to button is weak, so the two do not keep each other alive.
    EXPECT_EQ(button->current->buttonMultiState.lock(), button);
    EXPECT_EQ(button->current->parent(), button->contentGroup);
    // The touch rectangle lies above the looks.
    EXPECT_EQ(button->child(button->numChildren()), button->qvbutton->touchArea);
}

TEST_F(ButtonMultiStateTest, LookHooksGetTheLookAndActionHooksTheButton) {
    make(false);
    take();
    runtime.injectTouch("began", 100, 100, 1);
    // The graphics hook runs before the action hook. Looks change their own display, so they get
    // the look; actions speak for the button as a whole.
    EXPECT_EQ(take(), (Calls{"buy.pressed:look", "buy.onPress:msb"}));
}

TEST_F(ButtonMultiStateTest, AStateChangeWhileHeldShowsPressedAndTheLiftGoesToTheNewLook) {
    make(false);
    runtime.injectTouch("began", 100, 100, 1);
    take();
    button->setState("claim");
    // The old look gets no "buy.released": it is replaced while pressed, and the new one starts
    // out pressed because the finger is still down.
    EXPECT_EQ(take(), (Calls{"claim.pressed:look"}));
    runtime.injectTouch("ended", 100, 100, 1);
    EXPECT_EQ(take(), (Calls{"claim.onReleaseInBounds:msb", "claim.released:look"}));
}

TEST_F(ButtonMultiStateTest, AnIdleStateChangeShowsReleasedAndTheSameStateIsRebuilt) {
    make(true);
    take();
    // Holding the old look keeps it alive, so the new one cannot reuse its address and its parent
    // can still be read after the swap.
    auto first = button->current;
    button->setState(true);
    EXPECT_EQ(take(), (Calls{"hurry.released:look"}));
    EXPECT_NE(button->current, first);
    EXPECT_EQ(first->parent(), nullptr);
    // One build for the initial state and one for setting true again: an equal state is not
    // skipped.
    EXPECT_EQ(built, 2);
}

TEST_F(ButtonMultiStateTest, ALookWithTouchHandlingOrAMissingBuilderIsRefused) {
    make(false);
    // Caught by hand, since the wording is checked as well as the type; the message must name the
    // offending state.
    try {
        button->setState("touchy");
        FAIL() << "a composite was taken as a look";
    } catch (const qv::AssertionError& error) {
        EXPECT_STREQ(error.what(),
                     "ERROR : QVWidget.ButtonMultiState : button state \"touchy\" has a qvbutton "
                     "field. Did you call i.e. ButtonSkeleton.new() instead of "
                     "ButtonBaseSkeleton.new() ?");
    }
    EXPECT_THROW(button->setState("nothing"), qv::AssertionError);
}

} // namespace
