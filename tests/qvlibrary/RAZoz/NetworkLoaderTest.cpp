#include "qvlibrary/RAZoz/NetworkLoader.hpp"
#include "qvlibrary/RAZoz/NetworkOrdering.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVMain.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/qvlibrary/RAZoz/AdTestSupport.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>

using adtest::RegisteredModule;
using adtest::ScriptedAdapter;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::NetworkLoader;
using qv::NetworkOrdering;
using qv::NetworkPtr;

namespace {

const char* const kBanner = "banner";
const char* const kInterstitial = "interstitial";
const char* const kRewarded = "incentivizedInterstitial";
const char* const kMoreGames = "moreGames";
const char* const kNative = "native";

std::string failureWarning(const std::string& name) {
    return "RAZoz :: Warning :: Network '" + name + "': Couldn't load module or failed to initialize.";
}

/// Leaves no loader and no loaded value at the vungle adapter's path: the library's start
/// registers its real adapter there, and an earlier test may have run it.
void withoutTheVungleModule() {
    const std::string vunglePath = qv::configQV().libPath + "QVNatives.QVVungle";
    qv::ModuleRegistry::shared().unregisterModule(vunglePath);
    qv::ModuleRegistry::shared().forget(vunglePath);
}

struct NameCase {
    const char* name;
    bool exists, banner, interstitial, rewarded, moreGames, native;
};

TEST(NetworkLoaderTest, NamesResolveToARegistryNameWithAtMostOneHyphenAndDigitsEnding) {
    const NameCase cases[] = {
        {"mopub", true, true, true, true, false, false},
        {"mopub-2", true, true, true, true, false, false},
        {"chartboost-10", true, false, true, true, true, false},
        {"pubnative-1", true, false, false, false, false, true},
        {"mopub-x", false, false, false, false, false, false},
        {"mopub-2-3", false, false, false, false, false, false},
        {"mopub-", false, false, false, false, false, false},
        {"mopub-2a", false, false, false, false, false, false},
        {"mopub--2", false, false, false, false, false, false},
        {"-2", false, false, false, false, false, false},
        {"MOPUB", false, false, false, false, false, false},
        {"", false, false, false, false, false, false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NetworkLoader::networkExists(c.name), c.exists);
        EXPECT_EQ(NetworkLoader::isNetworkOfType(c.name, kBanner), c.banner);
        EXPECT_EQ(NetworkLoader::isNetworkOfType(c.name, kInterstitial), c.interstitial);
        EXPECT_EQ(NetworkLoader::isNetworkOfType(c.name, kRewarded), c.rewarded);
        EXPECT_EQ(NetworkLoader::isNetworkOfType(c.name, kMoreGames), c.moreGames);
        EXPECT_EQ(NetworkLoader::isNetworkOfType(c.name, kNative), c.native);
    }
    EXPECT_FALSE(NetworkLoader::isNetworkOfType("mopub", "video"));
}

TEST(NetworkLoaderTest, AvailableNetworksAreRegistryNamesOfTheTypeAndAnUnknownTypeStops) {
    EXPECT_EQ(NetworkLoader::availableNetworksOfType(kBanner),
              (std::vector<std::string>{"dummyBanner", "mopub", "inmobi", "adx", "startapp", "amazon", "vmax"}));
    EXPECT_EQ(NetworkLoader::availableNetworksOfType(kMoreGames), std::vector<std::string>{"chartboost"});
    EXPECT_EQ(NetworkLoader::availableNetworksOfType(kRewarded).size(), 8u);
    EXPECT_THROW(NetworkLoader::availableNetworksOfType("video"), qv::AssertionError);
}

TEST(NetworkLoaderTest, ModulesThatAreTheNetworkShareOneObjectAndInstanceModulesMakeOnePerName) {
    qvtest::LogCapture log;
    auto single = std::make_shared<ScriptedAdapter>();
    RegisteredModule chartboost("QVNatives.QVChartboost", RegisteredModule::single(single));
    std::map<std::string, std::shared_ptr<ScriptedAdapter>> made;
    RegisteredModule mopub("QVNatives.QVMoPub", [&made](const std::string& name) {
        return Value(std::make_shared<qv::AdNetworkModule>(name, [&made](const std::string& id) {
            auto& adapter = made[id];
            if (!adapter) adapter = std::make_shared<ScriptedAdapter>();
            return std::shared_ptr<qv::AdNetworkAdapter>(adapter);
        }));
    });
    NetworkLoader loader;

    NetworkPtr first = loader.getInstance("chartboost");
    NetworkPtr second = loader.getInstance("chartboost-2");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->name(), "chartboost-2"); // the name loaded last
    first->addConfiguration(kInterstitial, Table::of({{"weight", 3}, {"backfillPriority", 7}}));
    second->addConfiguration(kInterstitial, Table::of({{"weight", 9}}));
    EXPECT_EQ(first->getConfigurationField(kInterstitial, std::nullopt, "weight"), Value(9));
    EXPECT_TRUE(first->getConfigurationField(kInterstitial, std::nullopt, "backfillPriority").isNil());

