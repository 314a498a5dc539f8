// A recipe's finish killed after every file and database step, in both modes: the star and the
// reward's coins read back together, old or new, never one without the other. The same with the
// disk full from each step on, then the coins and the settings saved again alone.

#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "tests/game/Screens/EndScreens/EndScreenFixture.hpp"
#include "tests/support/KillSweep.hpp"
#include "tests/support/TwoDocumentSweep.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::Value;

class WinScreenSweep : public gametest::EndScreenFixture {
protected:
    /// A recipe of 30 coins before its first star, 100 coins in hand.
    void beforeTheFinish() {
        wipeDocuments();
        qv::QVSettingsFile::shared().write("tutorialSteps", Value(Table::make()));
        currentRecipe(30, 0, 1);
        qv::QVSettingsFile::shared().save();
        qv::QVCredits().setCredits("kCreditCoins", 100);
        restart();
    }
    /// The star and the coins as a restart reads them: none of the reward or all of it.
    testsupport::ReadBack finishReadBack() {
        restart();
        const Value levels = qv::QVSettingsFile::shared().read("Pack1LevelsManagerSaveKey");
        const double stars = levels["levels"][1]["stars"].numberOr(0);
        const double coins = balance("kCreditCoins");
        restart();
        return testsupport::ReadBack{stars == 0 && coins == 100, stars == 1 && coins == 136,
                                     "stars " + std::to_string(stars) + ", coins " + std::to_string(coins)};
    }
};

class WinScreenKillTest : public WinScreenSweep, public ::testing::WithParamInterface<bool> {};

TEST_P(WinScreenKillTest, TheStarIsSavedOnlyWithTheRewardsCoins) {
    setSimulator(GetParam());
    testsupport::expectOldOrNewAfterEveryKill(
        [&] { beforeTheFinish(); }, [&] { pushWin(results({0.5})); }, // the goal: one star and 33 + 3 coins
        [&] { return finishReadBack(); });
}

INSTANTIATE_TEST_SUITE_P(BothModes, WinScreenKillTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Simulator" : "Device"; });

class WinScreenFaultTest : public WinScreenSweep,
                           public ::testing::WithParamInterface<testsupport::StorageMode> {};

TEST_P(WinScreenFaultTest, AFullDiskNeverKeepsTheStarWithoutItsCoins) {
    setSimulator(GetParam().simulator);
    testsupport::expectEitherDocumentSavedAloneKeepsTheChangeWhole(
        GetParam().writer, [&] { beforeTheFinish(); }, [&] { pushWin(results({0.5})); },
        [&] { return finishReadBack(); });
}

INSTANTIATE_TEST_SUITE_P(EveryMode, WinScreenFaultTest, ::testing::ValuesIn(testsupport::storageModes()),
                         [](const auto& info) { return testsupport::storageModeName(info.param); });

} // namespace
