// The lobby's heads-up display played as a scenario script: its two "+" buttons, found by their
// own names, open the shop of their own currency; then the lobby's words, as a player sees them.

#include "game/Screens/Popups/PopupShop.hpp"
#include "tests/game/Screens/ContentLobby/LobbyScenarioFixture.hpp"
#include "tests/support/ScreenTexts.hpp"

#include <gtest/gtest.h>

namespace {

class LobbyHudScenarioTest : public gametest::LobbyScenarioFixture {
protected:
    void SetUp() override {
        tutorialPending = false;
        LobbyScenarioFixture::SetUp();
    }
};

TEST_F(LobbyHudScenarioTest, EachPlusButtonOpensItsOwnShop) {
    std::string errors;
    EXPECT_EQ(playScenario("Screens/ContentLobby/lobby-hud-shops.txt", errors), 0) << errors << "\n"
                                                                                  << driver->dump();
    EXPECT_FALSE(top<game::PopupShop>()) << "both shops have closed";
    const auto faults = gametest::screenFaults(stack->peekContent());
    EXPECT_TRUE(faults.empty()) << gametest::joined(faults);
}

} // namespace
