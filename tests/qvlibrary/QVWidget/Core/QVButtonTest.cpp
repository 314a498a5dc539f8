/*
 * Pins down the touch state machine that addFeaturesTo attaches to a host object: which hooks run,
 * in what order, and when the back key is locked. Touches enter through the runtime, which
 * hit-tests them and honours focus, or go straight to the touch handler or touch area where a test
 * needs an unusual event. Each hook logs its name, and the tests compare the log after every step.
 * The tracked touch, the focus and the shared back key lock have to be taken and given up
 * together, so several tests end a touch in an unusual way and then check what is left.
 */
#include "qvlibrary/QVWidget/Core/QVButton.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVButton;

namespace {

// The smallest possible host: a display group for the stage plus the base that holds `qvbutton`.
class TestButton : public engine::Group, public qv::QVButtonHost {};

class QVButtonTest : public ::testing::Test {
protected:
    // Reset on both sides: the lock is shared state, and a lock left by a test elsewhere would
    // change the results here.
    void SetUp() override { qv::QVBackKeyListeners::resetShared(); }
    void TearDown() override { qv::QVBackKeyListeners::resetShared(); }

    /// A hook that logs its name (and whether it got the button) and answers `answer`.
    Value hook(const std::string& name, Value answer = {}) {
        // Captures the fixture and not the button, so hooks stored in the config do not keep the
        // button alive; the destruction test depends on this.
        return Value([this, name, answer](const Args& args) {
            calls.push_back(name);
            EXPECT_EQ(args.size(), 2u);
            if (!args.empty()) {
                EXPECT_EQ(args[0].asObject().get(), static_cast<engine::Object*>(button.get()));
            }
            return Args{answer};
        });
    }
    /// A 100 x 50 button at (160, 240) with every hook logged.
    void makeButton() {
        // These two names replace the default looks, which would otherwise go on to "pressed" and
        // "released".
        auto graphics = Table::make();
        for (const char* n : {"pressing", "releasing"})
            graphics->set(n, hook(n));
        auto action = Table::make();
        for (const char* n : {"onPress", "onDrag", "onCrossToInBounds", "onCrossToOutBounds",
                              "onReleaseInBounds", "onReleaseOutBounds", "onCancel"})
            action->set(n, hook(n));
        action->set("onEvent", hook("onEvent", true));
        // Centred on (160, 240), this size covers x from 110 to 210 and y from 215 to 265, the
        // limits behind the coordinates used in the tests.
        config = Table::of({{"width", 100}, {"height", 50}, {"graphics", graphics}, {"action", action}});
        button = std::make_shared<TestButton>();
        button->setPosition(160, 240);
        runtime.stage().insert(button);
        QVButton::addFeaturesTo(button, config);
    }
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    engine::Runtime runtime;
    std::shared_ptr<TestButton> button;
    TablePtr config;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(QVButtonTest, PressDragOutBackInAndLiftRunsHooksInOrder) {
    makeButton();
    EXPECT_TRUE(runtime.injectTouch("began", 160, 240, 1).truthy());
    // On a press the look changes before the action runs; on a lift inside it is the other way
    // round. onEvent closes each step.
    EXPECT_EQ(take(), (Calls{"pressing", "onPress", "onEvent"}));
    // At x = 300 the finger is past the right edge at 210. Crossing an edge is reported instead of
    // a drag, so no onDrag appears in this step or the next.
    runtime.injectTouch("moved", 300, 240, 1);
    EXPECT_EQ(take(), (Calls{"releasing", "onCrossToOutBounds", "onEvent"}));
    runtime.injectTouch("moved", 170, 245, 1);
    EXPECT_EQ(take(), (Calls{"pressing", "onCrossToInBounds", "onEvent"}));
    runtime.injectTouch("ended", 170, 245, 1);
    EXPECT_EQ(take(), (Calls{"onReleaseInBounds", "releasing", "onEvent"}));
    EXPECT_FALSE(button->qvbutton->getTouchState().has_value());
}

TEST_F(QVButtonTest, LiftOutsideGivesReleaseOutBoundsWithoutASecondReleasingLook) {
    makeButton();
    runtime.injectTouch("began", 160, 240, 1);
    runtime.injectTouch("moved", 0, 0, 1); // focus keeps the touch on the button
    take();
    runtime.injectTouch("ended", 0, 0, 1);
    // The released look was already restored when the finger crossed the edge, so the lift runs no
    // "releasing" again.
    EXPECT_EQ(take(), (Calls{"onReleaseOutBounds", "onEvent"}));
}

TEST_F(QVButtonTest, BackKeyCallsNoListenerWhileHeldAndWorksAfterTheLift) {
    makeButton();
    int backs = 0;
    qv::QVBackKeyListeners::addBackKeyListener(Value([&](const Args&) {
        ++backs;
        return Args{Value(true)};
    }));
    runtime.injectTouch("began", 160, 240, 1);
    // The press takes the lock and the lift returns it, so a back key in mid-press cannot act
    // underneath the held button.
    EXPECT_TRUE(qv::QVBackKeyListeners::isLocked());
    runtime.injectKey("back", "up");
    EXPECT_EQ(backs, 0);
    runtime.injectTouch("ended", 160, 240, 1);
    EXPECT_FALSE(qv::QVBackKeyListeners::isLocked());
    runtime.injectKey("back", "up");
    EXPECT_EQ(backs, 1);
}

TEST_F(QVButtonTest, ARemovedHeldButtonReleasesTheBackKeyLockWhenDestroyed) {
    makeButton();
    std::weak_ptr<TestButton> weak = button;
    runtime.injectTouch("began", 160, 240, 1);
    ASSERT_TRUE(qv::QVBackKeyListeners::isLocked());
    // No lift follows, so the lock can be given back only by the removal and destruction
    // themselves. Stage, fixture and config must all let go, since any remaining owner would keep
    // the button and its lock.
    button->removeSelf();
    button.reset();
    config.reset(); // the caller lets go of its config too
    EXPECT_TRUE(weak.expired()) << "something still holds the removed button";
    EXPECT_FALSE(qv::QVBackKeyListeners::isLocked());
}

TEST_F(QVButtonTest, ASecondFingerIsIgnoredAndNotConsumed) {
    runtime.setMultitouchEnabled(true);
    makeButton();
    runtime.injectTouch("began", 160, 240, 1);
    take();
    // Given to the handler directly, so that its own answer for touch 2 can be seen: falsy,
    // meaning that the event is left for others while touch 1 stays tracked.
    EXPECT_FALSE(
        button->qvbutton
            ->handleTouch(engine::makeEvent("touch", {{"phase", "began"}, {"x", 160}, {"y", 240}, {"id", 2}}))
            .truthy());
    EXPECT_TRUE(take().empty());
    runtime.injectTouch("ended", 160, 240, 1);
    EXPECT_EQ(take(), (Calls{"onReleaseInBounds", "releasing", "onEvent"}));
}

TEST_F(QVButtonTest, ATouchSlidingOntoTheButtonIsTakenUpAsABegan) {
    makeButton();
    // (10, 10) misses the button, so this touch begins without being tracked.
    runtime.injectTouch("began", 10, 10, 1);
    EXPECT_TRUE(take().empty());
    runtime.injectTouch("moved", 160, 240, 1);
    // The single move is handled twice, first as a press and then as the move it really is, hence
    // two onEvent calls.
    EXPECT_EQ(take(), (Calls{"pressing", "onPress", "onEvent", "onDrag", "onEvent"}));
    runtime.injectTouch("ended", 160, 240, 1);
    EXPECT_EQ(take(), (Calls{"onReleaseInBounds", "releasing", "onEvent"}));
}

TEST_F(QVButtonTest, EdgesCountAsInsideAndTheConfigSizeIsReadAtEachTest) {
    makeButton();
    // The corner itself: 160 + 100 / 2 = 210 and 240 + 50 / 2 = 265.
    EXPECT_TRUE(button->qvbutton->isInBounds(210, 265));
    EXPECT_FALSE(button->qvbutton->isInBounds(210.5, 240));
    // Changing the config alone moves the right edge to 160 + 200 / 2 = 260, so 250 is now inside.
    config->set("width", 200);
    EXPECT_TRUE(button->qvbutton->isInBounds(250, 240));
    // Doubling the scale doubles the half width from 100 to 200; the edge lies at 360 and 350 is
    // inside.
    button->setXScale(2); // the button's own transform counts
    EXPECT_TRUE(button->qvbutton->isInBounds(350, 240));
}

TEST_F(QVButtonTest, CancelTouch) {
    makeButton();
    // Idle: the wildcard cancel runs onCancel and onEvent and changes no look.
    button->qvbutton->cancelTouch();
    // No "releasing" here, because no press had changed the look.
    EXPECT_EQ(take(), (Calls{"onCancel", "onEvent"}));
    EXPECT_FALSE(button->qvbutton->getTouchState().has_value());

    runtime.setMultitouchEnabled(true);
    runtime.injectTouch("began", 160, 240, 1);
    take();
    // Another touch's event changes nothing.
    button->qvbutton->cancelTouch(engine::makeEvent("touch", {{"phase", "moved"}, {"id", 7}}));
    EXPECT_TRUE(take().empty());
    // The tracked touch's event ends it; the finger moving on is taken up again.
    button->qvbutton->cancelTouch(engine::makeEvent("touch", {{"phase", "moved"}, {"id", 1}}));
    // With a press under way the cancel also restores the look and frees the back key.
    EXPECT_EQ(take(), (Calls{"onCancel", "releasing", "onEvent"}));
    EXPECT_FALSE(qv::QVBackKeyListeners::isLocked());
    // Touch 1 never left the screen. The button no longer tracks it, so this move counts as a
    // touch sliding on.
    runtime.injectTouch("moved", 160, 240, 1);
    EXPECT_EQ(take(), (Calls{"pressing", "onPress", "onEvent", "onDrag", "onEvent"}));
}

TEST_F(QVButtonTest, ATouchWithoutIdentityTakesAndReleasesTheFocusForAll) {
    makeButton();
    // Builds an event with no "id" and sends it straight to the touch area, bypassing the
    // runtime's own injection.
    auto touch = [&](const char* phase, double x, double y) {
        auto event = engine::makeEvent("touch", {{"phase", phase}, {"x", x}, {"y", y}});
        return button->qvbutton->touchArea->dispatchEvent(event);
    };
    touch("began", 160, 240);
    // No touch 5 was ever injected; finding the focus there shows that it was set for every id at
    // once.
    EXPECT_EQ(runtime.focusOf(5), button->qvbutton->touchArea);
    touch("ended", 160, 240);
    EXPECT_EQ(runtime.focusOf(5), nullptr);
    take();
    // An ordinary touch with an id must still work afterwards, which it would not if the focus or
    // the tracked touch had been left behind.
    runtime.injectTouch("began", 160, 240, 3);
    runtime.injectTouch("ended", 160, 240, 3);
    EXPECT_EQ(take(), (Calls{"pressing", "onPress", "onEvent", "onReleaseInBounds", "releasing", "onEvent"}));
}

TEST_F(QVButtonTest, AnInactiveButtonLetsTouchesThrough) {
    makeButton();
    button->qvbutton->setActive(false);
    // A falsy result tells the runtime that nothing consumed the touch.
    EXPECT_FALSE(runtime.injectTouch("began", 160, 240, 1).truthy());
    EXPECT_TRUE(take().empty());
}

TEST_F(QVButtonTest, DefaultsAndASecondAddFeaturesTo) {
    // Left at its default position (0, 0), so with a size of 10 by 10 a touch at the origin hits
    // it.
    auto plain = std::make_shared<TestButton>();
    int pressed = 0, released = 0;
    auto cfg = Table::of({{"width", 10},
                          {"height", 10},
                          {"graphics", Table::of({{"pressed", Value([&](const Args&) {
                                                       ++pressed;
                                                       return Args{};
                                                   })},
                                                  {"released", Value([&](const Args&) {
                                                       ++released;
                                                       return Args{};
                                                   })}})}});
    runtime.stage().insert(plain);
    QVButton::addFeaturesTo(plain, cfg);
    // Kept to show that the second call, made with an empty config, neither replaces the record
    // nor disturbs the first config's hooks.
    auto record = plain->qvbutton;
    QVButton::addFeaturesTo(plain, Table::make());
    EXPECT_EQ(plain->qvbutton, record);
    // The default pressing and releasing looks go to pressed and released; onEvent consumes.
    EXPECT_TRUE(runtime.injectTouch("began", 0, 0, 1).truthy());
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(runtime.injectTouch("ended", 0, 0, 1).truthy());
    EXPECT_EQ(released, 1);
}

} // namespace
