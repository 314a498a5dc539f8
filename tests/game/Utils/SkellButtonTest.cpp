// The game's skeleton button over the generated "Screens/bt_simple.json": its slot shows the
// pictures of the parameter record, in order, and a touch that ends inside calls onRelease.

#include "engine/display/Text.hpp"
#include "game/Utils/Utils.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/game/AssetFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

// Builds the picture record that the "image" and "image2" parameters take: the sheet, its frame
// data and the name of one frame.
TablePtr generalImage(const char* frame) {
    return Table::of({{"imageSheet", "assets/General/General-sheet.png"},
                      {"sheetInfo", "assets.General.General-sheet"},
                      {"name", frame}});
}

class SkellButtonTest : public gametest::AssetFixture {
protected:
    void SetUp() override {
        AssetFixture::SetUp();
        qv::QVTimer::installTimerFunctions();
    }
    void TearDown() override {
        // The listener list is shared between tests, so it is reset before the next one starts.
        qv::QVBackKeyListeners::resetShared();
        AssetFixture::TearDown();
    }

    /// Shows the button at (240, 160), started.
    qv::SkeletonButtonGroupPtr show(const TablePtr& params) {
        auto button = game::Utils::createSkellButton(params);
        button->setPosition(240, 160);
        runtime.stage().insert(button);
        // The button is started only once it has its place on the stage.
        button->gameObject_start();
        return button;
    }
    // Poses the skeleton first, then asks the slot for its object. The result is null if the slot
    // holds nothing of this type, so callers assert it before use.
    static std::shared_ptr<game::SkellButtonContent> contentOf(const qv::SkeletonButtonGroupPtr& button) {
        button->skeleton->updateWorldTransform();
        return std::dynamic_pointer_cast<game::SkellButtonContent>(button->skeleton->getObjectFromSlot("button"));
    }
    // A whole touch: down at the first point, held for 100 ms, then moved and lifted at the
    // second. The "moved" event tells the button that the finger has left or stayed before the
    // release comes. The last 400 ms leave time for a release callback that does not run at once.
    void tap(double x, double y, double endX, double endY) {
        runtime.injectTouch("began", x, y, 1);
        runtime.advance(100);
        runtime.injectTouch("moved", endX, endY, 1);
        runtime.injectTouch("ended", endX, endY, 1);
        runtime.advance(400);
    }
};

TEST_F(SkellButtonTest, TheSlotShowsImageTextAndSecondImageInOrderAndAReleaseInsideCallsOnRelease) {
    int released = 0;
    Value releasedButton;
    auto params = Table::of({
        {"image", generalImage("btn_green")},
        {"text", Table::of({{"style", Table::of({{"size", 12}, {"color", Table::list({Value(0), Value(0), Value(0)})}})}})},
        {"label", 250},
        {"textX", 4},
        {"textY", -2},
        {"image2", generalImage("btn_help")},
        {"image2X", 30},
        {"image2Y", 1},
        {"image2xScale", 0.5},
        {"buttonWidth", 80},
        {"buttonHeight", 40},
        {"onRelease", Value([&](const Args& args) {
             ++released;
             releasedButton = args.empty() ? Value() : args[0];
             return Args{};
         })},
    });
    auto button = show(params);
    auto content = contentOf(button);
    ASSERT_TRUE(content);
    ASSERT_EQ(content->numChildren(), 3);
    // Child order is drawing order, later children on top, so the text lies over the first picture
    // and the second picture over both.
    EXPECT_EQ(content->child(1), content->buttonImage);
    EXPECT_EQ(content->child(2), content->buttonText);
    EXPECT_EQ(content->child(3), content->buttonImage2);
    EXPECT_DOUBLE_EQ(content->buttonImage->x(), 10);
    EXPECT_DOUBLE_EQ(content->buttonImage->y(), 0);
    auto text = std::dynamic_pointer_cast<engine::Text>(content->buttonText);
    ASSERT_TRUE(text);
    // The label was given as the number 250 and has to arrive as text.
    EXPECT_EQ(text->text(), "250");
    EXPECT_DOUBLE_EQ(text->x(), 4);
    EXPECT_DOUBLE_EQ(text->y(), -2);
    EXPECT_DOUBLE_EQ(content->buttonImage2->x(), 30);
    EXPECT_DOUBLE_EQ(content->buttonImage2->xScale(), 0.5);
    // Only image2xScale was given; the vertical scale must stay at 1 and not follow it.
    EXPECT_DOUBLE_EQ(content->buttonImage2->yScale(), 1);
    // The fields can also be read by name through get(), which must return the very same object.
    EXPECT_EQ(content->get("buttonText"), Value(content->buttonText));

    // Centred on (240, 160), the 80 x 40 area covers x 200 to 280 and y 140 to 180. Both taps
    // begin inside, so only the end point decides: 300 is out, (270, 170) is in.
    tap(240, 160, 300, 160); // ends outside the 80 x 40 touch area
    EXPECT_EQ(released, 0);
    tap(240, 160, 270, 170); // ends inside
    EXPECT_EQ(released, 1);
    // The callback receives the button itself. The cast gives the expected Value the same pointer
    // type as the one passed.
    EXPECT_EQ(releasedButton, Value(std::static_pointer_cast<engine::Group>(button)));
    button->removeSelf();
}

TEST_F(SkellButtonTest, AButtonWithoutPicturesHasAnEmptyGroupAndStillReactsToTouches) {
    int released = 0;
    auto button = show(Table::of({{"onRelease", Value([&](const Args&) {
                                       ++released;
                                       return Args{};
                                   })}}));
    auto content = contentOf(button);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->numChildren(), 0);
    // Pictures that were not asked for are null, not empty objects, so code using these fields has
    // to check them.
    EXPECT_FALSE(content->buttonImage || content->buttonText || content->buttonImage2);
    // Without a size the touch area is a quarter of the skeleton's own 400 x 200.
    tap(240, 160, 280, 170);
    // A quarter of each side makes 100 x 50, so x runs from 190 to 290: the tap ending at 280
    // counts, the next one, ending at 300, does not.
    EXPECT_EQ(released, 1);
    tap(240, 160, 300, 160);
    EXPECT_EQ(released, 1);
    button->removeSelf();
}

} // namespace
