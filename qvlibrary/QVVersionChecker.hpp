#pragma once
// The minimum-version gate: the build's version code against the remote tag "MinimumVersionCode".
// The blocked-version screen is not part of this build yet: `showBlockedVersionPopup` records
// the request and logs it.

#include <functional>

namespace qv {

struct QVVersionChecker {
    /// True when "MinimumVersionCode" (0 when it cannot be read) is at most the build's version code.
    static bool validateAppVersion();
    static void showBlockedVersionPopup(const std::function<void()>& callback = {});
    static int blockedPopupRequests();
};

} // namespace qv
