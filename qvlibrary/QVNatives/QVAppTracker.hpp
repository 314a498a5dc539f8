#pragma once
// Completed store purchases reported to the install-attribution service through the maker's
// plug-in "QVNAppTracker". Loading it starts the plug-in (not in debug builds) with the developer
// key, the setting QVAnalyticsConfig.appTrackerDevKey, and the App Store id (configQV.appstoreID),
// and installs it as the shop's attribution report (QVPurchaseAnalyticsCalls).

#include <string>

namespace qv {

struct QVAppTracker {
    /// Looks the plug-in up and starts it, once per process (again after reset).
    static void load();
    static void reset();
    /// The plug-in's answer to logPurchase(shortened id, price, currency code) when the plug-in is
    /// present and the build is not a debug build; otherwise false.
    static bool logPurchase(const std::string& productId, double price, const std::string& currencyCode);
    /// The product id without the bundle identifier and its dot in front, then its last 45
    /// characters.
    static std::string shortenProductId(const std::string& productId);
};

} // namespace qv
