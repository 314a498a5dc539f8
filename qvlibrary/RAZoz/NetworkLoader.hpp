#pragma once
// The registry of ad networks: which module serves each network name and which ad types it may
// serve; one network object per name; the per-type and per-screen settings that the remote ad
// configuration gives; initialising a network for a type.
//
// Names: a registry name, or a registry name followed by one hyphen and decimal digits
// ("mopub-2"), which names a further instance of that network (same module, same types, loaded
// under its own name). Nothing else resolves: not "mopub-x", not "mopub-2-3", not "mopub-".
//
// Modules are loaded by their path (configQV's libPath followed by the registry's module path)
// through the program's `require`. A module that cannot be loaded gives no network object and
// nothing is remembered, so a later call tries again. Initialising runs under protection: a
// module that fails to load, an `init` that answers false and an error raised while initialising
// all print "RAZoz :: Warning :: Network '%s': Couldn't load module or failed to initialize." and
// leave the other networks unaffected.

#include "qvlibrary/RAZoz/AdNetworkModule.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

/// One registry entry: a network name, its module path (below libPath) and the types it serves.
struct NetworkRegistryEntry {
    const char* name;
    const char* module;
    bool banner, interstitial, incentivizedInterstitial, moreGames, native;
    bool serves(const std::string& type) const;
};

class NetworkLoader {
public:
    /// The fixed registry, in its order.
    static const std::vector<NetworkRegistryEntry>& registry();

    /// True for a registry name, and for a registry name with a hyphen and digits behind it.
    static bool networkExists(const std::string& name);
    /// True when the name's module serves the type.
    static bool isNetworkOfType(const std::string& name, const std::string& type);
    /// The registry names (never suffixed ones) that serve the type, in registry order. A type
    /// outside the five stops with an assertion.
    static std::vector<std::string> availableNetworksOfType(const std::string& type);
    /// The registry entry a name resolves to, or null.
    static const NetworkRegistryEntry* entryFor(const std::string& name);

    /// The network object of the name, or null when its module cannot be loaded.
    NetworkPtr getInstance(const std::string& name);
    /// Loads the name's object and merges every key of configuration into its record
    /// extraConfig[screen] (made when missing).
    void addExtraConfigurationToNetwork(const std::string& name, const std::string& screen,
                                        const engine::TablePtr& configuration);
    /// Initialises one network entry of the remote configuration for one type; gives the network
    /// object, or null. An entry that is not enabled, names no network or names one of another
    /// type is skipped without a message.
    NetworkPtr initializeNetwork(const engine::TablePtr& networkInfo, const std::string& type,
                                 const AdCallbacks& callbacks);
    /// What the banner, native and more-games managers run for the lists they keep themselves: an
    /// entry that is enabled and names a network of the type is loaded and its `init` called with
    /// the callbacks; then attach(network, what init answered) sets its settings and says whether
    /// the network is taken. All under protection: a network not taken, not loaded or raising
    /// gives null and the warning of initializeNetwork; an entry skipped gives null silently.
    NetworkPtr initializeOwnNetwork(const engine::TablePtr& networkInfo, const std::string& type,
                                    const AdCallbacks& callbacks,
                                    const std::function<bool(const NetworkPtr& network, bool initAnswer)>& attach);
    /// A field of a network entry: `typed` when present, else `plain` (when given) when present,
    /// else the fallback. A field counts when it is present, whatever its value.
    static engine::Value entryField(const engine::TablePtr& networkInfo, const std::string& typed, const char* plain,
                                    engine::Value fallback);
    bool isInitializedForType(const std::string& name, const std::string& type) const;
    /// The network objects initialised for the type, in the order they were initialised.
    std::vector<NetworkPtr> getInitializedNetworkOfType(const std::string& type) const;

    /// The program-wide registry.
    static NetworkLoader& shared();
    /// Drops the program-wide registry's loaded and initialised networks (a restarted library, tests).
    static void resetShared();

private:
    std::map<std::string, NetworkPtr> loaded_;
    /// One network per adapter: every name that resolves to a module which is itself the network
    /// shares it.
    std::map<const AdNetworkAdapter*, NetworkPtr> byAdapter_;
    std::map<std::string, std::vector<std::pair<std::string, NetworkPtr>>> initialized_;
};

} // namespace qv
