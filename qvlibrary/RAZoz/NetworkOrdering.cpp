#include "qvlibrary/RAZoz/NetworkOrdering.hpp"

#include "qvlibrary/QVMath.hpp"
#include "qvlibrary/RAZoz/AdNetworkModule.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

std::string describeNetworkList(const OrderedNetworkList& list) {
    std::string text = "{ ";
    for (const NetworkPtr& network : list) text += (network ? network->describe() : std::string("network nil")) + ", ";
    return text + "}";
}

NetworkOrdering::NetworkOrdering(Params params)
    : networkType_(std::move(params.networkType)), screenName_(std::move(params.screenName)),
      networks_(std::move(params.networks)) {
    networks_.erase(std::remove(networks_.begin(), networks_.end(), nullptr), networks_.end());
    std::stable_sort(networks_.begin(), networks_.end(), [this](const NetworkPtr& a, const NetworkPtr& b) {
        const std::optional<double> pa = priorityOf(a), pb = priorityOf(b);
        if (pa.has_value() != pb.has_value()) return pa.has_value();
        if (pa && *pa != *pb) return *pa < *pb;
        return a->name() < b->name();
    });
}

engine::Value NetworkOrdering::getNetworkField(const NetworkPtr& network, const std::string& field) const {
    return network->getConfigurationField(networkType_, screenName_, field);
}

// Settings reach the networks checked (Network::addConfiguration); values that are still no
// usable number count as none (priority) or 0 (weight), so neither the sort nor the draw can see NaN.
std::optional<double> NetworkOrdering::priorityOf(const NetworkPtr& network) const {
    const engine::Value value = getNetworkField(network, "backfillPriority");
    if (!value.isNumber() || std::isnan(value.asNumber())) return std::nullopt;
    return value.asNumber();
}

double NetworkOrdering::weightOf(const NetworkPtr& network) const {
    const double weight = getNetworkField(network, "weight").numberOr(0);
    return std::isfinite(weight) && weight > 0 ? weight : 0;
}

OrderedNetworkList NetworkOrdering::order(OrderedNetworkList list) const {
    std::vector<WeightedEntry> weighted;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const double weight = weightOf(list[i]);
        if (weight <= 0) continue;
        weighted.emplace_back();
        weighted.back().number = engine::Value(static_cast<double>(i));
        weighted.back().freq = weight;
    }
    std::size_t scanFrom = 0;
    if (const engine::Value drawn = drawNumberFromDistribution(weighted); drawn.isNumber()) {
        const auto index = static_cast<std::size_t>(drawn.asNumber());
        std::rotate(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(index),
                    list.begin() + static_cast<std::ptrdiff_t>(index) + 1);
        scanFrom = 1;
    }
    list.erase(std::remove_if(list.begin() + static_cast<std::ptrdiff_t>(scanFrom), list.end(),
                              [this](const NetworkPtr& network) {
                                  const std::optional<double> priority = priorityOf(network);
                                  return !priority || *priority <= 0;
                              }),
               list.end());
    return list;
}

OrderedNetworkList NetworkOrdering::generateNewOrderedNetworkList() {
    last_ = order(networks_);
    return *last_;
}

OrderedNetworkList NetworkOrdering::generateOrderedNetworkListWithOnly(const NetworkSet& set) const {
    OrderedNetworkList members;
    for (const NetworkPtr& network : networks_)
        if (set.count(network)) members.push_back(network);
    return order(std::move(members));
}

const OrderedNetworkList& NetworkOrdering::getOrderedNetworkList() {
    if (!last_) generateNewOrderedNetworkList();
    return *last_;
}

std::optional<std::size_t> NetworkOrdering::hasNetwork(const NetworkPtr& network) const {
    auto found = std::find(networks_.begin(), networks_.end(), network);
    if (found == networks_.end()) return std::nullopt;
    return static_cast<std::size_t>(found - networks_.begin()) + 1;
}

} // namespace qv
