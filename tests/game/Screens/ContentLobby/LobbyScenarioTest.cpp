// Players' paths through the kitchen lobby, played by scenario scripts through the public
// scenario runner on a fresh data folder, with the lobby as the first screen and the screens it
// leads to as recording stand-ins: a new player's first visit (the tutorial hint lets only Cook
// through), and a returning player's first visit after the tutorial (the daily reward of day 1,
// then Help).

#include "game/Managers/DailyRewardManager.hpp"
#include "game/Managers/TutorialManager.hpp"
#include "game/Screens/ContentLobby/ContentLobby.hpp"
#include "game/Screens/ContentPackSelection/ContentPackSelection.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/game/Screens/ContentLobby/LobbyScenarioFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Value;

class LobbyScenarioTest : public gametest::LobbyScenarioFixture {
protected:
    void beforeLobby() override { coinsBefore = qv::QVCredits().getCredits("kCreditCoins").numberOr(0); }
    static std::size_t pushes(const std::string& path) { return game::RecordingScreens::received(path).size(); }

    double coinsBefore = 0;
};

TEST_F(LobbyScenarioTest, ANewPlayerIsLedToTheCookbook) {
    ASSERT_TRUE(game::TutorialManager::isTutorialActive()) << "a fresh install has tutorial steps";
    std::string errors;
    EXPECT_EQ(playScenario("Screens/ContentLobby/lobby-first-visit.txt", errors), 0) << errors << "\n"
                                                                                    << driver->dump();
    const game::PathGlobals& p = game::paths();
    EXPECT_TRUE(std::dynamic_pointer_cast<game::ContentPackSelection>(stack->peekContent()));
    EXPECT_EQ(pushes(p.tutorialContentScriptFile), 0u) << "Help was swallowed";
    EXPECT_EQ(pushes(p.inventoryContentScriptFile), 0u) << "Ingredients was swallowed";
    EXPECT_TRUE(qv::QVSettingsFile::shared().read(game::kConsecutiveDays).isNil()) << "no daily reward";
}

class LobbyAfterTutorialScenarioTest : public LobbyScenarioTest {
protected:
    void SetUp() override {
        tutorialPending = false;
        LobbyScenarioTest::SetUp();
    }
};

TEST_F(LobbyAfterTutorialScenarioTest, TheFirstDailyRewardThenHelp) {
    std::string errors;
    EXPECT_EQ(playScenario("Screens/ContentLobby/lobby-daily-reward.txt", errors), 0) << errors << "\n"
                                                                                     << driver->dump();
    EXPECT_EQ(qv::QVSettingsFile::shared().read(game::kConsecutiveDays), Value(1));
    EXPECT_DOUBLE_EQ(qv::QVCredits().getCredits("kCreditCoins").numberOr(0), coinsBefore + 50);
    EXPECT_EQ(pushes(game::paths().tutorialContentScriptFile), 1u);
}

} // namespace
