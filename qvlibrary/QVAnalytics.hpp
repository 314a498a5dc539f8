#pragma once
// Stand-in of the analytics facade with the operations start-up uses: `initCollectingHits` and
// the error-hit function `sendErrorHit`, published as "__qvSendErrorHit" when the module loads.
// Hits are logged; no tracker or crash reporter is behind it yet.

#include <string>

namespace qv {

struct QVAnalytics {
    /// Publishes "__qvSendErrorHit" (unless one is registered already).
    static void load();
    /// Settles that this run collects hits (always, in this stand-in).
    static void initCollectingHits();
    static bool collectingHits();
    /// Logs the description and traceback as a non-fatal error. Never throws.
    static void sendErrorHit(const std::string& description, const std::string& traceback = "");
};

} // namespace qv