    NetworkPtr base = loader.getInstance("mopub");
    NetworkPtr further = loader.getInstance("mopub-2");
    ASSERT_TRUE(base && further);
    EXPECT_NE(base, further);
    EXPECT_EQ(further->name(), "mopub-2");
    EXPECT_EQ(loader.getInstance("mopub-2"), further);
    EXPECT_EQ(made.size(), 2u);

    // A module that cannot be loaded gives nothing, and nothing is remembered.
    withoutTheVungleModule();
    EXPECT_EQ(loader.getInstance("vungle"), nullptr);
    EXPECT_EQ(loader.getInstance("mopub-x"), nullptr);
    RegisteredModule vungle("QVNatives.QVVungle", RegisteredModule::single(std::make_shared<ScriptedAdapter>()));
    EXPECT_NE(loader.getInstance("vungle"), nullptr);

    loader.addExtraConfigurationToNetwork("mopub-2", "Lobby", Table::of({{"a", 1}}));
    loader.addExtraConfigurationToNetwork("mopub-2", "Lobby", Table::of({{"b", 2}}));
    TablePtr lobby = further->extraConfig->get("Lobby").tableOr();
    ASSERT_TRUE(lobby);
    EXPECT_EQ(lobby->get("a"), Value(1));
    EXPECT_EQ(lobby->get("b"), Value(2));
}

struct InitCase {
    const char* what;
    TablePtr entry;
    std::function<void(ScriptedAdapter&)> prepare;
    bool initialised;
    bool warned;
};

TEST(NetworkLoaderTest, InitialisingSkipsSilentlyOrWarnsAndNeverStops) {
    auto entry = [](std::string name, bool enabled) {
        return Table::of({{"name", name}, {"enabled", enabled}, {"networkParams", Table::of({{"key", "k"}})}});
    };
    const InitCase cases[] = {
        {"serves", entry("mopub", true), {}, true, false},
        {"disabled", entry("mopub", false), {}, false, false},
        {"enabled is not true", Table::of({{"name", "mopub"}, {"enabled", "yes"}}), {}, false, false},
        {"another type", entry("amazon", true), {}, false, false},
        {"not in the registry", entry("mopub-x", true), {}, false, false},
        {"no name", Table::of({{"name", 5}, {"enabled", true}}), {}, false, false},
        {"no module", entry("vungle", true), {}, false, true},
        {"init answers false", entry("mopub", true), [](ScriptedAdapter& a) { a.initAnswer = false; }, false, true},
        {"init raises", entry("mopub", true), [](ScriptedAdapter& a) { a.initThrows = true; }, false, true},
    };
    withoutTheVungleModule(); // "no module"
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::LogCapture log;
        auto adapter = std::make_shared<ScriptedAdapter>();
        if (c.prepare) c.prepare(*adapter);
        RegisteredModule mopub("QVNatives.QVMoPub", RegisteredModule::single(adapter));
        RegisteredModule amazon("QVNatives.QVAmazonAds", RegisteredModule::single(adapter));
        NetworkLoader loader;
        int clicks = 0;
        qv::AdCallbacks callbacks;
        callbacks.click = [&clicks] { ++clicks; };

        NetworkPtr network = loader.initializeNetwork(c.entry, kInterstitial, callbacks);
        const std::string name = c.entry->get("name").isString() ? c.entry->get("name").asString() : "";
        EXPECT_EQ(network != nullptr, c.initialised);
        EXPECT_EQ(loader.isInitializedForType(name, kInterstitial), c.initialised);
        EXPECT_EQ(loader.getInitializedNetworkOfType(kInterstitial).size(), c.initialised ? 1u : 0u);
        EXPECT_EQ(log.contains(failureWarning(name)), c.warned);
        if (!c.warned) {
            EXPECT_TRUE(log.lines.empty());
        }
        if (c.initialised) {
            // init got the entry's networkParams unchanged and the callbacks under its type only.
            EXPECT_EQ(adapter->initParams, c.entry->get("networkParams"));
            EXPECT_EQ(adapter->initTypes, std::vector<std::string>{kInterstitial});
            adapter->callbacks.click();
            EXPECT_EQ(clicks, 1);
            EXPECT_FALSE(loader.isInitializedForType(name, kRewarded));
        }
    }
}

