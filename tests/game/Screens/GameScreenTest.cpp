// The game-screen frame: the fade from black, the back action put in front when the fade ends,
// leaving once whatever presses follow, and popups opened on request from the popup registry only.

#include "game/Screens/GameScreen.hpp"

#include "game/Screens/Popups/PopupFrame.hpp"
#include "tests/game/Screens/EndScreens/EndScreenFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Table;
using engine::Value;

/// A menu screen whose back action leads to book selection (the recording stand-in).
class MenuScreen : public game::GameScreen {
public:
    // Builds the screen as a module would, but returns it typed, so a test can reach the button,
    // the background and the counters directly.
    static std::shared_ptr<MenuScreen> make() {
        auto screen = std::make_shared<MenuScreen>();
        addScreenLifecycle(screen);
        // The closure is stored on the screen itself, so it holds a raw pointer: a shared one
        // would make the screen own itself and never be freed.
        screen->setBackAction([raw = screen.get()] {
            ++raw->backPresses;
            // The stack is taken from the screen before finish, because the completion runs once
            // the screen is gone and its contentStack no longer locks. It is held weakly, so a
            // stack destroyed during the fade just means no push.
            std::weak_ptr<qv::QVContentStack> s = raw->contentStack;
            raw->finish(raw->stack(), [s] {
                if (auto held = s.lock())
                    held->pushContentAndStart(Value(game::paths().packSelectionContentScriptFile));
            });
        });
        screen->backButton = newBackButton(screen->backButtonEventClosure);
        screen->insert(screen->backButton);
        // The landscape screen's size, as a screen built for a 3:2 window lays it.
        screen->background = screen->insertBackground(480, 320, qv::centerX(), qv::centerY());
        // The screen starts hidden and depends on the start sequence to show it; the first test
        // finds it visible 20 ms after the push.
        screen->setVisible(false);
        return screen;
    }
    int backPresses = 0;
    qv::SkeletonButtonGroupPtr backButton;
    engine::DisplayObjectPtr background;

protected:
    void screenStart(const qv::QVContentStackPtr& stack) override {
        // PopupsFrom::FadeEnd delays popup requests until the fade from black is over. The last
        // argument runs at that same late point, so lateSteps tells a test that the fade's end was
        // reached, and how often.
        startMenuScreen(stack, {"Kitchen", PopupsFrom::FadeEnd, false}, nullptr, [this] { ++lateSteps; });
    }

public:
    int lateSteps = 0;
};

class GameScreenTest : public gametest::EndScreenFixture {
protected:
    void SetUp() override {
        EndScreenFixture::SetUp();
        answerPopups = false; // the screen answers, not the fixture's host
    }
    // Pushes a module whose factory hands back the instance made here, so the object on the stack
    // and the one the test inspects are the same. The fade has only begun on return; tests advance
    // 300 ms to get past it.
    std::shared_ptr<MenuScreen> pushMenu() {
        auto screen = MenuScreen::make();
        stack->pushContentAndStart(Value(qv::QVContentStack::contentModule(
            [screen](const qv::QVContentStackPtr&, const Args&) -> engine::DisplayObjectPtr {
                return screen;
            })));
        return screen;
    }
    const std::vector<engine::TablePtr>& selections() const {
        return game::RecordingScreens::received(game::paths().packSelectionContentScriptFile);
    }
    // Sends the request as a notification rather than calling the screen, so it has an effect only
    // while a listener is registered.
    static void requestPopup(const std::string& path) {
        qv::QVNotification::shared().notify(Value("showPopupNotification"),
                                            {Value(Table::of({{"popupPath", path}, {"title", "Hello"}}))});
    }
};

TEST_F(GameScreenTest, TheBackKeyAnswersOnlyOnceTheFadeFromBlackHasEnded) {
    auto screen = pushMenu();
    EXPECT_EQ(screenNames.names(), (std::vector<std::string>{"Kitchen"}));
    runtime.advance(20);
    EXPECT_TRUE(screen->isVisible()) << "shown under the black cover";
    // At 20 ms the back action is not yet in front, so this press is dropped, not kept for later:
    // the count is still 1, not 2, after the press at 270 ms.
    backKey();
    EXPECT_EQ(screen->backPresses, 0);
    runtime.advance(250);
    EXPECT_EQ(screen->lateSteps, 1);
    backKey();
    EXPECT_EQ(screen->backPresses, 1);
}

