#pragma once
// The web-analytics tracker that the analytics facade drives with screen names and hits, and its
// printing form used in debug builds.
//
// Arguments are dynamic values: the adapters pass them on unchanged, and the printing tracker
// checks the few whose type it requires (a failed check is an AssertionError).

#include "engine/core/Value.hpp"

#include <string>

namespace qv {

class WebAnalyticsTracker {
public:
    virtual ~WebAnalyticsTracker() = default;

    /// Starts the tracker for a tracking id.
    virtual void newTracker(const engine::Value& propertyId) = 0;
    /// The screen that later hits belong to (text or number).
    virtual void setScreenName(const engine::Value& screenName) = 0;
    virtual void sendViewHit() = 0;
    virtual void dispatchLocalHits() = 0;
    /// True when hits are built but not sent; nil when the tracker cannot say.
    virtual engine::Value isDryRunEnabled() = 0;
    virtual void setDryRun(const engine::Value& enabled) = 0;
    virtual void setLocalDispatchPeriod(const engine::Value& seconds) = 0;
    virtual void setAppOptOut(const engine::Value& optOut) = 0;
    /// The tracker's own sample rate, a percentage.
    virtual void setSampleRate(const engine::Value& rate) = 0;
    virtual void setSessionTimeout(const engine::Value& timeout) = 0;
    virtual void sendSocialHit(const engine::Value& network, const engine::Value& action,
                               const engine::Value& target) = 0;
    virtual void sendTimingHit(const engine::Value& category, const engine::Value& value,
                               const engine::Value& name, const engine::Value& label) = 0;
    /// label and value may be nil.
    virtual void sendEventHit(const engine::Value& category, const engine::Value& action,
                              const engine::Value& label, const engine::Value& value) = 0;
    virtual void sendPurchaseHit(const engine::Value& productId, const engine::Value& price,
                                 const engine::Value& currencyCode) = 0;
    virtual void sendErrorHit(const engine::Value& description) = 0;
};

/// The tracker of debug builds: prints one line per call ("QVAnalytics :: debug :: ...") and
/// sends nothing. In its lines a missing or non-text text prints as empty text and a number
/// argument prints in decimal (empty when it is not a number); the tracking id prints as "***".
class PrintingAnalyticsTracker : public WebAnalyticsTracker {
public:
    void newTracker(const engine::Value& propertyId) override;
    void setScreenName(const engine::Value& screenName) override;
    void sendViewHit() override;
    void dispatchLocalHits() override;
    engine::Value isDryRunEnabled() override;
    void setDryRun(const engine::Value& enabled) override;
    void setLocalDispatchPeriod(const engine::Value& seconds) override;
    void setAppOptOut(const engine::Value& optOut) override;
    void setSampleRate(const engine::Value& rate) override;
    void setSessionTimeout(const engine::Value&) override {}
    void sendSocialHit(const engine::Value& network, const engine::Value& action,
                       const engine::Value& target) override;
    void sendTimingHit(const engine::Value& category, const engine::Value& value, const engine::Value& name,
                       const engine::Value& label) override;
    void sendEventHit(const engine::Value& category, const engine::Value& action, const engine::Value& label,
                      const engine::Value& value) override;
    void sendPurchaseHit(const engine::Value& productId, const engine::Value& price,
                         const engine::Value& currencyCode) override;
    void sendErrorHit(const engine::Value& description) override;
};

} // namespace qv
