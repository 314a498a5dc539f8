#pragma once
// The web-analytics tracker of the Windows Phone store, over a web-analytics client package. It
// samples installs itself: setSampleRate draws this install's decision and keeps it as
// {"rate", "collecting"} in "CurrentSampleRate.json" in the documents folder, drawn again only
// when the rate changes. Scene changes, social, timing and event hits go out only while
// collecting (true until the first setSampleRate); error hits always go out. View hits, local
// dispatch, dry run, dispatch period, opt-out, session time-out and purchase hits do nothing.
//
// A desktop has no such package: RecordingAnalyticsClient stands in for it and records its calls
// with the analytics plug-in substitutes (plug-in name "AnalyticsClientPackage").

#include "qvlibrary/WebAnalyticsTracker.hpp"

#include <memory>
#include <string>

namespace qv {

inline constexpr const char* kSampleRateFileName = "CurrentSampleRate.json";
inline constexpr const char* kAnalyticsClientPackageName = "AnalyticsClientPackage";

/// What the client is started with.
struct AnalyticsClientSettings {
    bool liveMode = true;
    bool debug = false;
    std::string testTrackingId;
    std::string productionTrackingId;
    std::string appName;
    std::string appVersion;
    std::string clientId;
};

/// The client package's operations that the tracker uses.
class AnalyticsClientPackage {
public:
    virtual ~AnalyticsClientPackage() = default;
    virtual void start(const AnalyticsClientSettings& settings) = 0;
    virtual void sceneChange(const engine::Value& screenName) = 0;
    virtual void socialHit(const engine::Value& network, const engine::Value& target, const engine::Value& action) = 0;
    virtual void timingHit(const engine::Value& value, const engine::Value& category, const engine::Value& name,
                           const engine::Value& label) = 0;
    virtual void eventHit(const engine::Value& category, const engine::Value& action, const engine::Value& label,
                          const engine::Value& value) = 0;
    virtual void error(const engine::Value& description, bool fatal) = 0;
};

/// The desktop client: records each call (start's settings as one record).
class RecordingAnalyticsClient : public AnalyticsClientPackage {
public:
    void start(const AnalyticsClientSettings& settings) override;
    void sceneChange(const engine::Value& screenName) override;
    void socialHit(const engine::Value& network, const engine::Value& target, const engine::Value& action) override;
    void timingHit(const engine::Value& value, const engine::Value& category, const engine::Value& name,
                   const engine::Value& label) override;
    void eventHit(const engine::Value& category, const engine::Value& action, const engine::Value& label,
                  const engine::Value& value) override;
    void error(const engine::Value& description, bool fatal) override;
};

class QVGAWrapper : public WebAnalyticsTracker {
public:
    /// Over a client (null: the desktop one).
    explicit QVGAWrapper(std::shared_ptr<AnalyticsClientPackage> client = nullptr);

    bool collecting() const { return collecting_; }

    /// Starts the client from "QVBuildSettings.json" (appName, version) with the anonymous id.
    void newTracker(const engine::Value& propertyId) override;
    void setScreenName(const engine::Value& screenName) override;
    void sendViewHit() override {}
    void dispatchLocalHits() override {}
    engine::Value isDryRunEnabled() override { return {}; }
    void setDryRun(const engine::Value&) override {}
    void setLocalDispatchPeriod(const engine::Value&) override {}
    void setAppOptOut(const engine::Value&) override {}
    /// This install's draw for `rate` (kept while the rate stays the same).
    void setSampleRate(const engine::Value& rate) override;
    void setSessionTimeout(const engine::Value&) override {}
    void sendSocialHit(const engine::Value& network, const engine::Value& action,
                       const engine::Value& target) override;
    void sendTimingHit(const engine::Value& category, const engine::Value& value, const engine::Value& name,
                       const engine::Value& label) override;
    void sendEventHit(const engine::Value& category, const engine::Value& action, const engine::Value& label,
                      const engine::Value& value) override;
    void sendPurchaseHit(const engine::Value&, const engine::Value&, const engine::Value&) override {}
    void sendErrorHit(const engine::Value& description) override;

private:
    std::shared_ptr<AnalyticsClientPackage> client_;
    bool collecting_ = true;
};

} // namespace qv
