// The popup frame and the generic popup on a content stack: opening, the back key, closing by
// identity, and the notice's one button event.
#include "engine/display/Renderer.hpp"
#include "engine/display/Text.hpp"
#include "game/Screens/Popups/PopupGeneric.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "qvlibrary/QVTouchLocker.hpp"
#include "tests/game/WidgetFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using game::Popup;
using game::PopupGeneric;

// Drives popups through a real content stack on a simulated clock, so each check falls at a chosen
// moment of the opening or closing animation. The fixture puts a plain screen at the bottom, so an
// open notice makes two contents and a closed one leaves that screen on top. Tests push a notice,
// advance past its growth, then close it by button, back key or a direct finish, and read the
// stack, the touch lock and the callback counts. The last two tests build their objects without
// the stack and check layout and painted pixels instead.
class PopupFrameTest : public gametest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        screen = stack->pushContentAndStart(Value(qv::QVContentStack::defaultContentPath()));
    }
    // Gives null if the pushed content is not a PopupGeneric. The growth has just started on
    // return, so a test that needs the open state advances the clock first.
    std::shared_ptr<PopupGeneric> pushNotice(TablePtr params = Table::make()) {
        return std::dynamic_pointer_cast<PopupGeneric>(
            stack->pushContentAndStart(Value(PopupGeneric::modulePath()), {Value(params)}));
    }
    // The returned callback keeps a reference to the caller's counter, which must outlive every
    // use of the callback.
    Value counter(int& calls) {
        return Value([&calls](const Args&) {
            ++calls;
            return Args{};
        });
    }
    bool locked() const { return qv::QVTouchLocker::touchLock(*stack) != nullptr; }

    engine::DisplayObjectPtr screen;
};

TEST_F(PopupFrameTest, OpeningLocksTouchWhileTheBoxGrowsAndPlaysThePopupSound) {
    auto popup = pushNotice();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->active);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(locked());
    EXPECT_EQ(playing("kSFXPopup"), 1);
    EXPECT_DOUBLE_EQ(popup->contentGroup->xScale(), Popup::kHiddenScale);
    runtime.advance(250);
    // At 250 ms the popup is already opaque but the box is still growing. The lock follows the
    // growth, not the fade, and is gone by 350 ms.
    EXPECT_TRUE(locked());
    EXPECT_DOUBLE_EQ(popup->alpha(), 1);
    runtime.advance(100);
    EXPECT_FALSE(locked());
    EXPECT_DOUBLE_EQ(popup->contentGroup->xScale(), 1);
    EXPECT_DOUBLE_EQ(popup->x(), qv::centerX());
}

TEST_F(PopupFrameTest, TheBackKeyDuringTheGrowthClosesThePopupAndUnlocksTouch) {
    auto popup = pushNotice();
    runtime.advance(100);
    backKey();
    EXPECT_FALSE(popup->active);
    EXPECT_EQ(playing("kSFXButtonMenuOut"), 1);
    // Closing keeps touch locked although the growth was cut short. The popup is still on the
    // stack 180 ms after the key and gone at 210 ms, and the lock goes with it.
    EXPECT_TRUE(locked());
    runtime.advance(180);
    EXPECT_EQ(stack->getAmountContents(), 2);
    runtime.advance(30);
    EXPECT_EQ(stack->getAmountContents(), 1);
    EXPECT_EQ(stack->peekContent(), screen);
    EXPECT_FALSE(locked());
    // Runs well past the moment the growth would have finished, so a step left over from the
    // interrupted opening would show here as a new lock.
    runtime.advance(400);
    EXPECT_FALSE(locked());
    EXPECT_FALSE(popup->stack());
}

TEST_F(PopupFrameTest, TheDimmedAreaSwallowsEveryTouch) {
    int reached = 0;
    auto below = engine::newRect(&runtime.stage(), qv::centerX(), qv::centerY(), qv::screenWidth(),
                                 qv::screenHeight());
    // The rectangle fills the screen but lies under the stack, so a touch reaches it only if the
    // popup lets that touch through.
    below->toBack();
    below->addEventListener("touch", counter(reached));
    pushNotice();
    runtime.advance(400);
    // Two points near opposite corners and one at the top middle.
    for (auto [x, y] : {std::pair{5.0, 5.0}, {475.0, 315.0}, {240.0, 40.0}})
        tapAt(x, y, 50);
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(stack->getAmountContents(), 2);
    below->removeSelf();
}

TEST_F(PopupFrameTest, OnButtonEventRunsOnceWhicheverWayTheNoticeCloses) {
    enum class Way { Ok, BackKey, OkThenBackKey, BackKeyThenOk, OkTwice };
    for (Way way : {Way::Ok, Way::BackKey, Way::OkThenBackKey, Way::BackKeyThenOk, Way::OkTwice}) {
        SCOPED_TRACE(static_cast<int>(way));
        int calls = 0;
        auto popup = pushNotice(Table::of({{"title", "Hello"}, {"onButtonEvent", counter(calls)}}));
        runtime.advance(400);
        // A tap with no time after it, so in the two-step cases the second press arrives while the
        // popup is still closing.
        auto ok = [&] { tapOn(popup->okButton, 0); };
        switch (way) {
        case Way::Ok:
            ok();
            break;
        case Way::BackKey:
            backKey();
            break;
        case Way::OkThenBackKey:
            ok();
            backKey();
            break;
        case Way::BackKeyThenOk:
            backKey();
            ok();
            break;
        case Way::OkTwice:
            ok();
            ok();
            break;
        }
        // Lets the closing fade finish before counting, so a late second call would be caught too.
        runtime.advance(500);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(stack->getAmountContents(), 1);
        EXPECT_EQ(stack->peekContent(), screen);
    }
}

