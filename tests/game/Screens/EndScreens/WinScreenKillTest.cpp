// A recipe's finish killed after every file and database step, in both modes: the star and the
// reward's coins read back together, old or new, never one without the other.

#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/game/Screens/EndScreens/EndScreenFixture.hpp"
#include "tests/support/KillSweep.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::Value;

class WinScreenKillTest : public gametest::EndScreenFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(WinScreenKillTest, TheStarIsSavedOnlyWithTheRewardsCoins) {
    setSimulator(GetParam());
    std::string seen; // "o" old, "n" new, after each kill in order
    const int steps = testsupport::sweepKills(
        [&] {
            restart();
            const std::string folder = engine::files::folderPath(engine::files::Folder::Documents);
            for (const auto& name : engine::files::listDirectory(folder))
                std::filesystem::remove_all(std::filesystem::path(folder) / name);
            qv::QVSettingsFile::shared().write("tutorialSteps", Value(Table::make()));
            currentRecipe(30, 0, 1);
            qv::QVSettingsFile::shared().save();
            qv::QVCredits().setCredits("kCreditCoins", 100);
            restart();
        },
        [&] { pushWin(results({0.5})); }, // the goal: one star and 33 + 3 coins
        [&](int, bool killed) {
            restart();
            const Value levels = qv::QVSettingsFile::shared().read("Pack1LevelsManagerSaveKey");
            const double stars = levels["levels"][1]["stars"].numberOr(0);
            const double coins = balance("kCreditCoins");
            const bool isOld = stars == 0 && coins == 100, isNew = stars == 1 && coins == 136;
            EXPECT_TRUE(isOld || isNew) << "stars " << stars << ", coins " << coins;
            if (!killed) {
                EXPECT_TRUE(isNew);
            }
            seen += isNew ? "n" : "o";
            restart();
        });
    EXPECT_GE(steps, 3);
    EXPECT_EQ(seen.find("no"), std::string::npos) << seen;
}

INSTANTIATE_TEST_SUITE_P(BothModes, WinScreenKillTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Simulator" : "Device"; });

} // namespace
