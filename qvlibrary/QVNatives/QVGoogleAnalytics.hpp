#pragma once
// The web-analytics tracker over the maker's native plug-in "QVNGoogleAnalytics": every
// operation calls the plug-in operation of the same name with the same arguments, in the same
// order, and keeps no state. Without the plug-in (looked up among the preloaded or loaded native
// modules) it prints "Native build: QVNGoogleAnalytics missing." once and does nothing;
// isDryRunEnabled then answers nil.
//
// On the Windows Phone store the program's tracker is the Windows Phone one (QVGAWrapper), so the
// facade never needs to know the platform: see make().

#include "qvlibrary/WebAnalyticsTracker.hpp"

#include <memory>

namespace qv {

class QVGoogleAnalytics : public WebAnalyticsTracker {
public:
    /// Over a plug-in value (a table of functions or an object; nil: none).
    explicit QVGoogleAnalytics(engine::Value plugin);
    /// The plug-in when the native build has it, else nil after the printed line.
    static engine::Value findPlugin();
    /// The program's tracker: the Windows Phone tracker on that store, else this adapter over
    /// the plug-in found now.
    static std::unique_ptr<WebAnalyticsTracker> make();

    bool hasPlugin() const { return !plugin_.isNil(); }

    void newTracker(const engine::Value& propertyId) override;
    void setScreenName(const engine::Value& screenName) override;
    void sendViewHit() override;
    void dispatchLocalHits() override;
    engine::Value isDryRunEnabled() override;
    void setDryRun(const engine::Value& enabled) override;
    void setLocalDispatchPeriod(const engine::Value& seconds) override;
    void setAppOptOut(const engine::Value& optOut) override;
    void setSampleRate(const engine::Value& rate) override;
    void setSessionTimeout(const engine::Value& timeout) override;
    void sendSocialHit(const engine::Value& network, const engine::Value& action,
                       const engine::Value& target) override;
    void sendTimingHit(const engine::Value& category, const engine::Value& value, const engine::Value& name,
                       const engine::Value& label) override;
    void sendEventHit(const engine::Value& category, const engine::Value& action, const engine::Value& label,
                      const engine::Value& value) override;
    void sendPurchaseHit(const engine::Value& productId, const engine::Value& price,
                         const engine::Value& currencyCode) override;
    void sendErrorHit(const engine::Value& description) override;

private:
    engine::Value call(const char* operation, const engine::Args& args);

    engine::Value plugin_;
};

} // namespace qv
