#pragma once
// The minimum-version gate: the build's version code against the remote tag "MinimumVersionCode"
// (read through QVTagsManager; 0 when no provider holds a number). An older build is held behind the blocked-version screen
// on a content stack of its own, which stays above everything else.
//
// The build's `versionCode` is a number or numeric text, compared as a number; when it is absent
// or not numeric the gate passes and sends one error hit (a build must not lock its players out
// because its settings are broken).

#include <functional>
#include <optional>

namespace qv {

struct QVVersionChecker {
    /// "MinimumVersionCode" as a number, 0 when it cannot be read.
    static double getMinimumVersionCode();
    /// The build's version code as a number; none when absent or not numeric.
    static std::optional<double> buildVersionCode();
    /// True when the minimum is at most the build's version code (or the code is unreadable).
    static bool validateAppVersion();
    /// Shows the blocked-version screen on a new content stack, closable unless the remote tag
    /// "VersionBlockerPopupDoesntClose" is true.
    static void showBlockedVersionPopup(const std::function<void()>& callback = {});
    static int blockedPopupRequests();
    /// What the screen calls when it lets the game go on: calls the kept callback once.
    static void continueFromBlockedVersionPopup();
};

} // namespace qv