struct SettingsCase {
    const char* what;
    TablePtr fields;
    Value weight, priority;
    bool warned;
};

TEST(NetworkLoaderTest, TypeSettingsComeFromTheTypesFieldsThenThePlainWeightThenTheDefaults) {
    const double inf = std::numeric_limits<double>::infinity();
    const SettingsCase cases[] = {
        {"type weight 0 wins over weight", Table::of({{"interstitialWeight", 0}, {"weight", 5}}), Value(0), Value(1000), false},
        {"plain weight", Table::of({{"weight", 5}}), Value(5), Value(1000), false},
        {"defaults", Table::make(), Value(0), Value(1000), false},
        {"type priority", Table::of({{"interstitialBackfillPriority", 3}, {"backfillPriority", 9}}), Value(0), Value(3), false},
        {"another type's fields", Table::of({{"bannerWeight", 4}, {"bannerBackfillPriority", 2}}), Value(0), Value(1000), false},
        {"weight not a number", Table::of({{"interstitialWeight", "heavy"}}), Value(0), Value(1000), true},
        {"negative weight", Table::of({{"weight", -2}}), Value(0), Value(1000), true},
        {"infinite weight", Table::of({{"weight", inf}}), Value(0), Value(1000), true},
        {"priority not a number", Table::of({{"interstitialBackfillPriority", Table::make()}}), Value(0), Value(0), true},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::LogCapture log;
        auto adapter = std::make_shared<ScriptedAdapter>();
        RegisteredModule mopub("QVNatives.QVMoPub", RegisteredModule::single(adapter));
        NetworkLoader loader;
        TablePtr entry = c.fields->shallowCopy();
        entry->set("name", "mopub");
        entry->set("enabled", true);
        NetworkPtr network = loader.initializeNetwork(entry, kInterstitial, {});
        ASSERT_TRUE(network);
        EXPECT_EQ(network->getConfigurationField(kInterstitial, std::nullopt, "weight"), c.weight);
        EXPECT_EQ(network->getConfigurationField(kInterstitial, std::string("Lobby"), "backfillPriority"), c.priority);
        EXPECT_EQ(log.lines.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(log.lines[0].rfind("RAZoz :: Warning :: Network 'mopub': ", 0), 0u);
        }
    }
}

TEST(NetworkLoaderTest, AutoCacheIsAskedOnlyOfAModuleThatOffersItWhenTheEntrySaysSo) {
    struct Case {
        bool offered;
        Value flag;
        bool asked;
    };
    for (const Case& c : {Case{true, Value(true), true}, Case{true, Value(1), false}, Case{false, Value(true), false}}) {
        auto adapter = std::make_shared<ScriptedAdapter>();
        if (c.offered) adapter->caps |= static_cast<qv::NetworkCapabilities>(qv::NetworkCapability::SimulateAutoCache);
        RegisteredModule mopub("QVNatives.QVMoPub", RegisteredModule::single(adapter));
        NetworkLoader loader;
        loader.initializeNetwork(
            Table::of({{"name", "mopub"}, {"enabled", true}, {"incentivizedInterstitialSimulateAutoCache", c.flag}}),
            kRewarded, {});
        EXPECT_EQ(adapter->autoCacheTypes, c.asked ? std::vector<std::string>{kRewarded} : std::vector<std::string>{});
    }
}

TEST(NetworkLoaderTest, TheLibraryStartRegistersTheStandInNetworksAndTheConstants) {
    qv::QVMain::registerModules();
    NetworkLoader loader;
    struct Case {
        const char* name;
        qv::NetworkCapability capability;
    };
    for (const Case& c : {Case{"dummyBanner", qv::NetworkCapability::Banner},
                          Case{"dummyInterstitial", qv::NetworkCapability::Interstitial},
                          Case{"dummyIncentivizedInterstitial", qv::NetworkCapability::IncentivizedInterstitial}}) {
        NetworkPtr network = loader.getInstance(c.name);
        ASSERT_TRUE(network) << c.name;
        EXPECT_TRUE(network->offers(c.capability)) << c.name;
        EXPECT_TRUE(network->adapter().isAvailable()) << c.name;
    }
    const std::string constants = qv::configQV().libPath + "RAZoz.AdConstants";
    ASSERT_TRUE(qv::require(constants).truthy());
    for (const char* name : {"kRAZozWillStartVideo", "kRAZozDidStopVideo", "kRAZozIncentivizedInterstitialLoaded",
                             "kRAZozIncentivizedInterstitialUnavailable"}) {
        EXPECT_EQ(qv::getGlobal(name), Value(name));
        qv::setGlobal(name, Value());
    }
    for (const std::string& path : {constants, qv::configQV().libPath + "RAZoz.Modules.QVDummyBanner",
                                   qv::configQV().libPath + "RAZoz.Modules.QVDummyInterstitial",
                                   qv::configQV().libPath + "RAZoz.Modules.QVDummyIncentivizedInterstitial"})
        qv::ModuleRegistry::shared().forget(path);
}

