#pragma once
// Desktop substitutes of the native plug-ins behind the analytics back-ends, the install
// attribution and the remote tags: the app-events plug-in "plugin.facebook.appevents", the
// analytics-service plug-in "plugin.omniata", the attribution plug-in "QVNAppTracker", the social
// network's install plug-in "QVNFacebook" and the tag-manager plug-in "QVNTagsManager".
// Registered in the engine's plug-in registry (each only when no plug-in of its name is
// registered), every call is recorded in the list of QVAnalyticsPluginSubstitutes, keys and ids
// printed as "***". They answer as the native plug-ins would on a device without a service
// behind them, unless a test gives them something to answer:
//
// - app events: `fetchDeferredAppLink` keeps its callback; deliverDeferredAppLink calls it.
// - analytics service: `setChannelCallback` keeps the channel handler; every `channel` request is
//   answered on the next frame with channelContents() (no contents while it is unset).
// - attribution: `logPurchase` answers true.
// - tag manager: `init` answers true; the getters answer from tagValues() (a value of another
//   type counts as absent; `getString` answers "" for an absent key, `getTable` the JSON text of
//   a table).

#include "engine/core/Value.hpp"

#include <optional>
#include <string>

namespace qv {

inline constexpr const char* kAppEventsPluginName = "plugin.facebook.appevents";
inline constexpr const char* kOmniataPluginName = "plugin.omniata";
inline constexpr const char* kAppTrackerPluginName = "QVNAppTracker";
inline constexpr const char* kFacebookInstallPluginName = "QVNFacebook";
inline constexpr const char* kTagsManagerPluginName = "QVNTagsManager";

struct QVBackEndPluginSubstitutes {
    /// Registers the five substitutes (QVAnalyticsPluginSubstitutes::unregisterAll takes them away).
    static void registerAll();
    /// Forgets what the substitutes were given and kept (tests).
    static void reset();

    /// Calls the kept deferred-link callback with `link` (nil: no link); false when none is kept.
    static bool deliverDeferredAppLink(const engine::Value& link);
    /// The contents text that answers each channel request (nullopt: no contents).
    static std::optional<std::string>& channelContents();
    /// The tag manager's container values by key.
    static engine::TablePtr& tagValues();
};

} // namespace qv
