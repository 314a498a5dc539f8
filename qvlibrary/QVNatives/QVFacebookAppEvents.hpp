#pragma once
// The social network's app-events back-end: the AnalyticsModule "facebook_appevents", registered
// with the analytics facade right after the analytics service. It forwards named events (JSON
// text of their flat parameters; not in debug builds) and purchases (in every build) to the
// plug-in "plugin.facebook.appevents", and reports the install's deferred app link once per
// process as the event "qv_attribution" with the pairs of the link's query.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVAnalytics.hpp"

#include <memory>
#include <string>

namespace qv {

class QVFacebookAppEvents : public AnalyticsModule {
public:
    /// Loads the back-end: the social-network client, the plug-in (its printing substitute when
    /// missing), init and the deferred-link request.
    QVFacebookAppEvents();
    ~QVFacebookAppEvents() override;

    /// The program's back-end, loaded on first use and then registered with the facade.
    static const std::shared_ptr<QVFacebookAppEvents>& shared();
    static void resetShared();

    std::string name() const override { return "facebook_appevents"; }
    void track(const std::string& eventName, const engine::TablePtr& parameters) override;
    void logPurchase(const std::string& productId, double price, const std::string& currencyCode,
                     const engine::TablePtr& extraParameters) override;

    /// The deferred link's handler: a record with a text `query` logs "qv_attribution".
    void onDeferredAppLink(const engine::Value& link);
    /// The pairs of a link query: split at "&" (empty parts vanish); key before the first "=",
    /// value after it (no unescaping); parts without "=" or with an empty key skipped; a later
    /// key wins.
    static engine::TablePtr parseQuery(const std::string& query);

private:
    engine::Value plugin_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qv