// ---- ordering ---------------------------------------------------------------------------------

NetworkPtr configured(const std::string& name, Value weight, Value priority) {
    NetworkPtr network = adtest::scriptedNetwork(name);
    TablePtr settings = Table::make();
    settings->set("weight", weight);
    settings->set("backfillPriority", priority);
    network->addConfiguration(kInterstitial, settings);
    return network;
}

std::vector<std::string> namesOf(const qv::OrderedNetworkList& list) {
    std::vector<std::string> names;
    for (const NetworkPtr& n : list) names.push_back(n->name());
    return names;
}

struct OrderCase {
    const char* what;
    std::vector<std::tuple<const char*, Value, Value>> networks; // name, weight, priority
    std::vector<std::string> everyList;
};

TEST(NetworkOrderingTest, TheDrawnNetworkLeadsAndTheRestFollowByPriorityWithoutNonPositiveOnes) {
    qvtest::LogCapture log; // the unusable weights below are reported
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const OrderCase cases[] = {
        {"only B has weight", {{"A", 0, 1}, {"B", 10, 2000}, {"C", 0, 0}}, {"B", "A"}},
        {"the drawn one serves though its priority is 0", {{"A", 1, 0}, {"B", 0, 5}}, {"A", "B"}},
        {"no weight: nothing drawn, equal priorities by name", {{"zeta", 0, 5}, {"alpha", 0, 5}, {"mid", 0, 1}},
         {"mid", "alpha", "zeta"}},
        {"unusable weights count as 0", {{"A", nan, 2}, {"B", -4, 1}, {"C", "x", Value()}}, {"B", "A"}},
        {"no priority sorts last and is no backfill", {{"A", 0, Value()}, {"B", 0, 3}}, {"B"}},
    };
    qv::seedSharedRandom(7);
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<NetworkPtr> networks;
        for (const auto& [name, weight, priority] : c.networks) networks.push_back(configured(name, weight, priority));
        NetworkOrdering ordering({kInterstitial, std::string("Lobby"), networks});
        for (int draw = 0; draw < 50; ++draw) EXPECT_EQ(namesOf(ordering.generateNewOrderedNetworkList()), c.everyList);
    }
}

TEST(NetworkOrderingTest, WeightsShareTheFirstPlaceAndEveryComputationDrawsAgain) {
    qv::seedSharedRandom(11);
    NetworkOrdering ordering({kInterstitial, std::nullopt, {configured("A", 1, 1), configured("B", 3, 2)}});
    int bFirst = 0;
    for (int draw = 0; draw < 400; ++draw) {
        auto list = namesOf(ordering.generateNewOrderedNetworkList());
        ASSERT_EQ(list.size(), 2u);
        if (list[0] == "B") ++bFirst;
        EXPECT_EQ(namesOf(ordering.getOrderedNetworkList()), list); // remembered
    }
    EXPECT_GT(bFirst, 250);
    EXPECT_LT(bFirst, 350);
}

TEST(NetworkOrderingTest, PerScreenSettingsOverrideTheTypeSettingsForTheirScreenOnly) {
    NetworkPtr p = configured("P", 10, 1000);
    NetworkPtr q = configured("Q", 0, 500);
    p->addExtraConfiguration(kInterstitial, "Kitchen", Table::of({{"weight", 0}, {"backfillPriority", 0}}));
    NetworkOrdering kitchen({kInterstitial, std::string("Kitchen"), {p, q}});
    NetworkOrdering lobby({kInterstitial, std::string("Lobby"), {p, q}});
    EXPECT_EQ(namesOf(kitchen.generateNewOrderedNetworkList()), std::vector<std::string>{"Q"});
    EXPECT_EQ(namesOf(lobby.generateNewOrderedNetworkList()), (std::vector<std::string>{"P", "Q"}));
    EXPECT_EQ(kitchen.getNetworkField(p, "backfillPriority"), Value(0));

    EXPECT_EQ(kitchen.hasNetwork(q), std::optional<std::size_t>(2)); // behind P, whose priority here is 0
    EXPECT_EQ(kitchen.hasNetwork(adtest::scriptedNetwork("R")), std::nullopt);
    EXPECT_EQ(namesOf(lobby.generateOrderedNetworkListWithOnly({q})), std::vector<std::string>{"Q"});
    EXPECT_EQ(qv::describeNetworkList({q}), "{ " + q->describe() + ", }");
}

} // namespace
