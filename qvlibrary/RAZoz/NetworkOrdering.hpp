#pragma once
// The order in which a type manager tries its networks for a screen: one network drawn at random
// by weight goes first, the others follow by backfill priority.
//
// The networks are kept sorted by ascending backfill priority of (type, screen); a network
// without one sorts after all others, and networks of equal priority sort by name, so the order
// is the same in every run. An ordered list is computed from that order:
// 1. every network whose weight is above 0 takes part in one draw (the shared random generator),
//    each with probability weight / sum of weights; with no weight above 0 nothing is drawn;
// 2. the drawn network moves to the front;
// 3. behind it, every network whose backfill priority is none or 0 or less is left out.
// So weight decides only which network is tried first, and backfill priority the order of the
// rest and whether a network serves as backfill at all. Every computation draws again.

#include "qvlibrary/RAZoz/AdObjectStorage.hpp"

#include <optional>
#include <string>
#include <vector>

namespace qv {

/// Networks in the order they are to be tried.
using OrderedNetworkList = std::vector<NetworkPtr>;

/// "{ " followed by each member's printable form and ", ", then "}".
std::string describeNetworkList(const OrderedNetworkList& list);

class NetworkOrdering {
public:
    struct Params {
        std::string networkType;
        /// The screen whose per-screen settings apply (none: the type settings only).
        std::optional<std::string> screenName;
        std::vector<NetworkPtr> networks;
    };

    /// Sorts the networks by backfill priority (see the header comment).
    explicit NetworkOrdering(Params params);

    const std::string& networkType() const { return networkType_; }
    const std::optional<std::string>& screenName() const { return screenName_; }
    /// The networks in backfill order.
    const std::vector<NetworkPtr>& networks() const { return networks_; }

    /// A fresh ordered list from all networks, remembered as the last one.
    OrderedNetworkList generateNewOrderedNetworkList();
    /// An ordered list from those networks that are in the set; not remembered.
    OrderedNetworkList generateOrderedNetworkListWithOnly(const NetworkSet& set) const;
    /// The list computed last (computing one first when there is none).
    const OrderedNetworkList& getOrderedNetworkList();
    /// The 1-based position of the network among the ordering's networks, or none.
    std::optional<std::size_t> hasNetwork(const NetworkPtr& network) const;
    /// getConfigurationField(networkType, screenName, field) of the network.
    engine::Value getNetworkField(const NetworkPtr& network, const std::string& field) const;

private:
    std::optional<double> priorityOf(const NetworkPtr& network) const;
    double weightOf(const NetworkPtr& network) const;
    OrderedNetworkList order(OrderedNetworkList list) const;

    std::string networkType_;
    std::optional<std::string> screenName_;
    std::vector<NetworkPtr> networks_;
    std::optional<OrderedNetworkList> last_;
};

} // namespace qv