TEST_F(PopupFrameTest, ANoticeOverAPopupClosesFirstAndClosingTheLowerOneByItsOwnLogicLeavesItOpen) {
    auto lower = pushNotice(Table::of({{"title", "Shop"}}));
    runtime.advance(400);
    auto notice = pushNotice(Table::of({{"title", "No offers available"}}));
    runtime.advance(400);
    backKey();
    runtime.advance(250);
    EXPECT_EQ(stack->peekContent(), lower);
    EXPECT_TRUE(lower->active);

    notice = pushNotice(Table::of({{"title", "No offers available"}}));
    runtime.advance(400);
    // The lower popup closes while the notice is on top. It must be removed by identity: popping
    // the top content would take the notice and leave the lower popup open. The three contents
    // become two, with the plain screen directly under the notice.
    lower->finish(stack);
    runtime.advance(250);
    EXPECT_EQ(stack->getAmountContents(), 2);
    EXPECT_EQ(stack->peekContent(), notice);
    EXPECT_EQ(stack->peekContent(-2), screen);
    EXPECT_TRUE(notice->active);
    backKey();
    runtime.advance(250);
    EXPECT_EQ(stack->peekContent(), screen);
}

TEST_F(PopupFrameTest, ASecondFinishDuringTheClosingFadeDoesNothing) {
    auto popup = pushNotice();
    runtime.advance(400);
    int completed = 0;
    popup->finish(stack, [&] { ++completed; });
    runtime.advance(100);
    // Comes 100 ms into the fade. The repeated call is dropped together with its completion, so
    // the count ends at 1 and the screen below is not popped as well.
    popup->finish(stack, [&] { ++completed; });
    runtime.advance(300);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(stack->getAmountContents(), 1);
    EXPECT_EQ(stack->peekContent(), screen);
}

TEST_F(PopupFrameTest, TheNoticeCentresItsPictureAndDescriptionTogether) {
    struct Case {
        bool picture, description;
    };
    for (Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.picture) + std::to_string(c.description));
        TablePtr params = Table::make();
        if (c.picture) params->set("popupContent", Value(game::GeneralStyle::image("icon_noslots")));
        if (c.description) params->set("description", "You can only have up to 7 orders at time.");
        // Built directly and never pushed, so no animation scales the bounds, and the loop has to
        // remove it itself.
        auto popup = PopupGeneric::new_(params);
        EXPECT_EQ(popup->description != nullptr, c.description);
        // A missing part adds no child: picture without description gives 1, neither gives 0. The
        // centring check is skipped for 0, as an empty block has nothing to centre.
        EXPECT_EQ(popup->contentBlock->numChildren(), int(c.picture) + int(c.description));
        if (popup->contentBlock->numChildren() > 0) {
            const engine::Bounds b = popup->contentBlock->contentBounds();
            const engine::Bounds box = popup->box->contentBounds();
            // Compares the vertical middles of the block and the box, so picture and description
            // are centred as one unit and not each on its own.
            EXPECT_NEAR((b.yMin + b.yMax) / 2, (box.yMin + box.yMax) / 2, 0.5);
        }
        auto title = std::dynamic_pointer_cast<engine::Text>(popup->title);
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), "");
        popup->removeSelf();
    }
}

TEST_F(PopupFrameTest, ThePopupBoxsPiecesJoinWithoutSeamsAtEveryScaleOfItsGrowth) {
    // The box alone on the screen, grown as a popup grows it; across its middle, inside its rim,
    // every pixel is its light face: a join of two pieces one pixel apart would show the dark
    // screen between them.
    const double size = 250;
    auto group = std::make_shared<engine::Group>();
    runtime.stage().insert(group);
    group->insert(game::GeneralStyle::box("Default", size, size));
    group->setPosition(qv::centerX(), qv::centerY());
    auto renderer = engine::Renderer::headless(480, 320);
    ASSERT_TRUE(renderer);
    // Hides the screen pushed in the set-up, so the box is drawn against the bare stage and a gap
    // would show up dark.
    stack->setVisible(false);
    // Counts in whole hundredths so that each scale is computed afresh, without the drift of
    // adding 0.01 repeatedly.
    for (int step = 30; step <= 100; ++step) {
        const double scale = step / 100.0;
        group->setXScale(scale);
        group->setYScale(scale);
        renderer->render(runtime);
        // The rim shrinks with the box, plus 2 pixels of margin for rounding. At scale 0.3, half
        // is 37.5 and rim is 6.2, so the samples run from -31 to 31 around the centre.
        const double half = size * scale / 2, rim = 14 * scale + 2;
        const int cx = int(qv::centerX()), cy = int(qv::centerY());
        for (int along = int(std::ceil(-half + rim)); along <= int(std::floor(half - rim)); ++along)
            for (const auto& [x, y] : {std::pair{cx + along, cy}, std::pair{cx, cy + along}}) {
                const auto p = renderer->pixel(x, y);
                // Tests the darkest of the three colour channels, so a pixel passes only when it
                // is light in all of them.
                ASSERT_GT(std::min({p[0], p[1], p[2]}), 200)
                    << "scale " << scale << " at (" << x << ", " << y << "): " << int(p[0]) << "," << int(p[1]) << ","
                    << int(p[2]);
            }
    }
    group->removeSelf();
}

} // namespace
