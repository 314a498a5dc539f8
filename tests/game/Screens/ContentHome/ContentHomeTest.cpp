// The title screen: its interstitial request depends on whether a recipe was ever started, the
// back key asks whether to quit (only while nothing stands above the title), Play is dead during
// the opening fade, and Settings and More games drop a waiting interstitial.

#include "game/Screens/ContentHome/ContentHome.hpp"

#include "engine/platform/DisplayTree.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "tests/game/Screens/ContentHome/TitleFixture.hpp"
#include "tests/support/ScreenTexts.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Value;

class ContentHomeTest : public gametest::TitleFixture {};

TEST_F(ContentHomeTest, TheInterstitialIsAskedForOnlyOnceARecipeHasStarted) {
    struct Case {
        const char* name;
        std::optional<bool> firstPlay; // nullopt: never written (a fresh installation)
        std::vector<std::string> requests;
    };
    const std::vector<Case> cases{
        {"first launch", std::nullopt, {}},
        {"before any recipe", true, {}},
        {"after a recipe", false, {"HomeScreen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        interstitialRequests.clear();
        if (c.firstPlay) qv::QVSettingsFile::shared().write("firstPlay", Value(*c.firstPlay));
        auto title = pushTitle();
        ASSERT_TRUE(title);
        EXPECT_EQ(interstitialRequests, c.requests);
        EXPECT_EQ(screenNames.names().back(), "Home");
        runtime.advance(300);
        stack->popAllContents();
    }
}

TEST_F(ContentHomeTest, EveryReturnFromTheLobbyAsksAgainAndPlayLeavesForTheLobby) {
    qv::QVSettingsFile::shared().write("firstPlay", Value(false));
    auto title = pushTitle();
    runtime.advance(300);
    tapOn(title->playButton, 0);
    EXPECT_FALSE(title->active);
    runtime.advance(500);
    ASSERT_EQ(lobbyVisits().size(), 1u);
    EXPECT_EQ(ignoredPendingCalls, 1) << "the stop drops a waiting interstitial";
    EXPECT_FALSE(stack->getIndexOfContent(title).has_value());
    // The lobby's Back builds a new title screen, which asks again.
    stack->popAllContents();
    pushTitle();
    EXPECT_EQ(interstitialRequests, (std::vector<std::string>{"HomeScreen", "HomeScreen"}));
}

TEST_F(ContentHomeTest, PlayDuringTheOpeningFadeDoesNothing) {
    auto title = pushTitle();
    runtime.advance(20);
    EXPECT_TRUE(title->isVisible()) << "shown under the black cover";
    tapOn(title->playButton, 0);
    runtime.advance(600);
    EXPECT_TRUE(lobbyVisits().empty());
    EXPECT_TRUE(title->active);
    tapOn(title->playButton, 600);
    EXPECT_EQ(lobbyVisits().size(), 1u);
}

TEST_F(ContentHomeTest, TheBackKeyAsksWhetherToQuitOnlyOnceShownAndWhileNothingIsAbove) {
    auto title = pushTitle();
    backKey();
    EXPECT_EQ(frontAlert(), "") << "not during the opening fade";
    runtime.advance(300);
    backKey();
    EXPECT_EQ(frontAlert(), "Exit");
    engine::NativeDialogs::shared().answer(2); // stay
    runtime.advance(20);
    EXPECT_EQ(frontAlert(), "");

    // With the options open and grown the key closes them instead, and then asks again.
    tapOn(title->settingsButton, 600);
    ASSERT_TRUE(options());
    backKey();
    runtime.advance(400);
    EXPECT_FALSE(options()) << "closed";
    EXPECT_EQ(frontAlert(), "");
    backKey();
    EXPECT_EQ(frontAlert(), "Exit");
    engine::NativeDialogs::shared().answer(2);
    runtime.advance(20);

    // Once the title has left, the exit confirmation is gone with it.
    tapOn(title->playButton, 600);
    ASSERT_EQ(lobbyVisits().size(), 1u);
    EXPECT_TRUE(qv::QVBackKeyListeners::getSharedInstance().listeners.empty());
}

TEST_F(ContentHomeTest, SettingsAndMoreGamesDropAWaitingInterstitialAndOpenTheirPages) {
    auto title = pushTitle();
    runtime.advance(300);
    tapOn(title->moreGamesButton, 0);
    EXPECT_EQ(moreGamesOpened, 1);
    EXPECT_EQ(ignoredPendingCalls, 1);
    tapOn(title->settingsButton, 0);
    EXPECT_EQ(ignoredPendingCalls, 2);
    ASSERT_TRUE(options());
    EXPECT_TRUE(title->active) << "the title stays beneath the options";
    // The title's buttons carry their names for scenarios.
    for (const char* name : {"Play", "Settings", "MoreGames"})
        EXPECT_TRUE(engine::platform::findVisible(runtime.stage(), name, true)) << name;
}

// In the landscape window and in the wider 16:10 one (512 x 320, 16 more on either side).
class ContentHomeWindowTest : public gametest::TitleFixture, public ::testing::WithParamInterface<int> {
protected:
    ContentHomeWindowTest() : TitleFixture(gametest::landscapeWindow(GetParam())) {}
};

TEST_P(ContentHomeWindowTest, TheTitleCanBeReadAndStaysOnTheScreen) {
    auto title = pushTitle();
    runtime.advance(600);
    const auto faults = gametest::screenFaults(title);
    EXPECT_TRUE(faults.empty()) << gametest::joined(faults);
}

INSTANTIATE_TEST_SUITE_P(Windows, ContentHomeWindowTest, ::testing::Values(480, 512),
                         [](const auto& info) { return "width" + std::to_string(info.param); });

} // namespace
