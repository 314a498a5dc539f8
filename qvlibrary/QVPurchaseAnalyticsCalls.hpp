#pragma once
// The purchase reports of the shop and its transactions, routed through replaceable function
// objects. The analytics facade (QVAnalytics) installs the multiple hits, the purchase hit and the
// revenue report when it loads (unless a recorder is in place); the install-attribution adapter
// installs its own later:
//
// - sendMultipleHits: {category = {action = {label, value}}} sent as one event hit per action;
// - sendPurchaseHit: the web-analytics tracker's purchase hit (productId, price, currencyCode);
// - logPurchase: the revenue report of every analytics module (productId, price, currencyCode,
//   extra parameters);
// - appTrackerLogPurchase: the purchase report to the install-attribution plug-in; false when no
//   plug-in took it (debug builds, desktops).
//
// Before that the hits go out through sendEventHit, the purchase hit and the revenue report are
// printed in debug builds, and the attribution report answers false. Unlike the event hits, the
// purchase hit, the revenue report and the attribution report let an error of their function
// reach the caller: the shop transactions report each of them in their own way.

#include "engine/core/Value.hpp"

#include <functional>
#include <string>

namespace qv {

using MultipleHitsFunction = std::function<void(const engine::TablePtr& hits)>;
using PurchaseHitFunction =
    std::function<void(const std::string& productId, double price, const std::string& currencyCode)>;
using LogPurchaseFunction =
    std::function<void(const std::string& productId, double price, const std::string& currencyCode,
                       const engine::TablePtr& extraParameters)>;
using AppTrackerPurchaseFunction =
    std::function<bool(const std::string& productId, double price, const std::string& currencyCode)>;

/// Each setter replaces its function (null restores the default) and gives the previous one.
MultipleHitsFunction setMultipleHitsFunction(MultipleHitsFunction function);
PurchaseHitFunction setPurchaseHitFunction(PurchaseHitFunction function);
LogPurchaseFunction setLogPurchaseFunction(LogPurchaseFunction function);
AppTrackerPurchaseFunction setAppTrackerPurchaseFunction(AppTrackerPurchaseFunction function);

/// Sends every {category = {action = {label, value}}} as one event hit. Never throws.
void sendMultipleHits(const engine::TablePtr& hits);
/// May throw what its function throws.
void sendPurchaseHit(const std::string& productId, double price, const std::string& currencyCode);
/// May throw what its function throws.
void logPurchase(const std::string& productId, double price, const std::string& currencyCode,
                 const engine::TablePtr& extraParameters);
/// May throw what its function throws.
bool appTrackerLogPurchase(const std::string& productId, double price, const std::string& currencyCode);

} // namespace qv
