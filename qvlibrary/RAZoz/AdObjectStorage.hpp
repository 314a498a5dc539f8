#pragma once
// A pool of ready ad objects kept per network, with observers of additions and removals.
//
// Each network's set keeps its ad objects in the order they came, so a pool is walked the same way
// in every run. A network's set is made empty the first time it is asked for, and stays.

#include "qvlibrary/RAZoz/AdObject.hpp"

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace qv {

/// A set of networks (membership only).
using NetworkSet = std::set<NetworkPtr>;

class AdObjectStorage {
public:
    /// An observer, called with (storage, adObject).
    using Observer = std::function<void(AdObjectStorage&, const AdObjectPtr&)>;
    /// The ready ad objects of one network, in the order they were added.
    using AdObjectSet = std::vector<AdObjectPtr>;

    /// An empty pool.
    static std::shared_ptr<AdObjectStorage> new_() { return std::make_shared<AdObjectStorage>(); }

    /// The network's set, made empty when missing.
    AdObjectSet& getStorageForNetwork(const NetworkPtr& network);
    /// Puts the ad object into the set of its network (once), then calls every add observer. An
    /// ad object without a network is a programming error.
    void add(const AdObjectPtr& adObject);
    /// Takes the ad object out of its network's set, then calls every remove observer, also when
    /// the pool did not hold it.
    void remove(const AdObjectPtr& adObject);
    bool isNetworkEmpty(const NetworkPtr& network) const;
    /// True when every network's set is empty.
    bool isEmpty() const;
    /// Those of the networks that hold at least one ad object.
    NetworkSet getNetworksSetWithStorageFromArray(const std::vector<NetworkPtr>& networks) const;

    /// The observers, called in registration order after each addition and removal.
    struct Callbacks {
        std::vector<Observer> add, remove;
    } callbacks;

    /// The sets per network, in the order the networks were first asked for.
    const std::vector<std::pair<NetworkPtr, AdObjectSet>>& storage() const { return storage_; }

private:
    const AdObjectSet* find(const NetworkPtr& network) const;
    NetworkPtr networkOf(const AdObjectPtr& adObject, const char* operation) const;
    void notify(const std::vector<Observer>& observers, const AdObjectPtr& adObject);

    std::vector<std::pair<NetworkPtr, AdObjectSet>> storage_;
};

using AdObjectStoragePtr = std::shared_ptr<AdObjectStorage>;

} // namespace qv
