#pragma once
// The minimum-version gate: the build's version code against the remote tag "MinimumVersionCode".
// The blocked-version screen is not part of this build yet: `showBlockedVersionPopup` records
// the request, logs it and keeps the callback the screen would call when it lets the game go on.

#include <functional>

namespace qv {

struct QVVersionChecker {
    /// True when "MinimumVersionCode" (0 when it cannot be read) is at most the build's version code.
    static bool validateAppVersion();
    static void showBlockedVersionPopup(const std::function<void()>& callback = {});
    static int blockedPopupRequests();
    /// What the screen does when it lets the game go on: calls the kept callback once.
    static void continueFromBlockedVersionPopup();
};

} // namespace qv
