#include "qvlibrary/QVGameNetwork.hpp"

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"

namespace {

using engine::Table;
using engine::Value;
using qv::QVGameNetwork;

class QVGameNetworkTest : public qvtest::PersistenceFixture {
protected:
    void TearDown() override {
        QVGameNetwork::resetShared();
        configure(nullptr);
        PersistenceFixture::TearDown();
    }
    /// Registers `config` as the game's "QVGameNetworkConfig" (none: no such module).
    static void configure(const engine::TablePtr& config) {
        auto& registry = qv::ModuleRegistry::shared();
        qv::unrequire("QVConfig.QVGameNetworkConfig");
        registry.unregisterModule("QVConfig.QVGameNetworkConfig");
        if (config)
            registry.registerModule("QVConfig.QVGameNetworkConfig",
                                    [config](const std::string&) { return Value(config); });
    }
};

TEST_F(QVGameNetworkTest, LoadingKeepsTheLeaderboardsAndMergesTheAchievementsKeepingStoredOnes) {
    qv::QVSettings().write(qv::kGameNetworkAchievementsKey,
                           Value(Table::of({{"myAchievement", Table::of({{"gameCenterId", "old"}, {"unlocked", true}})},
                                            {"retired", Table::of({{"gameCenterId", "gone"}})}})));
    configure(Table::of({{"achievements", Table::of({{"myAchievement", Table::of({{"gameCenterId", "new"}})},
                                                     {"second", Table::of({{"gameCenterId", "two"}})}})},
                         {"leaderboards", Table::of({{"kLeaderboardClassicHighScores",
                                                      Table::of({{"gamecenterID", "classic"}})}})}}));
    auto& network = QVGameNetwork::load();
    EXPECT_EQ(network.leaderboards()->get("kLeaderboardClassicHighScores")["gamecenterID"], Value("classic"));

    restart(); // what was merged was saved
    auto stored = qv::QVSettings().read(qv::kGameNetworkAchievementsKey).asTable();
    EXPECT_EQ(stored->get("myAchievement")["gameCenterId"], Value("old"));
    EXPECT_EQ(stored->get("myAchievement")["unlocked"], Value(true));
    EXPECT_EQ(stored->get("second")["gameCenterId"], Value("two"));
    EXPECT_EQ(stored->get("retired")["gameCenterId"], Value("gone"));
}

TEST_F(QVGameNetworkTest, WithoutAConfigurationThereIsNothingToKeepOrStore) {
    auto& network = QVGameNetwork::shared();
    EXPECT_TRUE(network.leaderboards()->empty());
    EXPECT_TRUE(qv::QVSettings().read(qv::kGameNetworkAchievementsKey).isNil());
    EXPECT_TRUE(network.achievements()->empty());
}

} // namespace
