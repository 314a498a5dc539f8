/*
 * Tries the native popup first and turns to a web address when the popup call returns false, so
 * one call uses at most one of the two ways. It keeps no state of its own: the store comes from
 * QVConfigSelectorByStore and the host from configQV(), both read during the call.
 */
#include "qvlibrary/QVStoreRedirector.hpp"

#include "engine/services/System.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/old/QVLegacyNetwork.hpp"

#include <set>

namespace qv {

namespace {

const std::set<std::string> kPopupStores = {"apple", "google", "amazon"};

} // namespace

std::optional<std::string> QVStoreRedirector::webPageFor(const std::string& store, const std::string& bundleID) {
    if (store != "amazon") return std::nullopt;
    const auto& host = configQV().storeWebPageHost;
    // A missing host, or one that isPlainHostName refuses, gives no address, and redirect then
    // ends without opening a page.
    if (!host || !isPlainHostName(*host)) return std::nullopt;
    return "http://" + *host + "/gp/mas/dl/android?p=" + QVLegacyNetwork::percentEncode(bundleID);
}

void QVStoreRedirector::redirect(const StoreRedirectParams& params) {
    const std::optional<std::string>& store = QVConfigSelectorByStore::shared().getCurrentStore();
    bool shown = false;
    if (store && kPopupStores.count(*store)) {
        engine::AppStorePopupRequest request;
        request.iOSAppId = params.appleID.value_or("");
        request.nookAppEAN = params.nookAppEAN.value_or("");
        request.androidAppPackageName = params.bundleID.value_or("");
        request.supportedAndroidStores = {*store};
        shown = engine::System::shared().showAppStorePopup(request);
    }
    if (shown || !store) return;
    if (auto page = webPageFor(*store, params.bundleID.value_or(""))) engine::System::shared().openURL(*page);
}

} // namespace qv
