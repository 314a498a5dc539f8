/*
 * Follows a text field that, when tapped, is lifted out of its group into a popup on a content
 * stack and put back when the input ends. The native input opens once the lift is over, and both
 * animations lock the stack's touch and the back key. The tests step a simulated clock to points
 * before and after each animation ends and check parent, locks and stack at each.
 */
#include "qvlibrary/QVTextField/QVTextFieldHighlighted.hpp"

#include "engine/services/TextInput.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTextField/QVTextFieldInputHighlightPopup.hpp"
#include "qvlibrary/QVTouchLocker.hpp"
#include "tests/qvlibrary/QVTimeTestSupport.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVTextFieldHighlighted;

// Holds the field, its home group and the stack the popup is pushed on. The back-key listeners and
// screen dimensions are shared state, so they are set up before each test and reset after it,
// which keeps a lock from leaking into the next test.
class QVTextFieldHighlightedTest : public qvtimetest::HeadlessTime {
protected:
    void SetUp() override {
        HeadlessTime::SetUp();
        qv::QVScreenDimensions::load(*runtime);
        qv::QVBackKeyListeners::resetShared();
        holder = std::make_shared<engine::Group>();
        // The field sits at (30, 100) inside this group, which puts it at (20 + 30, 300 + 100) =
        // (50, 400) on screen, the point the tests touch.
        holder->setPosition(20, 300);
        runtime->stage().insert(holder);
        stack = qv::QVContentStack::new_();
        runtime->stage().insert(stack);
        stack->gameObject_start();
        config = Table::of({{"x", 30},
                            {"y", 100},
                            {"width", 120},
                            {"group", Value(holder)},
                            {"highlightTextFieldParams", Table::of({{"contentStack", Value(stack)}})},
                            {"onStartCallback", Value([this](const Args&) {
                                 ++starts;
                                 return Args{};
                             })},
                            {"onSubmitCallback", Value([this](const Args& a) {
                                 submits.push_back(a.at(1).asString());
                                 return Args{};
                             })}});
        field = QVTextFieldHighlighted::new_(config);
        field->gameObject_start();
    }
    void TearDown() override {
        engine::TextInputFocus::shared().moveTo(nullptr);
        // A popup still shown holds the field, whose parameters name the stack: pop it, as the
        // program does before its stack goes, so the three are freed.
        stack->popAllContents();
        field.reset();
        stack.reset();
        holder.reset();
        qv::QVBackKeyListeners::resetShared();
        qv::QVScreenDimensions::unload();
        HeadlessTime::TearDown();
    }
    // Gives null when the top content is of another type, so tests assert on it before using it.
    std::shared_ptr<qv::QVTextFieldInputHighlightPopup> popup() {
        return std::dynamic_pointer_cast<qv::QVTextFieldInputHighlightPopup>(stack->peekContent());
    }

    engine::GroupPtr holder;
    qv::QVContentStackPtr stack;
    TablePtr config;
    qv::QVTextFieldPtr field;
    int starts = 0;
    std::vector<std::string> submits;
};

TEST_F(QVTextFieldHighlightedTest, TheNativeFieldOpensOnlyAfterTheLift) {
    EXPECT_NE(config->get("onStartCallback"), Value()); // replaced in place by the wrapper
    touch(50, 400);
    // The caller's own start callback still runs, at the tap and not at the end of the lift.
    EXPECT_EQ(starts, 1);
    ASSERT_TRUE(popup());
    EXPECT_EQ(field->parent(), popup());
    EXPECT_FALSE(field->nativeTextField());
    // During the lift the stack's touch is blocked and the back key ignored.
    EXPECT_TRUE(qv::QVTouchLocker::touchLock(*stack));
    EXPECT_TRUE(qv::QVBackKeyListeners::isLocked());
    // Without the lock this key press would end an input that has not opened yet.
    backKey();
    EXPECT_TRUE(submits.empty());
    EXPECT_TRUE(popup()->active);
    advanceTo(150);
    EXPECT_FALSE(field->nativeTextField());
    advanceTo(180);
    ASSERT_TRUE(field->nativeTextField());
    EXPECT_FALSE(qv::QVTouchLocker::touchLock(*stack));
    EXPECT_FALSE(qv::QVBackKeyListeners::isLocked());
    // The field's parent is now the popup, so its place is compared in screen coordinates:
    // centred, and 100 below the top edge.
    engine::Point at = field->localToContent(0, 0);
    EXPECT_NEAR(at.x, qv::centerX(), 1e-9);
    EXPECT_NEAR(at.y, qv::screenTop() + 100, 1e-9);
}

