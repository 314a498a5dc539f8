/*
 * Keeps one replaceable function object per report type and sends each purchase report through it,
 * or through the built-in behaviour while none is set. The setters swap the stored function and
 * hand back the old one, so a caller can put it back later. The stored functions are shared by the
 * whole program.
 */
#include "qvlibrary/QVPurchaseAnalyticsCalls.hpp"

#include "engine/core/Log.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <exception>

namespace qv {

namespace {
// The function type itself is the key, so each distinct signature has its own static. The purchase
// hit and the attribution report differ just in their result (void and bool); two aliases with one
// identical signature would share a slot and overwrite each other.
template <class F>
F& slot() {
    static F function;
    return function;
}
template <class F>
F replace(F function) {
    F previous = std::move(slot<F>());
    slot<F>() = std::move(function);
    return previous;
}
} // namespace

MultipleHitsFunction setMultipleHitsFunction(MultipleHitsFunction function) {
    return replace(std::move(function));
}
PurchaseHitFunction setPurchaseHitFunction(PurchaseHitFunction function) {
    return replace(std::move(function));
}
LogPurchaseFunction setLogPurchaseFunction(LogPurchaseFunction function) {
    return replace(std::move(function));
}
AppTrackerPurchaseFunction setAppTrackerPurchaseFunction(AppTrackerPurchaseFunction function) {
    return replace(std::move(function));
}

void sendMultipleHits(const engine::TablePtr& hits) {
    try {
        // Called inside the try, so a std::exception from an installed function also ends as a
        // warning.
        if (auto& f = slot<MultipleHitsFunction>()) return f(hits);
        if (!hits) return;
        // {shop = {buy = {label = "gems", value = 3}}} becomes sendEventHit("shop", "buy", "gems",
        // 3). Entries of the wrong shape are skipped and the rest still go out, but an exception
        // ends the loop: hits sent before it stand, later ones are dropped.
        for (const auto& [category, actions] : *hits) {
            const engine::TablePtr actionTable = actions.tableOr();
            if (!category.isString() || !actionTable) continue;
            for (const auto& [action, hit] : *actionTable) {
                const engine::TablePtr fields = hit.tableOr();
                if (!action.isString() || !fields) continue;
                sendEventHit(category.asString(), action.asString(), fields->get("label").toString(),
                             fields->get("value"));
            }
        }
    } catch (const std::exception& e) {
        engine::log::warning(std::string("Multiple hits failed : ") + e.what());
    }
}

void sendPurchaseHit(const std::string& productId, double price, const std::string& currencyCode) {
    if (auto& f = slot<PurchaseHitFunction>()) return f(productId, price, currencyCode);
    if (configQV().debug) engine::log::debug("Purchase hit : " + productId + " " + currencyCode);
}

void logPurchase(const std::string& productId, double price, const std::string& currencyCode,
                 const engine::TablePtr& extraParameters) {
    if (auto& f = slot<LogPurchaseFunction>()) return f(productId, price, currencyCode, extraParameters);
    if (configQV().debug) engine::log::debug("Log purchase : " + productId + " " + currencyCode);
}

bool appTrackerLogPurchase(const std::string& productId, double price, const std::string& currencyCode) {
    if (auto& f = slot<AppTrackerPurchaseFunction>()) return f(productId, price, currencyCode);
    return false;
}

} // namespace qv
