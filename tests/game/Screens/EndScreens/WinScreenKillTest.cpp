// A recipe's finish killed after every file and database step, in both modes: the star and the
// reward's coins read back together, old or new, never one without the other.

#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/game/Screens/EndScreens/EndScreenFixture.hpp"
#include "tests/support/KillSweep.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::Value;

class WinScreenKillTest : public gametest::EndScreenFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(WinScreenKillTest, TheStarIsSavedOnlyWithTheRewardsCoins) {
    setSimulator(GetParam());
    testsupport::expectOldOrNewAfterEveryKill(
        [&] {
            wipeDocuments();
            qv::QVSettingsFile::shared().write("tutorialSteps", Value(Table::make()));
            currentRecipe(30, 0, 1);
            qv::QVSettingsFile::shared().save();
            qv::QVCredits().setCredits("kCreditCoins", 100);
            restart();
        },
        [&] { pushWin(results({0.5})); }, // the goal: one star and 33 + 3 coins
        [&] {
            restart();
            const Value levels = qv::QVSettingsFile::shared().read("Pack1LevelsManagerSaveKey");
            const double stars = levels["levels"][1]["stars"].numberOr(0);
            const double coins = balance("kCreditCoins");
            restart();
            return testsupport::ReadBack{stars == 0 && coins == 100, stars == 1 && coins == 136,
                                         "stars " + std::to_string(stars) + ", coins " + std::to_string(coins)};
        });
}

INSTANTIATE_TEST_SUITE_P(BothModes, WinScreenKillTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Simulator" : "Device"; });

} // namespace
