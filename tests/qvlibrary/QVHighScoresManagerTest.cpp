/*
 * Feeds scores through the manager and checks three results: the recent list, the best list and
 * the requests that reach the leaderboards. Setup selects the google store, registers a
 * configuration with one leaderboard named classic and loads a network kept in a temporary folder.
 * The manager stores both lists itself, either under the default settings key or in a named
 * document, and the tests read those places back. Requests are read from the network object the
 * fixture owns, so posting and storing can be checked apart.
 */
#include "qvlibrary/QVHighScoresManager.hpp"

#include "engine/services/GameNetwork.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVGameNetwork.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVHighScoresManager;

class QVHighScoresManagerTest : public qvtest::PersistenceFixture {
protected:
    void SetUp() override {
        PersistenceFixture::SetUp();
        // The store flags are process-wide, so a copy is kept for TearDown to put back. The
        // selector is reloaded after each change, here and there, so that it works from the new
        // flags.
        savedStore_ = qv::QVStore();
        qv::QVStore() = qv::StoreFlags{};
        qv::QVStore().google = true;
        qv::QVConfigSelectorByStore::reload();
        auto& registry = qv::ModuleRegistry::shared();
        // Has to be registered before load() below. "classic" is the one board name it defines,
        // which is why "nowhere" fails in the last test.
        registry.registerModule(kConfig, [](const std::string&) {
            return Value(Table::of({{"leaderboards", Table::of({{"classic", Table::of({{"gpgsID", "gp.classic"}})}})}}));
        });
        std::filesystem::create_directories(temp.path() / "network");
        library = std::make_unique<engine::GameNetwork>((temp.path() / "network").string());
        qv::QVGameNetwork::load(library.get());
        for (int i = 0; i < 3; ++i)
            library->update(0);
    }
    void TearDown() override {
        // load() was given a raw pointer to `library`, and the fixture destroys `library` after
        // TearDown, so the shared network has to be reset here first.
        qv::QVGameNetwork::resetShared();
        qv::unrequire(kConfig);
        qv::ModuleRegistry::shared().unregisterModule(kConfig);
        qv::QVStore() = savedStore_;
        qv::QVConfigSelectorByStore::reload();
        PersistenceFixture::TearDown();
    }
    static constexpr const char* kConfig = "QVConfig.QVGameNetworkConfig";

    static std::vector<double> numbers(const TablePtr& list) {
        std::vector<double> out;
        for (const auto& v : list->listValues())
            out.push_back(v.asNumber());
        return out;
    }
    // Values sent, in request order. Filtering on the type keeps other requests out of the
    // comparison.
    std::vector<double> posted() const {
        std::vector<double> out;
        for (const auto& r : library->requests())
            if (r.type == "setHighScore") out.push_back(r.data->get("value").asNumber());
        return out;
    }
    // `extra` is completed in place with the categories and becomes the configuration; with null a
    // new table is used.
    static qv::QVHighScoresManagerPtr make(const TablePtr& categories, const TablePtr& extra = nullptr) {
        auto config = extra ? extra : Table::make();
        config->set("categories", categories);
        return QVHighScoresManager::new_(config);
    }

    std::unique_ptr<engine::GameNetwork> library;
    qv::StoreFlags savedStore_;
};

