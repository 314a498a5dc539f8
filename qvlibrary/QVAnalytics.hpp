#pragma once
// The library's one entry point for analytics.
//
// - One web-analytics tracker, chosen at load (the printing tracker in debug builds, else
//   QVGoogleAnalytics), gets screen names and view, event, social, timing and purchase hits.
// - Installs are sampled: each install decides once per configured rate whether its view, event,
//   social and timing hits are sent. Until the decision is first settled (by initCollectingHits
//   or by the downloaded configuration, whichever comes first) those four hits wait in a queue,
//   which is replayed in order at the first settling.
// - Named events and purchases fan out to the registered event back-ends (AnalyticsModule).
// - Error reports go to the crash reporter (QVCrashlytics); sendErrorHit is also published as
//   the global "__qvSendErrorHit".
// - Opening the app from a notification or from another app of the maker is reported.
// - On iOS and Android the engine's analytics library is started with the store's key.
//
// The configuration module "QVAnalyticsConfig" of the game's configuration folder gives
// propertyId and flurry (tables keyed by the analytics store keys "iOS", "android", "amazon",
// "microsoft") and url, the address of the remote configuration {nativeSampleRate, sampleRate,
// scriptSampleRate}: https, or plain http for a loopback host only; without a url nothing is
// asked for and the stored decisions stand. Settings kept:
// "QVCurrentNativeSampleRate" (number), "QVCurrentScriptSampleRate" ({rate, collecting}) and
// "kLastClosedAppTime" (epoch seconds of the last suspend or exit).

#include "engine/core/Value.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/WebAnalyticsTracker.hpp"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::data {
class Network;
}

namespace qv {

inline constexpr const char* kNativeSampleRateKey = "QVCurrentNativeSampleRate";
inline constexpr const char* kScriptSampleRateKey = "QVCurrentScriptSampleRate";
inline constexpr const char* kLastClosedAppTimeKey = "kLastClosedAppTime";

/// An event back-end of the facade.
class AnalyticsModule {
public:
    virtual ~AnalyticsModule() = default;
    virtual std::string name() const = 0;
    /// One named event; parameters is a flat record of texts, numbers and booleans (may be empty).
    virtual void track(const std::string& eventName, const engine::TablePtr& parameters) = 0;
    /// One completed store purchase; extraParameters is the shop's purchase record.
    virtual void logPurchase(const std::string& productId, double price, const std::string& currencyCode,
                             const engine::TablePtr& extraParameters) = 0;
};

class QVAnalytics;
/// Adds the module to the facade unless it is registered there already (a back-end loaded in an
/// earlier run of the library joins the facade of this run).
void registerOnceWith(QVAnalytics& analytics, const std::shared_ptr<AnalyticsModule>& module);

class QVAnalytics {
public:
    /// Loads the facade: the crash reporter first, then the tracker (`tracker`, or the one the
    /// build chooses), the configuration, the listeners and the download (over `network`, or the
    /// program's), and the engine's analytics library.
    explicit QVAnalytics(engine::data::Network* network = nullptr,
                         std::unique_ptr<WebAnalyticsTracker> tracker = nullptr);
    ~QVAnalytics();
    QVAnalytics(const QVAnalytics&) = delete;
    QVAnalytics& operator=(const QVAnalytics&) = delete;

    /// The program's facade, loaded on first use (once per process).
    static QVAnalytics& shared();
    static QVAnalytics* sharedOrNull();
    /// Loads the program's facade (if not yet) with these parts (tests).
    static QVAnalytics& load(engine::data::Network* network = nullptr,
                             std::unique_ptr<WebAnalyticsTracker> tracker = nullptr);
    /// Forgets the program's facade (a new run; tests).
    static void resetShared();
    /// Listens on the current runtime (a library started again on a new runtime), with the
    /// crash reporter.
    void followCurrentRuntime();

