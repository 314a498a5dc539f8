#pragma once
// The days since the last daily reward. The lobby writes "kLastDailyRewardInSeconds" (the epoch
// time of the local midnight of the reward's day); this manager reads it and, from `init` on,
// writes today's local midnight under "kLastTimeReward" on suspend and on exit.

#include "qvlibrary/QVRuntimeListener.hpp"

namespace engine {
class Runtime;
}

namespace game {

inline constexpr const char* kLastDailyRewardInSeconds = "kLastDailyRewardInSeconds";
inline constexpr const char* kConsecutiveDays = "kConsecutiveDays";
inline constexpr const char* kLastTimeReward = "kLastTimeReward";

class DailyRewardManager {
public:
    /// Whole days between today's local midnight M and the stored midnight L (M - 172800 when
    /// never written): (M - L) / 86400 rounded to the nearest day, so a 23- or 25-hour day
    /// across a daylight-saving change counts as one day.
    static double checkDaysDiff();
    /// The epoch time of today's local midnight.
    static double todayMidnight();
    /// Listens to the runtime's system events (suspend, exit) and works the difference out once.
    static void init(engine::Runtime& runtime);
    /// Stops listening (a restart in tests).
    static void reset();
};

} // namespace game