// The category names neither size nor sort, so ten entries and highest first are the defaults. The
// eleventh score pushes 1 out of both lists, yet 1 was posted, so posting does not depend on a
// score keeping its place.
TEST_F(QVHighScoresManagerTest, ElevenScoresIntoASizeTenCategoryKeepElevenDownToTwoAndAreAllPosted) {
    auto manager = make(Table::of({{"classic", Table::of({{"leaderboard", "classic"}})}}));
    for (int score = 1; score <= 11; ++score)
        manager->addScoreToCategory("classic", score);
    const std::vector<double> elevenToTwo{11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    EXPECT_EQ(numbers(manager->getScoresForCategory("classic")), elevenToTwo);
    EXPECT_EQ(numbers(manager->getHighScoresForCategory("classic")), elevenToTwo);
    EXPECT_EQ(posted(), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    manager->addScoreToCategory("classic", 1); // below the best ten: recent only
    // Index 1 is the newest entry: the recent list grows at the front.
    EXPECT_EQ(manager->getScoresForCategory("classic")->get(1), Value(1));
    EXPECT_EQ(numbers(manager->getHighScoresForCategory("classic")), elevenToTwo);

    // Kept in the settings file, shared by every manager on the default key.
    restart();
    // No category is configured here, so the list must come from what was stored. The `categories`
    // entry itself still has to be present, even if empty.
    auto other = make(Table::make());
    EXPECT_EQ(numbers(other->getHighScoresForCategory("classic")), elevenToTwo);
}

TEST_F(QVHighScoresManagerTest, AscendingInitialScoresResetAndTheDocumentStore) {
    auto manager = make(Table::of({{"time", Table::of({{"sort", "kSortAscending"},
                                                       {"size", 2},
                                                       {"initialScores", Table::list({30, 10, 20})}})}}),
                        Table::of({{"filename", "scores.json"}}));
    EXPECT_EQ(numbers(manager->getScoresForCategory("time")), (std::vector<double>{30, 10, 20})); // not cut yet
    // The best list is already sorted but still holds three entries, although the size is 2. The
    // cut happens when a score is added.
    EXPECT_EQ(numbers(manager->getHighScoresForCategory("time")), (std::vector<double>{10, 20, 30}));
    // Recent becomes 15, 30, 10, 20 and is cut to 15, 30. Best becomes 10, 15, 20, 30 and is cut
    // to 10, 15, since the lowest values lead in ascending order.
    manager->addScoreToCategory("time", 15);
    EXPECT_EQ(numbers(manager->getScoresForCategory("time")), (std::vector<double>{15, 30}));
    EXPECT_EQ(numbers(manager->getHighScoresForCategory("time")), (std::vector<double>{10, 15}));
    EXPECT_TRUE(posted().empty()); // no leaderboard
    // Naming a file moves the data out of the settings: the default key stays nil, and the
    // document holds 15 as the second best time.
    EXPECT_TRUE(qv::QVSettings().read(qv::kHighScoresSettingsKey).isNil());
    EXPECT_EQ(qv::QVTableToDisk::shared().read("scores.json")["time"]["highScores"][2], Value(15));

    // A reset goes back to the initial scores, again uncut, and not to an empty list.
    manager->resetCategory("time");
    EXPECT_EQ(numbers(manager->getHighScoresForCategory("time")), (std::vector<double>{10, 20, 30}));
}

TEST_F(QVHighScoresManagerTest, RecordScoresWithAComparisonPostTheirNamedField) {
    // Returns true when the first record ranks before the second, so the record with 9 points
    // comes ahead of the one with 5.
    auto byPoints = Value([](const Args& args) -> Args {
        return {args.at(0)["points"].asNumber() > args.at(1)["points"].asNumber()};
    });
    auto manager = make(Table::of(
        {{"runs", Table::of({{"sort", byPoints}, {"leaderboard", Table::of({{"id", "classic"}, {"key", "points"}})}})}}));
    manager->addScoreToCategory("runs", Table::of({{"points", 5}, {"name", "a"}}));
    manager->addScoreToCategory("runs", Table::of({{"points", 9}, {"name", "b"}}));
    EXPECT_EQ(manager->getHighScoresForCategory("runs")->get(1)["name"], Value("b"));
    EXPECT_EQ(posted(), (std::vector<double>{5, 9}));
}

TEST_F(QVHighScoresManagerTest, ABadSortOrAnUnknownLeaderboardStopsBeforeAnythingIsRecorded) {
    // Creating the manager accepts both faulty categories; each fails only when it is used.
    auto manager = make(Table::of({{"odd", Table::of({{"sort", "kSortSideways"}})},
                                   {"lost", Table::of({{"leaderboard", "nowhere"}})}}));
    EXPECT_EQ(qvtest::assertionOf([&] { manager->getInfoForCategory("odd"); }),
              "ERROR : QVHighScoresManager : sortScore - function expected got nil instead");
    EXPECT_EQ(qvtest::assertionOf([&] { manager->addScoreToCategory("lost", 3); }),
              "ERROR : QVGameNetwork : postHighScore - No leaderboard was found with boardID nowhere");
    // The failed post must leave no score behind, which holds only if the leaderboard is checked
    // before the lists are written.
    EXPECT_TRUE(manager->getScoresForCategory("lost")->empty());
    EXPECT_EQ(qvtest::assertionOf([&] { QVHighScoresManager::new_(Table::make()); }),
              "ERROR : QVHighScoresManager : new - a configuration with categories is required");
}

} // namespace
