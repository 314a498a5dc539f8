#include "qvlibrary/QVVersionChecker.hpp"

#include "engine/core/Log.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVTagsManager.hpp"

namespace qv {

namespace {
int gRequests = 0;
std::function<void()> gCallback;
} // namespace

bool QVVersionChecker::validateAppVersion() {
    const double minimum = QVTagsManager::getTag("MinimumVersionCode").numberOr(0);
    engine::TablePtr settings = QVBuildSettingsInfo::get().tableOr(nullptr);
    const double code = settings ? settings->get("versionCode").numberOr(0) : 0;
    return minimum <= code;
}

void QVVersionChecker::showBlockedVersionPopup(const std::function<void()>& callback) {
    ++gRequests;
    gCallback = callback;
    engine::log::warning("QVVersionChecker: this build is below the minimum version");
}

int QVVersionChecker::blockedPopupRequests() {
    return gRequests;
}

void QVVersionChecker::continueFromBlockedVersionPopup() {
    auto callback = std::move(gCallback);
    gCallback = nullptr;
    if (callback) callback();
}

} // namespace qv
