/*
 * Passes completed achievements from the runtime event on to the game network and the older social
 * client. init(), shutdown() and isListening() share one listener, whose callback hands each event
 * table to report(). report() keeps no state, so it can also be called directly.
 */
#include "qvlibrary/QVAchievementsReporter.hpp"

#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/QVGameNetwork.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

namespace qv {

using engine::Args;
using engine::TablePtr;
using engine::Value;

namespace {

RuntimeListener& listener() {
    // Built on first use, so it doesn't depend on the construction order of other static objects.
    static RuntimeListener events{"achievements"};
    return events;
}

} // namespace

void QVAchievementsReporter::init() {
    RuntimeListener& events = listener();
    // The callback is set only once, while followCurrentRuntime() runs at every init().
    if (events.listener().isNil())
        events.setListener(Value([](const Args& args) -> Args {
            if (!args.empty() && args[0].isTable()) report(args[0].asTable());
            return {};
        }));
    events.followCurrentRuntime();
}

void QVAchievementsReporter::shutdown() {
    listener().stop();
}

bool QVAchievementsReporter::isListening() {
    return listener().isOnCurrentRuntime();
}

void QVAchievementsReporter::report(const TablePtr& event) {
    // Level advances arrive under the same event name and carry no achievements.
    if (event->get("phase") != Value("completed")) return;
    const TablePtr achievements = event->get("achievements").tableOr();
    if (!achievements) return;
    const bool showBanner = event->get("showBanner").truthy();
    for (const Value& entry : achievements->listValues()) {
        const TablePtr achievement = entry.tableOr();
        if (!achievement) continue;
        if (const Value id = achievement->get("achievementID"); !id.isNil())
            QVGameNetwork::shared().unlockAchievement(id.toString(), Value(), showBanner);
        const Value url = achievement->get("facebookURL");
        // Skips only the social report; the unlock above needs no login here.
        if (url.isNil() || !QVFB::didLogin()) continue;
        // Resolved at each report, past require's memo, so that a client registered after an
        // earlier report found none is used (the registry still loads each module once).
        const Value legacy = QVRequire::shared().resolve(kLegacySocialClientModule);
        const Value completeAchievement = legacy.isObject() ? legacy.asObject()->get("completeAchievement")
                                                             : legacy["completeAchievement"];
        if (completeAchievement.isFunction()) completeAchievement.call({url});
    }
}

} // namespace qv
