/*
 * Answers interstitial and rewarded requests from ad objects already stored, refuses them when
 * there is no plug-in, and otherwise parks the answer until the plug-in's state is known. For an
 * interstitial a poll on the next tick settles that; a rewarded request starts no poll and relies
 * on the plug-in's report alone.
 */
#include "qvlibrary/RAZoz/Modules/QVAdcolony.hpp"

#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"

#include <memory>

namespace qv {

using engine::Args;
using engine::TablePtr;
using engine::Value;

std::string QVAdcolony::clientOptions() {
    const Value version = QVBuildSettingsInfo::get()["version"];
    const auto& store = QVConfigSelectorByStore::shared().getCurrentStore();
    // For version "1.4.2" and no known store this gives "version:1.4.2,store:"; both keys stay in
    // place when a value is unknown.
    return "version:" + (version.isNil() ? std::string() : version.toString()) + ",store:" + store.value_or("");
}

void QVAdcolony::initPlugin(const TablePtr& params) {
    // The arguments are positional: the options, the app id, then the interstitial zone before the
    // rewarded one.
    call("init", {clientOptions(), params->get("appId"), params->get("interstitialZoneID"),
                  params->get("rewardedZoneID")});
}

void QVAdcolony::registerCallbacks(const TypeCallbacks& callbacks) {
    if (callbacks.type == AdConstants::NetworkTypes::interstitial)
        registerVoid("registerInterstitialClosedCallback", callbacks.callbacks.close, false);
    else
        QVNativeAdAdapter::registerCallbacks(callbacks);
}

void QVAdcolony::prepareInterstitial(const std::string&, AdAnswer answer) {
    if (stored_) {
        // The stored object is not cleared here, so asking again before it is used up gives the
        // same one.
        if (answer) answer(true, stored_);
        return;
    }
    if (!hasPlugin()) {
        if (answer) answer(false, nullptr);
        return;
    }
    // The plug-in is polled on the next frame; its own load reports run the same handler.
    pendingInterstitial_ = std::move(answer);
    std::weak_ptr<QVNativeAdAdapter> weak = weak_from_this();
    QVTimer::start(0, functionValue([weak] {
        // The cast back is sound because the pointer came from this very object; an expired one
        // casts to null and is caught below.
        auto self = std::static_pointer_cast<QVAdcolony>(weak.lock());
        if (!self) return;
        const Args ready = self->call("hasInterstitialReady");
        // An empty reply counts as not ready. The result is packed like a plug-in report, as a
        // single boolean argument.
        self->onInterstitialLoaded({Value(!ready.empty() && ready[0].truthy())});
    }));
}

void QVAdcolony::prepareIncentivizedInterstitial(AdAnswer answer) {
    // A video counts as ready only once the plug-in reported it loaded.
    if (storedRewarded_) {
        if (answer) answer(true, storedRewarded_);
    } else if (hasPlugin()) {
        pendingRewarded_ = std::move(answer);
    } else if (answer) {
        answer(false, nullptr);
    }
}

void QVAdcolony::registerModule(ModuleRegistry& registry) {
    registerNativeAdModule(registry, kModulePath, [] { return std::make_shared<QVAdcolony>(); });
}

} // namespace qv
