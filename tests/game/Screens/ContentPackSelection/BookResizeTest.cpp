// The book screen follows a resize of the window while it shows: the new picture has no strip
// left unpainted, the arrows and the Back button keep their distance to the new edges, the book
// the player had turned to is still the one shown, a popup open over it still covers the whole
// screen, and the back key closes the popup first and then leaves for the kitchen.

#include "engine/display/Renderer.hpp"
#include "game/Screens/Popups/PopupFrame.hpp"
#include "tests/game/Screens/ContentPackSelection/PackSelectionFixture.hpp"
#include "tests/support/PaintedEdges.hpp"

#include <gtest/gtest.h>

namespace {

class BookResizeTest : public gametest::PackSelectionFixture {
protected:
    void beforeScreen() override { finishTutorial(); }

    /// Whether the columns at each side of the picture are painted from top to bottom.
    void expectEdgesPainted(const std::string& when) {
        ASSERT_TRUE(driver->screenshot(when));
        EXPECT_EQ(gametest::unpaintedEdges(driver->renderer(), {0, 1}, false), std::vector<std::string>{})
            << when;
    }
    /// Where the arrows and the Back button stand from the visible area's sides.
    static std::vector<double> fromTheSides(const game::ContentPackSelection& shown) {
        return {shown.navigateLeftButton->x() - qv::screenLeft(),
                qv::screenRight() - shown.navigateRightButton->x(), shown.backButton->x() - qv::screenLeft()};
    }
};

TEST_F(BookResizeTest, TheShownBookScreenIsLaidOutAgainForTheNewWindow) {
    driver->resize(720, 480);
    driver->wait(700);
    ASSERT_TRUE(driver->expect("Beginner's Cookbook"));
    expectEdgesPainted("book-720x480");
    ASSERT_TRUE(screen->navigateLeftButton && screen->navigateRightButton && screen->backButton);
    const std::vector<double> before = fromTheSides(*screen);
    // Turned to book 2.
    driver->drag(360, 250, 160, 250, 200);
    driver->wait(500);
    ASSERT_TRUE(driver->expect("You need rank C or better on previous book to unlock this one."));

    // Wider than the content area: the visible area reaches past it on both sides.
    const double leftBefore = qv::screenLeft();
    driver->resize(1100, 600);
    ASSERT_LT(qv::screenLeft(), leftBefore - 10);
    expectEdgesPainted("book-1100x600");

    auto shown = topAs<game::ContentPackSelection>();
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, screen);
    EXPECT_EQ(stack->getAmountContents(), 1);
    EXPECT_TRUE(driver->expect("You need rank C or better on previous book to unlock this one."));
    ASSERT_TRUE(shown->navigateLeftButton && shown->navigateRightButton && shown->backButton);
    const std::vector<double> after = fromTheSides(*shown);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(after[i], before[i], 1e-6) << "control " << i;
    // Book 2 of 4: both arrows show, and still do once every fade has ended.
    driver->wait(500);
    EXPECT_EQ(shown->navigateLeftButton->alpha(), 1);
    EXPECT_EQ(shown->navigateRightButton->alpha(), 1);

    // A popup over the screen (the unlock of a book without the rank it needs) through a further resize: it
    // stays open on top and its overlay covers the new visible area; the screen under it is rebuilt.
    ASSERT_TRUE(driver->tapText("400"));
    driver->wait(600);
    auto popup = topAs<game::Popup>();
    ASSERT_TRUE(popup);
    driver->resize(1280, 600);
    EXPECT_EQ(topAs<game::Popup>(), popup);
    auto under = std::dynamic_pointer_cast<game::ContentPackSelection>(stack->peekContent(1));
    ASSERT_TRUE(under);
    EXPECT_NE(under, shown);
    engine::DisplayObjectPtr overlay;
    for (int i = 1; i <= popup->numChildren() && !overlay; ++i)
        if (popup->child(i)->name() == "popupOverlay") overlay = popup->child(i);
    ASSERT_TRUE(overlay);
    const engine::Bounds covered = overlay->contentBounds();
    EXPECT_LE(covered.xMin, qv::screenLeft() + 1e-6);
    EXPECT_GE(covered.xMax, qv::screenRight() - 1e-6);
    EXPECT_LE(covered.yMin, qv::screenTop() + 1e-6);
    EXPECT_GE(covered.yMax, qv::screenBottom() - 1e-6);

    // The back key closes the popup, then turning back and leaving work on the new screen.
    driver->key("back");
    driver->wait(600);
    EXPECT_EQ(topAs<game::ContentPackSelection>(), under);
    expectEdgesPainted("book-1280x600");
    ASSERT_TRUE(driver->tapText("navigateLeftButton"));
    driver->wait(500);
    EXPECT_EQ(under->currentCellIndex, 1);
    EXPECT_TRUE(driver->expect("Fried Egg"));
    driver->key("back");
    driver->wait(500);
    EXPECT_EQ(pushes(game::paths().lobbyContentScriptFile), 1u);
}

} // namespace
