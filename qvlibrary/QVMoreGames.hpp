#pragma once
// The maker's cross-promotion of its other games, opened from the title screen's More games
// button. With an ad network that has a more-games screen of its own (RAZoz) that screen is shown;
// otherwise the maker's more-games page opens in the library's web view (QVContentWebview), whose
// store links are handed to the phone's store apps. On Windows Phone the native side does it all
// (the bridge call "WP8-WPMoreGames").
//
// Signals on QVNotification, without arguments: "kMoreGamesOpenedNotification" when more games
// opens (not on Windows Phone), "kMoreGamesClosedNotification" once when the web view closes (a
// more-games network posts it itself).
//
// The page address: open's url, else the configuration module "QVMoreGamesConfig" {url}, else an
// empty text; the Amazon store appends "&store=amz". Link rule for every page the view is about to
// load: a request with an error code is not loaded; "engine:close..." closes the view; an App Store
// app page (http, https or itms-apps over configQV().appStoreWebHost) opens with every "http://"
// and "https://" turned into "itms-apps://"; a Play store page (http or https over
// configQV().playStoreWebHost, or market:) with "?id=" opens "market://details?id=<id>", the id
// running to the next "?" or the end. A store link closes the view 1 ms later. Anything else loads.

#include "engine/core/Value.hpp"

#include <optional>
#include <string>

namespace qv {

struct QVMoreGames {
    /// What loading the module does: reads "QVMoreGamesConfig" (printing "WARNING :
    /// QVMoreGamesConfig not found" when the game has none) and publishes the globals
    /// kMoreGamesOpenedNotification and kMoreGamesClosedNotification.
    static void load();
    /// Opens more games. Gives nil, except on Windows Phone: the native side's answer.
    static engine::Value open(const std::optional<std::string>& url = std::nullopt);
    /// The link rule: whether the view loads the request {url, errorCode}.
    static bool allowRequest(const engine::TablePtr& event);
    /// The web view now open (nil when none).
    static const engine::Value& currentWebView();
    /// Forgets the open view and the configuration (tests, a restarted library).
    static void reset();
};

} // namespace qv
