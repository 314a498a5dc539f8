// The daily reward killed after every file and database step, in both modes: the mark of the
// reward given and its coins read back together, old or new, never one without the other.

#include "game/Managers/DailyRewardManager.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/game/Screens/ContentLobby/LobbyFixture.hpp"
#include "tests/support/KillSweep.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Value;

class DailyRewardKillTest : public gametest::LobbyFixture, public ::testing::WithParamInterface<bool> {};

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
        [&] {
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
        });
}

INSTANTIATE_TEST_SUITE_P(BothModes, DailyRewardKillTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Simulator" : "Device"; });

} // namespace
