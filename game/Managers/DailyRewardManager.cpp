/*
 * Counts the days between two local midnights and, whenever the app suspends or exits, stores
 * today's midnight in the settings. One runtime listener, held in a function static, carries those
 * events: init replaces it and reset drops it. The day count needs neither call, since it reads
 * the settings itself.
 */
#include "game/Managers/DailyRewardManager.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVSettingsFile.hpp"

#include <cmath>
#include <memory>

namespace game {

using engine::Args;
using engine::Value;

namespace {

std::unique_ptr<qv::RuntimeListener>& listener() {
    static std::unique_ptr<qv::RuntimeListener> system;
    return system;
}

} // namespace

double DailyRewardManager::todayMidnight() {
    engine::wallclock::Calendar day = engine::wallclock::localNow();
    day.hour = day.min = day.sec = 0;
    const auto midnight = engine::wallclock::fromLocal(day);
    // If the calendar cannot be converted, the current time in whole seconds stands in, so callers
    // still get a number.
    return midnight ? static_cast<double>(*midnight) : std::floor(engine::wallclock::socketTime());
}

double DailyRewardManager::checkDaysDiff() {
    const double today = todayMidnight();
    // With nothing stored the result is exactly 2: (M - (M - 172800)) / 86400.
    const double last = qv::QVSettingsFile::shared().read(kLastDailyRewardInSeconds).numberOr(today - 172800);
    // A 23-hour day gives 82800 / 86400 = 0.96 and a 25-hour day 1.04; both round to 1.
    return std::round((today - last) / 86400);
}

void DailyRewardManager::init(engine::Runtime& runtime) {
    listener() = std::make_unique<qv::RuntimeListener>("system");
    listener()->setListener(Value([](const Args& args) {
        const engine::TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        const std::string type = event ? event->get("type").stringOr("") : "";
        if (type == "applicationSuspend" || type == "applicationExit")
            qv::QVSettingsFile::shared().write(kLastTimeReward, todayMidnight());
        return Args{};
    }));
    listener()->listenTo(runtime);
    checkDaysDiff();
}

void DailyRewardManager::reset() {
    listener().reset();
}

} // namespace game
