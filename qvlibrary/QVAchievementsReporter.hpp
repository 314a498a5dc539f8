#pragma once
// Reports every achievement the program-wide "achievements" event announces as completed: one
// with an `achievementID` is unlocked on the game network (with the event's showBanner); one with
// a `facebookURL` goes to the older social-network client "QVFB-v1" through its
// `completeAchievement(url)` while the player is logged in to the social network. Without that
// client (or without the operation) the social report is skipped. Nothing is reported back.
//
// Loading the module "qvlibrary.QVAchievementsReporter" (QVMain) loads the social-network client
// and runs init().

#include "engine/core/Value.hpp"

namespace qv {

/// The versioned name the older social-network client is loaded by.
inline constexpr const char* kLegacySocialClientModule = "qvlibrary.QVFB-v1";

struct QVAchievementsReporter {
    /// Listens to the "achievements" event of the current runtime (once).
    static void init();
    /// Stops listening.
    static void shutdown();
    static bool isListening();
    /// What the listener does with one event.
    static void report(const engine::TablePtr& event);
};

} // namespace qv
