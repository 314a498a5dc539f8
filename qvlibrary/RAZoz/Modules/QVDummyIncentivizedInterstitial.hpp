#pragma once
// The stand-in rewarded-video network ("dummyIncentivizedInterstitial"). The module keeps one
// instance per name (getInstance), so "dummyIncentivizedInterstitial" and
// "dummyIncentivizedInterstitial-2" are two networks with a video each.
//
// A download takes `downloadDelay` ms (networkParams.downloadDelay when it is a finite number of 0
// or more, else 2000) and always succeeds. Prepares during a download wait for it: when it ends
// the video is stored, `available(video)` is called, and then every waiting prepare, in the order
// they came, receives (true, video). A prepare with a stored video answers at once with it.
//
// The video is a full-screen ad view (QVDummyAdCommon.hpp) with the title "Dummy Interstitial
// Video" and a countdown from 5 seconds; it slides in from the right in 250 ms and posts
// "kQVWillBlockUI" when it starts. The close button or the back key closes it: the end callback
// then hears, on the next frame, whether the countdown had run out ("Thanks for \"watching\".").
// With auto-cache on, the end of a video starts a new download.

#include "qvlibrary/RAZoz/AdNetworkModule.hpp"
#include "qvlibrary/RAZoz/Modules/QVDummyAdCommon.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

/// The display of one dummy video (the payload of its ad object).
class DummyVideo : public DummyAdView {
public:
    static constexpr int kCountdownSeconds = 5;

    std::string_view typeName() const override { return "dummyVideo"; }
    /// For n at most 0 the countdown reads "Thanks for \"watching\".", else "%d seconds left for
    /// reward"; `watched` becomes whether n is at most 0.
    void updateTimeLeft(int n);

    /// Whether the countdown has run out.
    bool watched = false;
    int timeLeft = kCountdownSeconds;
    /// The end callback, set when shown; called once with `watched`.
    std::function<void(bool watched)> callback;
    engine::TextPtr title, countdown;
};

class QVDummyIncentivizedInterstitial : public AdNetworkAdapter,
                                        public std::enable_shared_from_this<QVDummyIncentivizedInterstitial> {
public:
    static constexpr const char* kModulePath = "RAZoz.Modules.QVDummyIncentivizedInterstitial";
    static constexpr double kDefaultDownloadDelay = 2000;

    explicit QVDummyIncentivizedInterstitial(std::string name) : name(std::move(name)) {}

    NetworkCapabilities capabilities() const override {
        return NetworkCapability::IncentivizedInterstitial | NetworkCapability::SimulateAutoCache;
    }
    /// Keeps the download delay and the rewarded callbacks.
    bool init(const engine::Value& networkParams, const TypeCallbacks& callbacks) override;
    bool isAvailable() const override { return true; }
    /// For "incentivizedInterstitial" only: turns auto-cache on and starts a download.
    void simulateAutoCache(const std::string& networkType) override;
    void prepareIncentivizedInterstitial(AdAnswer answer) override;
    /// Shows the stored video (any other ad object: nothing happens, no callback).
    void showIncentivizedInterstitial(const AdObjectPtr& adObject, std::function<void(bool)> done) override;

    /// The display of an ad object of this network (null for any other).
    static std::shared_ptr<DummyVideo> viewOf(const AdObjectPtr& adObject);

    const std::string name;
    double downloadDelay = kDefaultDownloadDelay;
    bool autoCache = false;
    /// The prepared video, or null.
    AdObjectPtr storage;
    /// The prepares waiting for the running download (none when no download runs).
    std::optional<std::vector<AdAnswer>> pendingCallbacks;

    static void registerModule(ModuleRegistry& registry);

private:
    void finishDownload();
    AdObjectPtr build();
    AdCallbacks callbacks_;
};

} // namespace qv
