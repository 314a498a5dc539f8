// The daily reward killed after every file and database step, in both modes: the mark of the
// reward given and its coins read back together, old or new, never one without the other. The
// same with the disk full from each step on, then the coins and the settings saved again alone.

#include "game/Managers/DailyRewardManager.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "tests/game/Screens/ContentLobby/LobbyFixture.hpp"
#include "tests/support/KillSweep.hpp"
#include "tests/support/TwoDocumentSweep.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Value;

class DailyRewardSweep : public gametest::LobbyFixture {
protected:
    /// What a restart reads back of the first daily reward (day 1, 50 coins): none of it or all.
    testsupport::ReadBack rewardReadBack() {
        restart();
        const bool marked = qv::QVSettingsFile::shared().read(game::kLastDailyRewardInSeconds) ==
                            Value(game::DailyRewardManager::todayMidnight());
        const Value streak = qv::QVSettingsFile::shared().read(game::kConsecutiveDays);
        const double coins = balance("kCreditCoins");
        restart();
        return testsupport::ReadBack{!marked && streak.isNil() && coins == 100,
                                     marked && streak == Value(1) && coins == 150,
                                     "marked " + std::to_string(marked) + ", streak " + streak.toString() +
                                         ", coins " + std::to_string(coins)};
    }
};

class DailyRewardKillTest : public DailyRewardSweep, public ::testing::WithParamInterface<bool> {};

TEST_P(DailyRewardKillTest, TheRewardIsMarkedGivenOnlyWithItsCoins) {
    setSimulator(GetParam());
    testsupport::expectOldOrNewAfterEveryKill(
        [&] {
            wipeDocuments();
            tutorialDone();
            qv::QVCredits().setCredits("kCreditCoins", 100);
            restart();
        },
        [&] { pushLobby(); }, // the first reward: day 1, 50 coins
        [&] { return rewardReadBack(); });
}

INSTANTIATE_TEST_SUITE_P(BothModes, DailyRewardKillTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Simulator" : "Device"; });

class DailyRewardFaultTest : public DailyRewardSweep,
                             public ::testing::WithParamInterface<testsupport::StorageMode> {};

TEST_P(DailyRewardFaultTest, AFullDiskNeverKeepsTheMarkWithoutTheCoins) {
    setSimulator(GetParam().simulator);
    testsupport::expectEitherDocumentSavedAloneKeepsTheChangeWhole(
        GetParam().writer,
        [&] {
            wipeDocuments();
            tutorialDone();
            qv::QVCredits().setCredits("kCreditCoins", 100);
            restart();
        },
        [&] { pushLobby(); }, [&] { return rewardReadBack(); });
}

INSTANTIATE_TEST_SUITE_P(EveryMode, DailyRewardFaultTest, ::testing::ValuesIn(testsupport::storageModes()),
                         [](const auto& info) { return testsupport::storageModeName(info.param); });

} // namespace
