// The kitchen lobby follows a resize of the window while it shows, with the day's reward open
// over it: the lobby is laid out again for the new window (the crate keeps its place by the left
// edge), the reward stays open on top, is not offered a second time and pays once, and the
// lobby then answers its buttons.

#include "game/Screens/ContentLobby/ContentLobby.hpp"
#include "game/Screens/Popups/PopupDailyReward.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "tests/game/Screens/ContentLobby/LobbyScenarioFixture.hpp"

#include <gtest/gtest.h>

namespace {

class LobbyResizeTest : public gametest::LobbyScenarioFixture {
protected:
    void SetUp() override {
        tutorialPending = false;
        LobbyScenarioFixture::SetUp();
    }
    void beforeLobby() override { coinsBefore = qv::QVCredits().getCredits("kCreditCoins").numberOr(0); }
    double coinsBefore = 0;
    /// The daily rewards on the stack.
    int rewards() const {
        int count = 0;
        for (int i = 1; i <= stack->getAmountContents(); ++i)
            if (std::dynamic_pointer_cast<game::PopupDailyReward>(stack->peekContent(i))) ++count;
        return count;
    }
};

TEST_F(LobbyResizeTest, TheLobbyUnderTheDailyRewardIsLaidOutAgain) {
    driver->wait(700);
    ASSERT_TRUE(driver->expect("Daily Reward"));
    auto lobby = std::dynamic_pointer_cast<game::ContentLobby>(stack->peekContent(1));
    auto reward = std::dynamic_pointer_cast<game::PopupDailyReward>(stack->peekContent());
    ASSERT_TRUE(lobby && reward);
    ASSERT_TRUE(lobby->crateImage);
    const double crateFromTheLeft = lobby->crateImage->x() - qv::screenLeft();

    driver->resize(1100, 600);
    driver->wait(300);
    auto rebuilt = std::dynamic_pointer_cast<game::ContentLobby>(stack->peekContent(1));
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(rebuilt, lobby);
    ASSERT_TRUE(rebuilt->crateImage);
    EXPECT_NEAR(rebuilt->crateImage->x() - qv::screenLeft(), crateFromTheLeft, 1e-6);
    EXPECT_EQ(stack->peekContent(), reward);
    EXPECT_EQ(rewards(), 1) << "the day's reward is offered once";

    ASSERT_TRUE(driver->tapText("CLAIM"));
    driver->wait(300);
    EXPECT_EQ(rewards(), 0);
    EXPECT_DOUBLE_EQ(qv::QVCredits().getCredits("kCreditCoins").numberOr(0), coinsBefore + 50);
    ASSERT_TRUE(driver->tapText("Help"));
    driver->wait(300);
    EXPECT_EQ(game::RecordingScreens::received(game::paths().tutorialContentScriptFile).size(), 1u);
}

} // namespace
