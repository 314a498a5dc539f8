/*
 * Keeps ad objects in a list of network and set pairs and tells the observers about additions and
 * removals. add and remove take the network from the ad object itself, so it must have its network
 * before it is filed and still have the same one when it is taken out. The queries go through
 * find, which compares pointers and creates nothing, whereas getStorageForNetwork adds a missing
 * entry.
 */
#include "qvlibrary/RAZoz/AdObjectStorage.hpp"

#include "qvlibrary/QVAssert.hpp"

#include <algorithm>

namespace qv {

const AdObjectStorage::AdObjectSet* AdObjectStorage::find(const NetworkPtr& network) const {
    for (const auto& [owner, set] : storage_)
        if (owner == network) return &set;
    return nullptr;
}

AdObjectStorage::AdObjectSet& AdObjectStorage::getStorageForNetwork(const NetworkPtr& network) {
    if (const AdObjectSet* set = find(network)) return const_cast<AdObjectSet&>(*set);
    // Growing the vector can move its pairs, so a set reference obtained earlier must not be used
    // after a new network has been added.
    storage_.emplace_back(network, AdObjectSet{});
    return storage_.back().second;
}

NetworkPtr AdObjectStorage::networkOf(const AdObjectPtr& adObject, const char* operation) const {
    if (!adObject) raiseError("AdObjectStorage", operation, "expected an ad object, got nil");
    NetworkPtr network = adObject->network();
    if (!network) raiseError("AdObjectStorage", operation, "the ad object " + adObject->describe() + " has no network");
    return network;
}

void AdObjectStorage::notify(const std::vector<Observer>& observers, const AdObjectPtr& adObject) {
    // A copy: an observer may register or drop observers while it runs.
    const std::vector<Observer> current = observers;
    for (const Observer& observer : current)
        if (observer) observer(*this, adObject);
}

void AdObjectStorage::add(const AdObjectPtr& adObject) {
    AdObjectSet& set = getStorageForNetwork(networkOf(adObject, "add"));
    // Adding an object twice keeps its first position, yet the observers are called both times.
    if (std::find(set.begin(), set.end(), adObject) == set.end()) set.push_back(adObject);
    notify(callbacks.add, adObject);
}

void AdObjectStorage::remove(const AdObjectPtr& adObject) {
    AdObjectSet& set = getStorageForNetwork(networkOf(adObject, "remove"));
    // Shifts the later objects forward, so the rest keep their order.
    set.erase(std::remove(set.begin(), set.end(), adObject), set.end());
    notify(callbacks.remove, adObject);
}

bool AdObjectStorage::isNetworkEmpty(const NetworkPtr& network) const {
    const AdObjectSet* set = find(network);
    // A network never asked for counts as empty.
    return !set || set->empty();
}

bool AdObjectStorage::isEmpty() const {
    return std::all_of(storage_.begin(), storage_.end(), [](const auto& entry) { return entry.second.empty(); });
}

NetworkSet AdObjectStorage::getNetworksSetWithStorageFromArray(const std::vector<NetworkPtr>& networks) const {
    NetworkSet result;
    for (const NetworkPtr& network : networks)
        if (!isNetworkEmpty(network)) result.insert(network);
    return result;
}

} // namespace qv
