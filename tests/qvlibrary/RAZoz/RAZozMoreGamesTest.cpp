/*
 * Drives the shared more-games manager, directly and through the RAZoz facade, with a recording
 * "chartboost" network from the fixture. The tests advance the fixture's clock to see when caching
 * happens, and play the network's callbacks by hand to see what a close or a failure sets off. The
 * manager is shared, so RAZoz::reset clears it between two setups within one test.
 */
#include "qvlibrary/RAZoz/RAZozMoreGames.hpp"

#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "tests/qvlibrary/RAZoz/AdManagerFixture.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::Value;
using qv::RAZozMoreGames;

namespace {

class RAZozMoreGamesTest : public adtest::AdManagerFixture {
protected:
    RAZozMoreGames& manager() { return RAZozMoreGames::shared(); }
};

TEST_F(RAZozMoreGamesTest, TheWeightIsMoreGamesWeightElseOneAndOnlyWeightedNetworksAreDrawnOrCached) {
    auto chartboost = serve("chartboost");
    manager().setConfiguration(Table::of({{"cache", true}, {"delayCacheFor", 10000}}));
    manager().addNetwork(entry("chartboost", {{"weight", 5}}));
    // The general weight of 5 is not used: without a moreGamesWeight the result is 1.
    EXPECT_DOUBLE_EQ(RAZozMoreGames::weightOf(manager().loadedNetworks().at("chartboost")), 1);
    EXPECT_TRUE(manager().hasMoreGamesNetwork());
    // The cache delay is 10000: nothing is cached at 9900, and one cache has happened by 10100.
    advanceBy(9900);
    EXPECT_EQ(chartboost->moreGamesCaches, 0);
    advanceBy(200);
    EXPECT_EQ(chartboost->moreGamesCaches, 1);
    manager().showMoreGames();
    EXPECT_EQ(chartboost->moreGamesShows, 1);

    qv::RAZoz::reset();
    manager().setConfiguration(Table::of({{"cache", true}}));
    // A weight of 0 still loads the network, but it is neither drawn nor cached.
    manager().addNetwork(entry("chartboost", {{"moreGamesWeight", 0}}));
    EXPECT_EQ(manager().loadedNetworks().size(), 1u);
    EXPECT_FALSE(qv::RAZoz::hasMoreGamesNetwork());
    advanceBy(100);
    qv::RAZoz::showMoreGames();
    // The recording network keeps its counts over the reset, so 1 here means that nothing was
    // added since the first half.
    EXPECT_EQ(chartboost->moreGamesCaches, 1);
    EXPECT_EQ(chartboost->moreGamesShows, 1);
}

TEST_F(RAZozMoreGamesTest, TheCloseAndTheFailurePostTheClosedSignalAndAFailureShowsTheErrorAlert) {
    auto chartboost = serve("chartboost");
    engine::NativeDialogs::shared().reset();
    int closed = 0;
    // The listener holds a reference to the local counter, so it has to be deregistered before the
    // test ends.
    qv::QVNotification::shared().register_(Value("kMoreGamesClosedNotification"),
                                           Value([&closed](const engine::Args&) {
                                               ++closed;
                                               return engine::Args{};
                                           }));
    manager().addNetwork(entry("chartboost"));
    chartboost->callbacks.close();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(engine::NativeDialogs::shared().pendingAlerts().empty());
    // A failure counts as a close too: the signal goes from 1 to 2, and this time one alert is
    // pending.
    chartboost->callbacks.fail();
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(engine::NativeDialogs::shared().pendingAlerts().size(), 1u);
    qv::QVNotification::shared().deregisterAll(Value("kMoreGamesClosedNotification"));
    engine::NativeDialogs::shared().reset();

    // A network whose init fails is not loaded.
    chartboost->initAnswer = false;
    // Without the reset, the network loaded above would still be listed and hide the result of the
    // failed init.
    qv::RAZoz::reset();
    manager().addNetwork(entry("chartboost"));
    EXPECT_TRUE(manager().loadedNetworks().empty());
    EXPECT_TRUE(
        printed("RAZoz :: Warning :: Network 'chartboost': Couldn't load module or failed to initialize."));
}

} // namespace