    // ---- hits ------------------------------------------------------------------------------
    void setScreenName(const engine::Value& screenName);
    void pushScreenName(const engine::Value& screenName);
    void popScreenName(const engine::Value& screenName);
    /// "GameLevel-Pack<p>-Level<l>" with two numbers, "GameLevel-Level<l>" with one.
    void setGameLevel(double packOrLevel, std::optional<double> level = std::nullopt);
    void sendViewHit();
    void sendEventHit(const engine::Value& category, const engine::Value& action, const engine::Value& label = {},
                      const engine::Value& value = {});
    void sendSocialHit(const engine::Value& network, const engine::Value& action, const engine::Value& target);
    void sendTimingHit(const engine::Value& category, const engine::Value& value, const engine::Value& name,
                       const engine::Value& label);
    /// {category = {action = {label, value}}}: one event hit per category and action.
    void sendMultipleHits(const engine::TablePtr& hitConfig);
    /// step, 2·step, ... not above maxValue (step must be above 0).
    static std::vector<double> buildSegments(double step, double maxValue);
    /// The label of the segment of `value`: "<b1", "b(i-1)~b(i)" or ">last".
    static std::string segmentLabel(const std::vector<double>& segments, double value);
    void sendSegmentedValueHit(const engine::Value& category, const engine::Value& action,
                               const std::vector<double>& segments, double value);
    /// Straight to the tracker: never queued or sampled.
    void sendPurchaseHit(const engine::Value& productId, const engine::Value& price,
                         const engine::Value& currencyCode);
    /// To the crash reporter, with the current trace when none is given. Never queued or sampled.
    void sendErrorHit(const std::string& description, std::optional<std::string> traceback = std::nullopt);

    // ---- back-ends -------------------------------------------------------------------------
    /// To every module in registration order; with `backend`, only to the modules of that name.
    void logEvent(const std::string& eventName, const engine::TablePtr& parameters,
                  const std::optional<std::string>& backend = std::nullopt);
    void logPurchase(const std::string& productId, double price, const std::string& currencyCode,
                     const engine::TablePtr& extraParameters);
    void addModule(std::shared_ptr<AnalyticsModule> module);
    const std::vector<std::shared_ptr<AnalyticsModule>>& modules() const { return modules_; }

    // ---- tracker settings ------------------------------------------------------------------
    void dispatchLocalHits();
    engine::Value isDryRunEnabled();
    void setDryRun(const engine::Value& enabled);
    void setLocalDispatchPeriod(const engine::Value& seconds);
    void setAppOptOut(const engine::Value& optOut);
    void setSessionTimeout(const engine::Value& timeout);
    /// Passes the rate to the tracker, marks it set for this run and stores it.
    void setSampleRate(double rate);

    /// Settles collection from the stored decision (when not yet settled) and passes the stored
    /// native rate on (when none was set in this run).
    void initCollectingHits();

    // ---- what the facade holds -------------------------------------------------------------
    /// Unset until collection is first settled.
    std::optional<bool> collecting() const { return collecting_; }
    const engine::Value& currentScreenName() const { return screenName_; }
    const std::vector<engine::Value>& screenNameStack() const { return screenStack_; }
    std::size_t pendingHitCount() const { return pending_.size(); }
    WebAnalyticsTracker& tracker() { return *tracker_; }
    /// Whether the remote configuration was requested at load.
    bool downloadStarted() const { return downloadStarted_; }

    // ---- listeners (public for the runtime's calls) ----------------------------------------
    void onNotification(const engine::TablePtr& event);
    void onSystem(const engine::TablePtr& event);
    void onConfigurationDownloaded(const engine::TablePtr& event);

    /// The launching app's name from an "applicationOpen" URL ("Unknown" when the record or its
    /// name is missing), control characters removed and cut to 100 characters; nothing when the
    /// URL has no parameters part.
    static std::optional<std::string> launchingAppName(const std::string& url);

private:
    enum class HitKind { View, Event, Social, Timing };
    struct PendingHit {
        HitKind kind;
        engine::Args args;
    };

    void loadTracker(const engine::TablePtr& config);
    void startEngineAnalytics(const engine::TablePtr& config);
    void startDownload(const std::string& url);
    void settle(bool decision);
    void runHit(HitKind kind, const engine::Args& args);
    void installLibraryHooks();

    engine::data::Network* network_;
    std::unique_ptr<WebAnalyticsTracker> tracker_;
    std::optional<bool> collecting_;
    bool nativeRateSet_ = false;
    engine::Value screenName_;
    std::vector<engine::Value> screenStack_;
    std::deque<PendingHit> pending_;
    std::vector<std::shared_ptr<AnalyticsModule>> modules_;
    bool downloadStarted_ = false;
    bool listening_ = false;
    engine::Value errorHitHook_;
    bool ownsEventHits_ = false, ownsLogEvents_ = false, ownsPurchaseHooks_ = false;
    RuntimeListener notificationListener_{"notification"};
    RuntimeListener systemListener_{"system"};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qv
