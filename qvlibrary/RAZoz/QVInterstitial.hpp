#pragma once
// The interstitial manager: decides, each time the game asks for an interstitial at a named
// screen, whether one is shown, and keeps interstitials prepared per screen ahead of time.
//
// A request (showInterstitial) counts in "showCount" of "QVInterstitialInfo.json" (kept through
// QVTableToDisk, so it survives restarts) and is refused, in this order: while the first
// "showAfterCalls" requests since installation are skipped; while an interstitial or a rewarded
// video is on screen; for a screen name when no screen is configured (a name without its own
// entry stands for "defaultScreen"); within the screen's cut-off time since the last display.
// Otherwise it shows a ready interstitial with the screen's probability, or one a network
// prepared by itself, or leaves the request pending: the screen is queued for preparation and
// its interstitial is shown once prepared, unless ignorePendingInterstitial came in between.
//
// Screens are prepared one at a time by a queue worker (an explicit state machine driven by
// timer callbacks) through the backfill chain over the screen's ordering of networks. A display
// counts the impression (per session and per installation), logs "qv_ads_impression", stores a
// new impression identifier in the native key store and marks the network as on display until
// its close callback, a resume after more than 30 s, or 15000 ms. A display that raises is
// reported and counted as shown, and leaves no on-display mark behind.
//
// Late answers of networks after the manager is gone are dropped: timers and callbacks hold it
// weakly.

#include "qvlibrary/QVPausableTimer.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/RAZoz/AdObjectLoader.hpp"
#include "qvlibrary/RAZoz/NetworkOrdering.hpp"

#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qv {

/// shared() is the program's manager, made on first use (it reads its counters then).
class QVInterstitial : public SharedManager<QVInterstitial>,
                       public std::enable_shared_from_this<QVInterstitial> {
public:
    static constexpr const char* kDefaultScreen = "defaultScreen";
    static constexpr const char* kInterstitialInfoFile = "QVInterstitialInfo.json";
    static constexpr const char* kDebugNetwork = "dummyInterstitial";
    static constexpr double kTimeToTryNext = 5000;
    static constexpr double kPrepareTimeLimit = 15000;
    static constexpr double kTimeToAutocancelInterstitialOnDisplay = 15000;
    static constexpr double kSuspendTimeToMarkNoAdOnDisplay = 30;
    static constexpr double kSuspendTimeToNewSession = 1800;
    static constexpr double kSuspendTimeToInvalidateCheck = 28800;
    static constexpr double kDefaultProbability = 0.3;

    struct Screen {
        std::shared_ptr<NetworkOrdering> ordering;
        double probability = 1;
        double initialLoadPriority = std::numeric_limits<double>::infinity();
        double cutOffTimer = -1;
        std::shared_ptr<AdObjectLoader> loader;
    };

    QVInterstitial();

    /// True when an interstitial was displayed or the request was left pending; false when refused.
    bool showInterstitial(const std::string& screen);
    /// The interstitial that would be shown now for the screen, or null.
    AdObjectPtr hasInterstitialReady(const std::string& screen);
    void addNetwork(const engine::TablePtr& networkInfo);
    void addScreensInfo(const engine::TablePtr& screenInfos);
    void setConfiguration(const engine::TablePtr& config);
    void setDebugMode(bool enabled);
    void ignorePendingInterstitial() { canDisplayInterstitial_.clear(); }
    /// The network whose interstitial is on display, or null.
    NetworkPtr isOnScreen() const { return interstitialOnDisplay_; }
    void printDebugInformation() const;

    // What tests and the debug overlay read.
    double cutOffTimer() const { return cutOffTimer_; }
    double showAfterCalls() const { return showAfterCalls_; }
    bool debugMode() const { return debugMode_; }
    const std::map<std::string, Screen>& screens() const { return screens_; }
    /// The screen's cache (null when it has none).
    const std::vector<AdObjectPtr>* cacheOf(const std::string& screen) const;
    const std::deque<std::string>& cachingQueue() const { return queue_; }
    int impressionsThisSessionTotal() const { return impressionsThisSessionTotal_; }
    const engine::TablePtr& interstitialInfo() const { return info_; }
    const std::string& lastImpressionUniqueId() const { return lastImpressionUniqueId_; }

private:
    using Report = std::function<void(bool)>;

    void configureScreen(const std::string& name, const engine::TablePtr& entry);
    void cacheScreen(const std::string& screen, Report callback);
    void queuedCacheScreen(const std::optional<std::string>& screen, Report callback = nullptr);
    void workerStep();
    void fileObject(const NetworkPtr& network, const AdObjectPtr& object);
    std::optional<bool> displayScreen(const std::string& screen);
    void displayObject(const AdObjectPtr& object, const std::string& screen);
    void removeFromCaches(const AdObjectPtr& object);
    void queueScreensWithoutReady();
    void onClose(std::string networkName);
    void clearOnDisplay();
    void onSystemEvent(const engine::TablePtr& event);
    void saveInfo();
    std::string resolve(const std::string& screen) const;
    void later(double ms, std::function<void(QVInterstitial&)> run);

    bool debugMode_ = false;
    double cutOffTimer_ = -1;
    double showAfterCalls_ = 0;
    std::map<std::string, Screen> screens_;
    std::map<std::string, std::vector<AdObjectPtr>> caches_;
    std::set<std::string> canDisplayInterstitial_;
    NetworkPtr interstitialOnDisplay_;
    TimerHandlePtr autoReset_;
    double lastTimeShown_ = -std::numeric_limits<double>::infinity();
    int impressionsThisSessionTotal_ = 0;
    std::map<std::string, int> impressionsThisSessionPerScreen_;
    std::string lastImpressionUniqueId_;
    std::deque<std::string> queue_;
    std::map<std::string, Report> queueCallbacks_;
    bool workerRunning_ = false;
    double suspendTime_ = 0;
    engine::TablePtr info_;
    RuntimeListener systemEvents_{"system"};
};

} // namespace qv
