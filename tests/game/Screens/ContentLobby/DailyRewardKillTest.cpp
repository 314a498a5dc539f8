// The daily reward killed after every file and database step, in both modes: the mark of the
// reward given and its coins read back together, old or new, never one without the other.

#include "game/Managers/DailyRewardManager.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/game/Screens/ContentLobby/LobbyFixture.hpp"
#include "tests/support/KillSweep.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using engine::Value;

class DailyRewardKillTest : public gametest::LobbyFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(DailyRewardKillTest, TheRewardIsMarkedGivenOnlyWithItsCoins) {
    setSimulator(GetParam());
    std::string seen; // "o" old, "n" new, after each kill in order
    const int steps = testsupport::sweepKills(
        [&] {
            restart();
            const std::string folder = engine::files::folderPath(engine::files::Folder::Documents);
            for (const auto& name : engine::files::listDirectory(folder))
                std::filesystem::remove_all(std::filesystem::path(folder) / name);
            tutorialDone();
            qv::QVCredits().setCredits("kCreditCoins", 100);
            restart();
        },
        [&] { pushLobby(); }, // the first reward: day 1, 50 coins
        [&](int, bool killed) {
            restart();
            const bool marked = qv::QVSettingsFile::shared().read(game::kLastDailyRewardInSeconds) ==
                                Value(game::DailyRewardManager::todayMidnight());
            const Value streak = qv::QVSettingsFile::shared().read(game::kConsecutiveDays);
            const double coins = balance("kCreditCoins");
            const bool isOld = !marked && streak.isNil() && coins == 100;
            const bool isNew = marked && streak == Value(1) && coins == 150;
            EXPECT_TRUE(isOld || isNew) << "marked " << marked << ", streak " << streak.toString() << ", coins "
                                        << coins;
            if (!killed) {
                EXPECT_TRUE(isNew);
            }
            seen += isNew ? "n" : "o";
            restart();
        });
    EXPECT_GE(steps, 3);
    EXPECT_EQ(seen.find("no"), std::string::npos) << seen;
}

INSTANTIATE_TEST_SUITE_P(BothModes, DailyRewardKillTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Simulator" : "Device"; });

} // namespace
