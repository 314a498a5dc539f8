#pragma once
// The more-games networks: the ad networks that can show a more-games page of their own. A show
// draws one of the loaded networks whose weight ("moreGamesWeight", 1 by default; the general
// "weight" is not read) is above 0, with probability weight / sum of weights. The page's close
// posts "kMoreGamesClosedNotification"; its failure posts it too and shows the generic error
// alert. With "cache" true the networks with a weight are told to cache their page ahead,
// "delayCacheFor" ms after the configuration was read.

#include "qvlibrary/QVPausableTimer.hpp"
#include "qvlibrary/RAZoz/AdNetworkModule.hpp"

#include <map>
#include <memory>
#include <string>

namespace qv {

class RAZozMoreGames : public SharedManager<RAZozMoreGames>,
                       public std::enable_shared_from_this<RAZozMoreGames> {
public:
    static constexpr const char* kScreen = "MoreGamesScreen";

    void addNetwork(const engine::TablePtr& networkInfo);
    void setConfiguration(const engine::TablePtr& config);
    void showMoreGames();
    bool hasMoreGamesNetwork() const;

    const std::map<std::string, NetworkPtr>& loadedNetworks() const { return loaded_; }
    /// The network's more-games weight (0 when it has none).
    static double weightOf(const NetworkPtr& network);

private:
    std::map<std::string, NetworkPtr> loaded_;
    TimerHandlePtr cacheTimer_;
};

} // namespace qv
