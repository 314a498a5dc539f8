#pragma once
// The rewarded-video manager: a pool of the videos that the rewarded networks have ready, kept
// filled through the backfill chain (try-next 30000 ms, time limit 240000 ms), and the show of the
// best ready video with the report of whether the reward was earned.
//
// A video enters the pool only through its network's `available` callback and leaves it through
// `invalidate`. The pool is filled at setup, on the next timer tick after it became empty and on
// the next tick after a video ended; never while a fill runs or a video is on screen. The pool
// going from empty to holding a video posts "kRAZozIncentivizedInterstitialLoaded"; becoming
// empty posts "kRAZozIncentivizedInterstitialUnavailable".
//
// hasOfferAvailable counts only the videos of networks the ordering can choose (a weight above
// 0, or a backfill priority above 0), so an offer is made only when a show would find a video.
//
// A show while a video or an interstitial is on screen answers false 10 ms later; without an
// ordering, or without a video to choose, nothing happens and the callback is not called. The
// end of a video reaches the callback once; ends of videos reported after the manager is gone
// are dropped.

#include "qvlibrary/QVPausableTimer.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/RAZoz/AdObjectLoader.hpp"
#include "qvlibrary/RAZoz/AdObjectStorage.hpp"
#include "qvlibrary/RAZoz/NetworkOrdering.hpp"

#include <functional>
#include <memory>
#include <string>

namespace qv {

class QVIncentivizedInterstitial : public SharedManager<QVIncentivizedInterstitial>,
                                   public std::enable_shared_from_this<QVIncentivizedInterstitial> {
public:
    static constexpr double kTimeToTryNext = 30000;
    static constexpr double kPrepareTimeLimit = 240000;
    static constexpr double kTimeToAutocancelVideoOnScreen = 60000;
    static constexpr double kSuspendTimeToNewSession = 1800;
    static constexpr double kRefusalDelay = 10;
    static constexpr const char* kDebugNetwork = "dummyIncentivizedInterstitial";
    static constexpr const char* kOrderingScreen = "IncentivizedScreen";

    QVIncentivizedInterstitial();

    void addNetwork(const engine::TablePtr& networkInfo);
    /// Makes the ordering over every network initialised for rewarded videos and fills the pool.
    void setup();
    bool hasOfferAvailable() const;
    bool isOnScreen() const { return videoOnScreen_; }
    void showIncentivizedInterstitial(std::function<void(bool completed)> userCallback);
    void setConfiguration(const engine::TablePtr& config);
    void setDebugMode(bool enabled);

    // What tests read.
    const AdObjectStoragePtr& pool() const { return pool_; }
    bool loadingInProgress() const { return loadingInProgress_; }
    int impressionsThisSessionTotal() const { return impressionsThisSessionTotal_; }
    const std::shared_ptr<NetworkOrdering>& ordering() const { return ordering_; }

private:
    void fillCache();
    void fillLater();
    AdObjectPtr chooseVideo() const;
    bool choosable(const NetworkPtr& network) const;
    void videoEnded(bool complete, const std::function<void(bool)>& userCallback);
    void onSystemEvent(const engine::TablePtr& event);

    AdObjectStoragePtr pool_ = AdObjectStorage::new_();
    bool isStorageEmpty_ = true;
    std::shared_ptr<NetworkOrdering> ordering_;
    std::shared_ptr<AdObjectLoader> loader_;
    bool loadingInProgress_ = false;
    bool videoOnScreen_ = false;
    TimerHandlePtr autoReset_;
    int impressionsThisSessionTotal_ = 0;
    std::string lastImpressionUniqueId_;
    double suspendTime_ = 0;
    bool debugMode_ = false;
    RuntimeListener systemEvents_{"system"};
};

} // namespace qv