TEST_F(GameScreenTest, BackThenTheBackKeyDuringTheFadeToBlackLeavesOnce) {
    auto screen = pushMenu();
    runtime.advance(300);
    tapOn(screen->backButton, 0);
    ASSERT_EQ(screen->backPresses, 1);
    EXPECT_FALSE(screen->active);
    // 100 ms into the fade to black the screen is still on the stack, so both further presses
    // reach a screen that is already leaving. A repeated finish would show up as a second
    // selection.
    runtime.advance(100);
    backKey();
    tapOn(screen->backButton, 0);
    runtime.advance(400);
    EXPECT_EQ(screen->backPresses, 1);
    EXPECT_EQ(selections().size(), 1u);
    EXPECT_EQ(stack->getAmountContents(), 1) << "the screen and the fade are gone";
    EXPECT_EQ(screen->contentStack.lock(), nullptr);
}

TEST_F(GameScreenTest, APopupRequestOpensARegisteredPopupAboveTheStartedScreen) {
    auto screen = pushMenu();
    requestPopup(game::Popup::popupPath("PopupGeneric"));
    EXPECT_EQ(stack->getAmountContents(), 2) << "not heard before the fade has ended (the fade is on top)";
    runtime.advance(300);
    // The baseline is read after the fade has left the stack, so the popup alone accounts for the
    // added content.
    const int before = stack->getAmountContents();
    requestPopup(game::Popup::popupPath("PopupGeneric"));
    ASSERT_EQ(stack->getAmountContents(), before + 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<game::Popup>(stack->peekContent()));
    EXPECT_EQ(screen->gameObjectState(), Value("kStateAlive"));
}

TEST_F(GameScreenTest, AnUnknownOrMissingPopupPathOpensNothing) {
    pushMenu();
    runtime.advance(300);
    const int before = stack->getAmountContents();
    // This path names a registered module that could be pushed, so it shows that the popup
    // registry decides, not whether the module exists.
    requestPopup(game::paths().packSelectionContentScriptFile); // a screen, not a popup
    requestPopup("Screens.Popups.NoSuchPopup");
    qv::QVNotification::shared().notify(Value("showPopupNotification"), {Value(Table::of({{"title", "x"}}))});
    EXPECT_EQ(stack->getAmountContents(), before);
    EXPECT_TRUE(selections().empty());
}

TEST_F(GameScreenTest, TheStopLeavesOtherBackKeyListenersInPlace) {
    int other = 0;
    Value otherListener([&other](const Args&) -> Args {
        ++other;
        return {Value(true)};
    });
    // Goes in before the screen is pushed. If stopping the screen removed whichever listener is in
    // front instead of its own, this one would be lost and the count would stay 0.
    qv::QVBackKeyListeners::insertBackKeyListener(otherListener);
    auto screen = pushMenu();
    stack->popOrStopContent(screen); // stopped before its back action ever went in
    backKey();
    EXPECT_EQ(other, 1);
    // The listener refers to a local counter, so it must leave the shared list before the test
    // returns.
    qv::QVBackKeyListeners::removeBackKeyListener(otherListener);
}

// A screen that is not rebuilt after a resize keeps its layout, but its background grows about
// its centre to the new visible area, wider or taller, and never shrinks.
TEST_F(GameScreenTest, AResizeGrowsTheBackgroundOfAScreenThatIsNotRebuilt) {
    auto screen = pushMenu();
    runtime.advance(300);
    ASSERT_TRUE(screen->background);
    const double x = screen->background->x(), y = screen->background->y();
    const double backX = screen->backButton->x();
    // Wider, then taller, then back to the starting shape. With the height fitted, 1100x600 needs
    // (1100/600)/(480/320), about 1.22 times the original width, hence the 1.2 bound after the
    // loop; the return to 480x320 checks that the scale is not reduced again.
    for (auto [width, height] : {std::pair{1100, 600}, {480, 400}, {480, 320}}) {
        runtime.resize(width, height);
        EXPECT_EQ(stack->peekContent(), screen) << width << "x" << height;
        const engine::Bounds b = screen->background->contentBounds();
        EXPECT_LE(b.xMin, qv::screenLeft() + 1e-9) << width << "x" << height;
        EXPECT_GE(b.xMax, qv::screenRight() - 1e-9) << width << "x" << height;
        EXPECT_LE(b.yMin, qv::screenTop() + 1e-9) << width << "x" << height;
        EXPECT_GE(b.yMax, qv::screenBottom() - 1e-9) << width << "x" << height;
        // Equal scales mean the picture is enlarged without distortion, even when only one
        // direction needed covering.
        EXPECT_DOUBLE_EQ(screen->background->xScale(), screen->background->yScale());
        EXPECT_DOUBLE_EQ(screen->background->x(), x);
        EXPECT_DOUBLE_EQ(screen->background->y(), y);
        EXPECT_DOUBLE_EQ(screen->backButton->x(), backX);
    }
    EXPECT_GT(screen->background->xScale(), 1.2) << "grown for 1100x600, kept since";
}

} // namespace
