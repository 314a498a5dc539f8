#include "qvlibrary/RAZoz/NetworkLoader.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSafeCall.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"

#include <algorithm>

namespace qv {

bool NetworkRegistryEntry::serves(const std::string& type) const {
    using T = AdConstants::NetworkTypes;
    if (type == T::banner) return banner;
    if (type == T::interstitial) return interstitial;
    if (type == T::incentivizedInterstitial) return incentivizedInterstitial;
    if (type == T::moreGames) return moreGames;
    if (type == T::native) return native;
    return false;
}

const std::vector<NetworkRegistryEntry>& NetworkLoader::registry() {
    //                                                        banner interstitial rewarded moreGames native
    static const std::vector<NetworkRegistryEntry> entries = {
        {"dummyInterstitial", "RAZoz.Modules.QVDummyInterstitial", false, true, false, false, false},
        {"dummyBanner", "RAZoz.Modules.QVDummyBanner", true, false, false, false, false},
        {"dummyIncentivizedInterstitial", "RAZoz.Modules.QVDummyIncentivizedInterstitial", false, false, true,
         false, false},
        {"chartboost", "QVNatives.QVChartboost", false, true, true, true, false},
        {"mopub", "QVNatives.QVMoPub", true, true, true, false, false},
        {"vungle", "QVNatives.QVVungle", false, true, true, false, false},
        {"applovin", "QVNatives.QVAppLovin", false, true, true, false, false},
        {"inmobi", "QVNatives.QVInMobi", true, true, false, false, false},
        {"adx", "QVNatives.QVAdX", true, true, false, false, false},
        {"mobilecore", "QVNatives.QVMobileCore", false, true, false, false, false},
        {"startapp", "QVNatives.QVStartApp", true, true, false, false, false},
        {"amazon", "QVNatives.QVAmazonAds", true, false, false, false, false},
        {"leadbolt", "QVPluginWrappers.QVLeadbolt", false, true, false, false, false},
        {"vmax", "QVNatives.QVVmax", true, true, false, false, false},
        {"adcolony", "QVNatives.QVAdcolony", false, true, true, false, false},
        {"pubnative", "QVPluginWrappers.QVPubNative", false, false, false, false, true},
        {"supersonic", "QVNatives.QVSupersonic", false, true, true, false, false},
        {"mediabrix", "RAZoz.Modules.QVMediaBrix", false, true, true, false, false},
    };
    return entries;
}

namespace {

const NetworkRegistryEntry* registryEntry(std::string_view name) {
    for (const NetworkRegistryEntry& entry : NetworkLoader::registry())
        if (name == entry.name) return &entry;
    return nullptr;
}

bool allDecimalDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string initFailure(const std::string& name) {
    return "RAZoz :: Warning :: Network '" + name + "': Couldn't load module or failed to initialize.";
}

} // namespace

const NetworkRegistryEntry* NetworkLoader::entryFor(const std::string& name) {
    if (const NetworkRegistryEntry* entry = registryEntry(name)) return entry;
    // A further instance: exactly one "-digits" ending behind a registry name.
    const std::size_t hyphen = name.rfind('-');
    if (hyphen == std::string::npos || !allDecimalDigits(std::string_view(name).substr(hyphen + 1))) return nullptr;
    return registryEntry(std::string_view(name).substr(0, hyphen));
}

bool NetworkLoader::networkExists(const std::string& name) {
    return entryFor(name) != nullptr;
}

bool NetworkLoader::isNetworkOfType(const std::string& name, const std::string& type) {
    const NetworkRegistryEntry* entry = entryFor(name);
    return entry && entry->serves(type);
}

std::vector<std::string> NetworkLoader::availableNetworksOfType(const std::string& type) {
    assertThat(AdConstants::isNetworkType(type), "ERROR : NetworkLoader : availableNetworksOfType - unknown network type '" + type + "'");
    std::vector<std::string> names;
    for (const NetworkRegistryEntry& entry : registry())
        if (entry.serves(type)) names.emplace_back(entry.name);
    return names;
}

NetworkPtr NetworkLoader::getInstance(const std::string& name) {
    if (auto found = loaded_.find(name); found != loaded_.end()) return found->second;
    const NetworkRegistryEntry* entry = entryFor(name);
    if (!entry) return nullptr;
    AdNetworkAdapterPtr adapter;
    safeInvoke([&] {
        const engine::Value module = require(configQV().libPath + entry->module);
        if (auto networkModule = module.asObjectOf<AdNetworkModule>()) adapter = networkModule->adapterFor(name);
    });
    if (!adapter) return nullptr;
    NetworkPtr& network = byAdapter_[adapter.get()];
    if (!network) network = std::make_shared<Network>(adapter);
    network->setName(name);
    loaded_[name] = network;
    return network;
}

void NetworkLoader::addExtraConfigurationToNetwork(const std::string& name, const std::string& screen,
                                                   const engine::TablePtr& configuration) {
    NetworkPtr network = getInstance(name);
    if (!network || !configuration) return;
    engine::TablePtr record = network->extraConfig->get(screen).tableOr();
    if (!record) {
        record = engine::Table::make();
        network->extraConfig->set(screen, record);
    }
    for (const auto& [key, value] : *configuration) record->set(key, value);
}

engine::Value NetworkLoader::entryField(const engine::TablePtr& networkInfo, const std::string& typed,
                                       const char* plain, engine::Value fallback) {
    if (networkInfo->has(typed)) return networkInfo->get(typed);
    if (plain && networkInfo->has(plain)) return networkInfo->get(plain);
    return fallback;
}

NetworkPtr NetworkLoader::initializeOwnNetwork(const engine::TablePtr& networkInfo, const std::string& type,
                                               const AdCallbacks& callbacks,
                                               const std::function<bool(const NetworkPtr&, bool)>& attach) {
    if (!networkInfo || networkInfo->get("enabled") != engine::Value(true)) return nullptr;
    const engine::Value nameValue = networkInfo->get("name");
    if (!nameValue.isString()) return nullptr;
    const std::string name = nameValue.asString();
    if (!networkExists(name) || !isNetworkOfType(name, type)) return nullptr;

    NetworkPtr result;
    safeInvoke([&] {
        NetworkPtr network = getInstance(name);
        if (!network) return;
        const bool ready = network->adapter().init(networkInfo->get("networkParams"), TypeCallbacks{type, callbacks});
        if (attach(network, ready)) result = network;
    });
    if (!result) printWarning(initFailure(name));
    return result;
}

NetworkPtr NetworkLoader::initializeNetwork(const engine::TablePtr& networkInfo, const std::string& type,
                                            const AdCallbacks& callbacks) {
    NetworkPtr result = initializeOwnNetwork(networkInfo, type, callbacks, [&](const NetworkPtr& network, bool ready) {
        if (!ready) return false;
        if (network->offers(NetworkCapability::SimulateAutoCache) &&
            networkInfo->get(type + "SimulateAutoCache") == engine::Value(true))
            network->adapter().simulateAutoCache(type);
        network->addConfiguration(
            type, engine::Table::of({{"weight", entryField(networkInfo, type + "Weight", "weight", 0)},
                                     {"backfillPriority", entryField(networkInfo, type + "BackfillPriority", nullptr,
                                                                     AdConstants::kDefaultBackfillPriority)}}));
        return true;
    });
    if (!result) return nullptr;
    const std::string name = networkInfo->get("name").asString();
    auto& list = initialized_[type];
    auto same = std::find_if(list.begin(), list.end(), [&](const auto& item) { return item.first == name; });
    if (same != list.end())
        same->second = result;
    else
        list.emplace_back(name, result);
    return result;
}

bool NetworkLoader::isInitializedForType(const std::string& name, const std::string& type) const {
    auto found = initialized_.find(type);
    if (found == initialized_.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(), [&](const auto& item) { return item.first == name; });
}

std::vector<NetworkPtr> NetworkLoader::getInitializedNetworkOfType(const std::string& type) const {
    std::vector<NetworkPtr> networks;
    if (auto found = initialized_.find(type); found != initialized_.end())
        for (const auto& item : found->second) networks.push_back(item.second);
    return networks;
}

NetworkLoader& NetworkLoader::shared() {
    static NetworkLoader loader;
    return loader;
}

void NetworkLoader::resetShared() {
    shared() = NetworkLoader();
}

} // namespace qv
