#pragma once
// The banner manager: one banner at a time from the banner networks of the remote ad
// configuration. A show draws a network by weight (settings of type "banner" for the screen
// "BannerScreen"), locks it as "waiting" and gives it 15000 ms to load. A load that fails or times
// out leads, 1 ms later, to the backfill network: the one with the smallest backfill priority
// above 0 among those not yet tried as backfill in this run of failures; none left, no banner. A
// loaded banner is rotated to a new draw after the cycling period ("cyclingPeriod" seconds, 30
// by default, 0 or less for none). A show that meets a pending load is queued (the later replaces
// the earlier); a hide during a load turns its lock to "canceled", so whatever the load answers,
// its banner is removed and the queued show is carried out then.
//
// In debug mode every show uses "dummyBanner" and no other network is added. Answers of loads
// after the manager is gone are dropped.

#include "qvlibrary/QVPausableTimer.hpp"
#include "qvlibrary/RAZoz/AdNetworkModule.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class QVBanner : public SharedManager<QVBanner>, public std::enable_shared_from_this<QVBanner> {
public:
    static constexpr double kBannerLoadTimeoutTime = 15000;
    static constexpr double kDefaultCyclingPeriod = 30;
    static constexpr const char* kScreen = "BannerScreen";
    static constexpr const char* kDebugNetwork = "dummyBanner";

    void addNetwork(const engine::TablePtr& networkInfo);
    /// From the named network, or without a name from one drawn by weight.
    void showBanner(const std::optional<std::string>& networkName = std::nullopt);
    void hideBanner();
    void setBannerPosition(double x, double y) {
        x_ = x;
        y_ = y;
    }
    void setAnchorPoint(std::optional<AnchorPoint> anchorPoint) { anchorPoint_ = anchorPoint; }
    void setConfiguration(const engine::TablePtr& config);
    void setDebugMode(bool enabled);

    // What tests read.
    double cycleInterval() const { return cycleInterval_; }
    bool hasActiveBanner() const { return hasActiveBanner_; }
    const std::optional<std::string>& currentNetwork() const { return currentNetwork_; }
    const std::map<std::string, NetworkPtr>& loadedNetworks() const { return loaded_; }

private:
    std::string drawNetwork() const;
    void answer(std::string name, bool loaded, TimerHandlePtr timeout);
    void showBackfill();
    void later(double ms, std::function<void(QVBanner&)> run);
    std::optional<std::string> takeQueued();

    std::map<std::string, NetworkPtr> loaded_;
    std::map<std::string, std::string> locks_;
    std::vector<std::string> usedBackfill_;
    std::optional<std::string> nextRequest_;
    std::optional<std::string> currentNetwork_;
    bool hasActiveBanner_ = false;
    double x_ = 0, y_ = 0;
    std::optional<AnchorPoint> anchorPoint_;
    double cycleInterval_ = kDefaultCyclingPeriod;
    TimerHandlePtr cycleTimer_;
    bool debugMode_ = false;
};

} // namespace qv