TEST_F(QVTextFieldHighlightedTest, SubmittingReturnsTheFieldAndFadesThePopupOut) {
    touch(50, 400);
    advanceTo(200);
    ASSERT_TRUE(field->nativeTextField());
    field->nativeTextField()->typeText("Ann");
    // Keeps the popup alive and reachable, so its state can be checked after the submit has
    // started closing it.
    auto lifted = popup();
    field->nativeTextField()->submit();
    EXPECT_EQ(submits, std::vector<std::string>{"Ann"});
    // The field changes parent at once and then moves within its old group, so the final (30, 100)
    // is again in that group's coordinates.
    EXPECT_EQ(field->parent(), holder);
    EXPECT_FALSE(lifted->active);
    EXPECT_TRUE(qv::QVTouchLocker::touchLock(*stack));
    advanceTo(200 + 150); // the return takes 150 ms
    EXPECT_NEAR(field->x(), 30, 1e-9);
    EXPECT_NEAR(field->y(), 100, 1e-9);
    // At 350 the field is home but the popup is still fading, so the stack keeps it, and the locks
    // last until it is popped.
    EXPECT_EQ(stack->getAmountContents(), 1); // the fade takes 160 ms
    advanceTo(200 + 160 + 20);
    EXPECT_EQ(stack->getAmountContents(), 0);
    EXPECT_FALSE(qv::QVTouchLocker::touchLock(*stack));
    EXPECT_FALSE(qv::QVBackKeyListeners::isLocked());
    // Closing the popup must not submit a second time.
    EXPECT_EQ(submits.size(), 1u);
}

TEST_F(QVTextFieldHighlightedTest, TheBackKeyAfterTheLiftEndsTheInputLikeASubmit) {
    touch(50, 400);
    advanceTo(200);
    ASSERT_TRUE(field->nativeTextField());
    // Once the lift is over the lock is gone, so the key goes through the same return and fade as
    // a submit.
    backKey();
    EXPECT_EQ(submits.size(), 1u);
    EXPECT_EQ(field->parent(), holder);
    advanceTo(400);
    EXPECT_TRUE(stack->isEmpty());
}

TEST_F(QVTextFieldHighlightedTest, StoppingThePopupDuringTheLiftLeavesNoLockBehind) {
    touch(50, 400);
    advanceTo(60);
    ASSERT_TRUE(popup());
    // Popping at 60 ms interrupts the lift, so the popup itself has to release both locks. The
    // opening that was due at the end of the lift must be dropped too, which the check at 400 ms
    // confirms.
    stack->popContent();
    EXPECT_FALSE(qv::QVTouchLocker::touchLock(*stack));
    EXPECT_FALSE(qv::QVBackKeyListeners::isLocked());
    advanceTo(400);
    EXPECT_FALSE(field->nativeTextField());
}

TEST_F(QVTextFieldHighlightedTest, WithoutHighlightParamsTheNativeFieldOpensAtOnce) {
    // With no stack to lift into, the field stays in its group at (20 + 160, 300 + 40) = (180,
    // 340) and is edited in place.
    auto plain = QVTextFieldHighlighted::new_(Table::of({{"x", 160}, {"y", 40}, {"group", Value(holder)}}));
    plain->gameObject_start();
    touch(180, 340);
    EXPECT_TRUE(plain->nativeTextField());
    EXPECT_TRUE(stack->isEmpty());
    touch(5, 5);
    EXPECT_FALSE(plain->nativeTextField());
}

} // namespace
